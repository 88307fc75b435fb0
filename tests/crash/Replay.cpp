// Rebuilds a disk image as a power cut could have left it, from the image before a run and the log
// the block logger wrote during it (BlockLogFormat.h).
//
//   halvecor-replay marks LOG
//       each mark of the log: its record's index and its text
//   halvecor-replay states LOG FROM TO flush|write [SUBSETS SEED]
//       the states to check between the marks FROM and TO, one a line: a name, the number of records
//       applied in log order, and the indices of further writes applied. flush: the image at each
//       flush (everything before it), and SUBSETS more, each at a flush with everything before the
//       flush before it and a random subset of the writes in between (a disk may keep any of the
//       writes not yet flushed); write: the image after each write.
//   halvecor-replay build IMAGE LOG OUT COUNT [WRITE...]
//       OUT: IMAGE (copied sparse) with the first COUNT records of LOG and the writes WRITE applied
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BlockLogFormat.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "halvecor-replay: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

struct Record {
  crash::RecordHeader header;
  const char* bytes;
};

class Log {
 public:
  explicit Log(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(path);
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail(path);
    size_ = static_cast<std::size_t>(st.st_size);
    if (size_ > 0) {
      void* map = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
      if (map == MAP_FAILED) fail(path);
      data_ = static_cast<const char*>(map);
    }
    ::close(fd);
    for (std::size_t at = 0; at + sizeof(crash::RecordHeader) <= size_;) {
      Record record{};
      std::memcpy(&record.header, data_ + at, sizeof record.header);
      at += sizeof record.header;
      record.bytes = data_ + at;
      if (record.header.kind != crash::RecordKind::Flush) at += record.header.length;
      if (at > size_) {
        errno = EINVAL;
        fail(std::string(path) + " ends inside a record");
      }
      records_.push_back(record);
    }
  }
  const std::vector<Record>& records() const { return records_; }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::vector<Record> records_;
};

std::string markText(const Record& record) {
  return std::string(record.bytes, record.header.length);
}

std::size_t markIndex(const Log& log, const std::string& text) {
  const auto& records = log.records();
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].header.kind == crash::RecordKind::Mark && markText(records[i]) == text) return i;
  errno = ENOENT;
  fail("no mark \"" + text + "\" in the log");
}

int marks(const Log& log) {
  const auto& records = log.records();
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].header.kind == crash::RecordKind::Mark)
      std::printf("%zu %s\n", i, markText(records[i]).c_str());
  return 0;
}

int states(const Log& log, const std::string& from, const std::string& to, const std::string& mode,
           int subsets, unsigned seed) {
  const auto& records = log.records();
  const std::size_t first = markIndex(log, from) + 1, last = markIndex(log, to);
  const auto isKind = [&](std::size_t i, crash::RecordKind kind) { return records[i].header.kind == kind; };
  if (mode == "write") {
    std::size_t n = 0;
    for (std::size_t i = first; i < last; ++i)
      if (isKind(i, crash::RecordKind::Write)) std::printf("write-%zu %zu\n", ++n, i + 1);
    return 0;
  }
  // Each flush, with the writes since the flush before it.
  struct Interval {
    std::size_t flush;
    std::size_t since;  // records applied whatever the subset: up to and with the flush before
    std::vector<std::size_t> writes;
  };
  std::vector<Interval> intervals;
  std::size_t since = first;
  std::vector<std::size_t> writes;
  for (std::size_t i = first; i < last; ++i) {
    if (isKind(i, crash::RecordKind::Write)) writes.push_back(i);
    if (!isKind(i, crash::RecordKind::Flush)) continue;
    intervals.push_back({i, since, writes});
    writes.clear();
    since = i + 1;
  }
  for (std::size_t k = 0; k < intervals.size(); ++k)
    std::printf("flush-%zu %zu\n", k + 1, intervals[k].flush);
  std::vector<std::size_t> eligible;
  for (std::size_t k = 0; k < intervals.size(); ++k)
    if (intervals[k].writes.size() >= 2) eligible.push_back(k);
  if (eligible.empty()) return 0;
  std::mt19937 random(seed);
  for (int s = 0; s < subsets; ++s) {
    const Interval& interval = intervals[eligible[static_cast<std::size_t>(s) % eligible.size()]];
    std::vector<std::size_t> kept;
    // A proper subset, never empty nor all of them: those two are states of their own already.
    while (kept.empty() || kept.size() == interval.writes.size()) {
      kept.clear();
      for (std::size_t w : interval.writes)
        if (random() & 1) kept.push_back(w);
    }
    std::printf("subset-%d %zu", s + 1, interval.since);
    for (std::size_t w : kept) std::printf(" %zu", w);
    std::printf("\n");
  }
  return 0;
}

void copySparse(const char* from, const char* to) {
  const int in = ::open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) fail(from);
  const int out = ::open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) fail(to);
  const off_t size = ::lseek(in, 0, SEEK_END);
  if (::ftruncate(out, size) != 0) fail(to);
  for (off_t at = 0; at < size;) {
    const off_t data = ::lseek(in, at, SEEK_DATA);
    if (data < 0) break;  // a hole to the end
    off_t hole = ::lseek(in, data, SEEK_HOLE);
    if (hole < 0) hole = size;
    for (off_t in_at = data, out_at = data; in_at < hole;) {
      const ssize_t n =
          ::copy_file_range(in, &in_at, out, &out_at, static_cast<std::size_t>(hole - in_at), 0);
      if (n <= 0) fail(std::string("copying ") + from);
    }
    at = hole;
  }
  ::close(in);
  if (::close(out) != 0) fail(to);
}

int build(const Log& log, const char* image, const char* out, std::size_t count,
          const std::vector<std::size_t>& extra) {
  const auto& records = log.records();
  if (count > records.size()) {
    errno = EINVAL;
    fail("the log has fewer records than asked for");
  }
  copySparse(image, out);
  const int fd = ::open(out, O_WRONLY | O_CLOEXEC);
  if (fd < 0) fail(out);
  const auto apply = [&](const Record& record) {
    if (record.header.kind != crash::RecordKind::Write) return;
    const auto offset = static_cast<off_t>(record.header.offset);
    if (::pwrite(fd, record.bytes, record.header.length, offset) !=
        static_cast<ssize_t>(record.header.length))
      fail(out);
  };
  for (std::size_t i = 0; i < count; ++i) apply(records[i]);
  for (std::size_t i : extra) {
    if (i >= records.size()) {
      errno = EINVAL;
      fail("a write past the log's end");
    }
    apply(records[i]);
  }
  if (::close(fd) != 0) fail(out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "marks") return marks(Log(argv[2]));
  if ((args.size() == 5 || args.size() == 7) && args[0] == "states" &&
      (args[4] == "flush" || args[4] == "write"))
    return states(Log(argv[2]), args[2], args[3], args[4], args.size() == 7 ? std::atoi(argv[6]) : 0,
                  args.size() == 7 ? static_cast<unsigned>(std::strtoul(argv[7], nullptr, 10)) : 1);
  if (args.size() >= 5 && args[0] == "build") {
    std::vector<std::size_t> extra;
    for (std::size_t i = 5; i < args.size(); ++i) extra.push_back(std::stoul(args[i]));
    return build(Log(argv[3]), argv[2], argv[4], std::stoul(args[4]), extra);
  }
  std::fprintf(stderr,
               "usage: halvecor-replay marks LOG\n"
               "       halvecor-replay states LOG FROM TO flush|write [SUBSETS SEED]\n"
               "       halvecor-replay build IMAGE LOG OUT COUNT [WRITE...]\n");
  return 2;
}
