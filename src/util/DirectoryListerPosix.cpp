#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "util/DirectoryLister.h"

namespace halvecor {

namespace {

bool isDotName(const char* name) {
  return name[0] == '.';
}

bool isSelfOrParent(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Errors that say a path names nothing (or nothing that can hold entries), as opposed to something
// that is there but may not be looked at.
bool isAbsence(int error) {
  return error == ENOENT || error == ENOTDIR;
}

// The last component of a path, also when the path ends with a separator.
Path lastName(const Path& path) {
  return path.has_filename() ? path.filename() : path.parent_path().filename();
}

}  // namespace

struct DirectoryLister::Impl {
  DIR* dir = nullptr;
  int error = 0;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() { close(); }

  void close() {
    if (dir != nullptr) closedir(dir);
    dir = nullptr;
  }
};

DirectoryLister::DirectoryLister(const Path& folder) : impl_(std::make_unique<Impl>()) {
  if (folder.empty()) return;
  impl_->dir = opendir(folder.c_str());
  if (impl_->dir == nullptr && !isAbsence(errno)) impl_->error = errno;
}

DirectoryLister::~DirectoryLister() = default;

std::optional<DirEntry> DirectoryLister::next() {
  DIR* const dir = impl_->dir;
  if (dir == nullptr) return std::nullopt;
  for (;;) {
    errno = 0;
    const dirent* d = readdir(dir);
    if (d == nullptr) break;
    if (isSelfOrParent(d->d_name)) continue;
    DirEntry entry;
    entry.name = Path(d->d_name);
    entry.hidden = isDotName(d->d_name);
    if (d->d_type == DT_DIR) {
      // A real folder: its type is known without a stat, and a folder has no size here.
      entry.isDirectory = true;
      return entry;
    }
    // A link is followed for its type and size; a dangling link (or an entry gone since the
    // listing) is a plain entry of size 0, never a folder.
    struct stat st {};
    if (fstatat(dirfd(dir), d->d_name, &st, 0) == 0) {
      entry.isDirectory = S_ISDIR(st.st_mode);
      entry.special = !entry.isDirectory && !S_ISREG(st.st_mode);
      entry.size = entry.isDirectory ? 0 : static_cast<ByteCount>(st.st_size);
      // st_blocks counts 512-byte units whatever the file system's block size.
      entry.allocated = entry.isDirectory ? 0 : static_cast<ByteCount>(st.st_blocks) * 512;
    }
    return entry;
  }
  // The end (or a failing read): release the handle now rather than with the lister.
  impl_->error = errno;
  impl_->close();
  return std::nullopt;
}

unsigned long DirectoryLister::error() const {
  return static_cast<unsigned long>(impl_->error);
}

bool isVisibleFolder(const Path& path, unsigned long* error) {
  if (error) *error = 0;
  if (path.empty()) return false;
  const auto name = lastName(path);
  if (!name.empty() && isDotName(name.c_str())) return false;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (error && !isAbsence(errno)) *error = static_cast<unsigned long>(errno);
  return false;
}

}  // namespace halvecor
