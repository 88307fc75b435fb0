// The image copy against cp: one disc's worth of an archive (about 1 GB, a mix of recording sizes
// and one file of several hundred MB) copied by the real MainModel with checksums off and on, by
// `cp -r` of the same day folders, and hashed by `openssl dgst -sha256` (its files in one process), in
// rounds whose order alternates, with a warm page cache. Prints the medians, the longest gap between
// two pumps of the window during the copies, the peak memory, and last the rounds' ratios, as
// medians and as the fastest rounds'.
// Usage: halvecor_bench_copy [rounds] [--checksums on|off]   (both when not told)
#include <cstdlib>

#include "CopyBench.h"

using namespace halvecor;
using namespace halvecor::bench;

namespace {

constexpr int kRuns = 5;
constexpr ByteCount kLargeFile = ByteCount{400} << 20;
constexpr int kLines = 4;
constexpr int kDays = 5;
constexpr int kRecordingsPerDay = 10;

Archive makeArchive(const fs::path& source, std::string& largePath) {
  std::mt19937_64 random(20120315);
  std::vector<char> buffer(std::size_t{1} << 20);
  std::uniform_int_distribution<ByteCount> recording(ByteCount{64} << 10, ByteCount{5} << 20);
  Archive archive;
  for (int line = 1; line <= kLines; ++line) {
    for (int day = 1; day <= kDays; ++day) {
      char lineName[16], dayName[16];
      std::snprintf(lineName, sizeof lineName, "Line%02d", line);
      std::snprintf(dayName, sizeof dayName, "201203%02d", day);
      const fs::path folder = source / lineName / dayName;
      fs::create_directories(folder);
      for (int r = 0; r < kRecordingsPerDay; ++r) {
        const ByteCount size = recording(random);
        writeFile(folder / ("call" + std::to_string(r) + ".au"), size, random, buffer);
        writeFile(folder / ("call" + std::to_string(r) + ".xml"), 2048, random, buffer);
        archive.bytes += size + 2048;
        archive.files += 2;
      }
      if (line == 1 && day == 1) {
        const fs::path large = folder / "long call.au";
        writeFile(large, kLargeFile, random, buffer);
        archive.bytes += kLargeFile;
        archive.files += 1;
        largePath = "Copying " + pathText(large);
      }
    }
  }
  return archive;
}

// cp -r of the image's day folders, one cp per line, into the same layout as the image.
double copyWithCp(const fs::path& source, const fs::path& image) {
  const auto start = Stopwatch::now();
  for (int line = 1; line <= kLines; ++line) {
    char lineName[16];
    std::snprintf(lineName, sizeof lineName, "Line%02d", line);
    fs::create_directories(image / lineName);
    std::vector<std::string> args = {"cp", "-r", "--preserve=timestamps"};
    for (int day = 1; day <= kDays; ++day) {
      char dayName[16];
      std::snprintf(dayName, sizeof dayName, "201203%02d", day);
      args.push_back((source / lineName / dayName).string());
    }
    args.push_back((image / lineName).string() + "/");
    run(args);
  }
  return std::chrono::duration<double>(Stopwatch::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) try {
  const ChecksumChoice choice = takeChecksumChoice(argc, argv);
  const int rounds = argc > 1 ? std::atoi(argv[1]) : kRuns;
  if (rounds <= 0) throw std::runtime_error("usage: halvecor_bench_copy [rounds] [--checksums on|off]");
  ScratchDir scratch;
  const fs::path source = scratch.path() / "archive", target = scratch.path() / "discs";
  std::string largeStatus;
  const Archive archive = makeArchive(source, largeStatus);
  ::sync();
  warm(source);

  ModelRig rig(source, target);
  MainModel& model = rig.model();
  const fs::path image = target / "20120301 to 20120305";
  const auto ours = [&](bool checksums) {
    model.params.MakeChecksumFiles = checksums;
    rig.plan();
    const auto start = Stopwatch::now();
    model.CopyImage();
    const double seconds = secondsSince(start);
    Archive copied;
    for (int line = 1; line <= kLines; ++line) {
      char lineName[16];
      std::snprintf(lineName, sizeof lineName, "Line%02d", line);
      const Archive lineCopied = measure(image / lineName);
      copied.bytes += lineCopied.bytes;
      copied.files += lineCopied.files;
    }
    if (copied.bytes != archive.bytes || copied.files != archive.files)
      throw std::runtime_error("the image is not the archive");
    clean(target);
    return seconds;
  };

  Rounds times;
  CopyWays ways;
  if (choice.off)
    ways.off = times.add("ours, checksums off (MainModel::CopyImage)", [&] { return ours(false); });
  if (choice.on) ways.on = times.add("ours, checksums on (MainModel::CopyImage)", [&] { return ours(true); });
  ways.cp = times.add("cp -r --preserve=timestamps", [&] {
    const double seconds = copyWithCp(source, image);
    if (measure(target).bytes != archive.bytes) throw std::runtime_error("cp did not copy the archive");
    clean(target);
    return seconds;
  });
  if (choice.on) ways.openssl = times.add("openssl dgst -sha256", [&] { return hashWithOpenssl(source); });
  times.measure(rounds);

  std::printf("archive: %.2f GB in %d files (one of %lld MB), %d rounds, page cache warm, in %s\n",
              static_cast<double>(archive.bytes) / 1e9, archive.files,
              static_cast<long long>(kLargeFile >> 20), rounds, scratch.path().c_str());
  times.print();
  std::printf("longest gap between pumps during the copies: %.1f ms\n", rig.view().longestGapMs);
  std::printf("peak RSS: %.1f MB\n", peakRssMegabytes());
  ways.printRatios(times);
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "bench copy: %s\n", e.what());
  return 1;
}
