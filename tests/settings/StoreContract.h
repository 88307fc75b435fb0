#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include "settings/SettingsStore.h"

namespace halvecor::test {

// A fresh place for one kind of store (a file in a temporary folder, a registry key of the test's
// own), removed at the end.
class StorePlace {
 public:
  virtual ~StorePlace() = default;
  virtual SettingsStore& store() = 0;
  // Whether the key, or the file that holds it or a folder on the way to it, is there.
  virtual bool exists() const = 0;
};

struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<StorePlace>()> make;
};

inline void PrintTo(const StoreKind& kind, std::ostream* os) {
  *os << kind.name;
}

inline std::string storeKindName(const testing::TestParamInfo<StoreKind>& info) {
  return info.param.name;
}

// The behaviour every settings store shares, whatever keeps the values: each platform instantiates
// it with its stores.
class SettingsStoreContract : public testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override { place = GetParam().make(); }
  std::unique_ptr<StorePlace> place;
};

}  // namespace halvecor::test
