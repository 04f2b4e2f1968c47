# cmake -DPAGE=<page.1> -DOUTPUT=<page.txt> -P render_man_page.cmake
# Renders a manual page as plain text with CR LF line ends, for the docs of
# the Windows zip.
execute_process(COMMAND groff -man -Tascii -P-c -P-b -P-o -P-u ${PAGE}
  OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff could not render ${PAGE}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
