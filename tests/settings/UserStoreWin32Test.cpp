// The registry store: the shared store behaviour on a key of the test's own, the types other programs
// may leave in the key, and the user's own key. Nothing here touches the user's values.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "StoreContract.h"
#include "settings/RegistryStore.h"

namespace halvecor::test {
namespace {

bool keyExists(const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

const std::wstring kParent = L"Software\\Kestrum";

// HKEY_CURRENT_USER\Software\Kestrum\HalvecorTest-<random>, deleted with everything in it at the end
// (and its parent too when the test created it and nothing else is in it).
class RegistryPlace final : public StorePlace {
 public:
  RegistryPlace() : path_(kParent + L"\\HalvecorTest-" + std::to_wstring(std::random_device{}())) {}
  ~RegistryPlace() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    if (!parentWasThere_) RegDeleteKeyW(HKEY_CURRENT_USER, kParent.c_str());
  }
  RegistryPlace(const RegistryPlace&) = delete;
  RegistryPlace& operator=(const RegistryPlace&) = delete;

  SettingsStore& store() override { return *store_; }
  bool exists() const override { return keyExists(path_); }
  const std::wstring& path() const { return path_; }

 private:
  bool parentWasThere_ = keyExists(kParent);
  std::wstring path_;
  std::unique_ptr<SettingsStore> store_ = openRegistryStore(path_);
};

INSTANTIATE_TEST_SUITE_P(Registry, SettingsStoreContract,
                         testing::Values(StoreKind{"Registry",
                                                   [] { return std::make_unique<RegistryPlace>(); }}),
                         storeKindName);

class RegistryStoreTest : public testing::Test {
 protected:
  RegistryPlace place;

  void setRaw(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, place.path().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
    RegCloseKey(key);
  }

  // The value as the registry holds it: its type and its bytes.
  std::pair<DWORD, std::vector<BYTE>> raw(const wchar_t* name) {
    DWORD type = REG_NONE, bytes = 0;
    RegGetValueW(HKEY_CURRENT_USER, place.path().c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr,
                 &bytes);
    std::vector<BYTE> data(bytes);
    RegGetValueW(HKEY_CURRENT_USER, place.path().c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, data.data(),
                 &bytes);
    data.resize(bytes);
    return {type, data};
  }
};

// What another program (the registry editor, an older version) may leave under a name.
TEST_F(RegistryStoreTest, ValuesOfOtherTypesReadAsTheRegistryClassReadsThem) {
  const wchar_t expandable[] = L"%HALVECOR_NO_SUCH_VARIABLE%\\Discs";
  const wchar_t unterminated[] = {L'a', L'b', L'c'};
  const wchar_t multi[] = L"a\0b\0";
  const DWORD number = 7;
  const unsigned long long wide = 7;
  const BYTE two[] = {7, 0};
  setRaw(L"Expand", REG_EXPAND_SZ, expandable, sizeof expandable);
  setRaw(L"Unterminated", REG_SZ, unterminated, sizeof unterminated);
  setRaw(L"Multi", REG_MULTI_SZ, multi, sizeof multi);
  setRaw(L"Binary", REG_BINARY, &number, sizeof number);
  setRaw(L"BigEndian", REG_DWORD_BIG_ENDIAN, &number, sizeof number);
  setRaw(L"Qword", REG_QWORD, &wide, sizeof wide);
  setRaw(L"Short", REG_DWORD, two, sizeof two);
  setRaw(L"None", REG_NONE, nullptr, 0);

  auto key = place.store().openKey();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->readString("Expand"), "%HALVECOR_NO_SUCH_VARIABLE%\\Discs") << "a variable not set stays";
  EXPECT_EQ(key->readString("Unterminated"), "abc");
  for (const char* name :
       {"Expand", "Unterminated", "Multi", "Binary", "BigEndian", "Qword", "Short", "None"})
    EXPECT_THROW(key->readInteger(name), SettingsError) << name;
  for (const char* name : {"Multi", "Binary", "BigEndian", "Qword", "Short", "None"})
    EXPECT_THROW(key->readString(name), SettingsError) << name;
}

// A folder an administrator set as REG_EXPAND_SZ is used as Windows expands it; a save that stores the
// same folder keeps the value as it was set, and another folder is stored as a plain text.
TEST_F(RegistryStoreTest, ExpandableTextsAreUsedExpandedAndKeptAsSet) {
  ASSERT_TRUE(SetEnvironmentVariableW(L"HALVECOR_TEST_FOLDER", L"D:\\Recordings"));
  const wchar_t source[] = L"%HALVECOR_TEST_FOLDER%\\Line Archive";
  const wchar_t target[] = L"%HALVECOR_TEST_FOLDER%\\Discs";
  setRaw(L"SourcePath", REG_EXPAND_SZ, source, sizeof source);
  setRaw(L"TargetPath", REG_EXPAND_SZ, target, sizeof target);
  auto key = place.store().openKey();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->readString("SourcePath"), "D:\\Recordings\\Line Archive");
  EXPECT_EQ(key->readString("TargetPath"), "D:\\Recordings\\Discs");
  key->writeString("SourcePath", "D:\\Recordings\\Line Archive");
  key->writeString("TargetPath", "E:\\Discs");
  key->commit();
  const auto [sourceType, sourceBytes] = raw(L"SourcePath");
  EXPECT_EQ(sourceType, static_cast<DWORD>(REG_EXPAND_SZ));
  EXPECT_EQ(sourceBytes, std::vector<BYTE>(reinterpret_cast<const BYTE*>(source),
                                           reinterpret_cast<const BYTE*>(source) + sizeof source));
  EXPECT_EQ(raw(L"TargetPath").first, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(key->readString("TargetPath"), "E:\\Discs");
  SetEnvironmentVariableW(L"HALVECOR_TEST_FOLDER", nullptr);
}

// Other programs read the key too: texts are UTF-16 strings, numbers 32-bit, names as given.
TEST_F(RegistryStoreTest, WritesAreTheRegistrysOwnTypes) {
  auto key = place.store().openKey();
  ASSERT_NE(key, nullptr);
  key->writeString("SourcePath", "C:\\J\xC3\xB6rg\\\xE6\x97\xA5\xE6\x9C\xAC\\");
  key->writeInteger(
      "Gr\xC3\xB6\xC3\x9F"
      "e",
      0x01020304);
  // Before any commit: each write is in the registry as it is made.
  const auto [textType, text] = raw(L"SourcePath");
  EXPECT_EQ(textType, static_cast<DWORD>(REG_SZ));
  const std::wstring expected = L"C:\\J\u00f6rg\\\u65e5\u672c\\";
  ASSERT_EQ(text.size(), (expected.size() + 1) * sizeof(wchar_t));
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(text.data()), expected.size() + 1),
            expected + L'\0');
  const auto [numberType, number] = raw(L"Gr\u00f6\u00dfe");
  EXPECT_EQ(numberType, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(number, (std::vector<BYTE>{4, 3, 2, 1}));
}

TEST_F(RegistryStoreTest, AKeyThatCannotBeCreatedGivesNoKey) {
  // A key name is at most 255 characters.
  const auto store = openRegistryStore(place.path() + L"\\" + std::wstring(300, L'k'));
  EXPECT_EQ(store->openKey(), nullptr);
  EXPECT_NE(store->whyNotOpened().find("The registry key HKEY_CURRENT_USER\\Software\\Kestrum\\"),
            std::string::npos)
      << store->whyNotOpened();
}

// The user's store opens (and creates, on a first run) the program's own key; what the test created
// it removes again, and it writes nothing.
TEST(UserRegistryStore, IsTheProgramsKeyUnderTheCurrentUser) {
  const bool parentWasThere = keyExists(kParent), keyWasThere = keyExists(kUserKeyPath);
  EXPECT_EQ(std::wstring(kUserKeyPath), L"Software\\Kestrum\\Halvecor");
  EXPECT_NE(openUserSettingsStore()->openKey(), nullptr);
  EXPECT_TRUE(keyExists(kUserKeyPath));
  if (!keyWasThere) RegDeleteKeyW(HKEY_CURRENT_USER, kUserKeyPath);
  if (!parentWasThere) RegDeleteKeyW(HKEY_CURRENT_USER, kParent.c_str());
}

}  // namespace
}  // namespace halvecor::test
