# cmake -DPAGE=page.1 -DWANTED=opt1;opt2 -P check_manual_page.cmake
# Renders the manual page with man -l, as a reader would see it, and fails
# unless every wanted option is documented there.
cmake_minimum_required(VERSION 3.22)
find_program(MAN man REQUIRED)
execute_process(COMMAND ${MAN} -l ${PAGE} RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE problems
                ENCODING UTF-8)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "man -l ${PAGE}: ${result} ${problems}")
endif()
# man marks bold and underlined text with backspaces when it writes to a pipe.
string(ASCII 8 backspace)
string(REGEX REPLACE ".${backspace}" "" text "${text}")
foreach(option IN LISTS WANTED)
  string(FIND "${text}" "${option}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} does not document ${option}:\n${text}")
  endif()
endforeach()
message(STATUS "${PAGE} documents ${WANTED}")
