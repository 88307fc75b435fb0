#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "iso/ImageIo.h"
#include "iso/IsoTime.h"

namespace halvecor::iso {

// An image that is no ISO 9660 volume, or whose descriptors or root cannot be read as one.
class ImageFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One entry of an image as its directories give it.
struct ImageEntry {
  enum class Kind { File, Folder, Link, Other };
  std::string path;  // UTF-8, the names from the root down joined by "/"
  Kind kind = Kind::File;
  std::uint64_t size = 0;     // a file's bytes
  IsoTime modified;           // whole seconds (Rock Ridge's or the record's time)
  std::uint32_t extent = 0;   // the first sector of its data, or of a folder's directory
  std::string linkTarget;     // a Rock Ridge symbolic link's target
};

// Something of the image that is malformed, found while walking it; the walk goes on without it.
struct ImageFinding {
  std::string path;  // the folder or entry it concerns ("" for the root)
  std::string text;
};

// Reads an image through positional reads: its descriptors when opened, its directories when
// walked, a file's bytes when asked. Names come from Rock Ridge in the primary tree where the
// image has it, else from the Joliet tree, else from the primary names. Every length, extent and
// continuation is checked against the image before it is used, and every folder is read once, so
// a damaged or hostile image ends in findings, never in a crash or a loop.
class ImageReader {
 public:
  enum class Names { RockRidge, Joliet, Primary };

  // Throws ImageFormatError naming what is missing or wrong; the source's own errors pass through.
  // With tree, that tree's names where the image has them (a check of what Windows shows reads the
  // Joliet tree), else the best the image has.
  explicit ImageReader(ImageSource& source, std::optional<Names> tree = std::nullopt);

  Names names() const { return names_; }
  const std::string& primaryVolumeId() const { return primaryVolumeId_; }
  const std::string& jolietVolumeId() const { return jolietVolumeId_; }
  std::uint64_t volumeBytes() const { return volumeBytes_; }

  // Every entry below the root, each folder before what it holds. Findings collect in findings().
  void walk(const std::function<void(const ImageEntry&)>& visit);
  std::vector<ImageEntry> entries();
  const std::vector<ImageFinding>& findings() const { return findings_; }

  // Up to size bytes of a file's data from offset within it: how many (0 at its end).
  std::size_t read(const ImageEntry& file, std::uint64_t offset, void* data, std::size_t size);

 private:
  struct Directory {
    std::uint32_t extent;
    std::uint32_t bytes;
    std::string path;
    unsigned depth;
  };
  struct Fields;

  bool readExact(std::uint64_t offset, void* data, std::size_t size);
  void readSystemUse(const std::uint8_t* data, std::size_t size, Fields& fields, const std::string& path);
  std::optional<std::uint32_t> directoryBytesAt(std::uint32_t extent, const std::string& path);
  bool holdsOnlyMovedFolders(const Directory& directory);
  void finding(const std::string& path, const std::string& text) { findings_.push_back({path, text}); }

  ImageSource& source_;
  std::uint64_t imageBytes_ = 0;
  std::uint64_t volumeBytes_ = 0;
  Names names_ = Names::Primary;
  std::string primaryVolumeId_, jolietVolumeId_;
  std::uint32_t rootExtent_ = 0, rootBytes_ = 0;
  std::uint8_t suspSkip_ = 0;
  std::vector<ImageFinding> findings_;
};

}  // namespace halvecor::iso
