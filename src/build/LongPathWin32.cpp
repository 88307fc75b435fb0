/*
 * Turns a path into the extended-length form. For example, C:\a\..\b becomes \\?\C:\b, and
 * \\host\share becomes \\?\UNC\host\share.
 */
#include "build/LongPath.h"

#include <system_error>

namespace halvecor {

std::wstring longPathW(const Path& path) {
  std::error_code ec;
  Path full = std::filesystem::absolute(path, ec);
  if (ec) full = path;
  std::wstring text = full.lexically_normal().make_preferred().native();
  if (text.rfind(L"\\\\?\\", 0) == 0) return text;
  if (text.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + text.substr(2);
  return L"\\\\?\\" + text;
}

}  // namespace halvecor
