/*
 * Lists a POSIX folder without following any link, taking each entry's kind from readdir where it
 * says folder or link and from fstatat otherwise; also tells whether a path is absent and folds
 * ASCII letters to upper case.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "discs/DiscFiles.h"
#include "util/SystemReason.h"

namespace halvecor {

namespace {

DiscEntry::Kind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return DiscEntry::Kind::File;
  if (S_ISDIR(mode)) return DiscEntry::Kind::Folder;
  if (S_ISLNK(mode)) return DiscEntry::Kind::Link;
  return DiscEntry::Kind::Other;
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

DiscListing DiscFiles::list(const Path& folder) const {
  DiscListing listing;
  const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) {
    listing.failure = systemReason(static_cast<unsigned long>(errno));
    return listing;
  }
  for (;;) {
    // readdir returns null both at the end and on failure; errno, cleared before each call, tells
    // the two apart after the loop.
    errno = 0;
    const dirent* d = readdir(dir.get());
    if (d == nullptr) break;
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    DiscEntry entry;
    entry.name = Path(d->d_name);
    // DT_UNKNOWN and file types fall to fstatat, which also gives a file's size.
    if (d->d_type == DT_DIR || d->d_type == DT_LNK) {
      entry.kind = d->d_type == DT_DIR ? DiscEntry::Kind::Folder : DiscEntry::Kind::Link;
    } else {
      struct stat st {};
      // An entry fstatat fails on for any reason but ENOENT is still listed, as Kind::Other with
      // size 0.
      if (fstatat(dirfd(dir.get()), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) continue;  // gone since the listing
      } else {
        entry.kind = kindOf(st.st_mode);
        if (entry.kind == DiscEntry::Kind::File) entry.size = static_cast<ByteCount>(st.st_size);
      }
    }
    listing.entries.push_back(std::move(entry));
  }
  if (errno != 0) listing.failure = systemReason(static_cast<unsigned long>(errno));
  return listing;
}

// No file system is taken to fold case here: a name whose letter case changed is reported, never
// matched on a guess.
NameRules DiscFiles::nameRules(const Path&) const {
  return {};
}

bool DiscFiles::isAbsent(const Path& path) const {
  struct stat st {};
  // ENOTDIR counts as absent, since a path through a file such as "a.txt/b" names nothing; a link
  // to nothing gives ENOENT.
  return stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

std::string upperCaseName(std::string_view name) {
  std::string upper(name);
  for (auto& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

}  // namespace halvecor
