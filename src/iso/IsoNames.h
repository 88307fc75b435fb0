#pragma once

#include <optional>
#include <string>
#include <string_view>

// The three ways the image names an entry: the primary tree's d-characters, Joliet's UCS-2 (UTF-16
// big-endian in the image) and Rock Ridge's bytes as POSIX has them.
namespace halvecor::iso {

// UTF-16 of well-formed UTF-8 (no overlong forms, no encoded surrogates, nothing past U+10FFFF);
// nothing otherwise. Characters beyond the basic plane become surrogate pairs.
std::optional<std::u16string> utf16FromUtf8(std::string_view utf8);
// UTF-8 of UTF-16; an unpaired surrogate becomes U+FFFD and sets *lossy when given.
std::string utf8FromUtf16(std::u16string_view utf16, bool* lossy = nullptr);

// One d-character (A-Z, 0-9, "_") per character of the UTF-8 text: letters in upper case, anything
// else "_". Bytes that are not UTF-8 count as one character each.
std::string dCharacters(std::string_view utf8);

// A character Joliet forbids in a name: the controls below U+0020 and * / : ; ? backslash.
bool jolietForbids(char16_t unit);

}  // namespace halvecor::iso
