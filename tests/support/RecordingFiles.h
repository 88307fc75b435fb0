#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "discs/FileSystemCalls.h"

namespace halvecor::test {

// The system's "no room left" code, for a test that makes a write fail as a full disk would.
#ifdef _WIN32
inline constexpr SystemError kDiskFull = 112;  // ERROR_DISK_FULL
inline constexpr SystemError kIoError = 1117;  // ERROR_IO_DEVICE
#else
inline constexpr SystemError kDiskFull = 28;  // ENOSPC
inline constexpr SystemError kIoError = 5;    // EIO
#endif

// One call through the file-system seam, as a run made it.
struct FileCall {
  enum Kind {
    MakeFolder,
    WriteNewFile,
    CreateFile,
    FlushFile,
    Rename,
    RemoveFile,
    FlushFolder,
    SyncFileSystem,
    Other
  };
  Kind kind = Other;
  Path path;             // the file or folder (rename: from; a file's or a folder's rename alike)
  Path to;               // rename: to
  bool flushed = false;  // writeNewFile: flushed before it was closed; makeFolder: a new folder
  std::string what;      // Other: what the test noted
};

// The system's own file-system calls, each noted in order before it is made; a call that fail()
// matches returns its error instead of being made. holdsFileSystem false makes the run flush file by
// file, as where the system has no flush of a whole file system. Safe to call from the copier's
// helper thread.
class RecordingFiles : public FileSystemCalls {
 public:
  bool holdsFileSystem = true;
  // Returns the error a call is to fail with, 0 to make it.
  std::function<SystemError(const FileCall&)> fail;

  std::vector<FileCall> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // A mark of the test's own in the same sequence (a save of the settings, say).
  void note(std::string what) {
    FileCall call;
    call.what = std::move(what);
    record(call);
  }

  SystemError makeFolder(const At& folder, Folder& outcome) override {
    FileCall call{FileCall::MakeFolder, folder.path};
    if (const auto error = failure(call)) {
      record(call);
      return error;
    }
    const auto error = FileSystemCalls::makeFolder(folder, outcome);
    call.flushed = !error && outcome == Folder::Made;
    record(call);
    return error;
  }
  SystemError writeNewFile(const At& file, std::string_view bytes, bool flush) override {
    FileCall call{FileCall::WriteNewFile, file.path, {}, flush};
    record(call);
    if (const auto error = failure(call)) return error;
    return FileSystemCalls::writeNewFile(file, bytes, flush);
  }
  SystemError createFile(const At& file, NativeFile& created) override {
    return made({FileCall::CreateFile, file.path},
                [&] { return FileSystemCalls::createFile(file, created); });
  }
  SystemError flushFile(NativeFile file, const Path& path) override {
    return made({FileCall::FlushFile, path}, [&] { return FileSystemCalls::flushFile(file, path); });
  }
  SystemError rename(const At& from, const At& to) override {
    return made({FileCall::Rename, from.path, to.path}, [&] { return FileSystemCalls::rename(from, to); });
  }
  SystemError renameFolder(const At& from, const At& to) override {
    return made({FileCall::Rename, from.path, to.path},
                [&] { return FileSystemCalls::renameFolder(from, to); });
  }
  SystemError removeFile(const At& file) override {
    return made({FileCall::RemoveFile, file.path}, [&] { return FileSystemCalls::removeFile(file); });
  }
  SystemError flushFolder(const Path& folder, NativeFolder opened = kNoFolder) override {
    return made({FileCall::FlushFolder, folder},
                [&] { return FileSystemCalls::flushFolder(folder, opened); });
  }
  std::unique_ptr<FileSystemSync> holdFileSystem(const Path& folder) override {
    if (!holdsFileSystem) return nullptr;
    auto real = FileSystemCalls::holdFileSystem(folder);
    if (!real) return nullptr;
    return std::make_unique<Hold>(*this, folder, std::move(real));
  }

 private:
  class Hold final : public FileSystemSync {
   public:
    Hold(RecordingFiles& owner, Path folder, std::unique_ptr<FileSystemSync> real)
        : owner_(owner), folder_(std::move(folder)), real_(std::move(real)) {}
    SystemError flush() override {
      return owner_.made({FileCall::SyncFileSystem, folder_}, [&] { return real_->flush(); });
    }

   private:
    RecordingFiles& owner_;
    Path folder_;
    std::unique_ptr<FileSystemSync> real_;
  };

  void record(const FileCall& call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(call);
  }
  SystemError failure(const FileCall& call) const { return fail ? fail(call) : 0; }
  template <class Call>
  SystemError made(const FileCall& call, Call&& real) {
    record(call);
    if (const auto error = failure(call)) return error;
    return real();
  }

  mutable std::mutex mutex_;
  std::vector<FileCall> calls_;
};

}  // namespace halvecor::test
