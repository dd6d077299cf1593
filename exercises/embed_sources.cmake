# Writes the exercises' own source files into a header as string literals, so
# that the loop trace can show the code that runs: the program reads no files.
# cmake -DOUTPUT=<header> -DSOURCES=<file;file...> -P embed_sources.cmake
set(content "// Made by exercises/embed_sources.cmake from the exercises' sources.\n#pragma once\n\n#include <string_view>\n\nnamespace tarvelo::embedded {\n\n")
foreach(source IN LISTS SOURCES)
  get_filename_component(name "${source}" NAME_WE)
  file(READ "${source}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(LENGTH "${hex}" digits)
  math(EXPR bytes "${digits} / 2")
  string(APPEND content "inline constexpr std::string_view ${name}{\"${escaped}\", ${bytes}};\n\n")
endforeach()
string(APPEND content "} // namespace tarvelo::embedded\n")
file(WRITE "${OUTPUT}.new" "${content}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
