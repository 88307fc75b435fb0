#pragma once

// The long path form lives with the other path helpers of util; the build layer's writers include it
// from here.
#include "util/LongPath.h"
