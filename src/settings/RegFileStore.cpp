#include "settings/RegFileStore.h"

#include <system_error>
#include <utility>

#include "settings/RegFile.h"
#include "settings/SettingsFile.h"

namespace halvecor {

namespace {

Path lockFileOf(const Path& file) {
  Path lock = file;
  lock += ".lock";
  return lock;
}

// The values of a read; a file too large to read, or missing, has none.
regfile::Values valuesOf(const settingsfile::ReadResult& read) {
  if (read.status != settingsfile::ReadResult::Read) return {};
  return regfile::parse(read.text).values;
}

class RegFileKey final : public SettingsKey {
 public:
  RegFileKey(Path file, std::size_t readLimit, regfile::Values snapshot, const SettingsLockWait& wait,
             bool readOnly = false)
      : file_(std::move(file)),
        readLimit_(readLimit),
        snapshot_(std::move(snapshot)),
        wait_(wait),
        readOnly_(readOnly) {}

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

  void writeString(std::string_view name, std::string_view value) override {
    pending_.insert_or_assign(std::string(name), std::string(value));
  }

  void writeInteger(std::string_view name, std::uint32_t value) override {
    pending_.insert_or_assign(std::string(name), value);
  }

  void commit() override {
    if (pending_.empty()) return;
    if (readOnly_)
      throw SettingsError("Cannot save the settings to " + pathText(file_) + ": opened for reading");
    settingsfile::SettingsFileLock lock(lockFileOf(file_), wait_);
    // What another program stored since our snapshot stays, except where we wrote the same name.
    const auto current = settingsfile::readCapped(file_, readLimit_);
    if (current.status == settingsfile::ReadResult::Unreadable)
      throw SettingsError("Cannot read the settings file " + pathText(file_) + ": " + current.error);
    auto merged = valuesOf(current);
    for (auto& [name, value] : pending_) merged.insert_or_assign(name, value);
    settingsfile::replaceAtomically(file_, regfile::serialise(merged));
    snapshot_ = std::move(merged);
    pending_.clear();
  }

 private:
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

std::unique_ptr<SettingsKey> RegFileStore::openKey() {
  whyNotOpened_.clear();
  if (file_.empty()) return nullptr;
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);

  auto read = settingsfile::readCapped(file_, readLimit_);
  if (read.status == settingsfile::ReadResult::Missing) {
    // Created under the lock, so a second program creating it at the same moment cannot lose a
    // file that the first has meanwhile filled.
    try {
      settingsfile::SettingsFileLock lock(lockFileOf(file_), wait_);
      read = settingsfile::readCapped(file_, readLimit_);
      if (read.status == settingsfile::ReadResult::Missing) {
        settingsfile::replaceAtomically(file_, regfile::serialise({}));
        read = {settingsfile::ReadResult::Read, {}, {}};
      }
    } catch (const SettingsError& e) {
      whyNotOpened_ = e.what();
      return nullptr;
    }
  }
  if (read.status == settingsfile::ReadResult::Unreadable ||
      read.status == settingsfile::ReadResult::Missing) {
    whyNotOpened_ = "The settings file " + pathText(file_) + " cannot be read: " + read.error;
    return nullptr;
  }
  return std::make_unique<RegFileKey>(file_, readLimit_, valuesOf(read), wait_);
}

std::unique_ptr<SettingsKey> RegFileStore::openKeyToRead() {
  whyNotOpened_.clear();
  if (file_.empty()) return nullptr;
  const auto read = settingsfile::readCapped(file_, readLimit_);
  if (read.status == settingsfile::ReadResult::Unreadable) {
    whyNotOpened_ = "The settings file " + pathText(file_) + " cannot be read: " + read.error;
    return nullptr;
  }
  return std::make_unique<RegFileKey>(file_, readLimit_, valuesOf(read), wait_, true);
}

}  // namespace halvecor
