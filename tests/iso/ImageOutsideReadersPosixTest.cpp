// Readers that are not the project's own read every disc of the table: xorriso (extracting through
// its Rock Ridge reader), 7-Zip, isoinfo (Rock Ridge names) and libarchive's reader. Each test of a
// reader that is not installed skips, saying which.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "ImageDiscs.h"
#include "support/ScopedEnv.h"
#include "util/Sha256.h"

#ifdef HALVECOR_HAVE_LIBARCHIVE
#include <archive.h>
#include <archive_entry.h>
#endif

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;
// One buffer size, 1 MiB, serves every pipe read, file read and libarchive block read below.
constexpr std::size_t kChunk = std::size_t{1} << 20;

// Puts the text in single quotes for the shell, and each embedded quote closes, escapes and
// reopens the quoting: it's becomes 'it'\''s'. A path with spaces or quotes therefore reaches the
// command as one word.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Asks the shell's command -v whether the program is on PATH; any nonzero status, including a
// shell that fails to start, counts as not installed.
bool installed(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command and hands its standard output to take as it comes; false unless it ends
// with status 0.
bool run(const std::string& command, const std::function<void(const std::uint8_t*, std::size_t)>& take) {
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return false;
  std::vector<std::uint8_t> buffer(kChunk);
  while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) take(buffer.data(), got);
  // pclose waits for the command to end and returns its wait status, or -1 when that fails.
  const int status = ::pclose(pipe);
  // A command killed by a signal fails WIFEXITED and counts as failed, like any nonzero exit.
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whatever was printed is returned even when ok ends false, so callers can show it as the
// failure's log.
std::string output(const std::string& command, bool& ok) {
  std::string text;
  ok = run(command, [&](const std::uint8_t* data, std::size_t size) { text.append(reinterpret_cast<const char*>(data), size); });
  return text;
}

// Hashes in 1 MiB reads. A file that cannot be opened yields "unreadable", which no hex digest
// equals, so the listing comparison fails instead of the test throwing.
std::string digestOfFile(const fs::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return "unreadable";
  Sha256 hash;
  std::vector<std::uint8_t> buffer(kChunk);
  while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file)) hash.update(buffer.data(), got);
  std::fclose(file);
  return hexText(hash.finish());
}

// Goes through file_clock::to_sys to reach seconds since 1970; duration_cast truncates any
// fraction of a second.
std::int64_t secondsOf(const fs::file_time_type& time) {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::file_clock::to_sys(time).time_since_epoch())
      .count();
}

// "2012-03-15 10:20:30" (UTC) in seconds since 1970.
std::int64_t secondsOf(const std::string& text) {
  // Returns -1 unless all six numbers parse. Worked example: 2012-03-15 is day 15414, so 15414 *
  // 86400 = 1331769600, plus 10*3600 + 20*60 + 30 = 37230, gives 1331806830.
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) return -1;
  using namespace std::chrono;
  const sys_days day{year{y} / month{static_cast<unsigned>(mo)} / static_cast<unsigned>(d)};
  return sys_seconds{day}.time_since_epoch().count() + h * 3600 + mi * 60 + s;
}

// A root folder ".rr_moved" left empty, where a reader shows the folder that holds moved folders.
void dropMovedFolders(Listing& listing) {
  const auto moved = listing.find(".rr_moved");
  // Only the root entry ".rr_moved" itself is erased, and only when it is a folder. Any path
  // beneath it stays, so a reader that leaves moved folders there still fails the comparison.
  if (moved != listing.end() && moved->second.folder) listing.erase(moved);
}

struct Reader {
  std::string name;
  std::string program;  // "" for the library
  // Whole days where the reader shows no time of day.
  bool daysOnly = false;
  // Whether it shows a folder Rock Ridge moved (too deep for ISO 9660) where the folder belongs.
  bool followsMovedFolders = true;
  // Turns an image into a listing and may use the scratch folder. It is null when libarchive was
  // not built in, and the test then skips.
  std::function<Listing(const fs::path& image, const fs::path& scratch)> read;
};

// Lets gtest print a Reader parameter by its name instead of its raw bytes.
void PrintTo(const Reader& reader, std::ostream* out) { *out << reader.name; }

// A folder extracted by a reader: every entry with its size, time and digest.
Listing listFolder(const fs::path& root) {
  Listing listing;
  // Paths are taken relative to root, so they match the "a/b" form of the expected listing.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string path = pathText(fs::relative(entry.path(), root));
    if (entry.is_directory()) {
      // Folders get size 0, time 0 and no digest, so only their presence is compared.
      listing[path] = Seen{true, 0, 0, {}};
    } else {
      listing[path] = Seen{false, static_cast<std::uint64_t>(entry.file_size()), secondsOf(entry.last_write_time()),
                           digestOfFile(entry.path())};
    }
  }
  return listing;
}

Listing readWithXorriso(const fs::path& image, const fs::path& scratch) {
  // xorriso creates this subfolder of the scratch folder as it extracts.
  const fs::path into = scratch / "xorriso";
  bool ok = false;
  // stderr is merged into the captured text, so a failed run shows xorriso's own messages.
  const std::string log = output("xorriso -osirrox on:sparse=1m -indev " + quoted(image.string()) + " -extract / " +
                                     quoted(into.string()) + " 2>&1",
                                 ok);
  // EXPECT rather than ASSERT: whatever was extracted is still listed and compared.
  EXPECT_TRUE(ok) << log;
  Listing listing = listFolder(into);
  // What it extracts is read-only, as on the disc; the folder must go at the end all the same.
  std::system(("chmod -R u+w " + quoted(into.string())).c_str());
  return listing;
}

std::string sevenZip() {
  // 7z is preferred. Otherwise the name falls back to 7zz unchecked, because the test has already
  // skipped when neither is installed.
  return installed("7z") ? "7z" : "7zz";
}

// 7-Zip lists the image, then hands every file's bytes in the same order through one pipe.
Listing readWithSevenZip(const fs::path& image, const fs::path&) {
  bool ok = false;
  // -slt prints one "Key = value" line per property with each entry opening at "Path = ", and -ba
  // leaves out the header text.
  const std::string list = output(sevenZip() + " l -slt -ba " + quoted(image.string()), ok);
  EXPECT_TRUE(ok) << list;
  Listing listing;
  std::vector<std::string> files;
  std::istringstream lines(list);
  std::string line, path;
  Seen seen;
  // flush commits the entry under construction when the next "Path = " line arrives or the text
  // ends. files keeps the listing order, which the stream below is split by.
  const auto flush = [&] {
    if (path.empty()) return;
    if (!seen.folder) files.push_back(path);
    listing[path] = seen;
    path.clear();
    seen = {};
  };
  while (std::getline(lines, line)) {
    if (line.rfind("Path = ", 0) == 0) {
      flush();
      path = line.substr(7);
    } else if (line == "Folder = +") {
      seen.folder = true;
    } else if (line.rfind("Size = ", 0) == 0 && line.size() > 7) {
      seen.size = std::stoull(line.substr(7));
    } else if (line.rfind("Modified = ", 0) == 0) {
      seen.seconds = secondsOf(line.substr(11));
    }
  }
  flush();
  // Folders are reset to the form listFolder gives them, so their sizes and times are not
  // compared.
  for (auto& [name, entry] : listing)
    if (entry.folder) entry = Seen{true, 0, 0, {}};

  std::size_t index = 0;
  // left counts the bytes still owed to files[index].
  std::uint64_t left = files.empty() ? 0 : listing[files[0]].size;
  Sha256 hash;
  // Closes every file whose bytes are all in, zero-sized ones included. With sizes 3, 0, 5 and one
  // chunk of 8, the first piece of 3 closes file 0, file 1 closes at once, and left becomes 5 for
  // the rest.
  const auto finishFiles = [&] {
    while (index < files.size() && left == 0) {
      listing[files[index]].digest = hexText(hash.finish());
      if (++index < files.size()) left = listing[files[index]].size;
    }
  };
  // Called before streaming so that files of size 0 at the front get their digest.
  finishFiles();
  const bool streamed = run(sevenZip() + " x -so " + quoted(image.string()) + " 2>/dev/null",
                            [&](const std::uint8_t* data, std::size_t size) {
                              while (size > 0 && index < files.size()) {
                                // The piece is the smaller of what the chunk still holds and what
                                // the current file is owed, so a chunk that spans two files splits
                                // at the boundary.
                                const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
                                hash.update(data, piece);
                                data += piece;
                                size -= piece;
                                left -= piece;
                                finishFiles();
                              }
                              // Bytes left over after the last listed file mean the stream and the
                              // listing disagree.
                              EXPECT_EQ(size, 0u) << "7-Zip handed over more bytes than it listed";
                            });
  EXPECT_TRUE(streamed);
  // An index short of the count means the stream ended before every listed byte arrived.
  EXPECT_EQ(index, files.size()) << "7-Zip handed over fewer bytes than it listed";
  return listing;
}

// isoinfo lists every directory (times to the day only) and extracts one file at a time.
Listing readWithIsoinfo(const fs::path& image, const fs::path&) {
  bool ok = false;
  // -R takes Rock Ridge names and -l gives an ls-like listing for each directory.
  const std::string list = output("isoinfo -R -l -i " + quoted(image.string()), ok);
  EXPECT_TRUE(ok) << list;
  Listing listing;
  std::istringstream lines(list);
  std::string line, folder;
  while (std::getline(lines, line)) {
    if (line.rfind("Directory listing of /", 0) == 0) {
      // The text after "Directory listing of /" is the folder path, trimmed of its trailing '/'
      // and spaces, so the root gives "".
      folder = line.substr(22);
      while (!folder.empty() && (folder.back() == '/' || folder.back() == ' ')) folder.pop_back();
      continue;
    }
    const auto bracket = line.find("]  ");
    // Entry lines carry the name after "]  "; other lines are skipped, including short ones.
    if (line.size() < 10 || bracket == std::string::npos) continue;
    std::string name = line.substr(bracket + 3);
    if (!name.empty() && name.back() == ' ') name.pop_back();
    if (name == "." || name == "..") continue;
    std::istringstream fields(line.substr(0, line.find('[')));
    std::string mode, links, user, group, size, month, day, year;
    // Only the date appears in these fields, which is why this reader has daysOnly.
    fields >> mode >> links >> user >> group >> size >> month >> day >> year;
    static const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    using namespace std::chrono;
    // The month is found by its place in months: "Mar" sits at 6, so 6 / 3 + 1 = 3.
    const sys_days date{std::chrono::year{std::stoi(year)} /
                        std::chrono::month{static_cast<unsigned>(months.find(month) / 3 + 1)} /
                        static_cast<unsigned>(std::stoi(day))};
    const std::string path = folder.empty() ? name : folder + "/" + name;
    if (mode[0] == 'd') {
      listing[path] = Seen{true, 0, 0, {}};
    } else {
      listing[path] = Seen{false, std::stoull(size), sys_seconds{date}.time_since_epoch().count(), {}};
    }
  }
  // One run of isoinfo per file: in a folder of thousands, every 97th file and the last. Its -x hands
  // over nothing of the file of 4 GiB - 1 that it lists with the right size: files of 2 GiB and more
  // are left to the other readers.
  std::size_t files = 0, index = 0;
  for (const auto& [path, seen] : listing) files += seen.folder ? 0 : 1;
  for (auto& [path, seen] : listing) {
    if (seen.folder) continue;
    ++index;
    // Example: with 1000 files, only indices 97, 194, ..., 970 and 1000 are read back, 11 runs in
    // all. Files skipped here keep an empty digest, which the test then leaves out of the
    // comparison.
    if ((files > 200 && index % 97 != 0 && index != files) || seen.size >= (std::uint64_t{1} << 31)) continue;
    Sha256 hash;
    EXPECT_TRUE(run("isoinfo -R -i " + quoted(image.string()) + " -x " + quoted("/" + path),
                    [&](const std::uint8_t* data, std::size_t size) { hash.update(data, size); }))
        << path;
    seen.digest = hexText(hash.finish());
  }
  return listing;
}

#ifdef HALVECOR_HAVE_LIBARCHIVE
Listing readWithLibarchive(const fs::path& image, const fs::path&) {
  Listing listing;
  // The unique_ptr frees the archive on every return, the early one included.
  std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
  archive_read_support_format_iso9660(reader.get());
  if (archive_read_open_filename(reader.get(), image.c_str(), kChunk) != ARCHIVE_OK) {
    ADD_FAILURE() << archive_error_string(reader.get());
    return listing;
  }
  archive_entry* entry = nullptr;
  std::vector<std::uint8_t> buffer(kChunk);
  int status;
  while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
    const char* utf8 = archive_entry_pathname_utf8(entry);
    // Falls back to the raw pathname when no UTF-8 form is given.
    std::string path = utf8 ? utf8 : archive_entry_pathname(entry);
    while (!path.empty() && path.back() == '/') path.pop_back();
    // The trailing '/' and the leading "./" are stripped, so paths match the other readers' "a/b".
    if (path.rfind("./", 0) == 0) path.erase(0, 2);
    if (path == "." || path.empty()) continue;  // the root
    // A folder's data is not read; the loop moves to the next header.
    if (archive_entry_filetype(entry) == AE_IFDIR) {
      listing[path] = Seen{true, 0, 0, {}};
      continue;
    }
    Sha256 hash;
    la_ssize_t got;
    // Reads until 0 for the end or a negative value for an error; only 0 is accepted below.
    while ((got = archive_read_data(reader.get(), buffer.data(), buffer.size())) > 0)
      hash.update(buffer.data(), static_cast<std::size_t>(got));
    EXPECT_EQ(got, 0) << path << ": " << archive_error_string(reader.get());
    listing[path] = Seen{false, static_cast<std::uint64_t>(archive_entry_size(entry)),
                         static_cast<std::int64_t>(archive_entry_mtime(entry)), hexText(hash.finish())};
  }
  // The loop stops on any status other than ARCHIVE_OK, and only ARCHIVE_EOF means the whole image
  // was walked.
  EXPECT_EQ(status, ARCHIVE_EOF) << archive_error_string(reader.get());
  return listing;
}
#endif

std::vector<Reader> readers() {
  // The fields are name, program, daysOnly, followsMovedFolders and read. For 7-Zip, "7zz" is the
  // value the test checks to accept either 7z or 7zz.
  std::vector<Reader> all{{"xorriso", "xorriso", false, true, readWithXorriso},
                          {"7-Zip", "7zz", false, true, readWithSevenZip},
                          {"isoinfo", "isoinfo", true, false, readWithIsoinfo}};
#ifdef HALVECOR_HAVE_LIBARCHIVE
  all.push_back({"libarchive", "", false, true, readWithLibarchive});
#else
  // A null read makes this reader's tests skip, naming the missing headers.
  all.push_back({"libarchive", "", false, true, nullptr});
#endif
  return all;
}

bool deeperThanEight(const Disc& disc) {
  return std::any_of(disc.entries.begin(), disc.entries.end(), [](const DiscEntry& entry) {
    // Seven slashes put a folder at the eighth level or below: "1/2/3/4/5/6/7/8" counts.
    return entry.folder && std::count(entry.path.begin(), entry.path.end(), '/') >= 7;
  });
}

using Case = std::tuple<Reader, Disc>;
class OutsideReader : public ::testing::TestWithParam<Case> {};

TEST_P(OutsideReader, FindsTheDisc) {
  const auto& [reader, disc] = GetParam();
  if (!reader.read) GTEST_SKIP() << "libarchive's headers were missing when this was built (libarchive-dev)";
  // 7-Zip passes with either binary installed, and libarchive, with an empty program, needs
  // nothing installed.
  if (reader.program == "7zz" ? !installed("7z") && !installed("7zz") : !reader.program.empty() && !installed(reader.program))
    GTEST_SKIP() << reader.program << " is not installed (scripts/install-deps.sh installs it)";
  if (!reader.followsMovedFolders && deeperThanEight(disc))
    GTEST_SKIP() << reader.name << " shows folders below the eighth level where Rock Ridge moved them, not "
                 << "where they belong; the other readers read this disc";
  // UTC for the readers that print times, to match the UTC reading of secondsOf.
  ScopedEnv utc("TZ", "UTC");
  const WrittenDisc& written = writtenDisc(disc);
  TempDir scratch;
  Listing seen = reader.read(written.image, scratch.path());
  dropMovedFolders(seen);
  Listing expected = written.expected;
  std::size_t unread = 0;
  for (auto& [path, entry] : expected) {
    // Truncates to midnight UTC. The double modulo floors negative times: -1 becomes -1 - 86399 =
    // -86400, the midnight before.
    if (reader.daysOnly) entry.seconds -= ((entry.seconds % 86400) + 86400) % 86400;
    // A file a reader was not asked to read back (see readWithIsoinfo) is compared by the rest.
    const auto found = seen.find(path);
    // Clears the expected digest only where the reader listed the file but left its digest empty,
    // and counts each one.
    if (!entry.folder && found != seen.end() && found->second.digest.empty()) {
      entry.digest.clear();
      ++unread;
    }
  }
  // Example: with 1000 entries, 99000 / 100 + 1 = 991, so at most 990 may go unread. Folders count
  // in that total.
  EXPECT_LT(unread, expected.size() * 99 / 100 + 1) << "too few files read back";
  // One map comparison covers the set of paths and each entry's kind, size, time and digest.
  EXPECT_EQ(seen, expected);
}


INSTANTIATE_TEST_SUITE_P(Discs, OutsideReader, ::testing::Combine(::testing::ValuesIn(readers()), ::testing::ValuesIn(allDiscs())),
                         [](const auto& info) {
                           std::string name = std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                           // Any character that is not a letter or digit becomes '_', since gtest
                           // accepts only those in parameter names.
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace halvecor::test
