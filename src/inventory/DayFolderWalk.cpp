#include "inventory/DayFolderWalk.h"

#include <string>

#include "run/WaitCursor.h"
#include "util/SystemReason.h"

namespace halvecor {

namespace {

// Only ASCII letters are lowered: the endings compared are ASCII, and the bytes of other UTF-8
// characters must stay as they are.
std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The last n characters of name, or the whole name when it is shorter.
std::string_view tail(std::string_view name, std::size_t n) {
  return name.size() > n ? name.substr(name.size() - n) : name;
}

}  // namespace

ListingError::ListingError(const Path& folder, unsigned long systemError)
    : std::runtime_error("Cannot list folder \"" + pathText(folder) + "\". " + systemReason(systemError)) {}

bool qualifiesForImage(std::string_view fileName, std::string_view fileExtension) {
  const std::string name = lowered(fileName);
  const std::string extension = lowered(fileExtension);
  if (tail(name, 3) == extension || tail(name, 4) == extension) return true;
  const std::string_view last4 = tail(name, 4);
  if (last4 == ".xml") return true;
  return last4 == ".dat" && name.find("notes") != std::string::npos;
}

WalkResult WalkDayFolder(const Path& dayFolder, std::string_view fileExtension, RunView& view,
                         const RunState& run, const std::function<void(const DirEntry&)>& onFile) {
  const WaitCursor wait(view);
  DirectoryLister lister(dayFolder);
  while (const auto entry = lister.next()) {
    if (entry->system) continue;  // never listed
    view.pump();
    if (run.Cancelled) return WalkResult::Cancelled;
    // A sub-folder is never a file of the day, whatever its name: counting one would plan bytes
    // that are not there, and copying one fails.
    if (entry->isDirectory) continue;
    if (qualifiesForImage(pathText(entry->name), fileExtension)) onFile(*entry);
  }
  if (lister.error() != 0) throw ListingError(dayFolder, lister.error());
  return WalkResult::Completed;
}

}  // namespace halvecor
