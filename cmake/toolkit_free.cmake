# The core folders are plain C++: the same sources build for the Qt window,
# the Win32 window and the fuzzers. A toolkit header in one of them stops the
# configure step, so that it cannot creep in.
function(tarvelo_require_toolkit_free folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} toolkit_includes
      REGEX "^#[ \t]*include[ \t]*[<\"](Q[A-Za-z]*|windows\\.h)")
    if(toolkit_includes)
      message(FATAL_ERROR "${source} includes a toolkit header (${toolkit_includes}); "
        "the core is plain C++, the front ends live in window/qt and window/win32.")
    endif()
  endforeach()
endfunction()
