#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <memory>

#include "discs/CopyHash.h"
#include "discs/CopyJob.h"
#include "util/PosixFd.h"

namespace halvecor {

namespace {

// Removes the file a copy created unless the copy was kept.
class PartialFile {
 public:
  explicit PartialFile(Path path) : path_(std::move(path)) {}
  ~PartialFile() {
    if (!kept_) ::unlink(path_.c_str());
  }
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;
  void keep() { kept_ = true; }

 private:
  Path path_;
  bool kept_ = false;
};

using Kind = CopyFailure::Kind;

// A failed call on path, with the errno it gave.
CopyFailure failed(Kind kind, const Path& path, int error) {
  return CopyFailure::of(kind, path, static_cast<SystemError>(error));
}

// The in-kernel copy needs no buffer of ours, so it moves more per call; the caller still sees the
// bytes move every few milliseconds.
constexpr ByteCount kInKernelChunk = ByteCount{8} << 20;
constexpr ByteCount kToEnd = std::numeric_limits<ByteCount>::max();

// Copies source to destination, both opened; holes of a sparse source are skipped and come back
// through the final length, so a large sparse file neither takes its full size on the target nor
// the time to write it.
class ByteMover {
 public:
  // size: the source's at its open; mayHaveHoles: whether it takes less room than its size. A file of
  // one chunk or less is copied in one call whatever its holes, and one that takes all its room has
  // none to find, so neither is asked for them (asking walks the file's pages on some file systems).
  ByteMover(int in, int out, ByteCount size, bool mayHaveHoles, const Path& source, const Path& destination,
            CopyJob& job)
      : in_(in),
        out_(out),
        source_(source),
        destination_(destination),
        job_(job),
        seekHoles_(size > kCopyChunk && mayHaveHoles) {
    // The digest needs every byte in this process: read and write, the holes read as the zeros they are.
    if (job_.hash) inKernel_ = seekHoles_ = false;
  }

  CopyFailure run() {
    ByteCount position = 0;
    for (;;) {
      if (job_.abandoned()) return CopyFailure::abandoned();
      ByteCount dataStart = position, dataEnd = kToEnd;
      if (seekHoles_) {
        const off_t data = ::lseek(in_, position, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // nothing but a hole up to the end
        if (data < 0) {
          seekHoles_ = false;
        } else {
          dataStart = data;
          const off_t hole = ::lseek(in_, data, SEEK_HOLE);
          dataEnd = hole < 0 ? kToEnd : hole;
        }
      }
      job_.setBytesCopied(dataStart);
      bool atEnd = false;
      position = dataStart;
      if (auto failure = copyRange(position, dataEnd, atEnd)) return failure;
      if (atEnd || !seekHoles_) break;
    }
    // Read to its end, the source has no trailing hole left to restore.
    if (!seekHoles_) return {};
    // The length, for a source that ends in a hole.
    struct stat st {};
    if (::fstat(in_, &st) != 0) return failed(Kind::Read, source_, errno);
    // A source grown since its end was read keeps the copy as read, so the digest stays true to it
    // (the check after the copy then fails it as changed).
    if (st.st_size > position && !job_.hash) {
      if (::ftruncate(out_, st.st_size) != 0) return writeError(errno);
      job_.setBytesCopied(st.st_size);
    }
    return {};
  }

 private:
  // Copies [position, end) or up to the end of the source, whichever comes first; atEnd tells the
  // latter. position ends where the copy stopped.
  CopyFailure copyRange(ByteCount& position, ByteCount end, bool& atEnd) {
    while (position < end) {
      if (job_.abandoned()) return CopyFailure::abandoned();
      const auto want =
          static_cast<std::size_t>(std::min(inKernel_ ? kInKernelChunk : kCopyChunk, end - position));
      ByteCount moved = 0;
      if (inKernel_) {
        off_t inOffset = position, outOffset = position;
        const ssize_t n = ::copy_file_range(in_, &inOffset, out_, &outOffset, want, 0);
        if (n < 0) {
          const int error = errno;
          if (error == EINTR) continue;
          if (error == ENOSPC || error == EFBIG || error == EDQUOT || error == EROFS)
            return writeError(error);
          // Anything else (a pair of files the kernel cannot serve, an old kernel, an input error): the
          // read/write path copies the rest, and if a side fails, it tells which one and why.
          inKernel_ = false;
          continue;
        }
        moved = n;
      } else {
        if (auto failure = readWrite(position, want, moved)) return failure;
      }
      if (moved == 0) {
        atEnd = true;
        return {};
      }
      position += moved;
      job_.setBytesCopied(position);
    }
    return {};
  }

  CopyFailure readWrite(ByteCount position, std::size_t want, ByteCount& moved) {
    char* buffer = nullptr;
    if (job_.hash) {
      buffer = job_.hash->buffer();
      want = std::min(want, CopyHash::kBufferSize);
    } else {
      if (!buffer_) buffer_ = std::make_unique<char[]>(static_cast<std::size_t>(kCopyChunk));
      buffer = buffer_.get();
    }
    ssize_t got;
    do {
      got = ::pread(in_, buffer, want, position);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return failed(Kind::Read, source_, errno);
    // Hashed while it is written.
    if (job_.hash && got > 0) job_.hash->submit(static_cast<std::size_t>(got));
    for (ssize_t written = 0; written < got;) {
      const ssize_t n =
          ::pwrite(out_, buffer + written, static_cast<std::size_t>(got - written), position + written);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return writeError(errno);
      if (n == 0) return writeError(ENOSPC);
      written += n;
    }
    moved = got;
    return {};
  }

  CopyFailure writeError(int error) { return failed(Kind::Write, destination_, error); }

  int in_, out_;
  const Path& source_;
  const Path& destination_;
  CopyJob& job_;
  bool inKernel_ = true;
  bool seekHoles_;
  std::unique_ptr<char[]> buffer_;
};

}  // namespace

std::string processIdText() {
  return std::to_string(::getpid());
}

CopyFailure copyFileContents(const Path& source, const Path& destination, CopyJob& job) {
  // Non-blocking, so a pipe of that name cannot hang the open; it changes nothing for a regular file.
  PosixFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!in.valid()) return failed(Kind::Open, source, errno);
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) return failed(Kind::Open, source, errno);
  // Only a regular file is copied: a folder or a device of the same name is not a recording.
  if (S_ISDIR(st.st_mode)) return failed(Kind::Open, source, EISDIR);
  if (!S_ISREG(st.st_mode)) return failed(Kind::Open, source, EINVAL);
  // Stamped as ReadOnlyFile::stamp stamps a file, so the digests can tell a hash of the same file.
  unsigned long stampError = 0;
  const auto stamp = openFileStamp(in.get(), &stampError);
  if (!stamp) return failed(Kind::Open, source, static_cast<int>(stampError));
  job.sourceStamp = *stamp;
  job.opened(st.st_size);
  if (job.announcedSize >= 0 && st.st_size != job.announcedSize) return CopyFailure::changed(source);

  Path written;
  NativeFile created = -1;
  if (const auto error = createCopyFile(destination, job, written, created))
    return CopyFailure::of(Kind::Create, destination, error);
  PosixFd out(static_cast<int>(created));
  PartialFile guard(written);

  const bool mayHaveHoles = static_cast<ByteCount>(st.st_blocks) * 512 < st.st_size;
  if (auto failure = ByteMover(in.get(), out.get(), st.st_size, mayHaveHoles, source, destination, job).run())
    return failure;
  // What was read is the file as it was opened only if nothing moved its size or its times meanwhile:
  // a file rewritten in place with its size and last-write time put back has another change time.
  const auto after = openFileStamp(in.get(), &stampError);
  if (!after) return failed(Kind::Read, source, static_cast<int>(stampError));
  if (job.bytesCopied() != st.st_size || !(*after == job.sourceStamp)) return CopyFailure::changed(source);
  if (auto failure = finishDigest(job, source)) return failure;
  // The last-write time to the nanosecond; the access time is left to the system.
  const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  if (::futimens(out.get(), times) != 0) return failed(Kind::Write, destination, errno);
  // On the disk, bytes and time, before it is closed and takes its name (discs/DiscWriter.h).
  if (job.flushEachCopy)
    if (const auto error = job.files->flushFile(out.get(), written))
      return CopyFailure::of(Kind::Write, destination, error);
  if (const int error = out.close(); error != 0) return failed(Kind::Write, destination, error);
  if (auto failure = giveCopyItsName(written, destination, job)) return failure;
  guard.keep();
  return {};
}

}  // namespace halvecor
