// The disc image's own costs, apart from the copy: (1) the layout of a day of 30,000 small files and
// the writing of its structures (descriptors, path tables, both trees' directories) into a sink that
// keeps nothing, against the number of entries; (2) the writer's throughput against a plain
// sequential write() of the same bytes into a file of the same size, in rounds whose order
// alternates, with the file in TMPDIR. Prints the medians, the peak memory, and last the ratio of the
// writer's time to the plain write's.
// Usage: halvecor_bench_isowriter [files] [rounds]   (30000 and 7 when not told)
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "CopyBench.h"
#include "iso/ImageLayout.h"
#include "iso/ImageWriter.h"

using namespace halvecor;
using namespace halvecor::bench;

namespace {

constexpr iso::IsoTime kTime{1330560000, 0};

iso::ImageTree dayOfSmallFiles(int files) {
  iso::ImageTree tree(kTime);
  const auto line = tree.addFolder(iso::ImageTree::kRoot, "Line01", kTime);
  const auto day = tree.addFolder(line, "20120301", kTime);
  for (int i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "call%06d.%s", i / 2, i % 2 ? "xml" : "au");
    tree.addFile(day, name, 1024, iso::IsoTime{kTime.seconds + i, 0});
  }
  return tree;
}

struct NullSink : iso::ImageSink {
  std::uint64_t bytes = 0;
  void writeAt(std::uint64_t, const void*, std::size_t size) override { bytes += size; }
};

// Positional writes to a file descriptor, as the caller's sink for a ".part" file does.
class FileSink : public iso::ImageSink {
 public:
  explicit FileSink(const fs::path& path) : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
    if (fd_ < 0) throw std::runtime_error("cannot create " + path.string());
  }
  ~FileSink() override { ::close(fd_); }
  void writeAt(std::uint64_t offset, const void* data, std::size_t size) override {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t done = ::pwrite(fd_, bytes, size, static_cast<off_t>(offset));
      if (done <= 0) throw std::runtime_error("write failed");
      bytes += done, offset += static_cast<std::uint64_t>(done), size -= static_cast<std::size_t>(done);
    }
  }

 private:
  int fd_;
};

}  // namespace

int main(int argc, char** argv) try {
  const int files = argc > 1 ? std::atoi(argv[1]) : 30000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
  if (files <= 0 || rounds <= 0) throw std::runtime_error("usage: halvecor_bench_isowriter [files] [rounds]");

  // (1) Layout and structures of a day of small files.
  // Processor time too: on a machine shared with other work, the wall clock mostly measures the others.
  std::vector<double> layoutTimes, structureTimes, layoutCpu, structureCpu;
  std::uint64_t structureBytes = 0;
  for (int r = 0; r < rounds; ++r) {
    iso::ImageTree tree = dayOfSmallFiles(files);
    auto start = Stopwatch::now();
    auto cpu = std::clock();
    const iso::ImageLayout layout(std::move(tree), iso::volumeForDisc("20120301 to 20120301", kTime));
    layoutTimes.push_back(secondsSince(start));
    layoutCpu.push_back(static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC);
    NullSink sink;
    start = Stopwatch::now();
    cpu = std::clock();
    iso::ImageWriter(layout, sink).writeStructures();
    structureTimes.push_back(secondsSince(start));
    structureCpu.push_back(static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC);
    structureBytes = sink.bytes;
  }
  std::printf("%d files of 1 KiB in one folder: layout median %.1f ms, structures (%.2f MB) median %.1f ms, "
              "%.2f us per file in all\n",
              files, median(layoutTimes) * 1e3, static_cast<double>(structureBytes) / 1e6,
              median(structureTimes) * 1e3, (median(layoutTimes) + median(structureTimes)) * 1e6 / files);
  std::printf("processor time: layout median %.1f ms, structures median %.1f ms\n", median(layoutCpu) * 1e3,
              median(structureCpu) * 1e3);
  const double peakAfterLayout = peakRssMegabytes();

  // (2) The writer's throughput: 256 files of 4 MiB handed over from one buffer.
  constexpr int kFiles = 256;
  constexpr std::size_t kFileBytes = std::size_t{4} << 20, kPiece = std::size_t{1} << 20;
  std::vector<char> buffer(kPiece);
  std::mt19937_64 random(20120301);
  for (auto& c : buffer) c = static_cast<char>(random());
  iso::ImageTree tree(kTime);
  const auto day = tree.addFolder(iso::ImageTree::kRoot, "20120301", kTime);
  std::vector<iso::EntryId> ids;
  for (int i = 0; i < kFiles; ++i)
    ids.push_back(tree.addFile(day, "call" + std::to_string(i) + ".au", static_cast<ByteCount>(kFileBytes), kTime));
  const iso::ImageLayout layout(std::move(tree), iso::volumeForDisc("20120301 to 20120301", kTime));

  ScratchDir scratch;
  const fs::path image = scratch.path() / "disc.iso.part", plain = scratch.path() / "plain";
  Pairs pairs;
  pairs.measure(
      rounds,
      [&] {
        const auto start = Stopwatch::now();
        {
          FileSink sink(image);
          iso::ImageWriter writer(layout, sink);
          writer.writeStructures();
          for (const auto id : ids) {
            writer.beginFile(id);
            for (std::size_t at = 0; at < kFileBytes; at += kPiece) writer.write(buffer.data(), kPiece);
            writer.endFile();
          }
          writer.finish();
        }
        const double seconds = secondsSince(start);
        if (fs::file_size(image) != static_cast<std::uintmax_t>(layout.imageBytes()))
          throw std::runtime_error("the image is not the size of its layout");
        fs::remove(image);
        return seconds;
      },
      [&] {
        const auto start = Stopwatch::now();
        {
          const int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          if (fd < 0) throw std::runtime_error("cannot create " + plain.string());
          const std::vector<char> structures(static_cast<std::size_t>(layout.dataSector()) * 2048);
          if (::write(fd, structures.data(), structures.size()) != static_cast<ssize_t>(structures.size()))
            throw std::runtime_error("write failed");
          for (int f = 0; f < kFiles; ++f)
            for (std::size_t at = 0; at < kFileBytes; at += kPiece)
              if (::write(fd, buffer.data(), kPiece) != static_cast<ssize_t>(kPiece)) throw std::runtime_error("write failed");
          ::close(fd);
        }
        const double seconds = secondsSince(start);
        fs::remove(plain);
        return seconds;
      });
  const double megabytes = static_cast<double>(layout.imageBytes()) / 1e6;
  std::printf("writer: %.0f MB image, median %.3f s (%.0f MB/s); plain write(): median %.3f s (%.0f MB/s)\n",
              megabytes, median(pairs.ours), megabytes / median(pairs.ours), median(pairs.theirs),
              megabytes / median(pairs.theirs));
  std::printf("peak memory: %.1f MB after the layouts, %.1f MB at the end\n", peakAfterLayout, peakRssMegabytes());
  std::printf("ratio writer/plain write: median of pairs %.3f, fastest rounds %.3f\n", pairs.ratio(), pairs.fastestRatio());
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "halvecor_bench_isowriter: %s\n", error.what());
  return 1;
}
