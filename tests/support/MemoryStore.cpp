/*
 * Keeps settings in memory: values live in the store, and each key it opens holds its own pending
 * writes until commit copies them into the store's values. A key reads through its own pending
 * writes first and then the committed values, so one key sees its unsaved writes while other keys
 * do not. The store's public flags let a test make opening, a named write or a commit fail, and
 * its counters and callback report opens and commits. string and integer inspect committed values
 * only.
 */
#include "support/MemoryStore.h"

namespace halvecor::test {

namespace {

class MemoryKey : public SettingsKey {
 public:
  MemoryKey(MemoryStore& store, bool readOnly) : store_(store), readOnly_(readOnly) {}

  // A missing name reads as an empty text, whereas readInteger throws SettingsMissing. A value of
  // the other type throws SettingsError in both.
  std::string readString(std::string_view name) override {
    const auto* value = find(name);
    if (!value) return {};
    if (const auto* s = std::get_if<std::string>(value)) return *s;
    throw SettingsError("Invalid data type for '" + std::string(name) + "'");
  }
  std::uint32_t readInteger(std::string_view name) override {
    const auto* value = find(name);
    if (!value) throw SettingsMissing("Value '" + std::string(name) + "' is missing");
    if (const auto* n = std::get_if<std::uint32_t>(value)) return *n;
    throw SettingsError("Invalid data type for '" + std::string(name) + "'");
  }
  // Pending writes count too, so holds is true right after a write, before any commit.
  bool holds(std::string_view name) override { return find(name) != nullptr; }
  void writeString(std::string_view name, std::string_view value) override {
    check(name);
    // A second write of the same name replaces the pending value, even when it has the other type.
    pending_[std::string(name)] = std::string(value);
  }
  void writeInteger(std::string_view name, std::uint32_t value) override {
    check(name);
    pending_[std::string(name)] = value;
  }
  void commit() override {
    // An opened-for-reading key with no pending writes commits without error, still counting a
    // commit and calling onCommit.
    if (readOnly_ && !pending_.empty()) throw SettingsError("Cannot save the settings: opened for reading");
    if (store_.failCommit) throw SettingsError("Cannot save the settings: commit refused");
    // pending_ is cleared only after both checks pass, so a refused commit keeps the writes for
    // another try and stores nothing.
    for (auto& [name, value] : pending_) store_.values.insert_or_assign(name, value);
    pending_.clear();
    ++store_.commits;
    if (store_.onCommit) store_.onCommit();
  }

 private:
  // pending_ is searched first so this key's own uncommitted write hides the stored value.
  const MemoryStore::Value* find(std::string_view name) const {
    if (const auto it = pending_.find(name); it != pending_.end()) return &it->second;
    if (const auto it = store_.values.find(name); it != store_.values.end()) return &it->second;
    return nullptr;
  }
  void check(std::string_view name) {
    // The emptiness test keeps an empty failWriteOf from matching a write whose name is empty.
    if (!store_.failWriteOf.empty() && name == store_.failWriteOf)
      throw SettingsError("Failed to set data for '" + std::string(name) + "'");
  }
  MemoryStore& store_;
  bool readOnly_;
  // std::less<> lets find take a string_view without building a std::string.
  std::map<std::string, MemoryStore::Value, std::less<>> pending_;
};

}  // namespace

std::unique_ptr<SettingsKey> MemoryStore::openKey() {
  ++opens;
  // A failed open still counts in opens and leaves keyExists as it was.
  if (failOpen) return nullptr;
  keyExists = true;
  return std::make_unique<MemoryKey>(*this, false);
}

std::unique_ptr<SettingsKey> MemoryStore::openKeyToRead() {
  // Unlike openKey, this neither counts an open nor sets keyExists.
  if (failOpen) return nullptr;
  return std::make_unique<MemoryKey>(*this, true);
}

std::optional<std::string> MemoryStore::string(const std::string& name) const {
  const auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  // A value of the other type gives nullopt, the same as a missing one.
  if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::nullopt;
}

std::optional<std::uint32_t> MemoryStore::integer(const std::string& name) const {
  const auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  if (const auto* n = std::get_if<std::uint32_t>(&it->second)) return *n;
  return std::nullopt;
}

}  // namespace halvecor::test
