#pragma once

namespace halvecor {

// Whether the file copier keeps the holes of a sparse source, so that the copy takes only the
// source's allocated bytes on the target (where the target's file system has holes at all).
bool copyKeepsHoles();

}  // namespace halvecor
