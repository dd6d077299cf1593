# Builds gettext catalogs into a program: each .po file becomes part of a
# generated C++ table (cmake/po_table.py), so the program reads no catalog
# file and needs no libintl, which Debian's mingw-w64 lacks.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Writes `output`, a .cpp defining std::span<const tarvelo::catalog::Catalog>
# <namespace>::<function>() from the catalogs `po_files`.
function(tarvelo_catalog_table output namespace function)
  set(po_files ${ARGN})
  get_filename_component(folder ${output} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  add_custom_command(OUTPUT ${output}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/po_table.py
            --namespace ${namespace} --function ${function} --output ${output} ${po_files}
    DEPENDS ${po_files} ${PROJECT_SOURCE_DIR}/cmake/po_table.py
    COMMENT "Building the translations into the program: ${output}"
    VERBATIM)
endfunction()
