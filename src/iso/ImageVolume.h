#pragma once

#include <string>
#include <string_view>

#include "iso/IsoTime.h"

namespace halvecor::iso {

// The volume's identifiers and its creation time. The primary identifier is d-characters only
// (A-Z, 0-9, "_"), at most 32; the Joliet one is UTF-8 text of at most 16 UCS-2 units without the
// characters Joliet forbids. The layout reports identifiers outside those limits as problems.
struct ImageVolume {
  std::string primaryId;
  std::string jolietId;
  IsoTime created;
};

// The identifiers of a disc named by its range, "yyyymmdd to yyyymmdd": the primary volume holds
// "YYYYMMDD_TO_YYYYMMDD" (20 of its 32 d-characters), Joliet "yymmdd to yymmdd", its 16 characters
// (the century is what does not fit). A name of another form gives its d-characters and its first
// 16 characters, cut to the limits. Windows shows the Joliet identifier as the drive's label unless
// an autorun.inf on the disc gives a label=, which may be longer and is shown instead.
ImageVolume volumeForDisc(std::string_view discName, IsoTime created);

}  // namespace halvecor::iso
