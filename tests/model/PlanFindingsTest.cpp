// What a disc of the plan cannot become on the target: the plan names it and ends, and Start, which
// plans before it begins, ends alike before it makes any disc, never halfway through the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "discs/DiscNames.h"
#include "support/ModelHarness.h"
#include "util/Formats.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

// Both archive days fall in different months, so with BreakAtEndOfMonth each makes its own one-day
// disc, and each folder name gives that day as both start and end of the span.
const std::string kFirstDisc = "20120330 to 20120330";
const std::string kSecondDisc = "20120402 to 20120402";

// The second disc's day holds the finding; the first disc is sound, and is not made either.
struct FindingCase {
  const char* name;
  std::function<void(ModelHarness&)> prepare;
  std::string named;  // a part of the error, beside the file or folder it names
  std::function<Path(const ModelHarness&)> path;
};

// gtest prints a failing parameter through this, so a case shows up by its name and not as raw
// bytes.
void PrintTo(const FindingCase& c, std::ostream* os) {
  *os << c.name;
}

class PlanFindings : public ::testing::TestWithParam<FindingCase> {};

// A null pointer gives an empty string, so a Failed outcome that carries no error fails the
// comparison with the planned message. An exception not derived from std::exception is not caught
// here.
std::string errorOf(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// The same fault is checked twice, first through PlanDiscs alone and then through Start. The two
// messages must match exactly, which shows that Start stops at its planning step.
TEST_P(PlanFindings, NameItAndEndThePlanAsStartEndsBeforeTheDisc) {
  const FindingCase& c = GetParam();
  ModelHarness h;
  MainModel& m = h.model;
  m.params.MonthCalendar = makeDay(2012, 3, 30);
  m.params.ImagesToMake = 2;
  m.params.BreakAtEndOfMonth = true;
  // One 100-byte file goes on each day, so each disc holds one file.
  h.archive.file("Line01", dayName(2012, 3, 30), "a.au", 100).file("Line01", dayName(2012, 4, 2), "b.au", 100);
  // prepare runs after the sound files are laid down, so a case can add to the second day's folder
  // or put a line folder beside Line01.
  c.prepare(h);

  std::string planned;
  try {
    // If planning does not throw, planned stays empty and both finds below fail.
    m.PlanDiscs(false);
  } catch (const std::exception& e) {
    planned = e.what();
  }
  EXPECT_NE(planned.find(c.named), std::string::npos) << planned;
  EXPECT_NE(planned.find(pathText(c.path(h))), std::string::npos) << planned;

  // Start has to report Failed with the very text that planning gave, and not go on to copy the
  // first disc.
  const Outcome outcome = m.Start();
  ASSERT_EQ(outcome.end, RunEnd::Failed);
  EXPECT_EQ(errorOf(outcome.error), planned);
  // The first disc is sound, yet its folder must not exist: the run ends before any disc is made.
  EXPECT_FALSE(fs::exists(h.target / kFirstDisc));
  // This checks for a real folder and not for mere existence, because one case puts a plain file
  // at this name on purpose.
  EXPECT_FALSE(isRealFolder(h.target / kSecondDisc));
  // No First Day is stored, so a failed run moves the next run's starting day nowhere.
  EXPECT_EQ(h.store.string("First Day"), std::nullopt);
}

// 40 letters plus ".au" make a 43-character name, over the NameMax of 30 that one case sets.
const Path kLongName = pathFromText(std::string(40, 'n') + ".au");

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanFindings,
    ::testing::Values(
#ifndef _WIN32
        FindingCase{"AFifo",
                    [](ModelHarness& h) {
                      ::mkfifo((h.source / "Line01" / dayName(2012, 4, 2) / "pipe.au").c_str(), 0600);
                    },
                    "is no file",
                    [](const ModelHarness& h) { return h.source / "Line01" / dayName(2012, 4, 2) / "pipe.au"; }},
#endif
        FindingCase{"ALineNamedLikeTheManifest",
                    [](ModelHarness& h) { h.archive.file("sha256sums", dayName(2012, 4, 2), "c.au", 10); },
                    "keeps its own \"SHA256SUMS\"",
                    [](const ModelHarness& h) { return h.source / "sha256sums"; }},
        FindingCase{"ALineNamedLikeTheLabel",
                    [](ModelHarness& h) { h.archive.file("autorun.inf", dayName(2012, 4, 2), "c.au", 10); },
                    "keeps its own \"autorun.inf\"",
                    [](const ModelHarness& h) { return h.source / "autorun.inf"; }},
        FindingCase{"ANameTooLongForTheTarget",
                    [](ModelHarness& h) {
                      h.archive.file("Line01", dayName(2012, 4, 2), pathText(kLongName), 10);
                      h.disk.NameMax = 30;
                    },
                    "its name is longer than the target takes",
                    [](const ModelHarness& h) { return h.source / "Line01" / dayName(2012, 4, 2) / kLongName; }},
        FindingCase{"APathTooLongForTheTarget",
                    [](ModelHarness& h) {
                      // Both disc folder names are 20 characters long. At the same depth, the long
                      // name is 43 characters against the 4 of "a.au".
                      h.archive.file("Line01", dayName(2012, 4, 2), pathText(kLongName), 10);
                      // Room for the first disc's paths, with the copy's own part, and not the long name's.
                      h.disk.PathMax = static_cast<std::int64_t>(
                          (h.target / kFirstDisc / "Line01" / dayName(2012, 3, 30) / "a.au").native().size() + 70);
                    },
                    "is longer than the target takes",
                    [](const ModelHarness& h) {
                      // The path quoted is the copy's path on the target and not the source file,
                      // because the limit belongs to the target.
                      return h.target / kSecondDisc / "Line01" / dayName(2012, 4, 2) / kLongName;
                    }},
        FindingCase{"AFileAtTheDiscsFolderName",
                    [](ModelHarness& h) { ArchiveBuilder(h.target).any(pathFromText(kSecondDisc), 10); },
                    "a file stands at the disc folder's name",
                    [](const ModelHarness& h) { return h.target / kSecondDisc; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace halvecor::test
