/*
 * Matches an identity against every folder of chain, then of others.
 */
#include "util/FileIdentity.h"

namespace halvecor {

bool FoldersAbove::holds(const FileIdentity& identity) const {
  for (const auto* list : {&chain, &others})
    for (const auto& folder : *list)
      if (folder.identity == identity) return true;
  return false;
}

}  // namespace halvecor
