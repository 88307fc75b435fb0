// A file system of one file, "image", whose bytes are those of a disk image elsewhere: every write to
// it and every flush of it is written to a log in the order it arrives, so a run on a file system in
// that image (through a loop device) can be replayed up to any of its writes or flushes. Writing a
// text to "mark" puts a mark of that text into the log.
//
// Usage: halvecor-blocklog IMAGE LOG MOUNTPOINT
// Runs in the foreground, one request at a time (so the log's order is the order of the requests'
// arrival), until the mount point is unmounted.
#define FUSE_USE_VERSION 35

#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BlockLogFormat.h"

namespace {

constexpr const char* kImage = "/image";
constexpr const char* kMark = "/mark";

struct Logger {
  int image = -1;
  off_t size = 0;
  std::FILE* log = nullptr;
  bool failed = false;

  void record(crash::RecordKind kind, std::uint64_t offset, const void* bytes, std::size_t length) {
    const crash::RecordHeader header{kind, static_cast<std::uint32_t>(length), offset};
    if (std::fwrite(&header, sizeof header, 1, log) != 1 ||
        (length > 0 && std::fwrite(bytes, 1, length, log) != length))
      failed = true;
  }
};

Logger logger;

int getattr(const char* path, struct stat* st, fuse_file_info*) {
  std::memset(st, 0, sizeof *st);
  if (std::strcmp(path, "/") == 0) {
    st->st_mode = S_IFDIR | 0755;
    st->st_nlink = 2;
  } else if (std::strcmp(path, kImage) == 0) {
    st->st_mode = S_IFREG | 0600;
    st->st_nlink = 1;
    st->st_size = logger.size;
  } else if (std::strcmp(path, kMark) == 0) {
    st->st_mode = S_IFREG | 0200;
    st->st_nlink = 1;
  } else {
    return -ENOENT;
  }
  return 0;
}

int readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
  if (std::strcmp(path, "/") != 0) return -ENOENT;
  for (const char* name : {".", "..", kImage + 1, kMark + 1})
    fill(buffer, name, nullptr, 0, fuse_fill_dir_flags{});
  return 0;
}

int open(const char* path, fuse_file_info*) {
  return std::strcmp(path, kImage) == 0 || std::strcmp(path, kMark) == 0 ? 0 : -ENOENT;
}

int truncate(const char* path, off_t size, fuse_file_info*) {
  if (std::strcmp(path, kMark) == 0) return 0;
  return size == logger.size ? 0 : -EPERM;  // the image keeps its size
}

int read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info*) {
  if (std::strcmp(path, kImage) != 0) return -EACCES;
  const ssize_t n = ::pread(logger.image, buffer, size, offset);
  return n < 0 ? -errno : static_cast<int>(n);
}

int write(const char* path, const char* buffer, size_t size, off_t offset, fuse_file_info*) {
  if (std::strcmp(path, kMark) == 0) {
    std::string text(buffer, size);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    logger.record(crash::RecordKind::Mark, 0, text.data(), text.size());
    std::fflush(logger.log);
    return static_cast<int>(size);
  }
  if (offset < 0 || static_cast<off_t>(offset + size) > logger.size) return -ENOSPC;
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::pwrite(logger.image, buffer + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0) return -errno;
    if (n == 0) return -ENOSPC;
    done += static_cast<size_t>(n);
  }
  logger.record(crash::RecordKind::Write, static_cast<std::uint64_t>(offset), buffer, size);
  return static_cast<int>(size);
}

int fsync(const char* path, int, fuse_file_info*) {
  if (std::strcmp(path, kImage) == 0) logger.record(crash::RecordKind::Flush, 0, nullptr, 0);
  return 0;
}

int fallocate(const char*, int, off_t, off_t, fuse_file_info*) {
  // A hole punched would be a write the log does not carry: the loop device then does without.
  return -EOPNOTSUPP;
}

void* init(fuse_conn_info* connection, fuse_config* config) {
  // Every write reaches this program before the kernel says it is done: no cache of the kernel's own
  // holds it back, so a flush follows every write it covers here too.
  connection->want &= ~FUSE_CAP_WRITEBACK_CACHE;
  config->direct_io = 0;
  config->kernel_cache = 0;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s IMAGE LOG MOUNTPOINT\n", argv[0]);
    return 2;
  }
  logger.image = ::open(argv[1], O_RDWR | O_CLOEXEC);
  if (logger.image < 0) {
    std::perror(argv[1]);
    return 1;
  }
  logger.size = ::lseek(logger.image, 0, SEEK_END);
  logger.log = std::fopen(argv[2], "wbe");
  if (!logger.log) {
    std::perror(argv[2]);
    return 1;
  }
  static std::vector<char> buffer(std::size_t{8} << 20);
  std::setvbuf(logger.log, buffer.data(), _IOFBF, buffer.size());

  fuse_operations operations{};
  operations.getattr = getattr;
  operations.readdir = readdir;
  operations.open = open;
  operations.truncate = truncate;
  operations.read = read;
  operations.write = write;
  operations.fsync = fsync;
  operations.fallocate = fallocate;
  operations.init = init;
  char program[] = "halvecor-blocklog", foreground[] = "-f", single[] = "-s";
  char* args[] = {program, foreground, single, argv[3], nullptr};
  const int status = fuse_main(4, args, &operations, nullptr);
  if (std::fclose(logger.log) != 0 || logger.failed) {
    std::fprintf(stderr, "%s: the log could not be written whole\n", argv[2]);
    return 1;
  }
  return status;
}
