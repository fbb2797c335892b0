# cmake -DROOT=source-dir -P check_folder_includes.cmake
# Checks the arrows between the program's folders by what their files
# include:
# - app/ is the top of the house: no other folder includes from it;
# - session/ is below every screen: it includes only its own files and the
#   plain layers below it (link/, text/, program/, params/, io/, not their
#   Qt pages in ui/);
# - widgets/, the mechanisms every screen shares, is below every screen: it
#   includes only its own files, the session and the layers below it that
#   hold no screen (link/, text/).
# The tests, benchmarks and fuzz targets sit beside the program, not in it,
# and the build trees are skipped.
cmake_minimum_required(VERSION 3.22)
file(GLOB top RELATIVE ${ROOT} ${ROOT}/*)
set(folders)
foreach(entry IN LISTS top)
  if(IS_DIRECTORY ${ROOT}/${entry} AND NOT entry MATCHES "^(app|tests|bench|fuzz|packaging|docs|scripts|build.*|\\..*)$")
    list(APPEND folders ${entry})
  endif()
endforeach()
set(found "")
set(count 0)
set(below_session session link text program params io)
set(below_widgets widgets session link text)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
  foreach(file IN LISTS files)
    math(EXPR count "${count} + 1")
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]*)\"")
        continue()
      endif()
      set(path ${CMAKE_MATCH_1})
      if(path MATCHES "^app/")
        string(APPEND found "\n  ${file}: ${line} (only app/ includes from app/)")
      elseif(folder STREQUAL "session")
        string(REGEX MATCH "^[^/]+" first "${path}")
        if(NOT first IN_LIST below_session OR path MATCHES "/ui/")
          string(APPEND found "\n  ${file}: ${line} (the session includes no screen)")
        endif()
      elseif(folder STREQUAL "widgets")
        string(REGEX MATCH "^[^/]+" first "${path}")
        if(NOT first IN_LIST below_widgets OR path MATCHES "/ui/")
          string(APPEND found "\n  ${file}: ${line} (the shared widgets include no screen)")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "no program files found below ${ROOT}")
endif()
if(found)
  message(FATAL_ERROR "an include points up the layers:${found}")
endif()
message(STATUS "${count} files of ${ROOT} include nothing above them")
