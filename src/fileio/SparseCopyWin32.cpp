#include "fileio/SparseCopy.h"

namespace halvecor {

// The copy writes every byte: a sparse source takes its full size on the target.
bool copyKeepsHoles() {
  return false;
}

}  // namespace halvecor
