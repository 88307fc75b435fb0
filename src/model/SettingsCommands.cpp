#include <algorithm>
#include <cstdint>
#include <exception>
#include <string_view>

#include "model/MainModel.h"
#include "settings/DefaultFolders.h"
#include "settings/FirstDay.h"
#include "util/Folders.h"
#include "util/Formats.h"
#include "util/FullPath.h"

namespace halvecor {

namespace {

// Value names under the key.
constexpr std::string_view kFirstDay = "First Day";
constexpr std::string_view kSourcePath = "SourcePath";
constexpr std::string_view kTargetPath = "TargetPath";
constexpr std::string_view kGbPerDvd = "GB Per DVD";
constexpr std::string_view kDvdsToMake = "DVD's To Make";
constexpr std::string_view kMaxDaysPerImage = "Max Days Per Image";
constexpr std::string_view kLimitDays = "Limit Days";
constexpr std::string_view kMakeInfFiles = "Make inf files";
constexpr std::string_view kBreakAtEndOfMonth = "Break at End of Month";
constexpr std::string_view kDeletePrior = "Delete Prior";
constexpr std::string_view kExtension = "Extension";
constexpr std::string_view kDefaultDvdSize = "Default DVD Size";
constexpr std::string_view kDefaultBluRaySize = "Default Blu-ray Size";
constexpr std::string_view kMakeChecksumFiles = "Make Checksum Files";

constexpr std::string_view kCannotSave = "Cannot save settings";

constexpr double kDvdSize = 4.3;
constexpr double kBluRaySize = 23.2;

// A stored number as the spin boxes take it: the registry's 32 bits are a signed integer.
int signedValue(std::uint32_t stored) {
  return static_cast<std::int32_t>(stored);
}

// A stored default size that does not read as at least 0.5 gives way to the standard size.
std::string checkedDefaultSize(std::string text, double standard, const LocaleFormat& locale) {
  if (format::parseReal(text, locale).value_or(0.0) >= kMinGbPerImage) return text;
  return format::oneDecimal(standard, locale);
}

// Reads the values of one key, remembering which one it is at, so that an error that ends the reading
// can name it.
class ValueReader {
 public:
  explicit ValueReader(SettingsKey& key) : key_(key) {}
  std::string text(std::string_view name) {
    at_ = name;
    return key_.readString(name);
  }
  std::uint32_t number(std::string_view name) {
    at_ = name;
    return key_.readInteger(name);
  }
  std::string_view at() const { return at_; }

 private:
  SettingsKey& key_;
  std::string_view at_;
};

Path storedFolder(std::string_view text) {
  return fullPath(pathFromText(text));
}

void commitShowingErrors(SettingsKey* key, RunView& view) {
  if (!key) return;
  try {
    key->commit();
  } catch (const std::exception& e) {
    view.showError(e.what());
  }
}

}  // namespace

void MainModel::LoadSettings(bool createTarget) {
  const std::string fallbackFirstDay = defaultFirstDay(s_.clock.today(), s_.locale);
  Unreadable.reset();
  std::unique_ptr<SettingsKey> key;
  std::optional<ValueReader> read;
  // The first error ends the reading: what was read stays and the rest keeps its value. A first day
  // already read stays too: falling back to 30 days ago would pass over every day between the stored
  // day and that one, and those recordings would never reach a disc.
  bool firstDayRead = false;
  const auto readingEnded = [&](const std::exception* unreadable) {
    if (!firstDayRead) P.FirstDay = fallbackFirstDay;
    if (unreadable && read) Unreadable = UnreadSetting{std::string(read->at()), unreadable->what()};
  };
  try {
    key = s_.store.openKey();
    if (!key) {
      P.FirstDay = fallbackFirstDay;
    } else {
      read.emplace(*key);
      P.FirstDay = read->text(kFirstDay);
      firstDayRead = true;
      P.SourcePath = storedFolder(read->text(kSourcePath));
      P.TargetPath = storedFolder(read->text(kTargetPath));
      // The capacity before the count: its change handler may lower the count, which the stored
      // count then replaces.
      setGbPerImage(format::parseReal(read->text(kGbPerDvd), s_.locale).value_or(kDvdSize));
      setImagesToMake(signedValue(read->number(kDvdsToMake)));
      P.MaxDaysPerImage = std::clamp(signedValue(read->number(kMaxDaysPerImage)), kMinImages, kMaxImages);
      P.LimitDays = read->number(kLimitDays) != 0;
      P.MakeInfFiles = read->number(kMakeInfFiles) != 0;
      P.BreakAtEndOfMonth = read->number(kBreakAtEndOfMonth) != 0;
      setDeletePrior(read->number(kDeletePrior) != 0);
      P.FileExtension = read->text(kExtension);
      P.DefaultDvdSize = checkedDefaultSize(read->text(kDefaultDvdSize), kDvdSize, s_.locale);
      P.DefaultBluRaySize = checkedDefaultSize(read->text(kDefaultBluRaySize), kBluRaySize, s_.locale);
      if (P.FileExtension.empty()) P.FileExtension = ".au";
    }
  } catch (const SettingsMissing&) {
    readingEnded(nullptr);
  } catch (const std::exception& e) {
    readingEnded(&e);
  }
  // Newer than every key an older program wrote: missing (or unreadable) it means on, and it ends
  // no reading.
  P.MakeChecksumFiles = true;
  if (key) {
    try {
      P.MakeChecksumFiles = read->number(kMakeChecksumFiles) != 0;
    } catch (const SettingsMissing&) {
    } catch (const std::exception& e) {
      if (!Unreadable) Unreadable = UnreadSetting{std::string(kMakeChecksumFiles), e.what()};
    }
  }

  // A stored first day that reads as no date stays as it is: start-up reports it, and nothing moves
  // the run past the day it meant.
  if (P.FirstDay.empty()) P.FirstDay = fallbackFirstDay;
  if (P.SourcePath.empty()) P.SourcePath = defaultSourceFolder();
  if (P.TargetPath.empty()) P.TargetPath = defaultTargetFolder();
  if (!DirectoryExists(P.SourcePath)) P.SourcePath = defaultSourceFolder();
  if (createTarget && !ForceDirectories(P.TargetPath)) P.TargetPath = defaultTargetFolder();
  s_.view.parametersChanged();
}

void MainModel::SaveSettings(bool SaveFirstDay) {
  std::unique_ptr<SettingsKey> key;
  try {
    key = s_.store.openKey();
    if (!key) {
      // A first day that is not stored makes the next run redo the same discs: that is no success.
      if (SaveFirstDay) {
        const std::string why = s_.store.whyNotOpened();
        s_.view.showError(why.empty() ? std::string(kCannotSave) : std::string(kCannotSave) + ". " + why);
      }
      return;
    }
    if (SaveFirstDay && readFirstDay(P.FirstDay, s_.locale) > kEarliestDay)
      key->writeString(kFirstDay, P.FirstDay);
    key->writeString(kSourcePath, pathText(P.SourcePath));
    key->writeString(kTargetPath, pathText(P.TargetPath));
    key->writeString(kGbPerDvd, format::general(P.GbPerImage, s_.locale));
    key->writeInteger(kDvdsToMake, static_cast<std::uint32_t>(P.ImagesToMake));
    key->writeInteger(kMaxDaysPerImage, static_cast<std::uint32_t>(P.MaxDaysPerImage));
    key->writeInteger(kLimitDays, P.LimitDays ? 1u : 0u);
    key->writeInteger(kMakeInfFiles, P.MakeInfFiles ? 1u : 0u);
    key->writeInteger(kBreakAtEndOfMonth, P.BreakAtEndOfMonth ? 1u : 0u);
    key->writeString(kExtension, P.FileExtension);
    key->writeString(kDefaultDvdSize, P.DefaultDvdSize);
    key->writeString(kDefaultBluRaySize, P.DefaultBluRaySize);
    // A capacity typed below the minimum was written as it reads; the box then takes 4.5.
    if (P.GbPerImage < kMinGbPerImage) setGbPerImage(4.5);
    key->writeInteger(kDeletePrior, P.DeletePrior ? 1u : 0u);
    key->writeInteger(kMakeChecksumFiles, P.MakeChecksumFiles ? 1u : 0u);
  } catch (const std::exception& e) {
    s_.view.showError(e.what());
  }
  // What was written before an error is stored all the same, as the registry would have it.
  commitShowingErrors(key.get(), s_.view);
}

void MainModel::SaveDefaultSizes() {
  std::unique_ptr<SettingsKey> key;
  try {
    key = s_.store.openKey();
    if (!key) {
      s_.view.showMessage(kCannotSave);
      return;
    }
    key->writeString(kDefaultDvdSize, P.DefaultDvdSize);
    key->writeString(kDefaultBluRaySize, P.DefaultBluRaySize);
  } catch (const std::exception& e) {
    s_.view.showError(e.what());
  }
  commitShowingErrors(key.get(), s_.view);
}

}  // namespace halvecor
