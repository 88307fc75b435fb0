#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "util/Types.h"

namespace halvecor {

// What a file's size, last-write time and change time were at a moment: two reads of a file that saw
// the same stamp, and no change while each read, read the same bytes. The change time is the system's
// own (st_ctime; Windows' ChangeTime): a writer can put a file's size and last-write time back after
// rewriting it, but not that.
struct FileStamp {
  ByteCount size = -1;
  std::int64_t lastWrite = 0;  // in the system's own units
  std::int64_t change = 0;     // in the same units
  bool operator==(const FileStamp&) const = default;
};

// A file opened for reading only, shared with writers, read from start to end: what a check of a
// disc needs, which must never change what it checks. A link at the path is not followed unless
// asked: it opens as State::Link. Closes itself. Tests derive from it to fail a read where they choose.
class ReadOnlyFile {
 public:
  enum class State { Open, Missing, Link, Failed };
  // Follow: a link is opened as what it leads to, as a copy of the archive takes it.
  enum class Links { Refuse, Follow };

  explicit ReadOnlyFile(const Path& path, Links links = Links::Refuse);
  virtual ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  State state() const { return state_; }
  // The system's reason when the open or a read failed.
  virtual const std::string& reason() const { return reason_; }
  // Bytes of the file when it was opened.
  ByteCount size() const { return size_; }
  // Reads the next bytes into buffer: how many, 0 at the end, -1 on an error (reason() tells).
  virtual std::ptrdiff_t read(void* buffer, std::size_t bytes);
  // The open file's stamp now; none when the system cannot tell (reason() tells).
  std::optional<FileStamp> stamp();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  State state_ = State::Failed;
  std::string reason_;
  ByteCount size_ = 0;
};

// The stamp of a file this process holds open: a descriptor elsewhere, a HANDLE on Windows. None when
// the system cannot tell; *error (when given) then holds its error code.
std::optional<FileStamp> openFileStamp(std::intptr_t file, unsigned long* error = nullptr);

}  // namespace halvecor
