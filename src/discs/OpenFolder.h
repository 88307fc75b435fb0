#pragma once

#include <cstdint>
#include <utility>

#include "discs/FileSystemCalls.h"
#include "util/Types.h"

namespace halvecor {

// A folder of the target opened by the run itself, and which folder of its file system it is (device
// and inode elsewhere, volume serial and file id on Windows). Opened without following a link at its
// name, it stays the folder the run made or found, whatever is later put at that name; on Windows it is
// also held against renames and deletes (opened without sharing deletion) while it is open. Closes
// itself; not copyable.
class OpenFolder {
 public:
  enum class Outcome { Opened, Missing, Link, NotAFolder, Failed };

  OpenFolder() = default;
  ~OpenFolder() { close(); }
  OpenFolder(OpenFolder&& other) noexcept
      : handle_(std::exchange(other.handle_, kNoFolder)), volume_(other.volume_), id_(other.id_) {}
  OpenFolder& operator=(OpenFolder&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, kNoFolder);
      volume_ = other.volume_;
      id_ = other.id_;
    }
    return *this;
  }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  // Opens folder.path, relative to folder.in when given. With followLink false, a link at its name
  // (any reparse point on Windows) is not opened (Link), nor is anything but a folder (NotAFolder);
  // with it, a link to a folder is followed, as for the target itself, which is the operator's choice.
  // error: the system's code for Missing and Failed.
  static OpenFolder open(const At& folder, bool followLink, Outcome& outcome, SystemError& error);

  bool valid() const { return handle_ != kNoFolder; }
  NativeFolder handle() const { return handle_; }

  // Whether what stands at at now (relative to at.in when given) is this very folder: not a link, not
  // another folder, not nothing.
  bool isAt(const At& at) const;

  void close();

 private:
  NativeFolder handle_ = kNoFolder;
  std::uint64_t volume_ = 0;
  std::uint64_t id_ = 0;
};

}  // namespace halvecor
