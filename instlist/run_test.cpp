#include "run.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "device_name.h"
#include "fake_line_io.h"

namespace run {
namespace {

using testing_support::FakeParts;
using testing_support::Script;
using Strings = std::vector<std::string>;

const char kBanner[] = "Simple quavi instrument list parser v1.1";
const char kIoError[] = "Input/output error";

// A list's bytes, and where reading them fails.
struct ListFile {
  std::string text;
  // The bytes handed out before a read fails with kIoError; -1: none fails.
  long failAfter = -1;
  // Why opening it fails, or "" when it opens.
  std::string openFails = "";
};

// Hands out a list's bytes up to its failure, one piece per read.
class FakeListSource : public list_reader::ListSource {
 public:
  explicit FakeListSource(const ListFile& list) : list_(list) {}
  size_t Read(char* buffer, size_t size, std::string* why) override {
    const size_t end = list_.failAfter < 0
                           ? list_.text.size()
                           : static_cast<size_t>(list_.failAfter);
    if (pos_ == end && list_.failAfter >= 0) {
      *why = kIoError;
      return 0;
    }
    const size_t count = std::min(size, end - pos_);
    list_.text.copy(buffer, count, pos_);
    pos_ += count;
    return count;
  }

 private:
  ListFile list_;
  size_t pos_ = 0;
};

// A run's world: the scripted parts of a line (fake_line_io.h), the lists,
// the directories, the outputs that took their names, and what the console
// was asked beyond a line's lines.
class FakeWorld : public FakeParts, public RunConsole, public RunFiles {
 public:
  explicit FakeWorld(const Script& script) : FakeParts(script) {}

  std::map<std::string, ListFile> lists;
  std::set<std::string> directories;       // that exist
  std::map<std::string, std::string> outputs;  // closed whole, by path
  Strings opened, answered;
  bool makeDirectoryFails = false, createFails = false, closeFails = false;
  std::string writeError;
  int waitedMs = 0;

  void Flush() override {}
  void WaitForKey(int ms) override { waitedMs += ms; }
  std::string WriteError() override { return writeError; }
  int AnswerOption(common::SoleOption option, const std::string& arg,
                   const std::string&) override {
    answered.push_back(arg);
    return option == common::SoleOption::kUnknown ? 1 : 0;
  }

  bool Exists(const std::string& path) override {
    return lists.count(path) != 0 || directories.count(path) != 0;
  }
  // Every platform's run is checked against Windows' rule here.
  bool RefuseDeviceName(const std::string& path,
                        common::Error* failure) override {
    const std::string device = common::ReservedDeviceName(path);
    if (device.empty()) return false;
    *failure = common::Error(path, common::DeviceNameReason(device), "");
    return true;
  }
  std::unique_ptr<list_reader::ListSource> OpenList(const std::string& path,
                                                    std::string* why) override {
    opened.push_back(path);
    const auto list = lists.find(path);
    if (list == lists.end() || !list->second.openFails.empty()) {
      *why = list == lists.end() ? "No such file or directory"
                                 : list->second.openFails;
      return nullptr;
    }
    return std::make_unique<FakeListSource>(list->second);
  }
  bool WouldDestroy(const std::string& output, const std::string& input,
                    common::Error* failure) override {
    if (output != input) return false;
    *failure = common::Error(output, "is the list itself", "");
    return true;
  }
  bool MakeDirectory(const std::string& path, std::string* why) override {
    if (makeDirectoryFails) {
      *why = "Permission denied";
      return false;
    }
    directories.insert(path);
    return true;
  }
  std::unique_ptr<TextOutput> CreateOutput(const std::string& path,
                                           std::string* why) override {
    if (createFails) {
      *why = "Permission denied";
      return nullptr;
    }
    return std::make_unique<Output>(this, path);
  }

 private:
  class Output : public TextOutput {
   public:
    Output(FakeWorld* world, std::string path)
        : world_(world), path_(std::move(path)) {}
    void Write(std::string_view text) override { text_ += text; }
    bool Close(std::string* why) override {
      if (world_->closeFails) {
        *why = "No space left on device";
        return false;
      }
      world_->outputs[path_] = text_;
      return true;
    }

   private:
    FakeWorld* world_;
    std::string path_;
    std::string text_;
  };
};

std::string CrLf(const Strings& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

const std::string kListPath = "snd\\list.txt";
const std::string kPointerList = "snd\\out\\quavilist.68k";
const Strings kArgs = {kListPath, "out", "snd"};
const Strings kUsage = {kBanner, "USAGE: <infile> <outdir>", "",
                        "all files have to be in the instrument list file's dir."};

std::string Missing(const std::string& names) {
  return "command line: missing " + names + " (instlist --help says what they mean)";
}

// The pointer list of a list whose lines give `entries`, with `includes`
// after the end marker.
std::string PointerListOf(const Strings& entries, const Strings& includes = {}) {
  Strings lines = {"; Quavi Pointer List for snd\\list.txt :) "};
  lines.insert(lines.end(), entries.begin(), entries.end());
  lines.insert(lines.end(), {"    Quavi_ListEnd", "", ""});
  lines.insert(lines.end(), includes.begin(), includes.end());
  return CrLf(lines);
}

// One run: the arguments, the list at snd\list.txt and the world's faults,
// and all the run did.
struct Row {
  const char* what;
  Strings args;
  ListFile list;
  void (*setUp)(FakeWorld*);
  int status;
  Strings console, reports;
  // The pointer list afterwards: kEarlier when the earlier one stays.
  std::string pointerList;
  bool outDirMade;
  Strings answered = {};
};

const char kEarlier[] = "earlier";

void NoChange(FakeWorld*) {}

TEST(RunTest, CommandLinesListsAndThePointerList) {
  const ListFile three = {"nul\nvgi Piano.vgi\nmid theme.mid\nqsm Hat.qsm\n"};
  const std::string vgi = R"(tool\vgi2qfm "snd\Piano.vgi" "snd\out\Piano.qfm")";
  const std::string threeLines = PointerListOf(
      {"    Quavi_ListEntry 0 ; 0 Empty/unused", "    Quavi_ListEntry piano ; 1",
       "    Quavi_ListEntry hat ; 3"},
      {"piano:", "   incbin \"snd\\out\\Piano.qfm\"", "   even", "hat:",
       "   incbin \"snd\\out\\Hat.qsm\"", "   even"});
  const Strings threeConsole = {kBanner, "snd", "NULL INSTRUMENT...", vgi,
                                "QSM File snd\\Hat.qsm"};
  const std::string longLine(list_reader::kMaxLineBytes + 1, 'x');
  const Row rows[] = {
      // The usage's console text stays; standard error says what is missing.
      {"no arguments", {}, three, NoChange, 0, kUsage,
       {Missing("LIST, OUTDIR and BASEDIR")}, kEarlier, false},
      {"one empty argument", {""}, three, NoChange, 0, kUsage,
       {Missing("OUTDIR and BASEDIR")}, kEarlier, false},
      // A run that lacks an argument would work at the root: it does nothing.
      {"list alone", {kListPath}, three, NoChange, 1, {kBanner},
       {Missing("OUTDIR and BASEDIR")}, kEarlier, false},
      {"no base directory", {kListPath, "out"}, three, NoChange, 1, {kBanner},
       {Missing("BASEDIR")}, kEarlier, false},
      {"two empty arguments", {"", ""}, three, NoChange, 1, {kBanner},
       {Missing("BASEDIR")}, kEarlier, false},
      // Sole options, unless a file has the name.
      {"help", {"--help"}, three, NoChange, 0, {}, {}, kEarlier, false, {"--help"}},
      {"unknown option", {"--helq"}, three, NoChange, 1, {}, {}, kEarlier, false,
       {"--helq"}},
      {"list named like an option", {"--help"}, three,
       [](FakeWorld* world) { world->directories.insert("--help"); }, 1, {kBanner},
       {Missing("OUTDIR and BASEDIR")}, kEarlier, false},
      {"every kind of section", kArgs, three, NoChange, 0, threeConsole, {}, threeLines,
       true},
      {"empty list", kArgs, {""}, NoChange, 0, {kBanner, "snd"}, {}, PointerListOf({}),
       true},
      // A list that cannot be opened or read changes nothing.
      {"missing list", {"snd\\none.txt", "out", "snd"}, three, NoChange, 1,
       {kBanner, "snd"}, {"snd\\none.txt: cannot open: No such file or directory"},
       kEarlier, false},
      {"list refused at its opening", kArgs, {"", -1, "Is a directory"}, NoChange, 1,
       {kBanner, "snd"}, {"snd\\list.txt: cannot open: Is a directory"}, kEarlier,
       false},
      {"list unreadable at once", kArgs, {three.text, 0}, NoChange, 1, {kBanner, "snd"},
       {"snd\\list.txt: cannot read: Input/output error"}, kEarlier, false},
      // The lines read are worked on, but the pointer list would lack the
      // rest: the earlier one stays.
      {"list unreadable after a line", kArgs, {three.text, 4}, NoChange, 1,
       {kBanner, "snd", "NULL INSTRUMENT..."},
       {"snd\\list.txt: cannot read: Input/output error (snd\\out\\quavilist.68k "
        "is left as it was)"},
       kEarlier, true},
      // Windows' device names, refused before anything is opened.
      {"list named after a device", {"snd\\nul.txt", "out", "snd"}, three, NoChange, 1,
       {kBanner, "snd"}, {"snd\\nul.txt: " + common::DeviceNameReason("NUL")}, kEarlier,
       false},
      {"list that is a device", {"aux", "out", "snd"}, three, NoChange, 1,
       {kBanner, "snd"}, {"aux: " + common::DeviceNameReason("AUX")}, kEarlier, false},
      {"output directory named after a device", {kListPath, "Com1.dir", "snd"}, three,
       NoChange, 1, {kBanner, "snd"},
       {"snd\\Com1.dir: " + common::DeviceNameReason("COM1")}, kEarlier, false},
      {"list that is the pointer list", {kPointerList, "out", "snd"}, three,
       [](FakeWorld* world) { world->lists[kPointerList] = {"nul\n"}; }, 1,
       {kBanner, "snd"}, {kPointerList + ": is the list itself"}, kEarlier, false},
      // Later failures are reported and the run goes on.
      {"line too long", kArgs, {"nul\n" + longLine + "\nnul\n"}, NoChange, 1,
       {kBanner, "snd", "NULL INSTRUMENT...", "NULL INSTRUMENT..."},
       {"list line 2: longer than 65536 bytes: skipped"},
       PointerListOf({"    Quavi_ListEntry 0 ; 0 Empty/unused",
                      "    Quavi_ListEntry 0 ; 2 Empty/unused"}),
       true},
      {"output directory not made", kArgs, {"nul\n"},
       [](FakeWorld* world) { world->makeDirectoryFails = true; }, 1,
       {kBanner, "snd", "NULL INSTRUMENT..."},
       {"snd\\out: cannot create: Permission denied (only its last "
        "level is made, and snd does not exist)"},
       PointerListOf({"    Quavi_ListEntry 0 ; 0 Empty/unused"}), false},
      {"pointer list not created", kArgs, {"nul\n"},
       [](FakeWorld* world) { world->createFails = true; }, 1,
       {kBanner, "snd", "NULL INSTRUMENT..."},
       {"snd\\out\\quavilist.68k: cannot create: Permission denied"}, kEarlier, true},
      {"pointer list not written", kArgs, {"nul\n"},
       [](FakeWorld* world) { world->closeFails = true; }, 1,
       {kBanner, "snd", "NULL INSTRUMENT..."},
       {"snd\\out\\quavilist.68k: cannot write: No space left on device"}, kEarlier, true},
      {"console lost", kArgs, {"nul\n"},
       [](FakeWorld* world) { world->writeError = "Broken pipe"; }, 1,
       {kBanner, "snd", "NULL INSTRUMENT..."},
       {"standard output: cannot write: Broken pipe"},
       PointerListOf({"    Quavi_ListEntry 0 ; 0 Empty/unused"}), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeWorld world{Script{}};
    world.lists[kListPath] = row.list;
    world.outputs[kPointerList] = kEarlier;
    row.setUp(&world);
    EXPECT_EQ(run::Run(row.args, {world, world, world, world}), row.status);
    EXPECT_EQ(world.console, row.console);
    EXPECT_EQ(world.reports, row.reports);
    EXPECT_EQ(world.outputs[kPointerList], row.pointerList);
    EXPECT_EQ(world.directories.count("snd\\out") != 0, row.outDirMade);
    EXPECT_EQ(world.answered, row.answered);
    // The usage waits on a window that would close; nothing else does.
    EXPECT_EQ(world.waitedMs, row.console == kUsage ? 1000 : 0);
  }
}

// A device name is refused before the list is opened.
TEST(RunTest, DeviceNamesAreRefusedBeforeAnythingIsOpened) {
  for (const Strings& args : {Strings{"snd\\NUL.txt", "out", "snd"},
                              Strings{kListPath, "lpt1", "snd"}}) {
    FakeWorld world{Script{}};
    EXPECT_EQ(run::Run(args, {world, world, world, world}), 1);
    EXPECT_TRUE(world.opened.empty());
    EXPECT_TRUE(world.directories.empty());
  }
}

TEST(RunTest, MissingArgumentsAreNamedInOrder) {
  EXPECT_EQ(MissingArguments({}), "LIST, OUTDIR and BASEDIR");
  EXPECT_EQ(MissingArguments({"a"}), "OUTDIR and BASEDIR");
  EXPECT_EQ(MissingArguments({"a", "b"}), "BASEDIR");
  EXPECT_EQ(MissingArguments({"a", "b", "c"}), "");
  EXPECT_EQ(MissingArguments({"a", "b", "c", "d"}), "");
}

}  // namespace
}  // namespace run
