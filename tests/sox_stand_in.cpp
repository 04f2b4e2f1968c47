// A stand-in for sox in the test of the Windows zip: copies its first
// argument, the sound file instlist names, to tmp.raw, where sox would write
// the resampled sound. The test puts there, under the sound file's name, the
// samples that the real sox made in the Linux run, so both runs hand
// pcm2qsm the same bytes.
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "sox stand-in: no input file\n");
    return 2;
  }
  FILE* in = std::fopen(argv[1], "rb");
  FILE* out = in != nullptr ? std::fopen("tmp.raw", "wb") : nullptr;
  bool ok = out != nullptr;
  char buffer[4096];
  for (size_t n; ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
    ok = std::fwrite(buffer, 1, n, out) == n;
  }
  ok = ok && !std::ferror(in);
  if (in != nullptr) std::fclose(in);
  if (out != nullptr && std::fclose(out) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "sox stand-in: cannot copy %s to tmp.raw\n", argv[1]);
  return ok ? 0 : 1;
}
