cmake_minimum_required(VERSION 3.21)
# What tarvelo.exe carries, read from the file itself: it runs alone on
# Windows 10 and 11, so it may import only DLLs that come with Windows, and
# it is small.
#   cmake -DOBJDUMP=... -DEXE=... -P exe_check.cmake
execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
list(TRANSFORM imports REPLACE "DLL Name: " "")
list(TRANSFORM imports TOLOWER)
# COM and DWM are loaded when first needed, not with the program.
set(allowed kernel32.dll user32.dll gdi32.dll msvcrt.dll comctl32.dll)
set(failed FALSE)
foreach(dll IN LISTS imports)
  if(NOT dll IN_LIST allowed)
    message(SEND_ERROR "tarvelo.exe imports ${dll}, which Windows does not bring")
    set(failed TRUE)
  endif()
endforeach()
message(STATUS "imports: ${imports}")
file(SIZE ${EXE} size)
math(EXPR kib "${size} / 1024")
message(STATUS "size: ${kib} KiB")
if(size GREATER 2097152)
  message(SEND_ERROR "tarvelo.exe is ${kib} KiB, more than 2 MiB")
endif()
