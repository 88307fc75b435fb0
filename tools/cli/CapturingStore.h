#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "settings/SettingsStore.h"

namespace halvecor::tools {

// Named values as a save writes them.
using SettingsValues = std::map<std::string, std::variant<std::string, std::uint32_t>, std::less<>>;

// Reads the user's store as it is, creating nothing, and keeps what is written instead of storing
// it: what a save would write, with the model's own forms of every value.
class CapturingStore : public SettingsStore {
 public:
  explicit CapturingStore(SettingsStore& inner) : inner_(inner) {}

  std::unique_ptr<SettingsKey> openKey() override;
  std::string whyNotOpened() const override { return inner_.whyNotOpened(); }
  const SettingsValues& written() const { return written_; }

 private:
  SettingsStore& inner_;
  SettingsValues written_;
};

}  // namespace halvecor::tools
