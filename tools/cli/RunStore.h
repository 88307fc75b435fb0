#pragma once

#include <memory>

#include "cli/CapturingStore.h"

namespace halvecor::tools {

// The user's store as a command-line run sees it. Reads pass. The model saves every setting after
// each disc; through this store "First Day" is written as the run saves it (when keepFirstDay), so the
// next run of either front end resumes there, and every other value is written as `others` gives it:
// what the window would save without this run's options. So no option of one run reaches the store,
// and a store the window never wrote whole is completed as the window would complete it. A value not
// in `others` is not written.
class RunStore : public SettingsStore {
 public:
  RunStore(SettingsStore& inner, SettingsValues others, bool keepFirstDay)
      : inner_(inner), others_(std::move(others)), keepFirstDay_(keepFirstDay) {}

  std::unique_ptr<SettingsKey> openKey() override;

 private:
  SettingsStore& inner_;
  SettingsValues others_;
  bool keepFirstDay_;
};

}  // namespace halvecor::tools
