#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "iso/ImageIo.h"
#include "iso/ImageLayout.h"

namespace halvecor::iso {

// Writes an image in one pass from its layout: writeStructures() puts everything but the files'
// data (system area, descriptors, path tables, directories, continuation areas) front to back, then
// each file's bytes go to their place as the caller hands them over, in copy order, once: the
// caller hashes the same buffers. A file whose contents come late (a manifest of the others'
// digests) is written when they come; its place was kept. No byte of a file is buffered here, and
// no file of the image is read back.
//
// Every misuse throws ImageError naming the file: a layout with problems, a file given more or
// fewer bytes than its size, a file begun twice, another file begun before the one open ends, and
// at finish() a file or the structures never written. After finish() the sink holds exactly
// layout.imageBytes() bytes.
class ImageWriter {
 public:
  ImageWriter(const ImageLayout& layout, ImageSink& sink);

  void writeStructures();
  void beginFile(EntryId file);
  void write(const void* data, std::size_t size);
  void endFile();
  void finish();

 private:
  void writePrimaryDescriptor(std::uint8_t* sector, bool joliet) const;
  std::string fileName(EntryId file) const;

  const ImageLayout& layout_;
  ImageSink& sink_;
  bool structuresWritten_ = false;
  std::vector<bool> written_;  // per entry: its file's data was handed over
  EntryId open_ = 0;           // the file being written, 0 when none
  std::uint64_t openOffset_ = 0;
  std::uint64_t openLeft_ = 0;
};

}  // namespace halvecor::iso
