#include "fileio/SparseCopy.h"

namespace halvecor {

// The mover seeks from data to data and sets the final length.
bool copyKeepsHoles() {
  return true;
}

}  // namespace halvecor
