#include <algorithm>
#include <cstdint>
#include <exception>
#include <string_view>

#include "model/MainModel.h"
#include "settings/DefaultFolders.h"
#include "settings/FirstDay.h"
#include "settings/SettingNames.h"
#include "util/Folders.h"
#include "util/Formats.h"
#include "util/FullPath.h"

namespace halvecor {

using namespace setting;

namespace {

constexpr std::string_view kCannotSave = "Cannot save settings";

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
    if (!firstDayRead) params.FirstDay = fallbackFirstDay;
    if (unreadable && read) Unreadable = UnreadSetting{std::string(read->at()), unreadable->what()};
  };
  try {
    key = s_.store.openKey();
    if (!key) {
      params.FirstDay = fallbackFirstDay;
    } else {
      read.emplace(*key);
      params.FirstDay = read->text(kFirstDay);
      firstDayRead = true;
      params.SourcePath = storedFolder(read->text(kSourcePath));
      params.TargetPath = storedFolder(read->text(kTargetPath));
      // The capacity before the count: its change handler may lower the count, which the stored
      // count then replaces.
      setGbPerImage(format::parseReal(read->text(kGbPerDvd), s_.locale).value_or(kDvdGigabytes));
      setImagesToMake(signedValue(read->number(kDvdsToMake)));
      params.MaxDaysPerImage =
          std::clamp(signedValue(read->number(kMaxDaysPerImage)), kMinImages, kMaxImages);
      params.LimitDays = read->number(kLimitDays) != 0;
      params.MakeInfFiles = read->number(kMakeInfFiles) != 0;
      params.BreakAtEndOfMonth = read->number(kBreakAtEndOfMonth) != 0;
      setDeletePrior(read->number(kDeletePrior) != 0);
      params.FileExtension = read->text(kExtension);
      params.DefaultDvdSize = checkedDefaultSize(read->text(kDefaultDvdSize), kDvdGigabytes, s_.locale);
      params.DefaultBluRaySize =
          checkedDefaultSize(read->text(kDefaultBluRaySize), kBluRayGigabytes, s_.locale);
      if (params.FileExtension.empty()) params.FileExtension = ".au";
    }
  } catch (const SettingsMissing&) {
    readingEnded(nullptr);
  } catch (const std::exception& e) {
    readingEnded(&e);
  }
  // Newer than every key an older program wrote: missing (or unreadable) it means on, and it ends
  // no reading.
  params.MakeChecksumFiles = true;
  if (key) {
    try {
      params.MakeChecksumFiles = read->number(kMakeChecksumFiles) != 0;
    } catch (const SettingsMissing&) {
    } catch (const std::exception& e) {
      if (!Unreadable) Unreadable = UnreadSetting{std::string(kMakeChecksumFiles), e.what()};
    }
  }

  // A stored first day that reads as no date stays as it is: start-up reports it, and nothing moves
  // the run past the day it meant.
  if (params.FirstDay.empty()) params.FirstDay = fallbackFirstDay;
  if (params.SourcePath.empty()) params.SourcePath = defaultSourceFolder();
  if (params.TargetPath.empty()) params.TargetPath = defaultTargetFolder();
  if (!DirectoryExists(params.SourcePath)) params.SourcePath = defaultSourceFolder();
  if (createTarget && !ForceDirectories(params.TargetPath)) params.TargetPath = defaultTargetFolder();
  s_.view.parametersChanged();
}

void MainModel::SaveSettings(bool saveFirstDay) {
  std::unique_ptr<SettingsKey> key;
  try {
    key = s_.store.openKey();
    if (!key) {
      // A first day that is not stored makes the next run redo the same discs: that is no success.
      if (saveFirstDay) {
        const std::string why = s_.store.whyNotOpened();
        s_.view.showError(why.empty() ? std::string(kCannotSave) : std::string(kCannotSave) + ". " + why);
      }
      return;
    }
    if (saveFirstDay && readFirstDay(params.FirstDay, s_.locale) > kEarliestDay)
      key->writeString(kFirstDay, params.FirstDay);
    key->writeString(kSourcePath, pathText(params.SourcePath));
    key->writeString(kTargetPath, pathText(params.TargetPath));
    key->writeString(kGbPerDvd, format::general(params.GbPerImage, s_.locale));
    key->writeInteger(kDvdsToMake, static_cast<std::uint32_t>(params.ImagesToMake));
    key->writeInteger(kMaxDaysPerImage, static_cast<std::uint32_t>(params.MaxDaysPerImage));
    key->writeInteger(kLimitDays, params.LimitDays ? 1u : 0u);
    key->writeInteger(kMakeInfFiles, params.MakeInfFiles ? 1u : 0u);
    key->writeInteger(kBreakAtEndOfMonth, params.BreakAtEndOfMonth ? 1u : 0u);
    key->writeString(kExtension, params.FileExtension);
    key->writeString(kDefaultDvdSize, params.DefaultDvdSize);
    key->writeString(kDefaultBluRaySize, params.DefaultBluRaySize);
    // A capacity typed below the minimum was written as it reads; the box then takes 4.5.
    if (params.GbPerImage < kMinGbPerImage) setGbPerImage(4.5);
    key->writeInteger(kDeletePrior, params.DeletePrior ? 1u : 0u);
    key->writeInteger(kMakeChecksumFiles, params.MakeChecksumFiles ? 1u : 0u);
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
    key->writeString(kDefaultDvdSize, params.DefaultDvdSize);
    key->writeString(kDefaultBluRaySize, params.DefaultBluRaySize);
  } catch (const std::exception& e) {
    s_.view.showError(e.what());
  }
  commitShowingErrors(key.get(), s_.view);
}

}  // namespace halvecor
