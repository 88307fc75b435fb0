/*
 * Passes a settings store's keys through FilteredKey. Reads go straight through. Writes reach the
 * inner key only for names in the writable list, and commit reaches it only after at least one
 * such write.
 */
#include "cli/WriteFilterStore.h"

#include <algorithm>

namespace halvecor::tools {

namespace {

class FilteredKey : public SettingsKey {
 public:
  FilteredKey(std::unique_ptr<SettingsKey> inner, const std::vector<std::string>& writable)
      : inner_(std::move(inner)), writable_(writable) {}

  std::string readString(std::string_view name) override { return inner_->readString(name); }
  std::uint32_t readInteger(std::string_view name) override { return inner_->readInteger(name); }
  void writeString(std::string_view name, std::string_view value) override {
    if (writable(name)) inner_->writeString(name, value);
  }
  void writeInteger(std::string_view name, std::uint32_t value) override {
    if (writable(name)) inner_->writeInteger(name, value);
  }
  void commit() override {
    if (wrote_) inner_->commit();
  }

 private:
  bool writable(std::string_view name) {
    const bool yes = std::find(writable_.begin(), writable_.end(), name) != writable_.end();
    // wrote_ stays true once any allowed name is written, even when later names are refused.
    wrote_ = wrote_ || yes;
    return yes;
  }

  std::unique_ptr<SettingsKey> inner_;
  // Only a reference, so the list it names must outlive the key.
  const std::vector<std::string>& writable_;
  bool wrote_ = false;
};

}  // namespace

std::unique_ptr<SettingsKey> WriteFilterStore::openKey() {
  auto key = inner_.openKey();
  if (!key) return nullptr;
  return std::make_unique<FilteredKey>(std::move(key), writable_);
}

}  // namespace halvecor::tools
