#pragma once

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliApp.h"
#include "cli/Interrupt.h"
#include "cliprogram/TestOptions.h"
#include "sample/SampleArchive.h"
#include "support/ArchiveBuilder.h"
#include "support/MemoryStore.h"
#include "support/RecordingFiles.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace halvecor::test {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// A disc folder as a run left it: its files (autorun.inf and the manifest aside) and their bytes.
struct DiscOnDisk {
  std::string name;
  ByteCount bytes = 0;
  FileCount files = 0;
  bool operator==(const DiscOnDisk&) const = default;
};

inline void PrintTo(const DiscOnDisk& disc, std::ostream* os) {
  *os << disc.name << " (" << disc.bytes << " bytes, " << disc.files << " files)";
}

// The command line run in-process on a fresh temporary folder: an in-memory store filled as the
// window leaves it (source, target, first day 02/20/2012, 0.5 GB, one disc), the home folder inside
// the temporary folder, and drive figures set by the test (1 TiB free unless it says otherwise).
struct CliHarness {
  TempDir dir;
  Path home = dir / "home";
  ScopedEnv homeEnv{"HOME", pathText(home)};
  ScopedEnv profileEnv{"USERPROFILE", pathText(home)};  // the home folder on Windows
  Path archive = dir / "archive";
  Path discs = dir / "discs";
  MemoryStore store;
  DiskFigures disk{ByteCount{1} << 40, ByteCount{1} << 40};
  std::function<DiskFigures(const Path&)> figures = [this](const Path&) { return disk; };
  std::function<bool(const Path&)> foldsCase = &fileSystemFoldsCase;
  RecordingFiles files;  // the system's own file-system calls, noted
  int priorityLowered = 0;

  CliHarness() {
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(archive);
    store.values = {{"First Day", std::string("02/20/2012")},
                    {"SourcePath", pathText(archive)},
                    {"TargetPath", pathText(discs)},
                    {"GB Per DVD", std::string("0.5")},
                    {"DVD's To Make", std::uint32_t{1}},
                    {"Max Days Per Image", std::uint32_t{1}},
                    {"Limit Days", std::uint32_t{0}},
                    {"Make inf files", std::uint32_t{1}},
                    {"Break at End of Month", std::uint32_t{1}},
                    {"Delete Prior", std::uint32_t{0}},
                    {"Extension", std::string(".au")},
                    {"Default DVD Size", std::string("4.3")},
                    {"Default Blu-ray Size", std::string("23.2")},
                    {"Make Checksum Files", std::uint32_t{1}}};
  }

  // The test build's command line, which takes --today.
  CliRun run(std::vector<std::string> args) { return runWith(std::move(args), true); }
  // The command line as users get it.
  CliRun runShipped(std::vector<std::string> args) { return runWith(std::move(args), false); }

  CliRun runWith(std::vector<std::string> args, bool testBuild) {
    std::ostringstream out, err;
    const tools::CliEnvironment env{
        store,        out,      err, LocaleFormat::fallback(), figures, false, [this] { ++priorityLowered; },
        std::nullopt, foldsCase, &files};
    tools::clearInterrupt();
    CliRun result;
    result.status = testBuild ? tools::runTestCli(args, env) : tools::runCli(args, env);
    result.out = out.str();
    result.err = err.str();
    return result;
  }

  // A generated archive of two lines with 1 MiB a day from 20 February to 18 April 2012, and in
  // March 1 to 20 a sparse 100 MiB file a day in the first line: five such days fill a 0.5 GB disc,
  // so discs end by capacity, by the month's end and by "yesterday" (today being 20 April).
  void generateArchive() {
    tools::SampleOptions options;
    options.root = archive;
    options.lines = 2;
    options.from = makeDay(2012, 2, 20);
    options.to = makeDay(2012, 4, 18);
    options.bytesPerDay = kMegabyte;
    tools::generateSampleArchive(options);
    for (unsigned d = 1; d <= 20; ++d) {
      const Path filler = archive / "Line01" / dayName(2012, 3, d) / "Filler.au";
      { std::ofstream create(filler, std::ios::binary); }
      std::filesystem::resize_file(filler, static_cast<std::uintmax_t>(100 * kMegabyte));
    }
  }

  // One small recording on 20 February, 1 March and 1 April 2012: with the month break, one disc each.
  void smallArchive() {
    ArchiveBuilder(archive)
        .file("Line01", "20120220", "0001.au", 1000)
        .file("Line01", "20120301", "0001.au", 1000)
        .file("Line01", "20120401", "0001.au", 1000);
  }

  std::string storedFirstDay() const { return store.string("First Day").value_or(""); }

  // The disc folders under the target, in name order.
  std::vector<DiscOnDisk> discsMade() const {
    std::map<std::string, DiscOnDisk> found;
    if (!std::filesystem::exists(discs)) return {};
    for (const auto& folder : std::filesystem::directory_iterator(discs)) {
      if (!folder.is_directory()) continue;
      DiscOnDisk disc{pathText(folder.path().filename())};
      for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        const auto name = entry.path().filename();
        if (!entry.is_regular_file() || name == "autorun.inf" || name == "SHA256SUMS") continue;
        disc.bytes += static_cast<ByteCount>(entry.file_size());
        ++disc.files;
      }
      found[disc.name] = disc;
    }
    std::vector<DiscOnDisk> out;
    for (auto& [name, disc] : found) out.push_back(disc);
    return out;
  }
};

// The discs a plan lists: "Disc N: <folder>" and its "Found: ... (<bytes> bytes) <files> files".
inline std::vector<DiscOnDisk> discsPlanned(const std::string& report) {
  std::vector<DiscOnDisk> out;
  std::istringstream lines(report);
  std::string line;
  auto number = [](std::string text) {
    std::string digits;
    for (const char c : text)
      if (c >= '0' && c <= '9') digits += c;
    return digits.empty() ? ByteCount{-1} : std::stoll(digits);
  };
  while (std::getline(lines, line)) {
    if (line.starts_with("Disc ")) {
      out.push_back({line.substr(line.find(": ") + 2)});
    } else if (line.starts_with("  Found: ") && !out.empty()) {
      const auto open = line.find('(');
      const auto bytesEnd = line.find(" bytes)");
      out.back().bytes = number(line.substr(open + 1, bytesEnd - open - 1));
      out.back().files = number(line.substr(bytesEnd + 7));
    }
  }
  return out;
}

}  // namespace halvecor::test
