// The settings file store: registry semantics, commits that merge and replace atomically, damaged
// files that give no key and are never written over.
#include "settings/RegFileStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>

#include "settings/RegFile.h"
#include "support/TempDir.h"

namespace halvecor {
namespace {

using namespace std::string_literals;

// Reads the bytes exactly as stored, in binary mode. A missing file gives an empty string rather
// than an error, because the stream's failure is never checked.
std::string readAll(const Path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Creates the missing folders first, so a test can put a file in place before any store has opened
// it. Truncating replaces whatever was there before.
void writeAll(const Path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// An opened empty key holds exactly this text: the header line, a blank line and the key line.
const std::string kPrefix = std::string(regfile::kHeader) + "\n\n" + std::string(regfile::kKeyLine) + "\n";

// Everything in the folder but the settings file and its lock file: temporary files left behind.
std::vector<std::string> strayFiles(const Path& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const auto name = e.path().filename().string();
    // Only these two names belong in the folder. Anything else a commit leaves behind, such as the
    // file it wrote before replacing, makes the list non-empty.
    if (name != "Halvecor.reg" && name != "Halvecor.reg.lock") out.push_back(name);
  }
  return out;
}

// Each test gets its own temporary folder. The settings file lies two folders below it, and
// neither folder exists yet, so opening a key has to create them. The members are initialised in
// the order they are declared, so the path is built from the folder and the store from the path.
class RegFileStoreTest : public testing::Test {
 protected:
  test::TempDir dir;
  Path file = dir / "config" / "Kestrum" / "Halvecor.reg";
  RegFileStore store{file};
};

TEST_F(RegFileStoreTest, OpeningCreatesTheFolderAndAnEmptyKey) {
  auto key = store.openKey();
  ASSERT_NE(key, nullptr);
  // Opening alone puts the prefix on disk, before anything is written or committed.
  EXPECT_EQ(readAll(file), kPrefix);
  EXPECT_EQ(key->readString("SourcePath"), "");
  // A missing number throws rather than reading as zero.
  EXPECT_THROW(key->readInteger("DVD's To Make"), SettingsError);
}

TEST_F(RegFileStoreTest, ReadsFollowTheRegistry) {
  writeAll(file, kPrefix + "\"Text\"=\"5\"\n\"Number\"=dword:00000005\n");
  auto key = store.openKey();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->readString("Text"), "5");
  EXPECT_EQ(key->readInteger("Number"), 5u);
  // Reads never convert between types: the text "5" is no number, and dword 5 is no text.
  EXPECT_THROW(key->readInteger("Text"), SettingsError);
  EXPECT_THROW(key->readString("Number"), SettingsError);
}

TEST_F(RegFileStoreTest, WritesReachTheFileOnlyAtCommit) {
  auto key = store.openKey();
  key->writeString("SourcePath", "/data/j\xC3\xB6rg");
  key->writeInteger("DVD's To Make", 3);
  EXPECT_EQ(key->readInteger("DVD's To Make"), 3u) << "a key reads its own writes";
  // The file stays as it was opened until commit; only the key itself sees the writes.
  EXPECT_EQ(readAll(file), kPrefix);
  key->commit();
  key->commit();
  // Values come out sorted by name, so "DVD's To Make" precedes "SourcePath" even though it was
  // written second. Repeating the commit left the text the same.
  EXPECT_EQ(readAll(file),
            kPrefix + "\"DVD's To Make\"=dword:00000003\n\"SourcePath\"=\"/data/j\xC3\xB6rg\"\n");
  EXPECT_TRUE(strayFiles(file.parent_path()).empty());
}

TEST_F(RegFileStoreTest, TwoWritersLoseOnlyTheOthersSameNamedValue) {
  auto first = store.openKey();
  auto second = store.openKey();
  first->writeString("SourcePath", "/first");
  first->writeInteger("DVD's To Make", 1);
  second->writeString("TargetPath", "/second");
  second->writeInteger("DVD's To Make", 2);
  // Each commit merges its own writes into the file as it stands at that moment. The second commit
  // keeps the first one's SourcePath and replaces only the name both wrote, so "DVD's To Make"
  // ends as 2.
  first->commit();
  second->commit();
  auto key = store.openKey();
  EXPECT_EQ(key->readString("SourcePath"), "/first");
  EXPECT_EQ(key->readString("TargetPath"), "/second");
  EXPECT_EQ(key->readInteger("DVD's To Make"), 2u);
}

// Programs committing at the same moment: the lock orders them, so no value is lost.
TEST_F(RegFileStoreTest, ConcurrentProgramsKeepEveryValue) {
  // Opening once in the parent puts the file in place before any child starts.
  ASSERT_NE(store.openKey(), nullptr);
  // Every commit writes its own name, from "P0C0" to "P3C7". A lost update would therefore show as
  // fewer than 4 × 8 = 32 values.
  constexpr int kPrograms = 4, kCommits = 8;
  std::vector<pid_t> children;
  for (int p = 0; p < kPrograms; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, with 2 for no key, 3 for any exception and 0 for success, so
    // the parent can tell what went wrong.
    if (pid == 0) {
      int status = 0;
      try {
        RegFileStore mine(file);
        for (int c = 0; c < kCommits; ++c) {
          auto key = mine.openKey();
          if (!key) _exit(2);
          key->writeInteger("P" + std::to_string(p) + "C" + std::to_string(c), static_cast<std::uint32_t>(c));
          key->commit();
        }
      } catch (...) {
        status = 3;
      }
      _exit(status);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    // The parent waits for every child and requires each one to exit normally with 0.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto values = regfile::parse(readAll(file)).values;
  EXPECT_EQ(values.size(), static_cast<std::size_t>(kPrograms * kCommits));
}

// The commit puts a new file in the old one's place. A stream opened beforehand therefore still
// reads the old text whole.
TEST_F(RegFileStoreTest, AReaderOfTheOldFileSeesItWhole) {
  writeAll(file, kPrefix + "\"A\"=\"old\"\n");
  auto key = store.openKey();
  std::ifstream reader(file, std::ios::binary);  // opened before the replace
  // This text is 100000 bytes, far longer than the old value, so writing in place would show
  // through the reader that is already open.
  key->writeString("A", std::string(100000, 'n'));
  key->commit();
  std::stringstream old;
  old << reader.rdbuf();
  EXPECT_EQ(old.str(), kPrefix + "\"A\"=\"old\"\n");
  EXPECT_EQ(regfile::parse(readAll(file)).values.at("A"), regfile::Value(std::string(100000, 'n')));
}

TEST_F(RegFileStoreTest, AFailedCommitLeavesTheFileAsItWasAndNoTemporaryFile) {
  writeAll(file, kPrefix + "\"A\"=\"old\"\n");
  // A child whose files may not grow past 4 KiB: the write of the temporary file fails with EFBIG.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Ignoring SIGXFSZ makes a write past the limit fail instead of killing the child, so the
    // commit gets the chance to throw.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit is set after fork, so it binds only the child. A 4096-byte limit is far below the
    // 100000-byte text.
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    RegFileStore mine(file);
    auto key = mine.openKey();
    key->writeString("A", std::string(100000, 'n'));
    try {
      key->commit();
    } catch (const SettingsError& e) {
      // Exit 0 means the error named the file, 4 means it did not, and 5 means the commit did not
      // throw at all.
      _exit(std::string(e.what()).find("Halvecor.reg") != std::string::npos ? 0 : 4);
    }
    _exit(5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the commit must throw, naming the file";
  // The parent then checks that the old text is intact and that no temporary file is left.
  EXPECT_EQ(readAll(file), kPrefix + "\"A\"=\"old\"\n");
  EXPECT_TRUE(strayFiles(file.parent_path()).empty());
}

TEST_F(RegFileStoreTest, ACommitThatCannotReadTheFileThrows) {
  // The key is opened while the file is regular. Swapping in a folder makes the commit's fresh
  // read fail, and the folder is left standing.
  auto key = store.openKey();
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);  // the file is now a folder
  key->writeString("A", "1");
  EXPECT_THROW(key->commit(), SettingsError);
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(RegFileStoreTest, AFileThatIsAFolderOrUnderAFileCannotBeOpened) {
  std::filesystem::create_directories(file);
  EXPECT_EQ(store.openKey(), nullptr);
  EXPECT_EQ(store.whyNotOpened(),
            "The settings file " + pathText(file) + " cannot be read: not a regular file");
  writeAll(dir / "plain", "x");
  // Here the parent of the settings file is a plain file, and the reason carries the system's own
  // error text.
  RegFileStore underAFile(dir / "plain" / "Halvecor.reg");
  EXPECT_EQ(underAFile.openKey(), nullptr);
  EXPECT_NE(underAFile.whyNotOpened().find("Not a directory"), std::string::npos)
      << underAFile.whyNotOpened();

  std::filesystem::remove(file);
  // A named pipe is no regular file. Opening it to read would block this test until some writer
  // appeared.
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  EXPECT_EQ(store.openKey(), nullptr) << "a named pipe is never waited on";
  EXPECT_NE(store.whyNotOpened().find("not a regular file"), std::string::npos);
  std::filesystem::remove(file);
  // Once the obstacle is gone, the same store opens again and clears its reason, so whyNotOpened
  // describes only the last attempt.
  EXPECT_NE(store.openKey(), nullptr);
  EXPECT_EQ(store.whyNotOpened(), "");
}

TEST_F(RegFileStoreTest, AReplacedSymbolicLinkStaysALink) {
  const Path real = dir / "dotfiles" / "Halvecor.reg";
  writeAll(real, kPrefix);
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::create_symlink(real, file);
  // The commit writes through the link: the link survives, and the file it points to receives the
  // new text.
  auto key = store.openKey();
  key->writeInteger("A", 1);
  key->commit();
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  EXPECT_EQ(readAll(real), kPrefix + "\"A\"=dword:00000001\n");
}

TEST_F(RegFileStoreTest, KeepsThePermissionsOfTheFile) {
  writeAll(file, kPrefix);
  // 0640 must survive the commit even though the file is replaced.
  std::filesystem::permissions(file, std::filesystem::perms(0640));
  auto key = store.openKey();
  key->writeInteger("A", 1);
  key->commit();
  EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
}

// What stands at the settings file's name, and what it holds when it is a file.
std::string whatIsAt(const Path& file) {
  std::error_code ec;
  // symlink_status does not follow links, so a link to a device reads as a link and not as its
  // target. Passing an error code means a missing path gives a type instead of throwing.
  const auto status = std::filesystem::symlink_status(file, ec);
  if (std::filesystem::is_regular_file(status)) return "file: " + readAll(file);
  // Anything other than a regular file is compared by its type alone.
  return "type " + std::to_string(static_cast<int>(status.type()));
}

// These two values are stored before the damage, so the key opened beforehand has real content.
const std::string kGood = "\"SourcePath\"=\"/src\"\n\"DVD's To Make\"=dword:00000007\n";

// what names the case and its test, make puts the damage in the file's place, and fault is a piece
// the error message must contain.
struct DamagedFile {
  const char* what;
  std::function<void(const Path&)> make;  // puts it in the file's place
  std::string fault;
};

// Lets gtest print a case by its name, because the std::function member is not printable.
void PrintTo(const DamagedFile& c, std::ostream* os) {
  *os << c.what;
}

class RegFileStoreDamaged : public RegFileStoreTest, public testing::WithParamInterface<DamagedFile> {};

// A file that cannot be read whole would give some values and not others, and a save would then write
// defaults for the rest over it: no key is given, the file is named with the fault, and nothing is
// written over it, not even by a key opened before it was damaged. Nothing blocks on a pipe or a device.
TEST_P(RegFileStoreDamaged, GivesNoKeyNamesTheFileAndIsNeverWrittenOver) {
  const auto& c = GetParam();
  writeAll(file, kPrefix + kGood);
  // This key is opened while the file is whole, to show that a commit through it is refused as
  // well.
  auto before = store.openKey();
  ASSERT_NE(before, nullptr);
  std::filesystem::remove(file);
  c.make(file);
  // The damage is recorded before the store sees it, so any change the store makes afterwards
  // shows up.
  const std::string damaged = whatIsAt(file);

  EXPECT_EQ(store.openKey(), nullptr);
  // rfind from position 0 returns 0 only when the message begins with this prefix.
  EXPECT_EQ(store.whyNotOpened().rfind("The settings file " + pathText(file) + " cannot be read: ", 0), 0u)
      << store.whyNotOpened();
  EXPECT_NE(store.whyNotOpened().find(c.fault), std::string::npos) << store.whyNotOpened();
  // Opening only to read is refused too, for the same fault.
  EXPECT_EQ(store.openKeyToRead(), nullptr);
  EXPECT_NE(store.whyNotOpened().find(c.fault), std::string::npos) << store.whyNotOpened();

  before->writeString("TargetPath", "/t");
  EXPECT_THROW(before->commit(), SettingsError);
  EXPECT_EQ(whatIsAt(file), damaged);
  EXPECT_TRUE(strayFiles(file.parent_path()).empty());
}

// The text is captured by value, so each maker keeps its own copy after kWrite returns.
const auto kWrite = [](std::string text) { return [text](const Path& f) { writeAll(f, text); }; };

INSTANTIATE_TEST_SUITE_P(
    Cases, RegFileStoreDamaged,
    testing::Values(
        DamagedFile{"empty", kWrite(""), "it is empty"},
        DamagedFile{"cut short", kWrite(kPrefix + kGood + "\"First Day\"=\"10/01/20"), "cut short"},
        DamagedFile{"binary",
                    kWrite("\x7F"
                           "ELF\x02\x01\x01\0\0\0\xFF\xFE\n"s +
                           kPrefix + kGood),
                    "does not begin with"},
        DamagedFile{"UTF-16", kWrite("\xFF\xFEW\0i\0n\0d\0o\0w\0s\0\r\0\n\0"s), "does not begin with"},
        DamagedFile{"huge",
                    [](const Path& f) {
                      // The prefix is right, so only the size can be the fault.
                      writeAll(f, kPrefix);
                      // 200u << 20 is 209715200 bytes, 200 times the 1048576-byte limit named in
                      // the message.
                      std::filesystem::resize_file(f, 200u << 20);  // sparse: nothing is written
                    },
                    "larger than 1048576 bytes"},
        DamagedFile{"a folder", [](const Path& f) { std::filesystem::create_directory(f); },
                    "not a regular file"},
        DamagedFile{"a named pipe", [](const Path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
                    "not a regular file"},
        DamagedFile{"a link to /dev/zero",
                    [](const Path& f) { std::filesystem::create_symlink("/dev/zero", f); },
                    "not a regular file"}),
    [](const testing::TestParamInfo<DamagedFile>& info) {
      // Test names allow only letters, digits and underscores, so "a link to /dev/zero" becomes
      // "a_link_to__dev_zero".
      std::string name;
      for (const char c : std::string(info.param.what))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
}  // namespace halvecor
