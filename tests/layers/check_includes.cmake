# cmake -DFILES=list.txt -DROOT=source-dir -P check_includes.cmake
# list.txt holds the files of the plain C++ targets (a CMake list). Fails
# when one of them includes a Qt header, or a header from the folders of the
# Qt layers (app/, widgets/, access/, the screens' ui/ folders) that is not itself one of
# the listed files.
cmake_minimum_required(VERSION 3.22)
file(READ ${FILES} files)
set(found "")
set(count 0)
foreach(file IN LISTS files)
  math(EXPR count "${count} + 1")
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*[<\"](Q[A-Za-z]*|Qt[A-Za-z]*/[^>\"]*)[>\"]")
      string(APPEND found "\n  ${file}: ${line}")
    elseif(line MATCHES "#[ \t]*include[ \t]*[<\"]((app|widgets|access|[a-z_]+/ui)/[^>\"]*)[>\"]")
      if(NOT "${ROOT}/${CMAKE_MATCH_1}" IN_LIST files)
        string(APPEND found "\n  ${file}: ${line}")
      endif()
    endif()
  endforeach()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "no files listed in ${FILES}")
endif()
if(found)
  message(FATAL_ERROR "Qt or the Qt layers included below them:${found}")
endif()
message(STATUS "${count} files include no Qt")
