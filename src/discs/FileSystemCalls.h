#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "util/Types.h"

namespace halvecor {

// The system's error code of a failed call: errno elsewhere, GetLastError() on Windows; 0 for none.
using SystemError = unsigned long;

// An open file of the system's: a descriptor elsewhere, a HANDLE on Windows.
using NativeFile = std::intptr_t;

// A folder opened by the run itself (discs/OpenFolder.h): a descriptor elsewhere, a HANDLE on Windows;
// kNoFolder for none.
using NativeFolder = std::intptr_t;
inline constexpr NativeFolder kNoFolder = -1;

// Where an entry of the target is: its whole path, which messages (and tests) name, and the folder
// holding it when the run opened that folder itself. A call there goes relative to the open folder
// (elsewhere than Windows: the *at calls), so a link put where that folder was is never followed. A
// path alone is taken as it is.
struct At {
  At(const Path& entry) : path(entry) {}  // NOLINT: a path converts, taken as it is
  At(NativeFolder folder, const Path& entry) : path(entry), in(folder) {}
  Path path;
  NativeFolder in = kNoFolder;
};

// Whether error says the file system ran out of room (a full disk, a full quota).
bool isOutOfSpace(SystemError error);

// Whether error says something already stands at the name a file was to be created under.
bool isAlreadyThere(SystemError error);

// Whether path is a link (a symbolic link elsewhere; any reparse point on Windows, a junction
// included), whatever it leads to. False when nothing is there.
bool isLink(const Path& path);

// A hold on the file system of one folder, taken before a disc is written: flush() puts every write
// made on that file system since the hold was taken on the disk at once, and reports any of them that
// failed on its way there (Linux: syncfs).
class FileSystemSync {
 public:
  virtual ~FileSystemSync() = default;
  virtual SystemError flush() = 0;
};

// The calls through which a disc reaches the disk: making its folders and small files, renaming a
// finished file into place, and the flushes that order them. A disc's writes go through one object of
// this class, so the order of its calls is the order on the disk; the base class makes the system's
// own calls (FileSystemCallsPosix.cpp / FileSystemCallsWin32.cpp). Every call returns the system's
// error code, 0 on success, and never throws. Windows has no call relative to a folder for most of
// these: there the path is taken whole, and the folders the run opened are held so that nobody renames
// them meanwhile (discs/OpenFolder.h), each one's identity checked before anything goes into it.
class FileSystemCalls {
 public:
  FileSystemCalls() = default;
  virtual ~FileSystemCalls() = default;
  FileSystemCalls(const FileSystemCalls&) = delete;
  FileSystemCalls& operator=(const FileSystemCalls&) = delete;

  enum class Folder { Made, Existed, Link, NotAFolder };
  // Makes folder, whose parent exists. A folder already there is no error (Existed), nor is a link at
  // its name (Link, even when it leads to a folder: nothing is to be written through it), nor anything
  // else at its name (NotAFolder): the caller says what stands in the way, in the same words on every
  // system.
  virtual SystemError makeFolder(const At& folder, Folder& outcome);

  // Creates file with bytes as its whole content; flush puts the bytes on the disk before the file is
  // closed. Nothing may stand at its name: a link there is neither followed nor replaced. What a
  // failed call created is removed again.
  virtual SystemError writeNewFile(const At& file, std::string_view bytes, bool flush);

  // Creates file, empty, and opens it for writing in created, which the caller closes. Nothing may
  // stand at its name (isAlreadyThere tells): a link there is neither followed nor replaced.
  virtual SystemError createFile(const At& file, NativeFile& created);

  // Puts an open file's bytes and times on the disk.
  virtual SystemError flushFile(NativeFile file, const Path& path);

  // Renames from to to, replacing a file (or a link: never what it leads to) at to.
  virtual SystemError rename(const At& from, const At& to);

  // Renames the folder from to to, where nothing may stand (isAlreadyThere tells, or the system's
  // error for a file or a link at to): nothing there is replaced.
  virtual SystemError renameFolder(const At& from, const At& to);

  virtual SystemError removeFile(const At& file);

  // Puts the names in folder on the disk: the files made, renamed into or removed from it, and the
  // folders made in it; opened, when given, is the folder itself, opened by the run. A file system that
  // keeps its folders on the disk by itself counts as flushed.
  virtual SystemError flushFolder(const Path& folder, NativeFolder opened = kNoFolder);

  // A hold on the file system of folder (FileSystemSync), or null where the system has no such flush.
  virtual std::unique_ptr<FileSystemSync> holdFileSystem(const Path& folder);
};

}  // namespace halvecor
