/*
 * Builds test trees under a root folder: pattern files, sparse files and folders, plus an in-place
 * rewrite that a test can look for later. Each pattern byte depends only on a seed taken from the
 * file's name and on the byte's position, so hasPattern can rebuild the expected bytes chunk by
 * chunk without keeping a copy. file and day both go through any, which creates the parent folders
 * first and then writes the pattern. The static helpers work on any path, not only paths under
 * root_.
 */
#include "support/ArchiveBuilder.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "fileio/ReadOnlyFile.h"

namespace halvecor::test {

namespace {

// A pattern seeded by the file's name, so two files of the same size differ.
std::uint32_t seedOf(const Path& path) {
  // Only the bytes of the last path component are hashed, so files with the same name in different
  // folders get the same seed and the same contents. An empty name leaves the start value
  // unchanged.
  std::uint32_t h = 2166136261u;
  for (const char c : pathText(path.filename())) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// Each byte is computed from its absolute position pos = offset + i, so a chunk fills the same
// whatever its start. Writer and checker therefore agree even where their chunk boundaries fall.
// For example, the byte at pos 0 is the low byte of seed.
void fillChunk(std::vector<char>& buf, std::uint32_t seed, ByteCount offset) {
  for (std::size_t i = 0; i < buf.size(); ++i) {
    const auto pos = static_cast<std::uint64_t>(offset) + i;
    buf[i] = static_cast<char>((pos * 2654435761u + seed + (pos >> 13)) & 0xFF);
  }
}

}  // namespace

// create_directories does not fail when root already exists, so two builders may share a root.
ArchiveBuilder::ArchiveBuilder(Path root) : root_(std::move(root)) { std::filesystem::create_directories(root_); }

ArchiveBuilder& ArchiveBuilder::file(const std::string& line, const std::string& day, const std::string& name,
                                     ByteCount size) {
  return any(pathFromText(line) / pathFromText(day) / pathFromText(name), size);
}

ArchiveBuilder& ArchiveBuilder::day(const std::vector<std::string>& lines, const std::string& day,
                                    const std::string& name, ByteCount size) {
  // Every line gets a file with the same name and size, and the seed depends on the name alone, so
  // all of these copies hold identical bytes.
  for (const auto& line : lines) file(line, day, name, size);
  return *this;
}

ArchiveBuilder& ArchiveBuilder::sparse(const std::string& line, const std::string& day,
                                       const std::string& name, ByteCount size) {
  const Path path = root_ / pathFromText(line) / pathFromText(day) / pathFromText(name);
  std::filesystem::create_directories(path.parent_path());
  { std::ofstream(path, std::ios::binary | std::ios::trunc); }
  // The scope above creates or truncates the file and closes it. Growing it here adds zero bytes,
  // which hasPattern rejects unless the pattern happens to be zero.
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
  return *this;
}

ArchiveBuilder& ArchiveBuilder::folder(const Path& relative) {
  std::filesystem::create_directories(root_ / relative);
  return *this;
}

ArchiveBuilder& ArchiveBuilder::any(const Path& relative, ByteCount size) {
  const Path path = root_ / relative;
  std::filesystem::create_directories(path.parent_path());
  writePatternFile(path, size);
  return *this;
}

void ArchiveBuilder::writePatternFile(const Path& path, ByteCount size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // An open failure is reported at once. Write failures leave the stream failed and are caught by
  // the single flush check at the end.
  if (!out) throw std::runtime_error("cannot write " + pathText(path));
  const auto seed = seedOf(path);
  std::vector<char> buf;
  for (ByteCount done = 0; done < size;) {
    // Chunks are at most 1 MiB. For example, a 2.5 MiB file is written as 1 MiB, 1 MiB and 0.5
    // MiB, and a size of 0 leaves an empty file.
    const auto n = static_cast<std::size_t>(std::min<ByteCount>(size - done, 1 << 20));
    buf.resize(n);
    fillChunk(buf, seed, done);
    out.write(buf.data(), static_cast<std::streamsize>(n));
    done += static_cast<ByteCount>(n);
  }
  if (!out.flush()) throw std::runtime_error("cannot write " + pathText(path));
}

void ArchiveBuilder::rewriteInPlace(const Path& path) {
  const auto changeTime = [&] {
    const auto stamp = ReadOnlyFile(path).stamp();
    if (!stamp) throw std::runtime_error("cannot stamp " + pathText(path));
    return stamp->change;
  };
  const auto lastWrite = std::filesystem::last_write_time(path);
  const auto size = static_cast<std::streamoff>(std::filesystem::file_size(path));
  // This is the change time before any rewrite; each round compares against it.
  const std::int64_t before = changeTime();
  // The system's clock for change times may move in steps of a few milliseconds: the rewrite is
  // repeated until it has moved on.
  for (int round = 0; round < 1000; ++round) {
    {
      // In each round the byte read at offset 0 is complemented and written at offsets 0, 4096,
      // 8192 and so on below size. For example, a 10000-byte file gets three bytes written.
      std::fstream io(path, std::ios::binary | std::ios::in | std::ios::out);
      char first = 0;
      io.read(&first, 1);
      io.seekp(0);
      for (std::streamoff at = 0; at < size; at += 4096) {
        io.seekp(at);
        io.put(static_cast<char>(~first));
      }
      if (!io.flush()) throw std::runtime_error("cannot rewrite " + pathText(path));
    }
    // Restoring the last-write time leaves the change time as the only sign of the rewrite.
    std::filesystem::last_write_time(path, lastWrite);
    // If the change time has not moved, the round sleeps 1 ms and rewrites again, for at most 1000
    // rounds before giving up.
    if (changeTime() != before) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  throw std::runtime_error("the change time of " + pathText(path) + " never moved");
}

bool ArchiveBuilder::hasPattern(const Path& path, ByteCount size) {
  std::error_code ec;
  // A missing file (ec set) or any size other than size returns false before anything is read.
  if (std::filesystem::file_size(path, ec) != static_cast<std::uintmax_t>(size) || ec) return false;
  std::ifstream in(path, std::ios::binary);
  const auto seed = seedOf(path);
  std::vector<char> want, got;
  for (ByteCount done = 0; done < size;) {
    const auto n = static_cast<std::size_t>(std::min<ByteCount>(size - done, 1 << 20));
    want.resize(n);
    got.resize(n);
    fillChunk(want, seed, done);
    // A short read fails the stream, so a file cut short during the check also returns false.
    if (!in.read(got.data(), static_cast<std::streamsize>(n)) || got != want) return false;
    done += static_cast<ByteCount>(n);
  }
  return true;
}

std::string dayName(int y, unsigned m, unsigned d) {
  char buf[16];
  // For example, dayName(2012, 4, 20) gives "20120420". The 16-byte buffer holds the eight digits
  // and the terminating zero.
  std::snprintf(buf, sizeof buf, "%04d%02u%02u", y, m, d);
  return buf;
}

Day makeDay(int y, unsigned m, unsigned d) {
  return std::chrono::sys_days{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}};
}

}  // namespace halvecor::test
