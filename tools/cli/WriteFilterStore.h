#pragma once

#include <memory>
#include <string>
#include <vector>

#include "settings/SettingsStore.h"

namespace halvecor::tools {

// The user's store, read as it is, written only for the named values. The model saves every setting
// after each disc; through this, the command line keeps "First Day" (so the next run, from either
// front end, resumes there) and lets none of its one-run options reach the store.
class WriteFilterStore : public SettingsStore {
 public:
  WriteFilterStore(SettingsStore& inner, std::vector<std::string> writable)
      : inner_(inner), writable_(std::move(writable)) {}

  std::unique_ptr<SettingsKey> openKey() override;

 private:
  SettingsStore& inner_;
  std::vector<std::string> writable_;
};

}  // namespace halvecor::tools
