# cmake -DIN=<file> -DOUT=<file> -P slashes.cmake: copies IN to OUT with
# every backslash turned into '/'.
file(READ "${IN}" text)
string(REPLACE "\\" "/" text "${text}")
file(WRITE "${OUT}" "${text}")
