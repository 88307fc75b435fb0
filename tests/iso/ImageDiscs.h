// The discs the image tests write, and what any reader of their images must find in them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "iso/ImageIo.h"
#include "iso/ImageLayout.h"
#include "iso/ImageReader.h"
#include "support/TempDir.h"
#include "util/Types.h"

namespace halvecor::test {

// A file of the local disk as the writer's sink and the reader's source. A sparse one leaves
// buffers of zeros as holes, so an image of 4 GiB takes little room; its length is set at close().
class ImageFile : public iso::ImageSink, public iso::ImageSource {
 public:
  enum class Mode { Read, Write, WriteSparse };
  ImageFile(const Path& path, Mode mode);
  ~ImageFile() override;
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  void writeAt(std::uint64_t offset, const void* data, std::size_t size) override;
  std::uint64_t size() const override { return size_; }
  std::size_t readAt(std::uint64_t offset, void* data, std::size_t size) override;
  void close();

 private:
  Path path_;
  Mode mode_;
  std::FILE* file_ = nullptr;
  std::uint64_t size_ = 0;
};

// An image in memory, for small ones.
class MemoryImage : public iso::ImageSink, public iso::ImageSource {
 public:
  void writeAt(std::uint64_t offset, const void* data, std::size_t size) override {
    if (bytes.size() < offset + size) bytes.resize(offset + size);
    std::copy_n(static_cast<const std::uint8_t*>(data), size, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  std::uint64_t size() const override { return bytes.size(); }
  std::size_t readAt(std::uint64_t offset, void* data, std::size_t size) override {
    if (offset >= bytes.size()) return 0;
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes.size() - offset));
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, static_cast<std::uint8_t*>(data));
    return n;
  }
  std::vector<std::uint8_t> bytes;
};

// One entry of a disc: a folder, or a file whose bytes the test makes from its path (a sparse one
// is zeros but for its first and last 4 KiB). A late file is handed to the writer after all others,
// as a manifest of their digests is.
struct DiscEntry {
  std::string path;
  bool folder = false;
  ByteCount size = 0;
  iso::IsoTime modified{1331806830, 250000000};  // 2012-03-15 10:20:30.25 UTC
  bool late = false;
  bool sparse = false;
};

struct Disc {
  std::string name;
  std::vector<DiscEntry> entries;  // in copy order; a folder before what it holds
};

// What a reader found of one entry: a folder, or a file's size, time and SHA-256 (hex).
struct Seen {
  bool folder = false;
  std::uint64_t size = 0;
  std::int64_t seconds = 0;
  std::string digest;
  bool operator==(const Seen&) const = default;
};
using Listing = std::map<std::string, Seen>;
std::ostream& operator<<(std::ostream& out, const Seen& seen);
inline void PrintTo(const Disc& disc, std::ostream* out) { *out << disc.name; }

// The table of discs every reader must read back.
std::vector<Disc> readBackDiscs();
// A disc of a few entries of each kind, whose image must be the same bytes on every platform.
Disc referenceDisc();
// Both.
std::vector<Disc> allDiscs();

struct WrittenDisc {
  Path image;
  ByteCount layoutBytes = 0;
  Listing expected;  // folders and files, times in whole seconds
};
// The disc's image, written once per test program into a folder that lives as long as it.
const WrittenDisc& writtenDisc(const Disc& disc);
// Writes the disc's image to path through the layout and the writer; returns what it holds.
WrittenDisc writeDisc(const Disc& disc, const Path& image);

// The project's own reader's view of an image (of one of its trees): every entry, every file's digest.
Listing readWithOwnReader(const Path& image, std::optional<iso::ImageReader::Names> tree = std::nullopt);

}  // namespace halvecor::test
