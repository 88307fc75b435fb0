#include "discs/DiscWriter.h"

#include <algorithm>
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

}  // namespace

DiscWriter::DiscWriter(const Path& target, FileSystemCalls& calls)
    : target_(target), calls_(calls), fileSystem_(calls.holdFileSystem(target)) {}

void DiscWriter::changed(const Path& folder) {
  // The files of one folder come one after another: the folder is most often the last one named, and
  // a disc of many folders does not compare each file's with all of them.
  if (!changed_.empty() && changed_.back().native() == folder.native()) return;
  if (std::find(changed_.begin(), changed_.end(), folder) == changed_.end()) changed_.push_back(folder);
}

void DiscWriter::makeTarget(const Path& forFile) {
  if (known_.contains(target_)) return;
  // The target and the folders above it are the operator's choice, links or not; only what is
  // missing of them is made.
  std::vector<Path> missing;
  std::error_code ec;
  for (Path folder = target_.has_filename() ? target_ : target_.parent_path();
       !folder.empty() && !std::filesystem::exists(folder, ec); folder = folder.parent_path()) {
    missing.push_back(folder);
    if (folder == folder.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    auto outcome = FileSystemCalls::Folder::Made;
    if (const SystemError error = calls_.makeFolder(*it, outcome))
      fail(cannotCreateText(forFile, systemReason(error)), error);
    if (outcome == FileSystemCalls::Folder::NotAFolder) throw FileError(notAFolderText(forFile, *it));
    if (outcome == FileSystemCalls::Folder::Made) changed(it->parent_path());
  }
  known_.insert(target_);
}

void DiscWriter::makeFolders(const Path& relative, const Path& forFile) {
  makeTarget(forFile);
  Path folder = target_;
  for (const Path& name : relative) {
    const Path parent = folder;
    folder /= name;
    if (known_.contains(folder)) continue;
    auto outcome = FileSystemCalls::Folder::Made;
    if (const SystemError error = calls_.makeFolder(folder, outcome))
      fail(cannotCreateText(forFile, systemReason(error)), error);
    if (outcome == FileSystemCalls::Folder::Link)
      throw FileError(cannotCreateText(forFile, "\"" + pathText(folder) + "\": " + kIsALinkReason));
    if (outcome == FileSystemCalls::Folder::NotAFolder) throw FileError(notAFolderText(forFile, folder));
    if (outcome == FileSystemCalls::Folder::Made) changed(parent);
    known_.insert(folder);
  }
}

void DiscWriter::copiedInto(const Path& folder) {
  changed(folder);
  copiesPending_ = true;
}

void DiscWriter::placeFile(const Path& file, std::string_view bytes) {
  // The name of its own is in the target, not beside the file: a finished disc never holds, even for
  // a moment that a power cut may keep, a file it does not list.
  Path partial;
  SystemError error = 0;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    partial = target_ / partialCopyPath(file).filename();
    error = calls_.writeNewFile(partial, bytes, true);
    if (!isAlreadyThere(error)) break;
  }
  if (error) fail(cannotCreateText(file, systemReason(error)), error);
  if (const SystemError renameError = calls_.rename(partial, file)) {
    calls_.removeFile(partial);
    fail(cannotCreateText(file, systemReason(renameError)), renameError);
  }
  changed(file.parent_path());
  changed(target_);
}

void DiscWriter::placeFolderWith(const Path& name, const Path& fileName, std::string_view bytes,
                                 const Path& forFile) {
  makeTarget(forFile);
  const Path folder = target_ / name;
  Path hidden;
  auto outcome = FileSystemCalls::Folder::Made;
  SystemError error = 0;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    hidden = partialCopyPath(folder);
    error = calls_.makeFolder(hidden, outcome);
    // Anything at the name drawn belongs to another process, living or dead: another name is drawn.
    if (error || outcome == FileSystemCalls::Folder::Made) break;
  }
  if (error) fail(cannotCreateText(forFile, systemReason(error)), error);
  if (outcome != FileSystemCalls::Folder::Made)
    throw FileError(cannotCreateText(forFile, systemReason(std::make_error_code(std::errc::file_exists))));
  const Path file = hidden / fileName;
  const auto takeBack = [&] {
    calls_.removeFile(file);
    std::error_code ec;
    std::filesystem::remove(hidden, ec);  // only an empty folder goes
  };
  try {
    if (const SystemError writeError = calls_.writeNewFile(file, bytes, true))
      fail(cannotCreateText(forFile, systemReason(writeError)), writeError);
    changed(target_);
    changed(hidden);
    flush();
    if (const SystemError renameError = calls_.renameFolder(hidden, folder)) {
      // The same words as for a folder of the disc that cannot be made where something stands.
      if (isLink(folder))
        throw FileError(cannotCreateText(forFile, "\"" + pathText(folder) + "\": " + kIsALinkReason));
      if (const auto there = fileSpace(folder); there && !there->isFolder)
        throw FileError(notAFolderText(forFile, folder));
      fail(cannotCreateText(forFile, systemReason(renameError)), renameError);
    }
  } catch (...) {
    takeBack();
    throw;
  }
  changed(target_);
  flush();
  known_.insert(folder);
}

void DiscWriter::removeFile(const Path& file) {
  if (const SystemError error = calls_.removeFile(file)) {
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
    for (const Path& folder : changed_)
      if (const SystemError error = calls_.flushFolder(folder))
        fail(cannotFlushText(folder, systemReason(error)), error);
  }
  changed_.clear();
  copiesPending_ = false;
}

}  // namespace halvecor
