#pragma once

// Windows only: included by *Win32.cpp files. Elsewhere a folder reached without a symbolic link lies
// where its path says, and the walks that need it see links for what they are.

#include <windows.h>

#include <optional>

#include "util/FileIdentity.h"
#include "util/Types.h"

namespace halvecor {

// Where path really is: its absolute path with every symbolic link and junction on the way seen
// through, as the system names an open handle of it (the final path of the handle, which also sees
// through a link the system shows as a plain folder). nullopt when it cannot be opened.
std::optional<Path> realPlace(const Path& path);

// The final path of an open handle, as the system names it (see realPlace); nullopt when it cannot
// be had.
std::optional<Path> finalPathOfHandle(HANDLE handle);

// The identity of the file or folder an open handle reaches (util/FileIdentity.h).
std::optional<FileIdentity> identityOfHandle(HANDLE handle);

// Where folder, an entry listed in the folder whose identity is listedIn and whose real place is
// listedInPlace (where known), really is when that is not in the folder it was listed in: a link the
// system shows as a plain folder (a Unix link under Wine, which is a reparse point of no kind). Decided
// by the identity of the folder above its real place; where Wine's final path names another folder
// than the folder itself (it gives "L3." as "L3"), by the names of the real places. Where no final path
// can be had (Wine gives none past 260 characters), a reparse point is taken to lead elsewhere, to a
// place that cannot be told (an empty path). nullopt when it lies in the folder it was listed in, or
// cannot be opened.
std::optional<Path> placeOutside(const Path& folder, const FileIdentity& listedIn,
                                 const std::optional<Path>& listedInPlace);

// Whether the real place inner is outer or lies beneath it (both from realPlace), letter case
// ignored.
bool isWithin(const Path& inner, const Path& outer);

}  // namespace halvecor
