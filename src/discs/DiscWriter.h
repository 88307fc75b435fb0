#pragma once

#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "discs/FileSystemCalls.h"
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
// measured faster than a flush per file, bench/run durable). Nothing here is written through a link: a
// link where a folder is to be made is an error.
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

  // A copy was made in folder (created there, or renamed into it).
  void copiedInto(const Path& folder);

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

  Path target_;
  FileSystemCalls& calls_;
  std::unique_ptr<FileSystemSync> fileSystem_;
  std::set<Path> known_;        // folders made or found real since this writer began
  std::vector<Path> changed_;   // folders whose names changed since the last flush
  bool copiesPending_ = false;  // copies not flushed by themselves since the last flush
};

}  // namespace halvecor
