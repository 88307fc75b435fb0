// libFuzzer target: the image reader on arbitrary bytes. The input is an image from its 17th sector
// on: the 16 sectors of the system area, which the reader never looks at, are put in front as
// zeros, so the fuzzer spends its bytes on descriptors and directories. Every entry found is read
// (its first MiB), as a check of an image reads it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "iso/ImageReader.h"

namespace {

constexpr std::size_t kSystemArea = 16 * 2048;

class MemorySource : public halvecor::iso::ImageSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : bytes_(kSystemArea + size) {
    if (size > 0) std::memcpy(bytes_.data() + kSystemArea, data, size);
  }
  std::uint64_t size() const override { return bytes_.size(); }
  std::size_t readAt(std::uint64_t offset, void* data, std::size_t size) override {
    if (offset >= bytes_.size()) return 0;
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes_.size() - offset));
    std::memcpy(data, bytes_.data() + offset, n);
    return n;
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemorySource source(data, size);
  try {
    halvecor::iso::ImageReader reader(source);
    std::uint8_t buffer[4096];
    reader.walk([&](const halvecor::iso::ImageEntry& entry) {
      for (std::uint64_t at = 0; at < entry.size && at < (1u << 20);) {
        const std::size_t got = reader.read(entry, at, buffer, sizeof buffer);
        if (got == 0) break;
        at += got;
      }
    });
  } catch (const halvecor::iso::ImageFormatError&) {
  }
  return 0;
}
