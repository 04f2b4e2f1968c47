// vgi2qfm INPUT OUTPUT: turns a VGI instrument into a QFM file.
#include "fm_program.h"

int main(int argc, char** argv) {
  return fm_program::Run("vgi2qfm", fm_instrument::SourceFormat::kVgi, argc,
                         argv);
}
