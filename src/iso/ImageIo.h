#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace halvecor::iso {

// Where the writer puts the image: positional writes to a file the caller owns, so that the caller
// keeps its name (a ".part" until it is whole), its flushing and the platform's calls. A write that
// fails throws the caller's own error, which names the file and the system's reason.
class ImageSink {
 public:
  virtual ~ImageSink() = default;
  virtual void writeAt(std::uint64_t offset, const void* data, std::size_t size) = 0;
};

// Where the reader takes an image from: positional reads of a file (or memory) the caller owns.
class ImageSource {
 public:
  virtual ~ImageSource() = default;
  virtual std::uint64_t size() const = 0;
  // Reads up to size bytes at offset; returns how many, fewer only at the end. A read that fails
  // throws the caller's own error.
  virtual std::size_t readAt(std::uint64_t offset, void* data, std::size_t size) = 0;
};

// A writer used against its layout: bytes a file does not have, a file handed over twice or never,
// a layout with problems. The text names the file.
class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace halvecor::iso
