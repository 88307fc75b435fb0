// The image copy with its manifest against cp followed by sha256sum: the same disc (about 1 GB, one
// file of several hundred MB) copied by the real MainModel with checksum files on, and by `cp -r`
// of the day folders then `sha256sum` over the copied files, alternating, with a warm page cache.
// Prints the medians, the peak memory, and last the ratio ours/(cp + sha256sum).
#include "BenchArchive.h"

using namespace halvecor::bench;

namespace {

// cp -r of each line's day folders into the image, then sha256sum over what was copied.
double copyThenHash(const fs::path& source, const fs::path& image) {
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
  shell("cd " + quoted(image) + " && find . -type f -print0 | xargs -0 sha256sum > ../SHA256SUMS.cp");
  return secondsSince(start);
}

}  // namespace

int main() try {
  ScratchDir scratch;
  const fs::path source = scratch.path() / "archive", target = scratch.path() / "discs";
  std::string largeStatus;
  const Archive archive = makeArchive(source, largeStatus);
  ::sync();
  warm(source);

  QuietModel quiet(source, target);
  quiet.model.params.MakeChecksumFiles = true;
  std::vector<double> ours, theirs;
  for (int i = 0; i < kRuns; ++i) {
    ours.push_back(quiet.copyImage());
    const Archive copied = measure(target);
    if (copied.files != archive.files + 1 || !fs::exists(target / kImage / "SHA256SUMS"))
      throw std::runtime_error("the image is not the archive with its manifest");
    shell("cd " + quoted(target / kImage) + " && sha256sum -c --quiet SHA256SUMS");
    clean(target);

    theirs.push_back(copyThenHash(source, target / kImage));
    clean(target);
  }

  std::printf("archive: %.2f GB in %d files (one of %lld MB), %d runs each, page cache warm\n",
              static_cast<double>(archive.bytes) / 1e9, archive.files,
              static_cast<long long>(kLargeFile >> 20), kRuns);
  std::printf("ours (CopyImage with SHA256SUMS): median %.3f s\n", median(ours));
  std::printf("cp -r --preserve=timestamps, then sha256sum: median %.3f s\n", median(theirs));
  std::printf("peak RSS: %.1f MB\n", peakRssMegabytes());
  std::printf("ratio ours/(cp+sha256sum): %.2f\n", median(ours) / median(theirs));
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "bench manifest: %s\n", e.what());
  return 1;
}
