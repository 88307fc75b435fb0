/*
 * Derives a disc's primary and Joliet volume identifiers from its name: a "yyyymmdd to yyyymmdd"
 * range gets a fixed short form, and any other name is reduced to d-characters and a Joliet
 * prefix, each cut to its limit.
 */
#include "iso/ImageVolume.h"

#include <algorithm>

#include "iso/IsoNames.h"

namespace halvecor::iso {
namespace {

constexpr std::size_t kPrimaryIdLength = 32;
constexpr std::size_t kJolietIdLength = 16;

bool isDay(std::string_view text) {
  return text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first units of text that fit in limit UCS-2 units, a surrogate pair never cut in two, and
// without the characters Joliet forbids.
std::string jolietPrefix(std::string_view utf8, std::size_t limit) {
  auto wide = utf16FromUtf8(utf8);
  // A name that does not convert to UTF-16 falls back to its d-characters.
  if (!wide) return dCharacters(utf8).substr(0, limit);
  std::u16string kept;
  for (char16_t unit : *wide) kept += jolietForbids(unit) ? u'_' : unit;
  if (kept.size() > limit) {
    kept.resize(limit);
    // A cut ending on a high surrogate drops it, e.g. with limit 16 and a pair at units 15 and 16
    // the result keeps 15 units.
    if (kept.back() >= 0xD800 && kept.back() <= 0xDBFF) kept.pop_back();
  }
  return utf8FromUtf16(kept);
}

}  // namespace

ImageVolume volumeForDisc(std::string_view discName, IsoTime created) {
  const std::string_view separator = " to ";
  // Exactly 20 characters: 8 digits, " to ", 8 digits; "20120301 to 20120331" gives
  // "20120301_TO_20120331" and "120301 to 120331".
  if (discName.size() == 8 + separator.size() + 8 && isDay(discName.substr(0, 8)) &&
      discName.substr(8, separator.size()) == separator && isDay(discName.substr(12))) {
    const std::string first(discName.substr(0, 8)), last(discName.substr(12));
    return {first + "_TO_" + last, first.substr(2) + " to " + last.substr(2), created};
  }
  return {dCharacters(discName).substr(0, kPrimaryIdLength), jolietPrefix(discName, kJolietIdLength),
          created};
}

}  // namespace halvecor::iso
