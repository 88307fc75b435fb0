/*
 * Wraps a settings store so that a command-line run's saves pass through RunKey. Reads go to the
 * store as it is. Writes are only collected, and commit alone opens the store for writing to store
 * them. First Day is kept as written when keepFirstDay is set and dropped otherwise. Any other
 * name is kept only when others has a value for it and the store lacks a usable one, and then
 * others' value is stored, not the one the model wrote.
 */
#include "cli/RunStore.h"

#include <exception>
#include <utility>
#include <vector>

#include "settings/SettingNames.h"

namespace halvecor::tools {

namespace {

class RunKey : public SettingsKey {
 public:
  RunKey(SettingsStore& store, std::unique_ptr<SettingsKey> reader, const SettingsValues& others,
         bool keepFirstDay)
      : store_(store), reader_(std::move(reader)), others_(others), keepFirstDay_(keepFirstDay) {}

  std::string readString(std::string_view name) override { return reader_->readString(name); }
  std::uint32_t readInteger(std::string_view name) override { return reader_->readInteger(name); }
  bool holds(std::string_view name) override { return reader_->holds(name); }
  void writeString(std::string_view name, std::string_view value) override {
    // Without keepFirstDay the run's first day is dropped, so the store keeps whatever it held.
    if (name == setting::kFirstDay) {
      if (keepFirstDay_) kept_.emplace_back(std::string(name), std::string(value));
      return;
    }
    writeOther(name);
  }
  // The value written is ignored; writeOther keeps the value from others instead.
  void writeInteger(std::string_view name, std::uint32_t) override { writeOther(name); }

  // The store is opened for writing (and so created) only when there is something to store.
  void commit() override {
    // With nothing kept the store is never opened for writing, so a run that saves nothing creates
    // no settings.
    if (kept_.empty()) return;
    const auto key = store_.openKey();
    if (!key) {
      const std::string why = store_.whyNotOpened();
      throw SettingsError(why.empty() ? "Cannot save settings" : "Cannot save settings. " + why);
    }
    for (const auto& [name, value] : kept_) {
      if (const auto* text = std::get_if<std::string>(&value))
        key->writeString(name, *text);
      else
        key->writeInteger(name, std::get<std::uint32_t>(value));
    }
    key->commit();
    // Cleared after writing, so a later commit stores only what was kept since.
    kept_.clear();
  }

 private:
  void writeOther(std::string_view name) {
    const auto it = others_.find(name);
    if (it == others_.end()) return;
    // A value the store already holds stays untouched; only a missing or empty one is filled in.
    if (holds(name, std::holds_alternative<std::string>(it->second))) return;
    kept_.emplace_back(it->first, it->second);
  }

  // Whether the store holds a usable value of that name: a number, or a text that is not empty.
  bool holds(std::string_view name, bool isText) {
    try {
      if (isText) return !reader_->readString(name).empty();
      reader_->readInteger(name);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  SettingsStore& store_;
  std::unique_ptr<SettingsKey> reader_;
  const SettingsValues& others_;
  bool keepFirstDay_;
  std::vector<std::pair<std::string, SettingsValues::mapped_type>> kept_;
};

}  // namespace

std::unique_ptr<SettingsKey> RunStore::openKey() {
  auto reader = inner_.openKeyToRead();
  // A store that cannot be read gives no key.
  if (!reader) return nullptr;
  return std::make_unique<RunKey>(inner_, std::move(reader), others_, keepFirstDay_);
}

}  // namespace halvecor::tools
