# cmake -DPAGE=page.1 -DWANTED=opt1;opt2 [-DUNWANTED=text1;text2] -P check_manual_page.cmake
# Renders the manual page with man -l, as a reader would see it, and fails
# unless every wanted text is there and none of the unwanted ones. The page
# is set wide, and blanks and line ends count as one blank, so that a wanted
# text does not depend on where the page breaks or justifies its lines.
cmake_minimum_required(VERSION 3.22)
find_program(MAN man REQUIRED)
execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=1000 ${MAN} -l ${PAGE} RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE problems
                ENCODING UTF-8)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "man -l ${PAGE}: ${result} ${problems}")
endif()
# man marks bold and underlined text with backspaces when it writes to a pipe.
string(ASCII 8 backspace)
string(REGEX REPLACE ".${backspace}" "" text "${text}")
string(REGEX REPLACE "[ \n]+" " " text "${text}")
foreach(option IN LISTS WANTED)
  string(FIND "${text}" "${option}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} does not document ${option}:\n${text}")
  endif()
endforeach()
foreach(unwanted IN LISTS UNWANTED)
  string(FIND "${text}" "${unwanted}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${PAGE} shows ${unwanted}:\n${text}")
  endif()
endforeach()
message(STATUS "${PAGE} documents ${WANTED}")
