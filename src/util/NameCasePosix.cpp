#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <atomic>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#if defined(__linux__)
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#endif

#include "util/NameCase.h"
#include "util/PosixFd.h"

namespace halvecor {

namespace {

#if defined(__linux__)
constexpr long kExfatMagic = 0x2011BAB0;  // not in every version of linux/magic.h
#endif

// The folder itself, or the nearest parent of it that exists.
Path nearestExisting(const Path& folder) {
  Path existing = folder.lexically_normal();
  std::error_code ec;
  while (!existing.empty() && !std::filesystem::exists(existing, ec)) {
    if (!existing.has_relative_path()) break;
    existing = existing.parent_path();
  }
  return existing;
}

// Makes a folder of its own in the folder given, creates a name in it and looks the name up under its
// other case: found, the file system folds case, whatever file it says it is (through FUSE a file may
// have a number per spelling); not found, it keeps case. Its own folder holds nothing else, so no twin
// of the name can stand there, and an empty target tells as much as a full one. Removes what it made;
// the folder's name is that of a deletion cut short, which the next Start removes should this process
// die before it does. nullopt when the folder cannot be written, which tells nothing.
std::optional<bool> probeInOwnFolder(int folderFd) {
  static const std::string processPart = [] {
    std::random_device entropy;
    char random[9];
    std::snprintf(random, sizeof random, "%08x", entropy());
    return ".halvecor-deleting-case-" + std::to_string(::getpid()) + "-" + random + "-";
  }();
  static std::atomic<unsigned> calls{0};
  const std::string own = processPart + std::to_string(calls.fetch_add(1));
  if (::mkdirat(folderFd, own.c_str(), 0700) != 0) return std::nullopt;
  std::optional<bool> answer;
  const PosixFd probe(::openat(folderFd, own.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (probe.valid()) {
    const PosixFd name(::openat(probe.get(), "case-probe", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (name.valid()) {
      struct stat other {};
      if (::fstatat(probe.get(), "CASE-PROBE", &other, AT_SYMLINK_NOFOLLOW) == 0)
        answer = true;
      else if (errno == ENOENT)
        answer = false;
      ::unlinkat(probe.get(), "case-probe", 0);
    }
  }
  ::unlinkat(folderFd, own.c_str(), AT_REMOVEDIR);
  return answer;
}

locale_t utf8Locale() {
  static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

// The code point of the UTF-8 sequence at text[at], and its length; nullopt for bytes that are no UTF-8.
std::optional<std::pair<char32_t, std::size_t>> decode(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return std::pair{char32_t{lead}, std::size_t{1}};
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > text.size()) return std::nullopt;
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  return std::pair{code, length};
}

void encode(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

bool fileSystemFoldsCase(const Path& folder) {
  const Path existing = nearestExisting(folder);
  if (existing.empty()) return false;
  const PosixFd fd(::open(existing.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return false;
#if defined(__linux__)
  int flags = 0;
  if (::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0) return true;
  struct statfs fs {};
  if (::fstatfs(fd.get(), &fs) == 0 &&
      (fs.f_type == MSDOS_SUPER_MAGIC || static_cast<long>(fs.f_type) == kExfatMagic))
    return true;
#endif
  return probeInOwnFolder(fd.get()).value_or(false);
}

Path::string_type caseKey(const Path& name) {
  const std::string& text = name.native();
  const locale_t locale = utf8Locale();
  std::string key;
  key.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto decoded = decode(text, at);
    if (!decoded) {
      key += text[at++];
      continue;
    }
    auto [code, length] = *decoded;
    if (locale != static_cast<locale_t>(nullptr))
      code = static_cast<char32_t>(::towupper_l(static_cast<wint_t>(code), locale));
    else if (code >= U'a' && code <= U'z')
      code = code - U'a' + U'A';
    encode(code, key);
    at += length;
  }
  return key;
}

}  // namespace halvecor
