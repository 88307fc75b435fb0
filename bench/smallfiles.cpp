// One day of 30,000 files of 1 KB (recordings and their .xml notes) copied by the real MainModel,
// planning passes included (Start's plan of its discs, then the image's own), with checksums off and
// on, against `cp -r --preserve=timestamps` of the same day folder and `openssl dgst -sha256` of its
// files; and the planning pass alone against `du -sb` of the same folder. In rounds whose order
// alternates, with a warm page cache. Prints the medians, the longest gap between two pumps during the
// copies, the peak memory, and last the rounds' ratios, as medians and as the fastest rounds'.
// Usage: halvecor_bench_smallfiles [files] [rounds] [--checksums on|off]   (both when not told)
// The day lives under TMPDIR. Every copy is removed between runs: on a file system mounted with
// online discard, removing 100,000 files takes minutes, so such a machine measures in a tmpfs
// (TMPDIR=/dev/shm).
#include <cstdlib>

#include "CopyBench.h"

using namespace halvecor;
using namespace halvecor::bench;

int main(int argc, char** argv) try {
  const ChecksumChoice choice = takeChecksumChoice(argc, argv);
  const int files = argc > 1 ? std::atoi(argv[1]) : 30000;
  const int pairs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (files <= 0 || pairs <= 0)
    throw std::runtime_error("usage: halvecor_bench_smallfiles [files] [rounds] [--checksums on|off]");
  constexpr ByteCount kFileSize = 1024;

  ScratchDir scratch;
  const fs::path source = scratch.path() / "archive", target = scratch.path() / "discs";
  const fs::path day = source / "Line01" / "20120301";
  fs::create_directories(day);
  {
    std::mt19937_64 random(20120301);
    std::vector<char> buffer(kFileSize);
    for (int i = 0; i < files; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "call%06d.%s", i / 2, i % 2 ? "xml" : "au");
      writeFile(day / name, kFileSize, random, buffer);
    }
  }
  ::sync();
  warm(source);
  const ByteCount bytes = ByteCount{files} * kFileSize;

  ModelRig rig(source, target);
  rig.model().params.MonthCalendar = std::chrono::sys_days{std::chrono::year{2012} / 3 / 1};
  const fs::path line = target / "20120301 to 20120301" / "Line01";
  const auto ours = [&](bool checksums) {
    rig.model().params.MakeChecksumFiles = checksums;
    const auto start = Stopwatch::now();
    if (rig.model().PlanDiscs(false).discs.size() != 1) throw std::runtime_error("Start plans no disc");
    rig.plan();
    rig.model().CopyImage();
    const double seconds = secondsSince(start);
    const Archive copied = measure(line);
    if (copied.bytes != bytes || copied.files != files) throw std::runtime_error("the image is not the day");
    clean(target);
    return seconds;
  };

  Rounds copies;
  CopyWays ways;
  if (choice.off)
    ways.off = copies.add("ours, checksums off (Start's plan, the image's plan and MainModel::CopyImage)",
                          [&] { return ours(false); });
  if (choice.on)
    ways.on = copies.add("ours, checksums on (Start's plan, the image's plan and MainModel::CopyImage)",
                         [&] { return ours(true); });
  ways.cp = copies.add("cp -r --preserve=timestamps", [&] {
    const auto start = Stopwatch::now();
    fs::create_directories(line);
    run({"cp", "-r", "--preserve=timestamps", day.string(), line.string() + "/"});
    const double seconds = secondsSince(start);
    if (measure(target).files != files) throw std::runtime_error("cp did not copy the day");
    clean(target);
    return seconds;
  });
  if (choice.on) ways.openssl = copies.add("openssl dgst -sha256", [&] { return hashWithOpenssl(day); });
  copies.measure(pairs);

  Pairs planning;
  planning.measure(
      pairs,
      [&] {
        const auto start = Stopwatch::now();
        rig.plan();
        const double seconds = secondsSince(start);
        if (rig.model().Totals.ImageBytes != bytes) throw std::runtime_error("the plan missed files");
        return seconds;
      },
      [&] {
        const auto start = Stopwatch::now();
        run({"du", "-sb", source.string()});
        return secondsSince(start);
      });

  std::printf("day: %d files of %lld bytes, %d pairs, page cache warm\n", files,
              static_cast<long long>(kFileSize), pairs);
  planning.print("planning");
  std::printf("planning pass: median %.3f s; du -sb: median %.3f s; ratio %.2f\n", median(planning.ours),
              median(planning.theirs), planning.ratio());
  copies.print();
  std::printf("longest gap between pumps during the copies: %.1f ms\n", rig.view().longestGapMs);
  std::printf("peak RSS: %.1f MB\n", peakRssMegabytes());
  ways.printRatios(copies);
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "bench smallfiles: %s\n", e.what());
  return 1;
}
