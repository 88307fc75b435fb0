#pragma once

#include <cstdio>
#include <stdexcept>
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

// settings with the number value of that name set to value, as a save writes it.
inline std::vector<std::string> withNumber(std::vector<std::string> settings, const std::string& name,
                                           unsigned value) {
  char number[16];
  std::snprintf(number, sizeof number, "%08x", value);
  const std::string key = "\"" + name + "\"=";
  for (auto& line : settings)
    if (line.rfind(key, 0) == 0) {
      line = key + "dword:" + number;
      return settings;
    }
  throw std::logic_error("no saved value is called " + name);
}

}  // namespace halvecor::test
