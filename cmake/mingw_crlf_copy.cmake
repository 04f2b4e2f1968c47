# cmake -DINPUT=FILE -DOUTPUT=FILE -P mingw_crlf_copy.cmake
# A text file copied with CR LF line ends, as Notepad and `type` show it
# (the licence texts of the libraries the zip ships).
file(READ ${INPUT} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
