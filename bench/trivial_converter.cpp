// The cheapest converter there is: it creates its output (the second
// argument) empty and exits, so a benchmark measures starting programs.
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) return 1;
  return std::fclose(out) == 0 ? 0 : 1;
}
