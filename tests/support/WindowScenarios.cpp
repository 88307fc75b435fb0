// The scenarios both windows go through alike, written once: each window's suite runs them through
// its own WindowDriver, under the same test names.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "discs/TargetLock.h"
#include "support/ArchiveBuilder.h"
#include "support/SavedSettings.h"
#include "support/WindowDriver.h"
#include "util/BuildVersion.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const Path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every value a save writes, with the driver's archive and target.
std::vector<std::string> usualSettings(WindowDriver& w, const std::string& firstDay) {
  return savedSettings(w.source(), w.target(), firstDay);
}

void startOnUsualSettings(WindowDriver& w) {
  fs::create_directories(w.source());
  w.writeSettings(usualSettings(w, "04/10/2012"));
  w.start({});
}

// --- Start, end to end -------------------------------------------------------------------------

struct Recording {
  std::string line, day, name;
  ByteCount size;
};

// The discs on disk, the labels, the saved first day and the texts the operator reads at the end.
void threeDiscsWithTheMonthBreak(const OpenWindow& open) {
  auto window = open();
  WindowDriver& w = *window;
  const std::vector<Recording> recordings = {
      {"Line01", "20120103", "a.au", 70000},  {"Line01", "20120103", "a.xml", 900},
      {"Line02", "20120103", "b.AU", 1},      {"Line01", "20120130", "CallNotes.DAT", 12},
      {"Line02", "20120215", "c.au", 300000}, {"Line02", "20120229", "d e.au", 5},
      {"Line01", "20120301", "ü.au", 2048},   {"Line02", "20120331", "x.xml", 10},
      {"Line01", "20120401", "april.au", 10},  // the fourth month: not asked for
  };
  ArchiveBuilder archive(w.source());
  // Files that are not taken: another extension, a plain .dat, a hidden folder, a dot-named line.
  archive.file("Line01", "20120103", "skip.wav", 10).file("Line01", "20120103", "index.dat", 10);
  archive.file(".cache", "20120103", "hidden.au", 10);
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  int n = 0;
  for (const auto& r : recordings) {
    archive.file(r.line, r.day, r.name, r.size);
    fs::last_write_time(w.source() / r.line / r.day / pathFromText(r.name),
                        stamp + std::chrono::seconds(++n));
  }
  // What the file system kept of each time (its own resolution), which the copies must carry.
  std::vector<fs::file_time_type> times;
  for (const auto& r : recordings)
    times.push_back(fs::last_write_time(w.source() / r.line / r.day / pathFromText(r.name)));
  auto settings = withNumber(usualSettings(w, "01/01/2012"), "DVD's To Make", 3);
  // The stored target ends in a separator.
  settings[2] =
      "\"TargetPath\"=\"" + pathText(w.target()) + std::string(1, char(Path::preferred_separator)) + "\"";
  w.writeSettings(settings);
  w.start({});
  w.click("BtnStart");

  EXPECT_TRUE(w.boxes().empty()) << w.boxes().front().text;
  const std::vector<std::string> discs = {"20120103 to 20120130", "20120215 to 20120229",
                                          "20120301 to 20120331"};
  std::vector<std::string> made;
  // The run's own lock file lies beside the discs.
  for (const auto& e : fs::directory_iterator(w.target()))
    if (e.path().filename() != kTargetLockName) made.push_back(pathText(e.path().filename()));
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, discs);

  n = 0;
  for (const auto& r : recordings) {
    const auto time = times[static_cast<std::size_t>(n++)];
    if (r.day >= "20120401") continue;
    const std::string disc = r.day < "20120201" ? discs[0] : r.day < "20120301" ? discs[1] : discs[2];
    const Path copy = w.target() / disc / r.line / r.day / pathFromText(r.name);
    EXPECT_TRUE(ArchiveBuilder::hasPattern(copy, r.size)) << pathText(copy);
    EXPECT_EQ(fs::last_write_time(copy), time) << pathText(copy);
  }
  EXPECT_FALSE(fs::exists(w.target() / discs[0] / "Line01" / "20120103" / "skip.wav"));
  EXPECT_FALSE(fs::exists(w.target() / discs[0] / "Line01" / "20120103" / "index.dat"));
  EXPECT_FALSE(fs::exists(w.target() / discs[0] / ".cache"));
  EXPECT_EQ(fileBytes(w.target() / discs[0] / "autorun.inf"),
            "[autorun]\r\nlabel=01/03/2012 to 01/30/2012\r\n");
  EXPECT_EQ(fileBytes(w.target() / discs[1] / "autorun.inf"),
            "[autorun]\r\nlabel=02/15/2012 to 02/29/2012\r\n");
  EXPECT_EQ(fileBytes(w.target() / discs[2] / "autorun.inf"),
            "[autorun]\r\nlabel=03/01/2012 to 03/31/2012\r\n");

  EXPECT_EQ(w.text("LblStatus"), "Operaton Complete");
  EXPECT_EQ(w.statusBarText(), "Complete and autorun.inf files created");
  EXPECT_EQ(w.calendarDay(), makeDay(2012, 4, 1));
  EXPECT_EQ(w.saved("First Day"), "04/01/2012");
  // The file bar ends full, with its percentage as text.
  EXPECT_EQ(w.fileBarPosition(), 100);
  EXPECT_EQ(w.text("ProgressBarFile"), "100%");
  EXPECT_TRUE(w.enabled("BtnStart"));
}

// --- Start-up ----------------------------------------------------------------------------------

void captionCarriesTheVersionCutToThreeNumbers(const OpenWindow& open) {
  auto w = open();
  w->start({});
  const std::string version = build::kFileVersion;
  EXPECT_EQ(w->caption(), "Halvecor  v" + version.substr(0, version.rfind('.')));
}

void showsTheStoredSettings(const OpenWindow& open) {
  auto window = open();
  WindowDriver& w = *window;
  fs::create_directories(w.source());
  w.setDisk({ByteCount{200} * kGigabyte, ByteCount{100} * kGigabyte});
  w.writeSettings({"\"First Day\"=\"03/15/2012\"", "\"SourcePath\"=\"" + pathText(w.source()) + "\"",
                   "\"TargetPath\"=\"" + pathText(w.target()) + "\"", "\"GB Per DVD\"=\"23.2\"",
                   "\"DVD's To Make\"=dword:00000003", "\"Max Days Per Image\"=dword:00000001",
                   "\"Limit Days\"=dword:00000000", "\"Make inf files\"=dword:00000000",
                   "\"Break at End of Month\"=dword:00000001", "\"Extension\"=\".wav\"",
                   "\"Default DVD Size\"=\"4.7\"", "\"Default Blu-ray Size\"=\"23.2\"",
                   "\"Delete Prior\"=dword:00000001", "\"Make Checksum Files\"=dword:00000000"});
  w.start({});

  EXPECT_EQ(w.text("EdtSource"), pathText(w.source()));
  EXPECT_EQ(w.text("EdtTarget"), pathText(w.target()));
  EXPECT_TRUE(fs::is_directory(w.target()));
  EXPECT_EQ(w.calendarDay(), makeDay(2012, 3, 15));
  EXPECT_EQ(w.text("EdtMaxGB"), "23.2");
  EXPECT_DOUBLE_EQ(w.number("EdtMaxGB"), 23.2);
  EXPECT_EQ(w.text("SEdtNumber"), "3");
  EXPECT_EQ(w.number("SEdtNumber"), 3);
  EXPECT_EQ(w.text("LblImageSpace"), "69.60 GB");
  EXPECT_FALSE(w.checked("CbxMakeInfFiles"));
  EXPECT_FALSE(w.checked("CbxMakeChecksumFiles"));
  EXPECT_TRUE(w.checked("CbxMonthBreak"));
  EXPECT_TRUE(w.checked("CbxDelete"));
  EXPECT_TRUE(w.enabled("CbxDelete"));
  EXPECT_EQ(w.chosenValue("CbxFileType"), ".wav");
  EXPECT_EQ(w.model().params.FileExtension, ".wav");
  for (const char* hidden : {"Label13", "CbxFileType", "CbxLimitDays", "SedMaxDays", "LblLimitDays"})
    EXPECT_FALSE(w.visible(hidden)) << hidden;
  EXPECT_TRUE(w.visible("BtnMakeInf"));
  EXPECT_TRUE(w.boxes().empty());
  EXPECT_EQ(w.belowNormal(), std::optional<bool>(false));
  EXPECT_FALSE(w.showsWaitCursor());
}

void holdsTheCountWithinTheFreeSpace(const OpenWindow& open) {
  auto w = open();
  w->setDisk({ByteCount{20} * kGigabyte, ByteCount{10} * kGigabyte});
  w->writeSettings({"\"GB Per DVD\"=\"4.3\"", "\"DVD's To Make\"=dword:00000005"});
  w->start({});
  EXPECT_EQ(w->text("SEdtNumber"), "2");
  EXPECT_EQ(w->number("SEdtNumber"), 2);
  EXPECT_EQ(w->text("LblImageSpace"), "8.60 GB");
}

void lowPrioritySwitchOrRecorderLowersPriority(const OpenWindow& open) {
  struct Case {
    std::vector<std::string> args;
    bool recorder;
    bool below;
  };
  for (const auto& c : std::vector<Case>{{{"-lp"}, false, true},
                                         {{"/LP"}, false, true},
                                         {{"lp"}, false, false},
                                         {{"-lpx"}, false, false},
                                         {{}, true, true}}) {
    auto w = open();
    w->setRecorderRunning(c.recorder);
    w->start(c.args);
    EXPECT_EQ(w->belowNormal(), std::optional<bool>(c.below))
        << (c.args.empty() ? "recorder" : c.args.front());
  }
}

// A target at a drive's root turns the delete option off and unchecks it; a longer one keeps it.
void deleteOptionFollowsTheTargetsLength(const OpenWindow& open) {
  struct Case {
    std::string target;
    bool enabled;
  };
  const auto scratch = open();
  for (const auto& c :
       std::vector<Case>{{scratch->driveRoot(), false}, {pathText(scratch->dir() / "x"), true}}) {
    auto w = open();
    auto settings = usualSettings(*w, "04/10/2012");
    settings[2] = "\"TargetPath\"=\"" + c.target + "\"";
    settings.back() = "\"Delete Prior\"=dword:00000001";
    w->writeSettings(settings);
    w->start({});
    EXPECT_EQ(w->checked("CbxDelete"), c.enabled) << c.target;
    EXPECT_EQ(w->enabled("CbxDelete"), c.enabled) << c.target;
  }
}

// Exit and the close box both save, "First Day" included, and the window goes.
void closingSavesTheSettingsWithTheFirstDay(const OpenWindow& open) {
  for (const bool closeBox : {false, true}) {
    auto window = open();
    WindowDriver& w = *window;
    fs::create_directories(w.source());
    w.writeSettings({"\"First Day\"=\"03/15/2012\"", "\"SourcePath\"=\"" + pathText(w.source()) + "\"",
                     "\"TargetPath\"=\"" + pathText(w.target()) + "\""});
    w.start({});
    // The checksum box sits under the autorun box, on by default.
    EXPECT_EQ(w.text("CbxMakeChecksumFiles"), "Make checksum files");
    EXPECT_TRUE(w.checked("CbxMakeChecksumFiles"));
    const auto checksums = w.place("CbxMakeChecksumFiles");
    const auto autorun = w.place("CbxMakeInfFiles");
    EXPECT_EQ(checksums.left, autorun.left);
    EXPECT_GE(checksums.top, autorun.bottom);
    w.click("CbxMonthBreak");
    w.click("CbxMakeChecksumFiles");
    EXPECT_TRUE(w.close(closeBox)) << (closeBox ? "close box" : "Exit");
    EXPECT_FALSE(w.isOpen());
    EXPECT_EQ(w.savedNumber("Break at End of Month"), 0u);
    EXPECT_EQ(w.savedNumber("Make Checksum Files"), 0u);
    // The values the key lacked took their defaults; the first day stays and closing stores it again.
    EXPECT_EQ(w.saved("First Day"), "03/15/2012");
    EXPECT_EQ(w.saved("SourcePath"), pathText(w.source()));
  }
}

// Stored settings that cannot be used: a first day of another type, a source that is gone, a target on
// a drive that is not there. The reading goes on past each; the window names them in one box at
// start-up, shows the stored folders (never the defaults), makes nothing and refuses Start, Make Inf Only
// and Preview, naming them again; Exit writes nothing over them.
void storedSettingsThatCannotBeUsedHoldBackRuns(const OpenWindow& open) {
  auto window = open();
  WindowDriver& w = *window;
  const Path source = w.dir() / "moved archive";
  const Path target = w.dir() / "usb" / "discs";
  auto settings = savedSettings(source, target, "");
  settings[0] = "\"First Day\"=dword:00000003";
  w.writeSettings(settings);
  w.start({});

  ASSERT_EQ(w.boxes().size(), 1u);
  EXPECT_EQ(w.boxes()[0].kind, "error");
  for (const std::string& named : {std::string("\"First Day\" cannot be read"),
                                   "\"" + pathText(source) + "\"", "\"" + pathText(target) + "\""})
    EXPECT_NE(w.boxes()[0].text.find(named), std::string::npos) << named << " in " << w.boxes()[0].text;
  EXPECT_EQ(w.text("EdtSource"), pathText(source));
  EXPECT_EQ(w.text("EdtTarget"), pathText(target));
  for (const char* button : {"BtnStart", "BtnMakeInf", "BtnPreview"}) {
    const auto shown = w.boxes().size();
    w.click(button);
    ASSERT_EQ(w.boxes().size(), shown + 1) << button;
    EXPECT_EQ(w.boxes().back().kind, "error") << button;
    EXPECT_NE(w.boxes().back().text.find(pathText(target)), std::string::npos) << w.boxes().back().text;
  }
  EXPECT_FALSE(fs::exists(target.parent_path()));

  const auto shown = w.boxes().size();
  EXPECT_TRUE(w.close(false));
  EXPECT_EQ(w.boxes().size(), shown) << w.boxes().back().text;
  EXPECT_EQ(w.savedNumber("First Day"), 3u);
  EXPECT_EQ(w.saved("SourcePath"), pathText(source));
  EXPECT_EQ(w.saved("TargetPath"), pathText(target));
}

// --- The controls ------------------------------------------------------------------------------

const char* const kRunControls[] = {"MonthCalendar",   "EdtSource",  "EdtTarget",     "BtnSource",
                                    "BtnTarget",       "SEdtNumber", "EdtMaxGB",      "CbxMonthBreak",
                                    "CbxMakeInfFiles", "DvdDefault", "BluRayDefault", "CbxMakeChecksumFiles",
                                    "BtnPreview",      "BtnVerify"};

std::map<std::string, bool> enabledStates(WindowDriver& w) {
  std::map<std::string, bool> out;
  for (const char* name : kRunControls) out[name] = w.enabled(name);
  for (const char* name : {"BtnStart", "BtnExit", "BtnCancel", "CbxDelete", "BtnMakeInf"})
    out[name] = w.enabled(name);
  return out;
}

void idleAndBusyStatesOfEveryControl(const OpenWindow& open) {
  auto window = open();
  WindowDriver& w = *window;
  startOnUsualSettings(w);  // the archive has no lines: each image says "No lines found"

  auto idle = enabledStates(w);
  for (const char* name : kRunControls) EXPECT_TRUE(idle[name]) << name;
  EXPECT_TRUE(idle["BtnStart"]);
  EXPECT_TRUE(idle["BtnExit"]);
  EXPECT_FALSE(idle["BtnCancel"]);
  EXPECT_TRUE(idle["CbxDelete"]);
  EXPECT_TRUE(idle["BtnMakeInf"]);

  std::map<std::string, bool> busy;
  bool waitCursor = false;
  w.onBox([&](const ShownBox& box) {
    if (box.text != "No lines found") return;
    busy = enabledStates(w);
    waitCursor = w.showsWaitCursor();
  });
  w.click("BtnStart");
  ASSERT_FALSE(busy.empty());
  for (const char* name : kRunControls) EXPECT_FALSE(busy[name]) << name;
  EXPECT_FALSE(busy["BtnStart"]);
  EXPECT_FALSE(busy["BtnExit"]);
  EXPECT_TRUE(busy["BtnCancel"]);
  EXPECT_FALSE(busy["CbxDelete"]);
  EXPECT_TRUE(busy["BtnMakeInf"]) << "Make Inf Only stays usable during a run";
  EXPECT_TRUE(waitCursor);

  // The run ends: idle again, the status line says so.
  EXPECT_EQ(enabledStates(w), idle);
  EXPECT_EQ(w.text("LblStatus"), "Operaton Complete");
  EXPECT_FALSE(w.showsWaitCursor());
}

void browsingForFolders(const OpenWindow& open) {
  auto window = open();
  WindowDriver& w = *window;
  startOnUsualSettings(w);

  // A cancelled browse leaves the folder alone and saves nothing.
  const auto before = w.storeSnapshot();
  w.click("BtnSource");
  EXPECT_EQ(w.lastBrowseTitle(), "Select the Source Folder");
  EXPECT_EQ(w.text("EdtSource"), pathText(w.source()));
  EXPECT_EQ(w.saved("SourcePath"), pathText(w.source()));
  EXPECT_EQ(w.storeSnapshot(), before);

  // A confirmed source is taken and saved, the first day untouched.
  const Path other = w.dir() / pathFromText("другой архив");
  fs::create_directories(other);
  w.answerBrowse(other);
  w.click("BtnSource");
  EXPECT_EQ(w.text("EdtSource"), pathText(other));
  EXPECT_EQ(w.saved("SourcePath"), pathText(other));
  EXPECT_EQ(w.saved("First Day"), "04/10/2012");

  // A target two levels down is created; one under a plain file cannot be.
  const Path deep = w.dir() / "new" / "discs";
  w.answerBrowse(deep);
  w.click("BtnTarget");
  EXPECT_EQ(w.lastBrowseTitle(), "Select the Destination Folder");
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_EQ(w.text("EdtTarget"), pathText(deep));
  EXPECT_TRUE(w.enabled("CbxDelete"));

  ArchiveBuilder(w.dir()).any("plain-file", 1);
  const Path impossible = w.dir() / "plain-file" / "discs";
  w.answerBrowse(impossible);
  w.click("BtnTarget");
  ASSERT_FALSE(w.boxes().empty());
  EXPECT_EQ(w.boxes().back().kind, "error");
  EXPECT_EQ(w.boxes().back().text, "Unable to write to " + pathText(impossible));
}

// A number typed beyond a spin box's range reads as typed (the count rule and the size label follow
// it) until the box is left; then it takes the nearest bound.
void aNumberTypedBeyondTheRangeReadsAsTypedUntilTheBoxIsLeft(const OpenWindow& open) {
  struct Case {
    const char* box;
    const char* typed;
    double read;  // the count or the capacity the model takes while the box shows it
    const char* label;
    const char* held;
    const char* heldLabel;
  };
  auto window = open();
  WindowDriver& w = *window;
  w.setDisk({ByteCount{1} << 50, ByteCount{1} << 50});  // room for far more than 50 discs
  startOnUsualSettings(w);
  for (const Case& c : {Case{"SEdtNumber", "80", 80, "344.00 GB", "50", "215.00 GB"},
                        Case{"SEdtNumber", "0", 0, "0.00 GB", "1", "4.30 GB"},
                        Case{"EdtMaxGB", "150", 150, "150.00 GB", "100", "100.00 GB"},
                        Case{"EdtMaxGB", "0", 0, "0.00 GB", "0.5", "0.50 GB"}}) {
    w.focus(c.box);
    w.type(c.box, c.typed);
    const std::string what = std::string(c.box) + " typed " + c.typed;
    EXPECT_EQ(w.text(c.box), c.typed) << what;
    const auto& p = w.model().params;
    EXPECT_EQ(c.box == std::string("SEdtNumber") ? p.ImagesToMake : p.GbPerImage, c.read) << what;
    EXPECT_EQ(w.text("LblImageSpace"), c.label) << what;
    w.focus("EdtSource");
    EXPECT_EQ(w.text(c.box), c.held) << what;
    EXPECT_EQ(w.text("LblImageSpace"), c.heldLabel) << what;
  }
}

struct Scenario {
  const char* suite;
  const char* name;
  void (*run)(const OpenWindow&);
};

// clang-format off
const Scenario kScenarios[] = {
    {"RunWindow", "ThreeDiscsWithTheMonthBreak", threeDiscsWithTheMonthBreak},
    {"StartupWindow", "CaptionCarriesTheVersionCutToThreeNumbers", captionCarriesTheVersionCutToThreeNumbers},
    {"StartupWindow", "ShowsTheStoredSettings", showsTheStoredSettings},
    {"StartupWindow", "HoldsTheCountWithinTheFreeSpace", holdsTheCountWithinTheFreeSpace},
    {"StartupWindow", "LowPrioritySwitchOrRecorderLowersPriority", lowPrioritySwitchOrRecorderLowersPriority},
    {"StartupWindow", "DeleteOptionFollowsTheTargetsLength", deleteOptionFollowsTheTargetsLength},
    {"StartupWindow", "ClosingSavesTheSettingsWithTheFirstDay", closingSavesTheSettingsWithTheFirstDay},
    {"StartupWindow", "StoredSettingsThatCannotBeUsedHoldBackRuns", storedSettingsThatCannotBeUsedHoldBackRuns},
    {"ControlsWindow", "IdleAndBusyStatesOfEveryControl", idleAndBusyStatesOfEveryControl},
    {"ControlsWindow", "BrowsingForFolders", browsingForFolders},
    {"ControlsWindow", "ANumberTypedBeyondTheRangeReadsAsTypedUntilTheBoxIsLeft",
     aNumberTypedBeyondTheRangeReadsAsTypedUntilTheBoxIsLeft},
};
// clang-format on

class ScenarioTest : public testing::Test {
 public:
  ScenarioTest(OpenWindow open, void (*run)(const OpenWindow&)) : open_(std::move(open)), run_(run) {}
  void TestBody() override { run_(open_); }

 private:
  OpenWindow open_;
  void (*run_)(const OpenWindow&);
};

}  // namespace

void registerWindowScenarios(OpenWindow open, const char* file, int line) {
  for (const Scenario& s : kScenarios)
    // Made as a plain testing::Test, so that the scenarios share their suites with the window's own
    // TEST()s.
    testing::RegisterTest(s.suite, s.name, nullptr, nullptr, file, line,
                          [open, run = s.run]() -> testing::Test* { return new ScenarioTest(open, run); });
}

}  // namespace halvecor::test
