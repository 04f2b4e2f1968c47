// The work of one instrument list line: by its kind word, run the converters
// or copy a ready-made driver file into the output directory, fill the line's
// include block, print the progress lines and write its entry line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "list_fields.h"
#include "pointer_list.h"
#include "run_state.h"

namespace conversion {

// What a line of a kind does: the branch ConvertLine takes for it.
enum class Branch { kNone, kEmptyEntry, kConvertFm, kConvertWav, kConvertPcm,
                    kCopy };

// What a line of one kind reads and starts. instlist acts on it, and
// instdeps lists the same files as the line's dependencies.
struct KindWork {
  Branch branch = Branch::kNone;
  // The line's sourcePath is read: by a started program or by the copy.
  bool readsSource = false;
  // The programs started for the line, in order, as the command lines name
  // them (paths relative to the current directory, with backslashes).
  std::vector<std::string_view> programs;
};

// The kind table: what a line whose kind is `kind` does. A kind that is no
// kind word (compared whole, byte for byte) gets Branch::kNone, no source
// and no program.
const KindWork& WorkOfKind(std::string_view kind);

// True when `kind` is one of the kind words ConvertLine handles. A line of
// any other kind does nothing but take its index, so its values need not be
// derived.
bool IsKnownKind(std::string_view kind);

// Handles `line` (already split into `fields`) at state->lineIndex. A line
// that converts or copies a file adds its include block to the run state; a
// line of no known kind does nothing.
// Failures are reported through ReportFailure; the run goes on.
void ConvertLine(RunState* state, const std::string& line,
                 const list_fields::LineFields& fields,
                 pointer_list::PointerListFile* pointerList);

// The command lines, exactly as printed and started, quoted for a program
// that reads them in the code page of `leadBytes`. `outputPath` is the
// produced file's path without quote marks.
std::string FmCommandLine(const std::string& program,
                          const std::string& sourcePath,
                          const std::string& outputPath,
                          const command_line::LeadBytes& leadBytes = {});
std::string SoxCommandLine(const std::string& sourcePath,
                           const std::string& rate,
                           const command_line::LeadBytes& leadBytes = {});
std::string PcmCommandLine(const std::string& inputArgument,
                           const std::string& outputPath,
                           const std::string& rate,
                           const std::string& variant,
                           const command_line::LeadBytes& leadBytes = {});

}  // namespace conversion
