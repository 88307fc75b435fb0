#include "util/LongPath.h"

#include <windows.h>

#include <vector>

namespace halvecor {

namespace {

constexpr std::wstring_view kLong = L"\\\\?\\";
constexpr std::wstring_view kLongUnc = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevice = L"\\\\.\\";

bool startsWith(std::wstring_view text, std::wstring_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool isLetter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// The system's absolute name of what a rootless path starts from: "." (the current folder), "\" (the
// current drive's root) or "C:" (that drive's current folder). Only that start goes through the
// system; the path's own names never do.
std::wstring systemStart(const std::wstring& start) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n =
        GetFullPathNameW(start.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (n == 0) return {};
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(n + 1);
  }
}

// The end of the n-th name after position from (n counts from 1), or text's end when it has fewer.
std::size_t endOfNames(const std::wstring& text, std::size_t from, int n) {
  std::size_t at = from;
  for (int i = 0; i < n; ++i) {
    const std::size_t next = text.find(L'\\', at);
    if (next == std::wstring::npos) return text.size();
    at = next + 1;
  }
  return at;
}

}  // namespace

std::wstring longPathW(const Path& path) {
  std::wstring text = path.native();
  if (startsWith(text, kLong) || startsWith(text, kDevice)) return text;
  for (wchar_t& c : text)
    if (c == L'/') c = L'\\';
  if (startsWith(text, kLong) || startsWith(text, kDevice)) return text;

  std::wstring root;
  std::size_t keep = 0;  // names of the root that ".." never takes away (a share's server and name)
  std::wstring rest;
  if (startsWith(text, L"\\\\")) {
    root = std::wstring(kLongUnc);
    rest = text.substr(2);
    keep = 2;
  } else if (text.size() >= 3 && isLetter(text[0]) && text[1] == L':' && text[2] == L'\\') {
    root = std::wstring(kLong) + text.substr(0, 3);
    rest = text.substr(3);
  } else {
    // Rootless: from the current folder, the current drive's root, or a drive's current folder.
    std::wstring start = L".";
    if (!text.empty() && text[0] == L'\\') {
      start = L"\\";
      rest = text.substr(1);
    } else if (text.size() >= 2 && isLetter(text[0]) && text[1] == L':') {
      start = text.substr(0, 2);
      rest = text.substr(2);
    } else {
      rest = text;
    }
    const std::wstring base = systemStart(start);
    if (base.empty() || !(startsWith(base, L"\\\\") || (base.size() >= 3 && base[1] == L':')))
      return std::wstring(kLong) + text;
    return longPathW(Path(base + L"\\" + rest));
  }

  std::vector<std::wstring> names;
  for (std::size_t at = 0; at <= rest.size();) {
    std::size_t end = rest.find(L'\\', at);
    if (end == std::wstring::npos) end = rest.size();
    std::wstring name = rest.substr(at, end - at);
    at = end + 1;
    if (name.empty() || name == L".") continue;
    if (name == L"..") {
      if (names.size() > keep) names.pop_back();
      continue;
    }
    names.push_back(std::move(name));
  }
  std::wstring out = root;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += L'\\';
    out += names[i];
  }
  // A share's root, like a drive's, is named with its separator.
  if (keep > 0 && names.size() == keep) out += L'\\';
  return out;
}

std::size_t longPathRootLength(const std::wstring& longPath) {
  if (startsWith(longPath, kLongUnc)) return endOfNames(longPath, kLongUnc.size(), 2);
  if (startsWith(longPath, kLong) || startsWith(longPath, kDevice))
    return endOfNames(longPath, kLong.size(), 1);
  return 0;
}

std::wstring plainPathW(const std::wstring& longPath) {
  if (startsWith(longPath, kLongUnc)) return L"\\\\" + longPath.substr(kLongUnc.size());
  if (startsWith(longPath, kLong) && longPath.size() >= kLong.size() + 2 &&
      isLetter(longPath[kLong.size()]) && longPath[kLong.size() + 1] == L':')
    return longPath.substr(kLong.size());
  return longPath;
}

}  // namespace halvecor
