# cmake -DOUTPUT=<file> -P join.cmake
# Writes the page script: the parts parts.cmake lists, in that order, as the body of one function
# that is called at once and whose value is the page script's object. Needs nothing but CMake, so the
# native and the cross build make the same script.
include(${CMAKE_CURRENT_LIST_DIR}/parts.cmake)

set(script "// Tavelin page script, joined from src/cdp/injected/ at build time. Evaluated once per\n")
string(APPEND script "// utility-world context; the value of this expression is the page script's object, whose methods\n")
string(APPEND script "// the C++ side calls. Every DOM-side rule of element queries and actionability lives here; the C++ side\n")
string(APPEND script "// owns protocol, polling, deadlines and messages.\n")
string(APPEND script "(() => {\n'use strict';\n")
foreach(part IN LISTS tavelin_page_script_parts)
    file(READ ${CMAKE_CURRENT_LIST_DIR}/${part} text)
    string(APPEND script "\n// ==== ${part}\n${text}")
endforeach()
string(APPEND script "\nreturn pageScript;\n})()\n")
file(WRITE ${OUTPUT} "${script}")
