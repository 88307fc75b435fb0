#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "settings/SettingsStore.h"

namespace halvecor::test {

// A settings store in memory with the registry's semantics, for tests of the rules that read and
// write settings. As the interface says, a key keeps its writes until commit(), so a rule that forgets
// to commit stores nothing here either. failOpen makes openKey fail; failWriteOf names a value whose
// write throws; failCommit makes commit() throw without storing anything. keyExists tells whether
// the key was ever created: openKey() creates it, openKeyToRead() does not.
class MemoryStore : public SettingsStore {
 public:
  using Value = std::variant<std::string, std::uint32_t>;
  std::map<std::string, Value, std::less<>> values;
  bool failOpen = false;
  std::string failWriteOf;
  bool failCommit = false;
  int opens = 0;
  int commits = 0;                 // successful commits
  std::function<void()> onCommit;  // called after each successful commit
  bool keyExists = true;

  std::unique_ptr<SettingsKey> openKey() override;
  std::unique_ptr<SettingsKey> openKeyToRead() override;

  std::optional<std::string> string(const std::string& name) const;
  std::optional<std::uint32_t> integer(const std::string& name) const;
};

}  // namespace halvecor::test
