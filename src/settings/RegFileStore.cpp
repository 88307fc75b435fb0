/*
 * Implements the file-backed settings store. openKey and openKeyToRead read the whole file with
 * readCapped and turn the result into values or a fault with valuesOf; the values become the
 * snapshot of a RegFileKey. That key answers reads from its pending writes first, then from the
 * snapshot, and holds writes until commit. Commit locks, reads the file again and merges, so the
 * snapshot is the only state shared between reads and the next save.
 */
#include "settings/RegFileStore.h"

#include <string>
#include <system_error>
#include <utility>

#include "settings/RegFile.h"
#include "settings/SettingsFile.h"

namespace halvecor {

namespace {

// Appends to the full file name, so "Halvecor.reg" gives "Halvecor.reg.lock" in the same folder;
// every commit and every file creation for that file meets on this one lock.
Path lockFileOf(const Path& file) {
  Path lock = file;
  lock += ".lock";
  return lock;
}

// The values of a file read whole, or why it cannot be used: a file that is not whole (damaged,
// cut short, binary, another encoding) or too large would give some values and not others, and a
// save would then write the rest of the job over what it held. A missing file has no values.
struct FileValues {
  regfile::Values values;
  std::string fault;  // empty when the values are the file's own
};

// limit only words the TooLarge fault. Missing gives empty values and an empty fault, so a missing
// file reads as one with no values.
FileValues valuesOf(const settingsfile::ReadResult& read, std::size_t limit) {
  switch (read.status) {
    case settingsfile::ReadResult::Missing:
      return {};
    case settingsfile::ReadResult::TooLarge:
      return {{}, "it is larger than " + std::to_string(limit) + " bytes"};
    case settingsfile::ReadResult::Unreadable:
      return {{}, read.error};
    case settingsfile::ReadResult::Read:
      break;
  }
  auto parsed = regfile::parse(read.text);
  // One unreadable line rejects the whole file, values and all, rather than keeping the lines that
  // parsed.
  if (!parsed.wellFormed) return {{}, std::move(parsed.fault)};
  return {std::move(parsed.values), {}};
}

std::string cannotRead(const Path& file, const std::string& fault) {
  return "The settings file " + pathText(file) + " cannot be read: " + fault;
}

// With readOnly set, writes are still kept in pending_; only commit refuses them, and only when
// something was written.
class RegFileKey final : public SettingsKey {
 public:
  RegFileKey(Path file, std::size_t readLimit, regfile::Values snapshot, const SettingsLockWait& wait,
             bool readOnly = false)
      : file_(std::move(file)),
        readLimit_(readLimit),
        snapshot_(std::move(snapshot)),
        wait_(wait),
        readOnly_(readOnly) {}

  // A missing name reads as an empty text, but a number stored under that name is a type error.
  std::string readString(std::string_view name) override {
    const auto* value = find(name);
    if (!value) return {};
    if (const auto* text = std::get_if<std::string>(value)) return *text;
    throw SettingsError("Invalid data type for '" + std::string(name) + "'");
  }

  std::uint32_t readInteger(std::string_view name) override {
    const auto* value = find(name);
    if (!value) throw SettingsMissing("Value '" + std::string(name) + "' is missing");
    if (const auto* number = std::get_if<std::uint32_t>(value)) return *number;
    throw SettingsError("Invalid data type for '" + std::string(name) + "'");
  }

  bool holds(std::string_view name) override { return find(name) != nullptr; }

  void writeString(std::string_view name, std::string_view value) override {
    pending_.insert_or_assign(std::string(name), std::string(value));
  }

  void writeInteger(std::string_view name, std::uint32_t value) override {
    pending_.insert_or_assign(std::string(name), value);
  }

  // Without writes nothing is locked or read, so a second commit after a successful one returns at
  // once.
  void commit() override {
    if (pending_.empty()) return;
    if (readOnly_)
      throw SettingsError("Cannot save the settings to " + pathText(file_) + ": opened for reading");
    settingsfile::SettingsFileLock lock(lockFileOf(file_), wait_);
    // What another program stored since our snapshot stays, except where we wrote the same name.
    auto current = valuesOf(settingsfile::readCapped(file_, readLimit_), readLimit_);
    if (!current.fault.empty())
      throw SettingsError("Cannot save settings. " + cannotRead(file_, current.fault));
    // Example: our snapshot held A=1, another program has since stored A=1 and B=2, and we wrote
    // A=5; merged is A=5, B=2.
    auto merged = std::move(current.values);
    for (auto& [name, value] : pending_) merged.insert_or_assign(name, value);
    settingsfile::replaceAtomically(file_, regfile::serialise(merged));
    // Reached only after the file was replaced; if replaceAtomically throws, pending_ and
    // snapshot_ are kept and the commit can be tried again. Later reads now also see what the
    // other program stored.
    snapshot_ = std::move(merged);
    pending_.clear();
  }

 private:
  // Pending writes shadow the snapshot, so a key reads back its own writes before they are
  // committed.
  const regfile::Value* find(std::string_view name) const {
    if (const auto it = pending_.find(name); it != pending_.end()) return &it->second;
    if (const auto it = snapshot_.find(name); it != snapshot_.end()) return &it->second;
    return nullptr;
  }

  Path file_;
  std::size_t readLimit_;
  regfile::Values snapshot_;
  regfile::Values pending_;
  SettingsLockWait wait_;
  bool readOnly_;
};

}  // namespace

RegFileStore::RegFileStore(Path file, std::size_t readLimit, SettingsLockWait wait)
    : file_(std::move(file)), readLimit_(readLimit), wait_(std::move(wait)) {}

namespace {

// Used when file_ is empty, which openUserSettingsStore passes when it finds no configuration
// folder.
constexpr const char* kNoFile =
    "There is no place for the settings file: the user has no home folder, and XDG_CONFIG_HOME is not set";

}  // namespace

std::unique_ptr<SettingsKey> RegFileStore::openKey() {
  whyNotOpened_.clear();
  if (file_.empty()) {
    whyNotOpened_ = kNoFile;
    return nullptr;
  }
  std::error_code ec;
  // Errors are ignored here; a folder that cannot be created shows up below as a file that cannot
  // be read or created.
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);

  auto read = settingsfile::readCapped(file_, readLimit_);
  if (read.status == settingsfile::ReadResult::Missing) {
    // Created under the lock, so a second program creating it at the same moment cannot lose a
    // file that the first has meanwhile filled.
    try {
      settingsfile::SettingsFileLock lock(lockFileOf(file_), wait_);
      read = settingsfile::readCapped(file_, readLimit_);
      if (read.status == settingsfile::ReadResult::Missing) {
        // The new file holds what serialise gives for no values; read takes that text so that it
        // is parsed below like any other file.
        read = {settingsfile::ReadResult::Read, regfile::serialise({}), {}};
        settingsfile::replaceAtomically(file_, read.text);
      }
    } catch (const SettingsError& e) {
      whyNotOpened_ = e.what();
      return nullptr;
    }
  }
  if (read.status == settingsfile::ReadResult::Missing) {
    whyNotOpened_ = cannotRead(file_, read.error);
    return nullptr;
  }
  // Checks the file whether it was read at once, just created, or filled by another program before
  // the lock was taken.
  auto values = valuesOf(read, readLimit_);
  if (!values.fault.empty()) {
    whyNotOpened_ = cannotRead(file_, values.fault);
    return nullptr;
  }
  return std::make_unique<RegFileKey>(file_, readLimit_, std::move(values.values), wait_);
}

std::unique_ptr<SettingsKey> RegFileStore::openKeyToRead() {
  whyNotOpened_.clear();
  if (file_.empty()) {
    whyNotOpened_ = kNoFile;
    return nullptr;
  }
  // Creates neither folder nor file and takes no lock; a missing file gives an empty key through
  // valuesOf.
  auto values = valuesOf(settingsfile::readCapped(file_, readLimit_), readLimit_);
  if (!values.fault.empty()) {
    whyNotOpened_ = cannotRead(file_, values.fault);
    return nullptr;
  }
  return std::make_unique<RegFileKey>(file_, readLimit_, std::move(values.values), wait_, true);
}

}  // namespace halvecor
