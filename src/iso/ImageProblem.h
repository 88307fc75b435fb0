#pragma once

#include <string>

#include "iso/ImageTree.h"

namespace halvecor::iso {

// Something of a disc the image cannot record, found by the layout before anything is written:
// the entry it concerns (the root for the volume's own), and a text that names it and says why.
struct ImageProblem {
  enum class Kind {
    FileTooLarge,       // 4 GiB or more: Windows reads no ISO 9660 file that large
    NotUtf8,            // a name whose bytes are not UTF-8
    NotAName,           // empty, "." or ".."
    NameTooLong,        // over 255 bytes, the longest POSIX name
    JolietNameTooLong,  // over 64 UCS-2 units
    JolietForbidden,    // a character Joliet forbids in a name
    SameName,           // the same name as another entry of its folder, in Windows' letter case
    TooManyFolders,     // the path tables number at most 65,535 folders
    ImageTooLarge,      // more sectors than a 32-bit sector number reaches
    VolumeId,           // an identifier outside its format's limits
  };
  Kind kind;
  EntryId entry = ImageTree::kRoot;
  std::string text;
};

}  // namespace halvecor::iso
