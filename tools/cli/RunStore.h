#pragma once

#include <memory>

#include "cli/CapturingStore.h"

namespace halvecor::tools {

// The user's store as a command-line run sees it. Reads pass. The model saves every setting after
// each disc; through this store "First Day" is written as the run saves it (when keepFirstDay), so the
// next run of either front end resumes there, and nothing else the store holds is written: no option
// of one run reaches the store, and what the window changes meanwhile stays. A value the store lacks
// (missing, empty, or of the wrong type) is written as `others` gives it, what the window would save
// without this run's options: a store the window never wrote whole would make the next start-up fall
// back to a first day 30 days ago, and resuming needs it whole. The store is read as it is
// (SettingsStore::openKeyToRead) and opened for writing, which creates it, only when a value is to be
// stored: a run that saves nothing leaves no settings behind.
class RunStore : public SettingsStore {
 public:
  RunStore(SettingsStore& inner, SettingsValues others, bool keepFirstDay)
      : inner_(inner), others_(std::move(others)), keepFirstDay_(keepFirstDay) {}

  std::unique_ptr<SettingsKey> openKey() override;
  std::string whyNotOpened() const override { return inner_.whyNotOpened(); }

 private:
  SettingsStore& inner_;
  SettingsValues others_;
  bool keepFirstDay_;
};

}  // namespace halvecor::tools
