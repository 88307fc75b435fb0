// One day of one large recording (2 GiB by default) copied by the real MainModel, planning pass
// included, with checksums off and on, against `cp -r --preserve=timestamps` of the same day folder
// and against `openssl dgst -sha256` of the same file, in rounds whose order alternates, with a warm
// page cache. Prints every round, the medians, the longest gap between two pumps of the window during
// the copies, the peak memory, and last the rounds' ratios, as medians and as the fastest rounds'.
// Usage: halvecor_bench_largefile [MiB] [rounds] [--checksums on|off]   (both when not told)
#include <cstdlib>

#include "CopyBench.h"

using namespace halvecor;
using namespace halvecor::bench;

int main(int argc, char** argv) try {
  const ChecksumChoice choice = takeChecksumChoice(argc, argv);
  const ByteCount size = (argc > 1 ? std::atoll(argv[1]) : 2048) << 20;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  if (size <= 0 || rounds <= 0)
    throw std::runtime_error("usage: halvecor_bench_largefile [MiB] [rounds] [--checksums on|off]");

  ScratchDir scratch;
  const fs::path source = scratch.path() / "archive", target = scratch.path() / "discs";
  const fs::path day = source / "Line01" / "20120301";
  fs::create_directories(day);
  {
    std::mt19937_64 random(20120301);
    std::vector<char> buffer(std::size_t{1} << 20);
    writeFile(day / "long call.au", size, random, buffer);
  }
  ::sync();
  warm(source);

  ModelRig rig(source, target);
  const fs::path line = target / "20120301 to 20120301" / "Line01";
  const auto ours = [&](bool checksums) {
    rig.model().params.MakeChecksumFiles = checksums;
    const auto start = Stopwatch::now();
    rig.plan();
    rig.model().CopyImage();
    const double seconds = secondsSince(start);
    const Archive copied = measure(line);
    if (copied.bytes != size || copied.files != 1) throw std::runtime_error("the image is not the day");
    clean(target);
    return seconds;
  };

  Rounds times;
  CopyWays ways;
  if (choice.off)
    ways.off = times.add("ours, checksums off (plan and MainModel::CopyImage)", [&] { return ours(false); });
  if (choice.on)
    ways.on = times.add("ours, checksums on (plan and MainModel::CopyImage)", [&] { return ours(true); });
  ways.cp = times.add("cp -r --preserve=timestamps", [&] {
    const auto start = Stopwatch::now();
    fs::create_directories(line);
    run({"cp", "-r", "--preserve=timestamps", day.string(), line.string() + "/"});
    const double seconds = secondsSince(start);
    if (measure(target).bytes != size) throw std::runtime_error("cp did not copy the day");
    clean(target);
    return seconds;
  });
  if (choice.on) ways.openssl = times.add("openssl dgst -sha256", [&] { return hashWithOpenssl(day); });
  times.measure(rounds);

  std::printf("day: one file of %lld MiB, %d rounds, page cache warm, in %s\n",
              static_cast<long long>(size >> 20), rounds, scratch.path().c_str());
  times.print();
  std::printf("longest gap between pumps during the copies: %.1f ms\n", rig.view().longestGapMs);
  std::printf("peak RSS: %.1f MB\n", peakRssMegabytes());
  ways.printRatios(times);
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "bench largefile: %s\n", e.what());
  return 1;
}
