// The whole run of vgi2qfm and tfi2qfm: INPUT OUTPUT on the command line,
// the instrument converted into a QFM file.
#pragma once

#include "fm_instrument.h"

namespace fm_program {

// Returns the exit status: 0 converted, 1 bad input or a file that cannot be
// read or written (one line on standard error), 2 wrong number of arguments.
int Run(const char* program, fm_instrument::SourceFormat format, int argc,
        char** argv);

}  // namespace fm_program
