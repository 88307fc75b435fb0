// The settings file store: registry semantics, commits that merge and replace atomically, damaged
// files that read as far as they can and are left alone until a save.
#include "settings/RegFileStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "settings/RegFile.h"
#include "support/TempDir.h"

namespace halvecor {
namespace {

using namespace std::string_literals;

std::string readAll(const Path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeAll(const Path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

const std::string kPrefix = std::string(regfile::kHeader) + "\n\n" + std::string(regfile::kKeyLine) + "\n";

// Everything in the folder but the settings file and its lock file: temporary files left behind.
std::vector<std::string> strayFiles(const Path& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const auto name = e.path().filename().string();
    if (name != "Halvecor.reg" && name != "Halvecor.reg.lock") out.push_back(name);
  }
  return out;
}

class RegFileStoreTest : public testing::Test {
 protected:
  test::TempDir dir;
  Path file = dir / "config" / "Kestrum" / "Halvecor.reg";
  RegFileStore store{file};
};

TEST_F(RegFileStoreTest, OpeningCreatesTheFolderAndAnEmptyKey) {
  auto key = store.openKey();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(readAll(file), kPrefix);
  EXPECT_EQ(key->readString("SourcePath"), "");
  EXPECT_THROW(key->readInteger("DVD's To Make"), SettingsError);
}

TEST_F(RegFileStoreTest, ReadsFollowTheRegistry) {
  writeAll(file, kPrefix + "\"Text\"=\"5\"\n\"Number\"=dword:00000005\n");
  auto key = store.openKey();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->readString("Text"), "5");
  EXPECT_EQ(key->readInteger("Number"), 5u);
  EXPECT_THROW(key->readInteger("Text"), SettingsError);
  EXPECT_THROW(key->readString("Number"), SettingsError);
}

TEST_F(RegFileStoreTest, WritesReachTheFileOnlyAtCommit) {
  auto key = store.openKey();
  key->writeString("SourcePath", "/data/j\xC3\xB6rg");
  key->writeInteger("DVD's To Make", 3);
  EXPECT_EQ(key->readInteger("DVD's To Make"), 3u) << "a key reads its own writes";
  EXPECT_EQ(readAll(file), kPrefix);
  key->commit();
  key->commit();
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
  first->commit();
  second->commit();
  auto key = store.openKey();
  EXPECT_EQ(key->readString("SourcePath"), "/first");
  EXPECT_EQ(key->readString("TargetPath"), "/second");
  EXPECT_EQ(key->readInteger("DVD's To Make"), 2u);
}

// Programs committing at the same moment: the lock orders them, so no value is lost.
TEST_F(RegFileStoreTest, ConcurrentProgramsKeepEveryValue) {
  ASSERT_NE(store.openKey(), nullptr);
  constexpr int kPrograms = 4, kCommits = 8;
  std::vector<pid_t> children;
  for (int p = 0; p < kPrograms; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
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
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto values = regfile::parse(readAll(file)).values;
  EXPECT_EQ(values.size(), static_cast<std::size_t>(kPrograms * kCommits));
}

TEST_F(RegFileStoreTest, AReaderOfTheOldFileSeesItWhole) {
  writeAll(file, kPrefix + "\"A\"=\"old\"\n");
  auto key = store.openKey();
  std::ifstream reader(file, std::ios::binary);  // opened before the replace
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
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    RegFileStore mine(file);
    auto key = mine.openKey();
    key->writeString("A", std::string(100000, 'n'));
    try {
      key->commit();
    } catch (const SettingsError& e) {
      _exit(std::string(e.what()).find("Halvecor.reg") != std::string::npos ? 0 : 4);
    }
    _exit(5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the commit must throw, naming the file";
  EXPECT_EQ(readAll(file), kPrefix + "\"A\"=\"old\"\n");
  EXPECT_TRUE(strayFiles(file.parent_path()).empty());
}

TEST_F(RegFileStoreTest, ACommitThatCannotReadTheFileThrows) {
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
  RegFileStore underAFile(dir / "plain" / "Halvecor.reg");
  EXPECT_EQ(underAFile.openKey(), nullptr);
  EXPECT_NE(underAFile.whyNotOpened().find("Not a directory"), std::string::npos)
      << underAFile.whyNotOpened();

  std::filesystem::remove(file);
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  EXPECT_EQ(store.openKey(), nullptr) << "a named pipe is never waited on";
  EXPECT_NE(store.whyNotOpened().find("not a regular file"), std::string::npos);
  std::filesystem::remove(file);
  EXPECT_NE(store.openKey(), nullptr);
  EXPECT_EQ(store.whyNotOpened(), "");
}

TEST_F(RegFileStoreTest, AReplacedSymbolicLinkStaysALink) {
  const Path real = dir / "dotfiles" / "Halvecor.reg";
  writeAll(real, kPrefix);
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::create_symlink(real, file);
  auto key = store.openKey();
  key->writeInteger("A", 1);
  key->commit();
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  EXPECT_EQ(readAll(real), kPrefix + "\"A\"=dword:00000001\n");
}

TEST_F(RegFileStoreTest, KeepsThePermissionsOfTheFile) {
  writeAll(file, kPrefix);
  std::filesystem::permissions(file, std::filesystem::perms(0640));
  auto key = store.openKey();
  key->writeInteger("A", 1);
  key->commit();
  EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
}

struct DamagedFile {
  const char* what;
  std::string text;
  std::string sourcePath;  // what "SourcePath" reads as
  bool countReadable;      // whether "DVD's To Make" reads
};

void PrintTo(const DamagedFile& c, std::ostream* os) {
  *os << c.what;
}

class RegFileStoreDamaged : public RegFileStoreTest, public testing::WithParamInterface<DamagedFile> {};

TEST_P(RegFileStoreDamaged, ReadsWhatItCanAndRewritesOnlyOnSave) {
  const auto& c = GetParam();
  writeAll(file, c.text);
  auto key = store.openKey();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->readString("SourcePath"), c.sourcePath);
  if (c.countReadable)
    EXPECT_EQ(key->readInteger("DVD's To Make"), 7u);
  else
    EXPECT_THROW(key->readInteger("DVD's To Make"), SettingsError);
  key.reset();
  EXPECT_EQ(readAll(file), c.text) << "opening and reading never rewrite the file";

  key = store.openKey();
  key->writeString("TargetPath", "/t");
  key->commit();
  const auto saved = regfile::parse(readAll(file));
  EXPECT_TRUE(saved.wellFormed);
  EXPECT_EQ(saved.values.at("TargetPath"), regfile::Value("/t"s));
  EXPECT_EQ(saved.values.count("SourcePath"), c.sourcePath.empty() ? 0u : 1u);
}

const std::string kGood = "\"SourcePath\"=\"/src\"\n\"DVD's To Make\"=dword:00000007\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, RegFileStoreDamaged,
    testing::Values(DamagedFile{"empty", "", "", false},
                    DamagedFile{"truncated", kPrefix + "\"SourcePath\"=\"/src\"\n\"DVD's To Make\"=dwo",
                                "/src", false},
                    DamagedFile{"binary",
                                "\x7F"
                                "ELF\x02\x01\x01\0\0\0\xFF\xFE\n"s +
                                    kPrefix + kGood + "\x80\x81\n",
                                "/src", true},
                    DamagedFile{"huge",
                                kPrefix + kGood + "\"Pad\"=\"" +
                                    std::string(RegFileStore::kDefaultReadLimit, 'x') + "\"\n",
                                "", false}),
    [](const testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace halvecor
