#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "discs/FileSystemCalls.h"
#include "discs/OpenFolder.h"
#include "util/Types.h"

namespace halvecor {

// How the folders and files of the discs in one target folder reach the disk, so that a power cut at
// any moment leaves no disc that looks finished and is not: a disc's being-made mark is on the disk
// before anything else of the disc changes (flush() after placing it), and every file of the disc,
// every folder the copy made and every name it renamed into a folder is on the disk before the mark
// goes (flush() before removing it), and the mark's removal before "First Day" moves past the disc.
//
// Small files (the mark, the manifest, the labels) are written under a name of this process's own in
// the target folder itself, flushed, and renamed over whatever stands at their name, so a crash never
// leaves one half written, never leaves a file of this program's own inside a finished disc (where it
// would be a file the disc does not list), and a link at the name is replaced, never written through.
// A new disc's folder takes its name only with its mark inside (placeFolderWith). The copies are the
// copier's: it flushes each before it is closed when flushesEachCopy() says so; otherwise flush() puts
// all of them on the disk at once, with one flush of the whole file system (where the system has one:
// measured faster than a flush per file, bench/run durable).
//
// Nothing here is written through a link, nor sent out of the target by one: every folder of the
// discs is made and opened relative to the folder above it, which the writer opened itself (from the
// target down; the target and the folders above it are the operator's choice, links or not), and never
// through a link at its name: a link where a folder is to be made, or found, is an error. Before
// anything is made in a folder, and again after each copy, each folder on the way from the target is
// checked to be still the very folder the writer opened: one moved away or replaced (by a link, say)
// ends the disc with an error naming it, and a copy made meanwhile in the folder moved away is taken
// out again.
//
// Every failure throws FileError naming the file and the system's reason.
class DiscWriter {
 public:
  // target: the target folder, under which the discs' folders are made (it too when missing); its
  // file system is held from here on (FileSystemCalls::holdFileSystem).
  DiscWriter(const Path& target, FileSystemCalls& calls);
  DiscWriter(const DiscWriter&) = delete;
  DiscWriter& operator=(const DiscWriter&) = delete;

  const Path& target() const { return target_; }

  // Whether each copy is to be flushed before it is closed (FileCopier::setFlushEachCopy).
  bool flushesEachCopy() const { return fileSystem_ == nullptr; }

  // Makes target / relative, and each folder on the way there that is missing, the target's own
  // included; forFile, the file that is to go into it, is the one an error names.
  void makeFolders(const Path& relative, const Path& forFile);

  // Where a copy to file goes, its folder made before (makeFolders): the folder checked to be in place,
  // and the copy to be made relative to it.
  At placeFor(const Path& file);

  // A copy was made at file (placeFor). Its folder still in place, it is to be flushed with the rest;
  // a folder moved away or replaced meanwhile takes the copy out again and throws.
  void copied(const Path& file);

  // Writes bytes as the whole content of file (see above).
  void placeFile(const Path& file, std::string_view bytes);

  // Makes the folder target / name holding the file fileName with bytes, so that the name is never on
  // the disk without the file: the folder is made under a name of this process's own in the target,
  // the file written into it and both put on the disk, then the folder takes its name, and that is put
  // on the disk too. Nothing may stand at name. What this made is taken away again when it fails.
  // forFile, the file that is to go into the folder, is the one an error names.
  void placeFolderWith(const Path& name, const Path& fileName, std::string_view bytes, const Path& forFile);

  // Removes file; a file that is not there is no error.
  void removeFile(const Path& file);

  // Puts every change made through this writer since its last flush on the disk.
  void flush();

 private:
  void changed(const Path& folder);
  void makeTarget(const Path& forFile);
  // The folder at path (the target or a folder beneath it), opened by this writer: opened now relative
  // to the folder above it when it was not before, the folders above it checked to be in place.
  const OpenFolder& held(const Path& path, const Path& forFile);
  // Throws unless every folder from the target down to path is still the one this writer opened.
  void checkInPlace(const Path& path, const Path& forFile) const;

  Path target_;
  FileSystemCalls& calls_;
  std::unique_ptr<FileSystemSync> fileSystem_;
  std::map<Path, OpenFolder> open_;  // the target and the folders beneath it opened by this writer
  std::vector<Path> changed_;        // folders whose names changed since the last flush
  bool copiesPending_ = false;       // copies not flushed by themselves since the last flush
};

}  // namespace halvecor
