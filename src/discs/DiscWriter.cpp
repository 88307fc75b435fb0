#include "discs/DiscWriter.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>

#include "discs/CopyJob.h"
#include "discs/FileErrors.h"
#include "util/FileSpace.h"
#include "util/SystemReason.h"

namespace halvecor {

namespace {

// Names are drawn again when one is taken all the same (partialCopyPath).
constexpr int kNameAttempts = 8;

[[noreturn]] void fail(std::string text, SystemError error) {
  throw FileError(std::move(text), isOutOfSpace(error));
}

// Anything but a folder stands at folder, where a folder for forFile goes.
std::string notAFolderText(const Path& forFile, const Path& folder) {
  return cannotCreateText(forFile, "\"" + pathText(folder) + "\": " +
                                       systemReason(std::make_error_code(std::errc::not_a_directory)));
}

// The target without a trailing separator, so that the folders beneath it lead up to it by parent.
Path withoutTrailingSeparator(Path target) {
  while (!target.has_filename() && target.has_relative_path()) target = target.parent_path();
  return target;
}

}  // namespace

DiscWriter::DiscWriter(const Path& target, FileSystemCalls& calls)
    : target_(withoutTrailingSeparator(target)), calls_(calls), fileSystem_(calls.holdFileSystem(target)) {}

void DiscWriter::changed(const Path& folder) {
  // The files of one folder come one after another: the folder is most often the last one named, and
  // a disc of many folders does not compare each file's with all of them.
  if (!changed_.empty() && changed_.back().native() == folder.native()) return;
  if (std::find(changed_.begin(), changed_.end(), folder) == changed_.end()) changed_.push_back(folder);
}

void DiscWriter::makeTarget(const Path& forFile) {
  if (open_.contains(target_)) return;
  // The target and the folders above it are the operator's choice, links or not; only what is
  // missing of them is made.
  std::vector<Path> missing;
  std::error_code ec;
  for (Path above = target_; !above.empty() && !std::filesystem::exists(above, ec);
       above = above.parent_path()) {
    missing.push_back(above);
    if (above == above.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    auto outcome = FileSystemCalls::Folder::Made;
    if (const SystemError error = calls_.makeFolder(*it, outcome))
      fail(cannotCreateText(forFile, systemReason(error)), error);
    if (outcome == FileSystemCalls::Folder::NotAFolder) throw FileError(notAFolderText(forFile, *it));
    if (outcome == FileSystemCalls::Folder::Made) changed(it->parent_path());
  }
  held(target_, forFile);
}

const OpenFolder& DiscWriter::held(const Path& path, const Path& forFile) {
  if (const auto found = open_.find(path); found != open_.end()) {
    checkInPlace(path, forFile);
    return found->second;
  }
  const bool isTarget = path == target_;
  if (!isTarget && (path.parent_path() == path || !path.has_relative_path()))
    throw std::logic_error("\"" + pathText(path) + "\" is not inside the target \"" + pathText(target_) +
                           "\"");
  const At at = isTarget ? At(path) : At(held(path.parent_path(), forFile).handle(), path);
  auto outcome = OpenFolder::Outcome::Opened;
  SystemError error = 0;
  OpenFolder opened = OpenFolder::open(at, isTarget, outcome, error);
  switch (outcome) {
    case OpenFolder::Outcome::Opened:
      break;
    case OpenFolder::Outcome::Link:
      throw FileError(cannotCreateText(forFile, "\"" + pathText(path) + "\": " + kIsALinkReason));
    case OpenFolder::Outcome::NotAFolder:
      throw FileError(notAFolderText(forFile, path));
    case OpenFolder::Outcome::Missing:
    case OpenFolder::Outcome::Failed:
      fail(cannotCreateText(forFile, systemReason(error)), error);
  }
  return open_.emplace(path, std::move(opened)).first->second;
}

void DiscWriter::checkInPlace(const Path& path, const Path& forFile) const {
  // From the target down: the folder named is the one that went, not one beneath it that a path
  // through it (Windows looks by path) no longer finds.
  std::vector<Path> below;
  for (Path at = path; at != target_; at = at.parent_path()) below.push_back(at);
  for (auto it = below.rbegin(); it != below.rend(); ++it) {
    const Path& at = *it;
    const OpenFolder& above = open_.at(at.parent_path());
    if (open_.at(at).isAt(At(above.handle(), at))) continue;
    throw FileError(cannotCreateText(
        forFile, "\"" + pathText(at) + "\": " + (isLink(at) ? kIsALinkReason : kMovedReason)));
  }
}

void DiscWriter::makeFolders(const Path& relative, const Path& forFile) {
  makeTarget(forFile);
  Path path = target_;
  const OpenFolder* in = &held(target_, forFile);
  for (const Path& name : relative) {
    const Path parent = path;
    path /= name;
    if (!open_.contains(path)) {
      auto outcome = FileSystemCalls::Folder::Made;
      if (const SystemError error = calls_.makeFolder(At(in->handle(), path), outcome))
        fail(cannotCreateText(forFile, systemReason(error)), error);
      if (outcome == FileSystemCalls::Folder::Link)
        throw FileError(cannotCreateText(forFile, "\"" + pathText(path) + "\": " + kIsALinkReason));
      if (outcome == FileSystemCalls::Folder::NotAFolder) throw FileError(notAFolderText(forFile, path));
      if (outcome == FileSystemCalls::Folder::Made) changed(parent);
    }
    in = &held(path, forFile);
  }
}

At DiscWriter::placeFor(const Path& file) {
  return At(held(file.parent_path(), file).handle(), file);
}

void DiscWriter::copied(const Path& file) {
  const Path in = file.parent_path();
  changed(in);
  copiesPending_ = true;
  try {
    checkInPlace(in, file);
  } catch (const FileError&) {
    // Wherever the folder went, the copy does not stay there.
    calls_.removeFile(At(open_.at(in).handle(), file));
    throw;
  }
}

void DiscWriter::placeFile(const Path& file, std::string_view bytes) {
  // The name of its own is in the target, not beside the file: a finished disc never holds, even for
  // a moment that a power cut may keep, a file it does not list.
  const NativeFolder target = held(target_, file).handle();
  const NativeFolder in = held(file.parent_path(), file).handle();
  Path partial;
  SystemError error = 0;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    partial = target_ / partialCopyPath(file).filename();
    error = calls_.writeNewFile(At(target, partial), bytes, true);
    if (!isAlreadyThere(error)) break;
  }
  if (error) fail(cannotCreateText(file, systemReason(error)), error);
  if (const SystemError renameError = calls_.rename(At(target, partial), At(in, file))) {
    calls_.removeFile(At(target, partial));
    fail(cannotCreateText(file, systemReason(renameError)), renameError);
  }
  changed(file.parent_path());
  changed(target_);
}

void DiscWriter::placeFolderWith(const Path& name, const Path& fileName, std::string_view bytes,
                                 const Path& forFile) {
  makeTarget(forFile);
  const NativeFolder target = held(target_, forFile).handle();
  const Path path = target_ / name;
  Path hidden;
  auto outcome = FileSystemCalls::Folder::Made;
  SystemError error = 0;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    hidden = partialCopyPath(path);
    error = calls_.makeFolder(At(target, hidden), outcome);
    // Anything at the name drawn belongs to another process, living or dead: another name is drawn.
    if (error || outcome == FileSystemCalls::Folder::Made) break;
  }
  if (error) fail(cannotCreateText(forFile, systemReason(error)), error);
  if (outcome != FileSystemCalls::Folder::Made)
    throw FileError(cannotCreateText(forFile, systemReason(std::make_error_code(std::errc::file_exists))));
  const Path file = hidden / fileName;
  OpenFolder made;
  const auto takeBack = [&] {
    calls_.removeFile(made.valid() ? At(made.handle(), file) : At(file));
    made.close();
    std::error_code ec;
    std::filesystem::remove(hidden, ec);  // only an empty folder goes
  };
  try {
    auto opened = OpenFolder::Outcome::Opened;
    made = OpenFolder::open(At(target, hidden), false, opened, error);
    if (opened != OpenFolder::Outcome::Opened)
      fail(cannotCreateText(forFile, "\"" + pathText(hidden) + "\": " + systemReason(error)), error);
    if (const SystemError writeError = calls_.writeNewFile(At(made.handle(), file), bytes, true))
      fail(cannotCreateText(forFile, systemReason(writeError)), writeError);
    if (const SystemError flushError = calls_.flushFolder(hidden, made.handle()))
      fail(cannotFlushText(hidden, systemReason(flushError)), flushError);
    changed(target_);
    flush();
    // Windows renames no folder held open.
    made.close();
    if (const SystemError renameError = calls_.renameFolder(At(target, hidden), At(target, path))) {
      // The same words as for a folder of the disc that cannot be made where something stands.
      if (isLink(path))
        throw FileError(cannotCreateText(forFile, "\"" + pathText(path) + "\": " + kIsALinkReason));
      if (const auto there = fileSpace(path); there && !there->isFolder)
        throw FileError(notAFolderText(forFile, path));
      fail(cannotCreateText(forFile, systemReason(renameError)), renameError);
    }
  } catch (...) {
    takeBack();
    throw;
  }
  changed(target_);
  flush();
}

void DiscWriter::removeFile(const Path& file) {
  if (const SystemError error = calls_.removeFile(At(held(file.parent_path(), file).handle(), file))) {
    // Gone already is what was wanted.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec)))
      fail("Cannot remove file \"" + pathText(file) + "\". " + systemReason(error), error);
  }
  changed(file.parent_path());
}

void DiscWriter::flush() {
  if (copiesPending_ && fileSystem_) {
    if (const SystemError error = fileSystem_->flush())
      fail(cannotFlushText(target_, systemReason(error)), error);
  } else {
    for (const Path& folder : changed_) {
      const auto open = open_.find(folder);
      const NativeFolder handle = open == open_.end() ? kNoFolder : open->second.handle();
      if (const SystemError error = calls_.flushFolder(folder, handle))
        fail(cannotFlushText(folder, systemReason(error)), error);
    }
  }
  changed_.clear();
  copiesPending_ = false;
}

}  // namespace halvecor
