#pragma once

#include <string>
#include <vector>

#include "util/Types.h"

namespace halvecor::test {

// Every value a save writes, in the settings file's lines, with the given folders and first day.
inline std::vector<std::string> savedSettings(const Path& source, const Path& target,
                                              const std::string& firstDay, bool deletePrior = false) {
  return {"\"First Day\"=\"" + firstDay + "\"",
          "\"SourcePath\"=\"" + pathText(source) + "\"",
          "\"TargetPath\"=\"" + pathText(target) + "\"",
          "\"GB Per DVD\"=\"4.3\"",
          "\"DVD's To Make\"=dword:00000001",
          "\"Max Days Per Image\"=dword:00000001",
          "\"Limit Days\"=dword:00000000",
          "\"Make inf files\"=dword:00000001",
          "\"Break at End of Month\"=dword:00000001",
          "\"Extension\"=\".au\"",
          "\"Default DVD Size\"=\"4.3\"",
          "\"Default Blu-ray Size\"=\"23.2\"",
          std::string("\"Delete Prior\"=dword:0000000") + (deletePrior ? "1" : "0")};
}

}  // namespace halvecor::test
