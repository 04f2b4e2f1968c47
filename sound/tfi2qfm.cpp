// tfi2qfm INPUT OUTPUT: turns a TFI instrument into a QFM file.
#include "fm_program.h"

int main(int argc, char** argv) {
  return fm_program::Run("tfi2qfm", fm_instrument::SourceFormat::kTfi, argc,
                         argv);
}
