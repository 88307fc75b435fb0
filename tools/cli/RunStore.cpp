#include "cli/RunStore.h"

#include <exception>

namespace halvecor::tools {

namespace {

constexpr std::string_view kFirstDay = "First Day";

class RunKey : public SettingsKey {
 public:
  RunKey(std::unique_ptr<SettingsKey> inner, const SettingsValues& others, bool keepFirstDay)
      : inner_(std::move(inner)), others_(others), keepFirstDay_(keepFirstDay) {}

  std::string readString(std::string_view name) override { return inner_->readString(name); }
  std::uint32_t readInteger(std::string_view name) override { return inner_->readInteger(name); }
  void writeString(std::string_view name, std::string_view value) override {
    if (name == kFirstDay) {
      if (keepFirstDay_) {
        inner_->writeString(name, value);
        wrote_ = true;
      }
      return;
    }
    writeOther(name);
  }
  void writeInteger(std::string_view name, std::uint32_t) override { writeOther(name); }
  void commit() override {
    if (wrote_) inner_->commit();
  }

 private:
  void writeOther(std::string_view name) {
    const auto it = others_.find(name);
    if (it == others_.end()) return;
    const auto* text = std::get_if<std::string>(&it->second);
    if (holds(name, text != nullptr)) return;
    if (text)
      inner_->writeString(name, *text);
    else
      inner_->writeInteger(name, std::get<std::uint32_t>(it->second));
    wrote_ = true;
  }

  // Whether the store holds a usable value of that name: a number, or a text that is not empty.
  bool holds(std::string_view name, bool isText) {
    try {
      if (isText) return !inner_->readString(name).empty();
      inner_->readInteger(name);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  std::unique_ptr<SettingsKey> inner_;
  const SettingsValues& others_;
  bool keepFirstDay_;
  bool wrote_ = false;
};

}  // namespace

std::unique_ptr<SettingsKey> RunStore::openKey() {
  auto key = inner_.openKey();
  if (!key) return nullptr;
  return std::make_unique<RunKey>(std::move(key), others_, keepFirstDay_);
}

}  // namespace halvecor::tools
