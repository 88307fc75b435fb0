// halvecor-cli verify against sha256sum -c on the same disc (about 1 GB, one file of several hundred
// MB, made once with its manifest), alternating, with a warm page cache. Prints the medians and last
// the ratio ours/sha256sum.
#include <thread>

#include "BenchArchive.h"

using namespace halvecor::bench;

int main() try {
  ScratchDir scratch;
  const fs::path source = scratch.path() / "archive", target = scratch.path() / "discs";
  std::string largeStatus;
  const Archive archive = makeArchive(source, largeStatus);
  QuietModel quiet(source, target);
  quiet.model.params.MakeChecksumFiles = true;
  quiet.copyImage();
  fs::remove_all(source);
  const fs::path disc = target / kImage;
  ::sync();
  warm(disc);

  const std::string ours = std::string(HALVECOR_CLI_PATH) + " verify " + quoted(disc) + " > /dev/null";
  const std::string theirs = "cd " + quoted(disc) + " && sha256sum -c --quiet SHA256SUMS";
  std::vector<double> oursTimes, theirTimes;
  for (int i = 0; i < kRuns; ++i) {
    auto start = Stopwatch::now();
    shell(ours);
    oursTimes.push_back(secondsSince(start));
    start = Stopwatch::now();
    shell(theirs);
    theirTimes.push_back(secondsSince(start));
  }

  std::printf("disc: %.2f GB in %d files (one of %lld MB), %d runs each, page cache warm, %u cores\n",
              static_cast<double>(archive.bytes) / 1e9, archive.files,
              static_cast<long long>(kLargeFile >> 20), kRuns, std::thread::hardware_concurrency());
  std::printf("halvecor-cli verify: median %.3f s\n", median(oursTimes));
  std::printf("sha256sum -c: median %.3f s\n", median(theirTimes));
  std::printf("ratio ours/sha256sum: %.2f\n", median(oursTimes) / median(theirTimes));
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "bench verify: %s\n", e.what());
  return 1;
}
