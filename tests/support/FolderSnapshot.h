#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "util/Types.h"

namespace halvecor::test {

inline std::string bytesOf(const Path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  return read.str();
}

// Every entry under folder with its bytes (a link with what it points at): what a check must leave
// as it found it.
inline std::map<std::string, std::string> snapshot(const Path& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    auto& seen = files[pathText(fs::relative(e.path(), folder))];
    if (e.is_symlink()) seen = "<link to " + pathText(fs::read_symlink(e.path())) + "> ";
    if (!e.is_regular_file())
      seen += "<folder>";
    else if (e.file_size() > (ByteCount{16} << 20))
      seen += "<" + std::to_string(e.file_size()) + " bytes>";
    else
      seen += bytesOf(e.path());
  }
  return files;
}

}  // namespace halvecor::test
