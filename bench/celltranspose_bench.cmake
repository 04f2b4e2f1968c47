# celltranspose against cp, side by side (run bench/celltranspose.sh).
add_executable(celltranspose_bench ${CMAKE_CURRENT_LIST_DIR}/celltranspose_bench.cpp)
add_dependencies(celltranspose_bench celltranspose)
target_compile_definitions(celltranspose_bench PRIVATE
  CELLTRANSPOSE_EXE="$<TARGET_FILE:celltranspose>")
