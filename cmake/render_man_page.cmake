# cmake -DPAGE=<page.1> -DOUTPUT=<page.txt> -P render_man_page.cmake
# Renders a manual page as plain text with CR LF line ends, for the docs of
# the Windows zip. The register QW set to 1 makes a page speak of tool\,
# .bat files and backslash paths where it would speak of Linux.
execute_process(COMMAND groff -man -Tascii -P-c -P-b -P-o -P-u -rQW=1 ${PAGE}
  OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff could not render ${PAGE}")
endif()
# The converters' paths as a Windows user types them (same length, so the
# filled lines keep their width).
string(REPLACE "tool/" "tool\\" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
