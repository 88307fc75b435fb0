#include <string_view>

#include "util/BuildVersion.h"
#include "util/Text.h"
#include "util/VersionInfo.h"

namespace halvecor {

namespace {

// At most max characters of UTF-8 text, never splitting one.
std::string cutCharacters(std::string_view text, std::size_t max) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == max)
      return std::string(text.substr(0, i));
  }
  return std::string(text);
}

}  // namespace

// There are no version resources here: every file carries the version this program was built as.
std::string GetVersionString(const Path&, std::string_view key) {
  if (!equalsIgnoringAsciiCase(key, "FileVersion")) return {};
  return cutCharacters(build::kFileVersion, 20);
}

}  // namespace halvecor
