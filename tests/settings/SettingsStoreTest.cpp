// What every settings store does alike (the registry's semantics), on the settings file here and, on
// Windows, on the registry as well (UserStoreWin32Test.cpp).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "StoreContract.h"
#include "settings/RegFileStore.h"
#include "support/TempDir.h"

namespace halvecor::test {
namespace {

TEST_P(SettingsStoreContract, OpeningCreatesAnEmptyKey) {
  EXPECT_FALSE(place->exists());
  auto key = place->store().openKey();
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(place->exists());
  EXPECT_EQ(key->readString("SourcePath"), "");
  EXPECT_THROW(key->readInteger("DVD's To Make"), SettingsMissing);
}

// A look changes nothing: a missing key reads as an empty one (an account that never ran the window:
// its numbers are missing, not unreadable) and is not created, a stored key reads as stored, and what
// is written through such a key is never stored.
TEST_P(SettingsStoreContract, OpeningToReadCreatesAndStoresNothing) {
  {
    auto key = place->store().openKeyToRead();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->readString("SourcePath"), "");
    EXPECT_FALSE(key->holds("SourcePath"));
    EXPECT_THROW(key->readInteger("DVD's To Make"), SettingsMissing);
  }
  EXPECT_FALSE(place->exists());
  {
    auto key = place->store().openKey();
    ASSERT_NE(key, nullptr);
    key->writeString("SourcePath", "stored");
    key->commit();
  }
  auto key = place->store().openKeyToRead();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->readString("SourcePath"), "stored");
  EXPECT_THROW(
      {
        key->writeString("SourcePath", "written");
        key->commit();
      },
      SettingsError);
  EXPECT_EQ(place->store().openKey()->readString("SourcePath"), "stored");
}

TEST_P(SettingsStoreContract, ReadsFollowTheTypeOfTheValue) {
  {
    auto key = place->store().openKey();
    ASSERT_NE(key, nullptr);
    key->writeString("Text", "5");
    key->writeInteger("Number", 5);
    key->commit();
  }
  auto key = place->store().openKey();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->readString("Text"), "5");
  EXPECT_EQ(key->readInteger("Number"), 5u);
  EXPECT_THROW(key->readInteger("Text"), SettingsError);
  EXPECT_THROW(key->readString("Number"), SettingsError);
  // A value of the other type is held but cannot be given: not a missing one, which an older key lacks.
  const auto missing = [](const std::function<void()>& read) {
    try {
      read();
    } catch (const SettingsMissing&) {
      return true;
    } catch (const SettingsError&) {
    }
    return false;
  };
  EXPECT_FALSE(missing([&] { key->readInteger("Text"); }));
  EXPECT_FALSE(missing([&] { key->readString("Number"); }));
}

TEST_P(SettingsStoreContract, TextsAndNumbersReadBackExactly) {
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"SourcePath", "C:\\Recordings\\\"quoted\" folder\\"},
      {"TargetPath", "/home/j\xC3\xB6rg/DVD Images/\xE6\x97\xA5\xE6\x9C\xAC"},
      {"Two lines", "first\r\nsecond"},
      {"Empty", ""},
      {"Long", std::string(5000, 'x')},
      {"Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x98\x8E",
       "value of a non-ASCII name"},
  };
  const std::vector<std::pair<std::string, std::uint32_t>> numbers = {
      {"Zero", 0}, {"Largest", 0xFFFFFFFFu}, {"Limit Days", 30}};
  {
    auto key = place->store().openKey();
    ASSERT_NE(key, nullptr);
    for (const auto& [name, text] : texts) key->writeString(name, text);
    for (const auto& [name, number] : numbers) key->writeInteger(name, number);
    key->commit();
  }
  auto key = place->store().openKey();
  ASSERT_NE(key, nullptr);
  for (const auto& [name, text] : texts) EXPECT_EQ(key->readString(name), text) << name;
  for (const auto& [name, number] : numbers) EXPECT_EQ(key->readInteger(name), number) << name;
  // An empty text is held; a value never written is not.
  EXPECT_TRUE(key->holds("Empty"));
  EXPECT_TRUE(key->holds("Zero"));
  EXPECT_FALSE(key->holds("Never written"));
}

TEST_P(SettingsStoreContract, AValueWrittenWithTheOtherTypeTakesThatType) {
  auto key = place->store().openKey();
  ASSERT_NE(key, nullptr);
  key->writeInteger("A", 1);
  key->commit();
  key->writeString("A", "x");
  key->commit();
  auto again = place->store().openKey();
  EXPECT_EQ(again->readString("A"), "x");
  EXPECT_THROW(again->readInteger("A"), SettingsError);
}

// Writes are merged value by value: two writers lose only the other's value of the same name.
TEST_P(SettingsStoreContract, TwoWritersLoseOnlyTheOthersSameNamedValue) {
  auto first = place->store().openKey();
  auto second = place->store().openKey();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  first->writeString("SourcePath", "/first");
  first->writeInteger("DVD's To Make", 1);
  second->writeString("TargetPath", "/second");
  second->writeInteger("DVD's To Make", 2);
  first->commit();
  second->commit();
  auto key = place->store().openKey();
  EXPECT_EQ(key->readString("SourcePath"), "/first");
  EXPECT_EQ(key->readString("TargetPath"), "/second");
  EXPECT_EQ(key->readInteger("DVD's To Make"), 2u);
}

class FilePlace final : public StorePlace {
 public:
  SettingsStore& store() override { return store_; }
  bool exists() const override { return std::filesystem::exists(dir_ / "config"); }

 private:
  TempDir dir_;
  Path file_ = dir_ / "config" / "Kestrum" / "Halvecor.reg";
  RegFileStore store_{file_};
};

INSTANTIATE_TEST_SUITE_P(File, SettingsStoreContract,
                         testing::Values(StoreKind{"SettingsFile",
                                                   [] { return std::make_unique<FilePlace>(); }}),
                         storeKindName);

}  // namespace
}  // namespace halvecor::test
