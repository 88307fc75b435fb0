#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "discs/FileCopier.h"
#include "support/TempDir.h"

namespace halvecor::test {

// Records the copier's events in order: "open <size>", "progress", "pump", "after".
class EventLog : public CopyEvents {
 public:
  std::vector<std::string> events;
  std::vector<ByteCount> progressValues;
  std::function<void()> onPump;

  void beforeOpen(ByteCount size) override { events.push_back("open " + std::to_string(size)); }
  void progress(ByteCount bytesCopied) override {
    events.push_back("progress");
    progressValues.push_back(bytesCopied);
  }
  void afterCopy() override { events.push_back("after"); }
  void pump() override {
    events.push_back("pump");
    if (onPump) onPump();
  }

  // Whether the events are: the open (when given), then progress and pumps, at least one pump, and
  // the end event last.
  bool inOrder(const std::string& open) const {
    if (events.size() < 2 || events.back() != "after") return false;
    std::size_t i = 0;
    if (!open.empty() && events[i++] != open) return false;
    bool pumped = false;
    for (; i + 1 < events.size(); ++i) {
      if (events[i] == "pump")
        pumped = true;
      else if (events[i] != "progress")
        return false;
    }
    return pumped;
  }
};

inline std::set<std::string> namesIn(const Path& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.insert(pathText(e.path().filename()));
  return names;
}

class FileCopierTest : public ::testing::Test {
 protected:
  TempDir dir;
  Path src = dir / "src";
  Path dst = dir / "dst";
  FileCopier copier;
  EventLog log;

  void SetUp() override {
    std::filesystem::create_directories(src);
    std::filesystem::create_directories(dst);
  }
};

}  // namespace halvecor::test
