add_executable(trivial_converter trivial_converter.cpp)
add_executable(instlist_bench instlist_bench.cpp)
target_compile_definitions(instlist_bench PRIVATE
  INSTLIST_EXE="$<TARGET_FILE:instlist>"
  TRIVIAL_CONVERTER_EXE="$<TARGET_FILE:trivial_converter>")
add_dependencies(instlist_bench instlist trivial_converter)
