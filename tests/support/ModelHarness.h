#pragma once

#include <algorithm>
#include <vector>

#include "model/MainModel.h"
#include "support/ArchiveBuilder.h"
#include "support/MemoryStore.h"
#include "support/RecorderView.h"
#include "support/RecordingFiles.h"
#include "support/TempDir.h"

namespace halvecor::test {

// A MainModel on a fresh temporary folder with an in-memory store, a fixed "today", a recording
// view, drive figures set by the test and the system's file-system calls, noted as they are made. source and
// target are folders under the temporary folder; params.SourcePath and params.TargetPath point at them.
struct ModelHarness {
  TempDir dir;
  Path source = dir / "archive";
  Path target = dir / "discs";
  MemoryStore store;
  FixedClock clock{makeDay(2012, 4, 20)};
  LocaleFormat locale = LocaleFormat::fallback();
  RecorderView view;
  DiskFigures disk{ByteCount{1} << 40, ByteCount{1} << 40};  // 1 TiB free unless a test says otherwise
  bool recorderRunning = false;
  // Folders the model takes for hidden (the attribute a system here may not have), and whether the
  // target folds letter case.
  std::vector<Path> hiddenFolders;
  bool foldsCase = false;
  int belowNormalCalls = 0;
  bool belowNormal = false;
  ArchiveBuilder archive{source};
  RecordingFiles files;
  MainModel model{Services{store, clock, locale, view, [this](std::string_view) { return recorderRunning; },
                           [this](bool below) {
                             ++belowNormalCalls;
                             belowNormal = below;
                           },
                           [this](const Path&) { return disk; },
                           [this](const Path& folder, unsigned long* error) {
                             if (std::find(hiddenFolders.begin(), hiddenFolders.end(), folder) ==
                                 hiddenFolders.end())
                               return isVisibleFolder(folder, error);
                             if (error) *error = 0;
                             return false;
                           },
                           [this](const Path&) { return foldsCase; }, &files}};

  ModelHarness() : ModelHarness(LocaleFormat::fallback()) {}
  explicit ModelHarness(LocaleFormat l) : locale(std::move(l)) {
    model.params.SourcePath = source;
    model.params.TargetPath = target;
  }
};

}  // namespace halvecor::test
