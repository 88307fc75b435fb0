// One day of one large recording (3 GiB by default) copied by the real MainModel, planning pass
// included, against `cp -r --preserve=timestamps` of the same day folder, in alternating pairs with a
// warm page cache. Prints the medians, the longest gap between two pumps of the window during the
// file, the peak memory, and last the median of the pairs' ratios ours/cp.
// Usage: halvecor_bench_largefile [MiB] [pairs]
#include <cstdlib>

#include "CopyBench.h"

using namespace halvecor;
using namespace halvecor::bench;

int main(int argc, char** argv) try {
  const ByteCount size = (argc > 1 ? std::atoll(argv[1]) : 3072) << 20;
  const int pairs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (size <= 0 || pairs <= 0) throw std::runtime_error("usage: halvecor_bench_largefile [MiB] [pairs]");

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
  rig.view().watchedFile = "Copying " + pathText(day / "long call.au");
  const fs::path line = target / "20120301 to 20120301" / "Line01";

  Pairs times;
  times.measure(
      pairs,
      [&] {
        const auto start = Stopwatch::now();
        rig.plan();
        rig.model().CopyImage();
        const double seconds = secondsSince(start);
        const Archive copied = measure(target);
        if (copied.bytes != size || copied.files != 1) throw std::runtime_error("the image is not the day");
        clean(target);
        return seconds;
      },
      [&] {
        const auto start = Stopwatch::now();
        fs::create_directories(line);
        run({"cp", "-r", "--preserve=timestamps", day.string(), line.string() + "/"});
        const double seconds = secondsSince(start);
        if (measure(target).bytes != size) throw std::runtime_error("cp did not copy the day");
        clean(target);
        return seconds;
      });

  std::printf("day: one file of %lld MiB, %d pairs, page cache warm\n", static_cast<long long>(size >> 20),
              pairs);
  times.print("copies");
  std::printf("ours (plan and MainModel::CopyImage): median %.3f s\n", median(times.ours));
  std::printf("cp -r --preserve=timestamps: median %.3f s\n", median(times.theirs));
  std::printf("longest gap between pumps during the file: %.1f ms\n", rig.view().longestGapMs);
  std::printf("peak RSS: %.1f MB\n", peakRssMegabytes());
  std::printf("ratio ours/cp: %.2f\n", times.ratio());
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "bench largefile: %s\n", e.what());
  return 1;
}
