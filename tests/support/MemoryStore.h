#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "settings/SettingsStore.h"

namespace halvecor::test {

// A settings store in memory with the registry's semantics, for tests of the rules that read and
// write settings. failOpen makes openKey fail; failWriteOf names a value whose write throws.
class MemoryStore : public SettingsStore {
 public:
  using Value = std::variant<std::string, std::uint32_t>;
  std::map<std::string, Value, std::less<>> values;
  bool failOpen = false;
  std::string failWriteOf;
  int opens = 0;

  std::unique_ptr<SettingsKey> openKey() override;

  std::optional<std::string> string(const std::string& name) const;
  std::optional<std::uint32_t> integer(const std::string& name) const;
};

}  // namespace halvecor::test
