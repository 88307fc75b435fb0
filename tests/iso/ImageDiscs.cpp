/*
 * Builds the test discs, writes each one to an ISO image through the project's layout and writer,
 * and reads images back with the project's reader. Both sides produce a Listing of folders and of
 * files with size, whole-second time and SHA-256, so the two can be compared. File bytes are a
 * fixed function of each entry's path and offset, so nothing has to be stored to check them.
 * ImageFile is the on-disk sink and source. writtenDisc keeps one image per disc name for the life
 * of the test program.
 */
#include "ImageDiscs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "iso/ImageReader.h"
#include "iso/ImageWriter.h"
#include "util/Sha256.h"

namespace halvecor::test {
namespace {

// Files are made, hashed and written in 1 MiB pieces, so even a file just under 4 GiB never sits
// in memory whole.
constexpr std::size_t kChunk = std::size_t{1} << 20;
// A sparse entry keeps its pattern in the first and last 4096 bytes and is zero in between.
constexpr std::uint64_t kSparseEdge = 4096;

// Seeks with a 64-bit offset, since offsets in a 4 GiB image do not fit a 32-bit long.
int seekTo(std::FILE* file, std::uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(file, static_cast<long long>(offset), SEEK_SET);
#else
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET);
#endif
}

// A stable number of the path (FNV-1a), so that a file's bytes are the same on every platform.
std::uint32_t seedOf(const std::string& path) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : path) hash = (hash ^ c) * 16777619u;
  return hash;
}

void fillContent(const DiscEntry& entry, std::uint64_t offset, std::uint8_t* out, std::size_t size) {
  const std::uint32_t seed = seedOf(entry.path);
  const auto total = static_cast<std::uint64_t>(entry.size);
  // This is the fast path for a buffer that lies wholly in the zero middle. Its first byte is at
  // 4096 or beyond, and its last byte, at offset + size - 1, still satisfies at + 4096 < total.
  // For the 0xFFFFFFFF-byte file, the piece at 1 MiB takes this path.
  if (entry.sparse && offset >= kSparseEdge && offset + size + kSparseEdge <= total) {
    std::memset(out, 0, size);
    return;
  }
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint64_t at = offset + i;
    if (entry.sparse && at >= kSparseEdge && at + kSparseEdge < total) {
      out[i] = 0;
    } else {
      // Mixing the offset with the path's seed makes both different files and different positions
      // in one file differ.
      out[i] = static_cast<std::uint8_t>((at * 131 + seed) ^ (at >> 11) ^ (seed >> 24));
    }
  }
}

std::string parentOf(const std::string& path) {
  const auto slash = path.rfind('/');
  // A top-level entry's parent is "", which writeDisc maps to the image root.
  return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool allZeros(const std::uint8_t* bytes, std::size_t size) {
  // Compares in pieces of up to 4096 bytes against one static block of zeros; the last piece may
  // be shorter.
  static const std::uint8_t zeros[4096] = {};
  for (std::size_t at = 0; at < size; at += sizeof zeros)
    if (std::memcmp(bytes + at, zeros, std::min(sizeof zeros, size - at)) != 0) return false;
  return true;
}

}  // namespace

ImageFile::ImageFile(const Path& path, Mode mode) : path_(path), mode_(mode) {
#ifdef _WIN32
  file_ = _wfopen(path.c_str(), mode == Mode::Read ? L"rb" : L"w+b");
#else
  file_ = std::fopen(path.c_str(), mode == Mode::Read ? "rb" : "w+b");
#endif
  if (!file_) throw std::runtime_error("cannot open " + pathText(path));
  // The size comes from the file system so that size() is correct before any read.
  if (mode == Mode::Read) size_ = static_cast<std::uint64_t>(std::filesystem::file_size(path));
}

ImageFile::~ImageFile() {
  if (file_) std::fclose(file_);
}

void ImageFile::writeAt(std::uint64_t offset, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // The size grows even when a zero buffer is skipped below, so a trailing hole still counts
  // toward the length set in close().
  size_ = std::max(size_, offset + size);
  // The file was opened with "w+b" and so starts empty; skipped zero buffers become holes that
  // read back as zeros.
  if (mode_ == Mode::WriteSparse && allZeros(bytes, size)) return;
  if (seekTo(file_, offset) != 0 || std::fwrite(data, 1, size, file_) != size)
    throw std::runtime_error("cannot write " + pathText(path_));
}

std::size_t ImageFile::readAt(std::uint64_t offset, void* data, std::size_t size) {
  if (seekTo(file_, offset) != 0) throw std::runtime_error("cannot seek in " + pathText(path_));
  const std::size_t got = std::fread(data, 1, size, file_);
  // A short read without an error is the end of the file, so the caller gets the shorter count,
  // which may be 0.
  if (got < size && std::ferror(file_)) throw std::runtime_error("cannot read " + pathText(path_));
  return got;
}

void ImageFile::close() {
  if (!file_) return;
  // Flushing before closing lets a failed write be reported. file_ is cleared before any throw, so
  // the destructor never closes it a second time.
  const bool flushed = std::fflush(file_) == 0;
  std::fclose(file_);
  file_ = nullptr;
  if (!flushed) throw std::runtime_error("cannot write " + pathText(path_));
  // Sets the length that writes alone would not reach when the image ends in skipped zeros.
  if (mode_ == Mode::WriteSparse) std::filesystem::resize_file(path_, size_);
}

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  if (seen.folder) return out << "folder";
  return out << seen.size << " bytes, " << seen.seconds << " s, " << seen.digest;
}

WrittenDisc writeDisc(const Disc& disc, const Path& image) {
  // A fixed time keeps the image bytes the same from run to run.
  iso::ImageTree tree(iso::IsoTime{1331800000, 0});
  // Maps each folder path to its tree id, with the root at "". at() below needs every folder
  // listed before its contents, as Disc's entry order promises.
  std::map<std::string, iso::EntryId> folders{{"", iso::ImageTree::kRoot}};
  std::vector<std::pair<iso::EntryId, const DiscEntry*>> files;
  WrittenDisc written{image, 0, {}};
  for (const auto& entry : disc.entries) {
    const auto parent = folders.at(parentOf(entry.path));
    if (entry.folder) {
      folders[entry.path] = tree.addFolder(parent, baseOf(entry.path), entry.modified);
      written.expected[entry.path] = Seen{true, 0, 0, {}};
    } else {
      files.emplace_back(tree.addFile(parent, baseOf(entry.path), entry.size, entry.modified), &entry);
    }
  }
  // Moves late files, such as the manifest, behind all others while keeping each group in its own
  // order.
  std::stable_partition(files.begin(), files.end(), [](const auto& file) { return !file.second->late; });

  const iso::ImageLayout layout(std::move(tree), iso::volumeForDisc("20120315 to 20120331", {1331800000, 0}));
  // Only the first problem's text is thrown, and nothing has been written yet.
  if (!layout.problems().empty()) throw std::runtime_error(layout.problems().front().text);
  written.layoutBytes = layout.imageBytes();
  // One sparse entry is enough to write the whole image in sparse mode.
  const bool sparse = std::any_of(disc.entries.begin(), disc.entries.end(), [](const auto& e) { return e.sparse; });
  ImageFile out(image, sparse ? ImageFile::Mode::WriteSparse : ImageFile::Mode::Write);
  iso::ImageWriter writer(layout, out);
  // The writer is driven in this order: structures first, then each file between beginFile and
  // endFile, then finish. close() follows last so the final length is set.
  writer.writeStructures();
  std::vector<std::uint8_t> buffer(kChunk);
  for (const auto& [id, entry] : files) {
    Sha256 hash;
    writer.beginFile(id);
    // A zero-byte file skips the loop and records the digest of no bytes.
    for (std::uint64_t at = 0; at < static_cast<std::uint64_t>(entry->size); at += kChunk) {
      // The last piece is what remains. For 0xFFFFFFFF bytes that is 4095 full pieces, then one of
      // 1048575 bytes.
      const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, static_cast<std::uint64_t>(entry->size) - at));
      fillContent(*entry, at, buffer.data(), piece);
      hash.update(buffer.data(), piece);
      writer.write(buffer.data(), piece);
    }
    writer.endFile();
    written.expected[entry->path] =
        Seen{false, static_cast<std::uint64_t>(entry->size), entry->modified.seconds, hexText(hash.finish())};
  }
  writer.finish();
  out.close();
  return written;
}

const WrittenDisc& writtenDisc(const Disc& disc) {
  // Both the folder and the map are static, so images last until the program ends and each disc
  // name is written at most once.
  static TempDir folder;
  static std::map<std::string, std::unique_ptr<WrittenDisc>> written;
  auto& slot = written[disc.name];
  if (!slot) slot = std::make_unique<WrittenDisc>(writeDisc(disc, folder / (disc.name + ".iso")));
  return *slot;
}

Listing readWithOwnReader(const Path& image, std::optional<iso::ImageReader::Names> tree) {
  ImageFile source(image, ImageFile::Mode::Read);
  iso::ImageReader reader(source, tree);
  // When a tree is asked for, the reader must report that same tree as the one it read.
  if (tree) EXPECT_EQ(reader.names(), *tree);
  Listing listing;
  std::vector<std::uint8_t> buffer(kChunk);
  for (const auto& entry : reader.entries()) {
    if (entry.kind == iso::ImageEntry::Kind::Folder) {
      listing[entry.path] = Seen{true, 0, 0, {}};
      continue;
    }
    Sha256 hash;
    std::uint64_t at = 0;
    // Reads until read() returns 0, then checks that the total equals the entry's size.
    while (const std::size_t got = reader.read(entry, at, buffer.data(), buffer.size())) {
      hash.update(buffer.data(), got);
      at += got;
    }
    EXPECT_EQ(at, entry.size) << entry.path;
    listing[entry.path] = Seen{false, entry.size, entry.modified.seconds, hexText(hash.finish())};
  }
  // Each reader finding fails the test, but the listing is still returned so comparisons can go
  // on.
  for (const auto& finding : reader.findings()) ADD_FAILURE() << finding.path << ": " << finding.text;
  return listing;
}

std::vector<Disc> readBackDiscs() {
  std::vector<Disc> discs;

  Disc mixed{"mixed", {}};
  // A late manifest with its own time, written after every other file.
  mixed.entries.push_back({"SHA256SUMS", false, 600, {1331900000, 0}, true});
  for (const char* line : {"Line01", "Line02"}) {
    mixed.entries.push_back({line, true});
    for (const char* day : {"20120315", "20120316"}) {
      const std::string folder = std::string(line) + "/" + day;
      // The day folders' time has 999999999 nanoseconds, which the expected listing drops.
      mixed.entries.push_back({folder, true, 0, {1331856000, 999999999}});
      // The next three files have sizes one under, at and one over a 2048-byte sector, so sector
      // rounding gets tested.
      mixed.entries.push_back({folder + "/101502_4711.au", false, 300000, {1331806502, 0}});
      mixed.entries.push_back({folder + "/101502_4711.xml", false, 2047});
      mixed.entries.push_back({folder + "/notes 101502.dat", false, 2048});
      mixed.entries.push_back({folder + "/.hidden", false, 2049});
    }
  }
  mixed.entries.push_back({"autorun.inf", false, 43});
  discs.push_back(mixed);

  Disc names{"long names", {}};
  names.entries.push_back({"L", true});
  names.entries.push_back({"L/" + std::string(64, 'x'), false, 5});
  names.entries.push_back({"L/" + std::string(60, 'a') + ".wav", false, 6});
  std::string wide;  // 64 characters of three UTF-8 bytes each: 192 bytes of Rock Ridge name
  for (int i = 0; i < 64; ++i) wide += "\xE6\x97\xA5";
  names.entries.push_back({"L/" + wide, false, 7});
  names.entries.push_back({"L/" + std::string(63, 'f'), true});
  names.entries.push_back({"L/" + std::string(63, 'f') + "/" + std::string(61, 'g') + ".au", false, 8});
  names.entries.push_back({"L/same start of a long name 1.au", false, 9});
  names.entries.push_back({"L/same start of a long name 2.au", false, 10});
  names.entries.push_back({"L/SAME_START_OF_A_LONG_NAME_1.AU x", false, 11});
  names.entries.push_back({"L/a.b.c.d", false, 12});
  names.entries.push_back({"L/ünïcödé and spaces.au", false, 13});
  names.entries.push_back({"L/<pipes|and\"quotes>", false, 14});
  discs.push_back(names);

  Disc astral{"beyond the basic plane", {}};
  astral.entries.push_back({"\xF0\x9F\x93\x9E calls", true});  // 📞
  astral.entries.push_back({"\xF0\x9F\x93\x9E calls/\xF0\x9D\x84\x9E music \xF0\x9F\x98\x80.au", false, 4000});
  std::string pairs;  // 32 characters beyond the plane: 64 UTF-16 units, Joliet's limit
  for (int i = 0; i < 32; ++i) pairs += "\xF0\x9F\x98\x80";
  astral.entries.push_back({"\xF0\x9F\x93\x9E calls/" + pairs, false, 1});
  discs.push_back(astral);

  Disc deep{"deeper than 8", {}};
  std::string path;
  for (int level = 1; level <= 12; ++level) {
    path += (path.empty() ? "" : "/") + std::string("level ") + std::to_string(level);
    // Each level's folder gets its own second, so the times of the twelve folders differ.
    deep.entries.push_back({path, true, 0, {1331806830 + level, 0}});
    deep.entries.push_back({path + "/file at " + std::to_string(level) + ".au", false, 100 * level});
  }
  deep.entries.push_back({"side", true});
  std::string side = "side";  // nine empty folders in a row: the last one moves, with nothing in it
  for (int level = 1; level <= 9; ++level) deep.entries.push_back({side += "/d", true});
  discs.push_back(deep);

  Disc empty{"zero-byte files", {}};
  empty.entries.push_back({"empty folder", true});
  empty.entries.push_back({"a", true});
  empty.entries.push_back({"a/zero 1", false, 0});
  empty.entries.push_back({"a/one", false, 1});
  empty.entries.push_back({"a/zero 2", false, 0});
  empty.entries.push_back({"zero last", false, 0});
  discs.push_back(empty);

  Disc many{"thousands of files", {}};
  many.entries.push_back({"Line01", true});
  many.entries.push_back({"Line01/20120315", true});
  for (int i = 0; i < 3000; ++i)
    many.entries.push_back({"Line01/20120315/call " + std::to_string(100000 + i) + " from the front desk.au",
                            false, i % 7 == 0 ? 0 : 100 + i, {1331806830 + i, 0}});
  discs.push_back(many);

  Disc largest{"largest file", {}};
  largest.entries.push_back({"small before.au", false, 10});
  // 0xFFFFFFFF is one byte below 4 GiB, the size ImageLayoutTest expects to be refused. This file
  // is sparse, so its image stays small on disk.
  largest.entries.push_back({"largest.au", false, 0xFFFFFFFFLL, {1331806830, 0}, false, true});
  largest.entries.push_back({"small after.au", false, 11});
  discs.push_back(largest);
  return discs;
}

Disc referenceDisc() {
  Disc disc{"reference", {}};
  disc.entries.push_back({"SHA256SUMS", false, 100, {1331900000, 0}, true});
  disc.entries.push_back({"Line01", true});
  disc.entries.push_back({"Line01/20120315", true});
  disc.entries.push_back({"Line01/20120315/call.au", false, 5000});
  disc.entries.push_back({"Line01/20120315/ünïcödé \xF0\x9F\x98\x80 " + std::string(40, 'n') + ".au", false, 3});
  disc.entries.push_back({"Line01/20120315/zero", false, 0});
  std::string path = "Line01";
  // Nine folders d0 to d8 below Line01 put deep.au eleven levels below the root.
  for (int level = 0; level < 9; ++level) {
    path += "/d" + std::to_string(level);
    disc.entries.push_back({path, true});
  }
  disc.entries.push_back({path + "/deep.au", false, 2});
  disc.entries.push_back({"autorun.inf", false, 43});
  return disc;
}

std::vector<Disc> allDiscs() {
  auto discs = readBackDiscs();
  // The reference disc comes after the read-back discs.
  discs.push_back(referenceDisc());
  return discs;
}

}  // namespace halvecor::test
