#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>
#include <system_error>

#include "model/MainModel.h"
#include "settings/DefaultFolders.h"
#include "settings/FirstDay.h"
#include "settings/SettingNames.h"
#include "util/Folders.h"
#include "util/Formats.h"
#include "util/FullPath.h"
#include "util/SystemReason.h"

namespace halvecor {

using namespace setting;
using Kind = UnusableSetting::Kind;

namespace {

constexpr std::string_view kCannotSave = "Cannot save settings";

constexpr const char* kPickFirstDay = "Pick the first day in the calendar's drop-down.";
constexpr const char* kChooseSource = "Choose the source folder again.";
constexpr const char* kChooseTarget = "Choose the target folder again.";
constexpr const char* kSetExtension =
    "Set it to \".au\" or \".wav\" where the settings are stored, then start Halvecor again.";
constexpr const char* kStoreRemedy =
    "Nothing is saved and no disc is made while it stands: repair it, or move it away to start from the "
    "defaults, then start Halvecor again.";

// A stored number as the spin boxes take it: the registry's 32 bits are a signed integer.
int signedValue(std::uint32_t stored) {
  return static_cast<std::int32_t>(stored);
}

// A stored default size that does not read as at least 0.5 gives way to the standard size.
std::string checkedDefaultSize(std::string text, double standard, const LocaleFormat& locale) {
  if (format::parseReal(text, locale).value_or(0.0) >= kMinGbPerImage) return text;
  return format::oneDecimal(standard, locale);
}

Path storedFolder(std::string_view text) {
  return fullPath(pathFromText(text));
}

// What the operator does about a value of another type: the values that decide which recordings go
// where are set again; the rest take their defaults, which the window shows.
std::string remedyForOtherType(std::string_view name) {
  if (name == kFirstDay) return kPickFirstDay;
  if (name == kSourcePath) return kChooseSource;
  if (name == kTargetPath) return kChooseTarget;
  if (name == kExtension) return kSetExtension;
  return "The window shows its default in its place, and the next save stores what the window shows.";
}

// Reads one value at a time. A value the key holds but cannot give is noted as unusable and reads as
// not there; it ends no reading of the values after it.
class ValueReader {
 public:
  ValueReader(SettingsKey& key, std::vector<UnusableSetting>& unusable) : key_(key), unusable_(unusable) {}

  // The text, empty or not; nullopt when the key lacks the value or cannot give it.
  std::optional<std::string> text(std::string_view name) {
    try {
      if (!key_.holds(name)) return std::nullopt;
      return key_.readString(name);
    } catch (const std::exception& e) {
      note(name, e);
    }
    return std::nullopt;
  }

  std::optional<std::uint32_t> number(std::string_view name) {
    try {
      return key_.readInteger(name);
    } catch (const SettingsMissing&) {
    } catch (const std::exception& e) {
      note(name, e);
    }
    return std::nullopt;
  }

  // Whether the key holds the value but could not give it.
  bool failed(std::string_view name) const {
    return std::any_of(unusable_.begin(), unusable_.end(), [name](const UnusableSetting& u) {
      return u.kind == Kind::OtherType && u.name == name;
    });
  }

 private:
  void note(std::string_view name, const std::exception& e) {
    unusable_.push_back(
        {Kind::OtherType, std::string(name),
         "The stored setting \"" + std::string(name) + "\" cannot be read (" + e.what() + ").",
         remedyForOtherType(name)});
  }

  SettingsKey& key_;
  std::vector<UnusableSetting>& unusable_;
};

}  // namespace

// A missing target is made (create), or could be (a look), only where the folder that holds it is
// there: under a folder that is not there (a drive not plugged in, a share offline, a medium not
// mounted) it would be made where it was never meant to be, or not at all.
std::optional<std::string> MainModel::targetTrouble(const Path& target, bool create) {
  if (DirectoryExists(target)) return std::nullopt;
  const Path named = target.has_filename() ? target : target.parent_path();
  const Path holder = named.parent_path();
  if (named.relative_path().empty() || holder.empty() || holder == named)
    return std::string(
        "cannot be reached: it is not there (a drive that is not connected, a network share "
        "that is offline)");
  std::error_code ec;
  if (!DirectoryExists(holder) && !std::filesystem::exists(holder, ec))
    return "cannot be reached: the folder that holds it, \"" + pathText(holder) +
           "\", is not there either (a drive that is not connected, a network share that is offline)";
  if (!create) {
    if (canBeFolder(target)) return std::nullopt;
    return std::string("cannot be created: a file stands where it or a folder above it would go");
  }
  if (const auto error = createFolders(target)) return "cannot be created: " + systemReason(error);
  return std::nullopt;
}

namespace {

UnusableSetting targetUnusable(const Path& target, const std::string& trouble) {
  const bool unreachable = trouble.starts_with("cannot be reached");
  return {Kind::NoFolder, std::string(kTargetPath),
          "The stored target folder \"" + pathText(target) + "\" (setting \"TargetPath\") " + trouble + ".",
          unreachable ? "Connect it, or choose the target folder again." : kChooseTarget};
}

// The texts of the settings that cannot be used, each with what to do, one paragraph each.
std::string unusableText(const std::vector<UnusableSetting>& unusable, bool blockingOnly) {
  std::string text;
  for (const auto& u : unusable) {
    if (blockingOnly && !u.blocksRuns()) continue;
    if (!text.empty()) text += "\n\n";
    text += u.problem + " " + u.remedy;
  }
  return text;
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

bool UnusableSetting::blocksRuns() const {
  if (kind != Kind::OtherType) return true;
  return name == kFirstDay || name == kSourcePath || name == kTargetPath || name == kExtension;
}

void MainModel::LoadSettings(bool createTarget) {
  const std::string fallbackFirstDay = defaultFirstDay(s_.clock.today(), s_.locale);
  Unusable.clear();
  std::unique_ptr<SettingsKey> key;
  std::string why;
  try {
    key = s_.store.openKey();
    if (!key) why = s_.store.whyNotOpened();
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (!key) {
    // Nothing of it is known: the job holds the defaults for the window to show, and nothing runs on
    // them or is saved over the store.
    Unusable.push_back(
        {Kind::NoStore, {}, (why.empty() ? "The settings cannot be read" : why) + ".", kStoreRemedy});
    params.FirstDay = fallbackFirstDay;
    if (params.SourcePath.empty()) params.SourcePath = defaultSourceFolder();
    if (params.TargetPath.empty()) params.TargetPath = defaultTargetFolder();
    s_.view.parametersChanged();
    return;
  }

  ValueReader read(*key, Unusable);
  // A first day that is not there is a first run's (30 days back); one that is there but reads as no
  // date, an empty one included, is kept for the window to name: any day put in its place would pass
  // over the recordings between the two, or make the same discs again.
  if (const auto text = read.text(kFirstDay)) {
    params.FirstDay = *text;
    if (!format::parseFirstDay(*text, s_.locale))
      Unusable.push_back({Kind::NotADate, std::string(kFirstDay),
                          "The stored setting \"First Day\" holds \"" + *text + "\", which is not a date.",
                          kPickFirstDay});
  } else {
    params.FirstDay = fallbackFirstDay;
  }

  // A stored folder that is not there is kept and named, never replaced by the default: a run there
  // would archive the wrong folder, or make its discs on the wrong disk.
  if (const auto text = read.text(kSourcePath); text && !text->empty()) {
    params.SourcePath = storedFolder(*text);
    if (!DirectoryExists(params.SourcePath))
      Unusable.push_back({Kind::NoFolder, std::string(kSourcePath),
                          "The stored source folder \"" + pathText(params.SourcePath) +
                              "\" (setting \"SourcePath\") is not there: it was moved or deleted, or the "
                              "drive or network share that holds it is not connected.",
                          "Connect it, or choose the source folder again."});
  } else {
    params.SourcePath = read.failed(kSourcePath) ? Path{} : defaultSourceFolder();
  }
  if (const auto text = read.text(kTargetPath); text && !text->empty()) {
    params.TargetPath = storedFolder(*text);
    if (const auto trouble = targetTrouble(params.TargetPath, createTarget))
      Unusable.push_back(targetUnusable(params.TargetPath, *trouble));
  } else if (read.failed(kTargetPath)) {
    params.TargetPath.clear();
  } else {
    params.TargetPath = defaultTargetFolder();
    if (createTarget) ForceDirectories(params.TargetPath);
  }

  // The capacity before the count: its change handler may lower the count, which the stored count
  // then replaces. A text that is no number (an empty or missing one included) reads as 4.3.
  if (const auto gb = read.text(kGbPerDvd); gb || !read.failed(kGbPerDvd))
    setGbPerImage(format::parseReal(gb.value_or(""), s_.locale).value_or(kDvdGigabytes));
  if (const auto count = read.number(kDvdsToMake)) setImagesToMake(signedValue(*count));
  if (const auto days = read.number(kMaxDaysPerImage))
    params.MaxDaysPerImage = std::clamp(signedValue(*days), kMinImages, kMaxImages);
  if (const auto on = read.number(kLimitDays)) params.LimitDays = *on != 0;
  if (const auto on = read.number(kMakeInfFiles)) params.MakeInfFiles = *on != 0;
  if (const auto on = read.number(kBreakAtEndOfMonth)) params.BreakAtEndOfMonth = *on != 0;
  if (const auto on = read.number(kDeletePrior)) setDeletePrior(*on != 0);

  // The two file types in any letter case; an empty or missing one is ".au"; any other is named.
  if (const auto text = read.text(kExtension); text && !text->empty()) {
    if (const auto known = knownExtension(*text)) {
      params.FileExtension = *known;
    } else {
      params.FileExtension = *text;
      Unusable.push_back(
          {Kind::UnknownType, std::string(kExtension),
           "The stored setting \"Extension\" holds \"" + *text + "\", which is neither .au nor .wav.",
           kSetExtension});
    }
  } else if (!read.failed(kExtension)) {
    params.FileExtension = ".au";
  }
  // Held as the default-size buttons use them, so that a save stores what they would take.
  params.DefaultDvdSize =
      checkedDefaultSize(read.text(kDefaultDvdSize).value_or(""), kDvdGigabytes, s_.locale);
  params.DefaultBluRaySize =
      checkedDefaultSize(read.text(kDefaultBluRaySize).value_or(""), kBluRayGigabytes, s_.locale);
  // Newer than every key an older program wrote: missing it means on.
  params.MakeChecksumFiles = read.number(kMakeChecksumFiles).value_or(1) != 0;
  s_.view.parametersChanged();
}

const UnusableSetting* MainModel::blocking(std::string_view name) const {
  for (const auto& u : Unusable)
    if (u.name == name && u.blocksRuns()) return &u;
  return nullptr;
}

void MainModel::settingSet(std::string_view name) {
  std::erase_if(Unusable, [name](const UnusableSetting& u) { return u.name == name; });
}

bool MainModel::settingsHold() {
  // A folder that was not there when the settings were read may be back: a drive plugged in, a share
  // online again.
  std::erase_if(Unusable, [this](const UnusableSetting& u) {
    if (u.kind != Kind::NoFolder) return false;
    if (u.name == kSourcePath) return DirectoryExists(params.SourcePath);
    return !targetTrouble(params.TargetPath, false);
  });
  const std::string text = unusableText(Unusable, true);
  if (text.empty()) return true;
  s_.view.showError(text);
  return false;
}

void MainModel::SaveSettings(bool saveFirstDay) {
  // A store that could not be read is never written over, not even where it may read again now: what
  // the window holds of it are defaults.
  if (const auto* store = blocking({})) {
    // A first day that is not stored makes the next run redo the same discs: that is no success.
    if (saveFirstDay) s_.view.showError(std::string(kCannotSave) + ". " + store->problem);
    return;
  }
  // What cannot be used stays as the store holds it until the operator sets it.
  const auto keep = [this](std::string_view name) { return blocking(name) != nullptr; };
  std::unique_ptr<SettingsKey> key;
  try {
    key = s_.store.openKey();
    if (!key) {
      if (saveFirstDay) {
        const std::string why = s_.store.whyNotOpened();
        s_.view.showError(why.empty() ? std::string(kCannotSave) : std::string(kCannotSave) + ". " + why);
      }
      return;
    }
    if (saveFirstDay && !keep(kFirstDay) && readFirstDay(params.FirstDay, s_.locale) > kEarliestDay)
      key->writeString(kFirstDay, params.FirstDay);
    if (!keep(kSourcePath)) key->writeString(kSourcePath, pathText(params.SourcePath));
    if (!keep(kTargetPath)) key->writeString(kTargetPath, pathText(params.TargetPath));
    key->writeString(kGbPerDvd, format::general(params.GbPerImage, s_.locale));
    key->writeInteger(kDvdsToMake, static_cast<std::uint32_t>(params.ImagesToMake));
    key->writeInteger(kMaxDaysPerImage, static_cast<std::uint32_t>(params.MaxDaysPerImage));
    key->writeInteger(kLimitDays, params.LimitDays ? 1u : 0u);
    key->writeInteger(kMakeInfFiles, params.MakeInfFiles ? 1u : 0u);
    key->writeInteger(kBreakAtEndOfMonth, params.BreakAtEndOfMonth ? 1u : 0u);
    if (!keep(kExtension)) key->writeString(kExtension, params.FileExtension);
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
    key = blocking({}) ? nullptr : s_.store.openKey();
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

std::string unusableSettingsText(const std::vector<UnusableSetting>& unusable) {
  return unusableText(unusable, false);
}

}  // namespace halvecor
