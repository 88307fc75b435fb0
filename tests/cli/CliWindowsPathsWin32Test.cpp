// The command line on Windows: folders in every form Windows names them (long forms, network paths,
// names with a trailing space, devices), archives holding names the target cannot hold, error texts of
// the right error space, and registry values of another type.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cli/CliHarness.h"
#include "cli/ExitStatus.h"
#include "settings/RegistryStore.h"
#include "util/AppUtil.h"
#include "util/Folders.h"
#include "util/LongPath.h"
#include "util/SystemReason.h"

namespace halvecor::test {
namespace {

const std::string kToday = "--today=2012-04-20";

// Makes path (a folder, or a file when size is given) under its own name, whatever Windows' path
// rules would make of it.
void makeAsIs(const Path& path, std::optional<DWORD> size = std::nullopt) {
  if (!size) {
    ASSERT_TRUE(CreateDirectoryW(longPathW(path).c_str(), nullptr)) << pathText(path);
    return;
  }
  const HANDLE file = CreateFileW(longPathW(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << pathText(path);
  std::string bytes(*size, 'x');
  DWORD written = 0;
  WriteFile(file, bytes.data(), *size, &written, nullptr);
  CloseHandle(file);
}

// A harness whose temporary folder is removed as a tree of any names at the end.
struct WinCliHarness : CliHarness {
  ~WinCliHarness() { TAppUtil{}.DeleteFolder(dir.path(), false); }
};

// The target (or source) in each form Windows names a folder by: the run makes its disc in the folder
// the text means and the store keeps the form given.
TEST(CliWindowsPaths, EveryFormOfAFolderIsTheFolderItNames) {
  struct Case {
    const char* what;
    std::function<std::wstring(const Path&)> form;  // the form given, of the plain path
    std::function<Path(const Path&)> made;          // where the disc lands
  };
  const std::vector<Case> cases = {
      {"long form", [](const Path& p) { return L"\\\\?\\" + p.native(); }, [](const Path& p) { return p; }},
      {"trailing space", [](const Path& p) { return p.native() + L" "; }, [](const Path& p) { return p; }},
      {"trailing dot", [](const Path& p) { return p.native() + L"."; }, [](const Path& p) { return p; }},
      {"forward slashes", [](const Path& p) { return p.generic_wstring() + L"/"; },
       [](const Path& p) { return p; }},
  };
  for (const auto& c : cases) {
    WinCliHarness h;
    h.smallArchive();
    const Path target = h.dir / "discs given";
    const auto made = h.run({"make", kToday, "--target", pathText(Path(c.form(target))), "--source",
                             pathText(Path(c.form(h.archive)))});
    ASSERT_EQ(made.status, 0) << c.what << ": " << made.err;
    EXPECT_TRUE(DirectoryExists(c.made(target) / "20120220 to 20120220" / "Line01")) << c.what;
    EXPECT_EQ(h.storedFirstDay(), "02/21/2012") << c.what;
  }
}

// A network path stays one (no share is reachable here: the plan names it, its figures are the
// harness's), and a device is no target.
TEST(CliWindowsPaths, ANetworkTargetStaysOneAndADeviceIsRefused) {
  WinCliHarness h;
  h.smallArchive();
  const auto plan = h.run({"plan", kToday, "--target", "\\\\server\\share\\discs"});
  EXPECT_EQ(plan.status, 0) << plan.err;
  EXPECT_NE(plan.out.find("Target: \\\\server\\share\\discs ("), std::string::npos) << plan.out;

  for (const std::string& device :
       {std::string("\\\\.\\C:\\discs"), std::string("\\\\.\\Q:\\"), pathText(h.dir / "CON")}) {
    for (const char* command : {"plan", "make"}) {
      const auto before = h.store.values;
      const auto refused = h.run({command, kToday, "--target", device, "--delete-first"});
      EXPECT_EQ(refused.status, tools::kExitUsage) << command << " " << device;
      EXPECT_NE(refused.err.find("names a device"), std::string::npos) << refused.err;
      EXPECT_TRUE(h.store.values == before) << command << " " << device;
    }
  }
  EXPECT_TRUE(h.discsMade().empty());
}

// Names the archive may hold that a Windows target cannot: the plan ends naming the first one before
// anything of its disc is copied, and the first day stays.
TEST(CliWindowsPaths, ANameTheTargetCannotHoldEndsThePlanNamingIt) {
  struct Case {
    std::wstring line;
    std::wstring file;
    std::string named;
  };
  const std::vector<Case> cases = {
      {L"L3.", L"0001.au", "\"L3.\""},      {L"L4 ", L"0001.au", "\"L4 \""},
      {L"CON", L"0001.au", "\"CON\""},      {L"aux.x", L"0001.au", "\"aux.x\""},
      {L"Line02", L"aux.au", "\"aux.au\""}, {L"Line02", L"nul.xml", "\"nul.xml\""},
      {L"Line02", L"call .au", ""},  // a space inside a name is kept
  };
  for (const auto& c : cases) {
    WinCliHarness h;
    h.smallArchive();
    makeAsIs(h.archive / c.line);
    makeAsIs(h.archive / c.line / "20120220");
    makeAsIs(h.archive / c.line / "20120220" / c.file, 100);
    for (const char* command : {"plan", "make"}) {
      const auto result = h.run({command, kToday});
      const std::string what =
          std::string(command) + " " + pathText(Path(c.line)) + "/" + pathText(Path(c.file));
      if (c.named.empty()) {
        EXPECT_EQ(result.status, 0) << what << ": " << result.err;
        continue;
      }
      EXPECT_EQ(result.status, tools::kExitFailed) << what;
      EXPECT_NE(result.err.find("the target cannot hold the name " + c.named), std::string::npos)
          << result.err;
      EXPECT_TRUE(h.discsMade().empty()) << what;
      EXPECT_EQ(h.storedFirstDay(), "02/20/2012") << what;
    }
  }
}

// A disc made again over its old folder, where a stray "0001.au." lies beside the disc's "0001.au"
// (which Windows' path rules would take for one name): the stray goes as itself, the disc's file
// stays, and the disc is whole.
TEST(CliWindowsPaths, AStrayOfADiscMadeAgainGoesAsItself) {
  WinCliHarness h;
  h.smallArchive();
  ASSERT_EQ(h.run({"make", kToday}).status, 0);
  const auto discs = h.discsMade();
  ASSERT_FALSE(discs.empty());
  const Path disc = h.discs / pathFromText(discs.front().name);
  const Path kept = disc / "Line01" / "20120220" / "0001.au";
  const Path stray = disc / "Line01" / "20120220" / "0001.au.";
  ASSERT_TRUE(ArchiveBuilder::hasPattern(kept, 1000));
  makeAsIs(stray, 7);

  const auto again = h.run({"make", kToday, "--first-day", "2012-02-20"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(GetFileAttributesW(longPathW(stray).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(ArchiveBuilder::hasPattern(kept, 1000));
  const auto verified = h.run({"verify", pathText(disc)});
  EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
}

// A folder that cannot be made says why in the words of the error it met, not those of the Windows
// error that happens to share its number ("Bad unit" for the C library's "Not a directory").
TEST(CliWindowsPaths, ErrorsNameTheErrorMet) {
  const std::string misread = systemReason(static_cast<unsigned long>(ERROR_BAD_UNIT));
  const std::string notAFolder = systemReason(std::make_error_code(std::errc::not_a_directory));
  struct Case {
    const char* what;
    std::function<Path(const CliHarness&)> blocker;  // a file standing where a folder must go
  };
  // (A file where a line folder goes lies in a disc folder that is there already: a disc made again,
  // which removes it as a stray.)
  const std::vector<Case> cases = {
      {"a disc folder", [](const CliHarness& h) { return h.discs / "20120220 to 20120220"; }},
  };
  for (const auto& c : cases) {
    WinCliHarness h;
    h.smallArchive();
    const Path blocker = c.blocker(h);
    std::filesystem::create_directories(blocker.parent_path());
    { std::ofstream file(blocker); }
    const auto result = h.run({"make", kToday});
    EXPECT_EQ(result.status, tools::kExitFailed) << c.what;
    // The plan finds the file before any disc is made, and names it with the reason the system gave.
    EXPECT_NE(result.err.find("Cannot make the disc"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(notAFolder), std::string::npos) << c.what << ": " << result.err;
    EXPECT_EQ(result.err.find(misread), std::string::npos) << c.what << ": " << result.err;
  }
}

// A test key of the registry, removed at the end.
struct TestKey {
  std::wstring path = L"Software\\Kestrum\\HalvecorCliTest-" + std::to_wstring(std::random_device{}());
  std::unique_ptr<SettingsStore> store = openRegistryStore(path);
  ~TestKey() {
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
  }
  bool exists() const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
  void setRaw(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  DWORD typeOf(const wchar_t* name) {
    DWORD type = REG_NONE;
    RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, nullptr);
    return type;
  }
};

// "First Day" of another registry type: the window falls back to its defaults for it and every value
// after it; make and label end naming it, and the key keeps what it held.
TEST(CliWindowsPaths, AFirstDayOfAnotherRegistryTypeFailsMakeAndLabel) {
  const DWORD number = 20120220;
  const BYTE binary[] = {'0', '2', '/', '2', '0'};
  const wchar_t multi[] = L"02/20/2012\0\0";
  struct Case {
    const char* what;
    DWORD type;
    const void* data;
    DWORD bytes;
  };
  for (const Case c : {Case{"REG_DWORD", REG_DWORD, &number, sizeof number},
                       Case{"REG_BINARY", REG_BINARY, binary, sizeof binary},
                       Case{"REG_MULTI_SZ", REG_MULTI_SZ, multi, sizeof multi}}) {
    for (const char* command : {"make", "label"}) {
      WinCliHarness h;
      h.smallArchive();
      TestKey key;
      {
        auto values = key.store->openKey();
        for (const auto& [name, value] : h.store.values) {
          if (const auto* text = std::get_if<std::string>(&value))
            values->writeString(name, *text);
          else
            values->writeInteger(name, std::get<std::uint32_t>(value));
        }
      }
      key.setRaw(L"First Day", c.type, c.data, c.bytes);
      std::ostringstream out, err;
      const tools::CliEnvironment env{*key.store, out,   err,   LocaleFormat::fallback(),
                                      h.figures,  false, [] {}, std::nullopt};
      const int status = tools::runTestCli({command, kToday}, env);
      EXPECT_EQ(status, tools::kExitFailed) << c.what << " " << command;
      EXPECT_NE(err.str().find("\"First Day\" cannot be read"), std::string::npos) << err.str();
      EXPECT_EQ(key.typeOf(L"First Day"), c.type) << c.what << " " << command;
      EXPECT_TRUE(h.discsMade().empty()) << c.what << " " << command;
    }
  }
}

// A scheduled task's account that never ran the window has no key: every value is missing, none
// unreadable. The run takes the defaults and its options, and leaves no key behind for a plan.
TEST(CliWindowsPaths, AnAccountWithoutTheKeyRunsOnDefaultsAndOptions) {
  WinCliHarness h;
  h.smallArchive();
  TestKey key;
  ASSERT_FALSE(key.exists());
  std::ostringstream out, err;
  const tools::CliEnvironment env{*key.store, out,   err,   LocaleFormat::fallback(),
                                  h.figures,  false, [] {}, std::nullopt};
  const int status = tools::runTestCli({"plan", kToday, "--source", pathText(h.archive), "--target",
                                        pathText(h.discs), "--first-day", "2012-02-20"},
                                       env);
  EXPECT_EQ(status, 0) << err.str();
  EXPECT_NE(out.str().find("20120220 to 20120220"), std::string::npos) << out.str();
  EXPECT_FALSE(key.exists());
}

// A stored target on a share that is offline is named, never replaced by the default target: nothing
// is made anywhere and the key keeps it.
TEST(CliWindowsPaths, AStoredTargetOnAShareThatIsOfflineFailsTheRun) {
  for (const char* command : {"make", "plan", "label"}) {
    WinCliHarness h;
    h.smallArchive();
    TestKey key;
    {
      auto values = key.store->openKey();
      for (const auto& [name, value] : h.store.values) {
        if (const auto* text = std::get_if<std::string>(&value))
          values->writeString(name, *text);
        else
          values->writeInteger(name, std::get<std::uint32_t>(value));
      }
      values->writeString("TargetPath", "\\\\offline\\share\\discs");
    }
    const bool defaultTargetWasThere = std::filesystem::exists("C:\\DVD Images");
    std::ostringstream out, err;
    const tools::CliEnvironment env{*key.store, out,   err,   LocaleFormat::fallback(),
                                    h.figures,  false, [] {}, std::nullopt};
    EXPECT_EQ(tools::runTestCli({command, kToday}, env), tools::kExitFailed) << command;
    EXPECT_NE(err.str().find("\"\\\\offline\\share\\discs\" (setting \"TargetPath\")"), std::string::npos)
        << err.str();
    EXPECT_EQ(key.store->openKey()->readString("TargetPath"), "\\\\offline\\share\\discs") << command;
    EXPECT_EQ(std::filesystem::exists("C:\\DVD Images"), defaultTargetWasThere) << command;
  }
}

}  // namespace
}  // namespace halvecor::test
