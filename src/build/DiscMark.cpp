#include "build/DiscMark.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "build/FileErrors.h"
#include "build/WholeFile.h"
#include "util/DirectoryLister.h"
#include "util/SystemReason.h"

namespace halvecor {

namespace {

constexpr std::string_view kMarkText =
    "A run is making this disc, or was cut short while making it. The next run from its first day "
    "makes it again.\r\n";

Path markOf(const Path& discFolder) {
  return discFolder / Path(kBeingMadeName);
}

}  // namespace

bool isBeingMade(const Path& discFolder) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(markOf(discFolder), ec));
}

void markBeingMade(const Path& discFolder) {
  writeWholeFile(markOf(discFolder), kMarkText);
}

void clearBeingMade(const Path& discFolder) {
  std::error_code ec;
  std::filesystem::remove(markOf(discFolder), ec);
  if (ec)
    throw std::runtime_error("Cannot remove file \"" + pathText(markOf(discFolder)) + "\". " +
                             systemReason(static_cast<unsigned long>(ec.value())));
}

std::vector<Path> unfinishedDiscs(const Path& target) {
  std::vector<Path> names;
  DirectoryLister lister(target);
  while (const auto entry = lister.next())
    if (entry->isDirectory && isBeingMade(target / entry->name)) names.push_back(entry->name);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace halvecor
