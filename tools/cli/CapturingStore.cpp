/*
 * Keys opened here read through the inner store's read-only opening and put each write into one
 * map shared by every key of this store, in place of storing it; commit does nothing, so the inner
 * store is left as it was. A later write of a name replaces the earlier one, and a string can
 * replace a number.
 */
#include "cli/CapturingStore.h"

namespace halvecor::tools {

namespace {

class CapturingKey : public SettingsKey {
 public:
  CapturingKey(std::unique_ptr<SettingsKey> inner, SettingsValues& written)
      : inner_(std::move(inner)), written_(written) {}

  std::string readString(std::string_view name) override { return inner_->readString(name); }
  std::uint32_t readInteger(std::string_view name) override { return inner_->readInteger(name); }
  bool holds(std::string_view name) override { return inner_->holds(name); }
  void writeString(std::string_view name, std::string_view value) override {
    written_.insert_or_assign(std::string(name), std::string(value));
  }
  void writeInteger(std::string_view name, std::uint32_t value) override {
    written_.insert_or_assign(std::string(name), value);
  }
  void commit() override {}

 private:
  std::unique_ptr<SettingsKey> inner_;
  SettingsValues& written_;
};

}  // namespace

std::unique_ptr<SettingsKey> CapturingStore::openKey() {
  auto key = inner_.openKeyToRead();
  // No key to read gives no key here either, so there is nothing to capture; why it was not opened
  // comes from the inner store.
  if (!key) return nullptr;
  return std::make_unique<CapturingKey>(std::move(key), written_);
}

}  // namespace halvecor::tools
