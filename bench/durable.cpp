// What putting a disc on the disk costs: halvecor-cli make of one disc with checksums on, every file
// of it flushed before the run ends, against `cp -r --preserve=timestamps` of the same day folders
// followed by `sync`, on the file system of TMPDIR (a disk, not a tmpfs), in pairs whose order
// alternates, the page cache warm for the source. Two shapes: a mixed disc (one file of 400 MB and
// 400 of 1.4 MB) and one day of many small files. Prints every pair, the medians and last the median
// of the pairs' ratios ours/(cp + sync) for each shape, then the fastest pairs' (see fastestRatio in
// CopyBench.h); and, to tell what the flushes cost from what the hashing costs, the mixed disc once
// more without checksums.
// Usage: halvecor_bench_durable [small files] [pairs]   (HALVECOR_BENCH_CLI names another program)
#include <sys/vfs.h>

#include <cstdlib>

#include "CopyBench.h"

using namespace halvecor;
using namespace halvecor::bench;

namespace {

constexpr long kTmpfsMagic = 0x01021994;

std::string cliProgram() {
  const char* other = std::getenv("HALVECOR_BENCH_CLI");
  return other && *other ? other : HALVECOR_CLI_PATH;
}

std::string twoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// The archive of one shape: lines of day folders from 1 March 2012.
struct Shape {
  const char* name;
  bool checksums;
  int lines, days;
  std::vector<ByteCount> sizes;  // the files of each day folder
  ByteCount largeFile = 0;       // one more file in the first line's first day
};

Archive makeShape(const Shape& shape, const fs::path& source) {
  std::mt19937_64 random(20120301);
  std::vector<char> buffer(std::size_t{1} << 20);
  Archive archive;
  for (int line = 1; line <= shape.lines; ++line)
    for (int day = 1; day <= shape.days; ++day) {
      const fs::path folder = source / ("Line" + twoDigits(line)) / ("201203" + twoDigits(day));
      fs::create_directories(folder);
      for (std::size_t i = 0; i < shape.sizes.size(); ++i) {
        writeFile(folder / ("call" + std::to_string(i) + (i % 2 ? ".xml" : ".au")), shape.sizes[i], random,
                  buffer);
        archive.bytes += shape.sizes[i];
        ++archive.files;
      }
      if (line == 1 && day == 1 && shape.largeFile > 0) {
        writeFile(folder / "long call.au", shape.largeFile, random, buffer);
        archive.bytes += shape.largeFile;
        ++archive.files;
      }
    }
  return archive;
}

// halvecor-cli make of the shape's disc into target, its settings in config.
double makeWithCli(const fs::path& scratch, const fs::path& source, const fs::path& target, bool checksums) {
  const auto start = Stopwatch::now();
  run({"env", "HOME=" + scratch.string(), "XDG_CONFIG_HOME=" + (scratch / "config").string(), cliProgram(),
       "make", "--source", source.string(), "--target", target.string(), "--first-day", "2012-03-01",
       "--discs", "1", "--capacity", "4.3", "--checksums", checksums ? "on" : "off", "--autorun", "on"});
  return secondsSince(start);
}

// cp -r of each line's day folders into the disc's layout, then sync.
double copyThenSync(const Shape& shape, const fs::path& source, const fs::path& disc) {
  const auto start = Stopwatch::now();
  for (int line = 1; line <= shape.lines; ++line) {
    const std::string lineName = "Line" + twoDigits(line);
    fs::create_directories(disc / lineName);
    std::vector<std::string> args = {"cp", "-r", "--preserve=timestamps"};
    for (int day = 1; day <= shape.days; ++day)
      args.push_back((source / lineName / ("201203" + twoDigits(day))).string());
    args.push_back((disc / lineName).string() + "/");
    run(args);
  }
  run({"sync"});
  return secondsSince(start);
}

struct Ratios {
  double median = 0, fastest = 0;
};

Ratios measureShape(const Shape& shape, const fs::path& scratch, int pairs) {
  const fs::path source = scratch / shape.name / "archive", target = scratch / shape.name / "discs";
  const Archive archive = makeShape(shape, source);
  ::sync();
  warm(source);
  Pairs times;
  times.measure(
      pairs,
      [&] {
        const double seconds = makeWithCli(scratch, source, target, shape.checksums);
        // The recordings, the manifest (with checksums) and the label in the one disc folder.
        Archive made;
        for (const auto& entry : fs::directory_iterator(target))
          if (entry.is_directory()) made = measure(entry.path());
        if (made.files != archive.files + (shape.checksums ? 2 : 1))
          throw std::runtime_error("make did not make the disc");
        clean(target);
        return seconds;
      },
      [&] {
        const double seconds = copyThenSync(shape, source, target / "disc");
        if (measure(target).bytes != archive.bytes) throw std::runtime_error("cp did not copy the days");
        clean(target);
        return seconds;
      });
  std::printf("%s: %.2f GB in %d files, %d pairs\n", shape.name, static_cast<double>(archive.bytes) / 1e9,
              archive.files, pairs);
  times.print(shape.name);
  std::printf("%s: halvecor-cli make median %.3f s, cp -r + sync median %.3f s\n", shape.name,
              median(times.ours), median(times.theirs));
  fs::remove_all(scratch / shape.name);
  ::sync();
  return {times.ratio(), times.fastestRatio()};
}

}  // namespace

int main(int argc, char** argv) try {
  const int smallFiles = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int pairs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (smallFiles <= 0 || pairs <= 0)
    throw std::runtime_error("usage: halvecor_bench_durable [small files] [pairs]");
  ScratchDir scratch;
  struct statfs fsInfo {};
  if (::statfs(scratch.path().c_str(), &fsInfo) == 0 && fsInfo.f_type == kTmpfsMagic)
    throw std::runtime_error(
        "TMPDIR is a tmpfs: a flush costs nothing there; set TMPDIR to a folder on a disk");
  std::printf("program: %s; folder: %s\n", cliProgram().c_str(), scratch.path().c_str());

  const std::vector<ByteCount> mixedDay(20, ByteCount{1468006});
  const Shape mixed{"mixed disc", true, 4, 5, mixedDay, ByteCount{400} << 20};
  const Shape plain{"mixed disc without checksums", false, 4, 5, mixedDay, ByteCount{400} << 20};
  const Shape small{"small files", true, 1, 1,
                    std::vector<ByteCount>(static_cast<std::size_t>(smallFiles), 1024)};
  const Ratios plainRatio = measureShape(plain, scratch.path(), pairs);
  const Ratios mixedRatio = measureShape(mixed, scratch.path(), pairs);
  const Ratios smallRatio = measureShape(small, scratch.path(), pairs);
  std::printf(
      "ratio ours/(cp -r + sync): mixed disc %.2f, small files %.2f (mixed disc without checksums %.2f)\n"
      "fastest pairs' ratio: mixed disc %.2f, small files %.2f (mixed disc without checksums %.2f)\n",
      mixedRatio.median, smallRatio.median, plainRatio.median, mixedRatio.fastest, smallRatio.fastest,
      plainRatio.fastest);
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "bench durable: %s\n", e.what());
  return 1;
}
