// SPDX-License-Identifier: MIT
#pragma once

// The way to the window system's own pixels this build has: exact through the toolkit's internals
// where it knows them, the toolkit's own rounded pixels elsewhere.
#if TESSARO_NATIVE_PIXELS
#include "NativePixels.h"
namespace WindowSystemPixels = NativePixels;
#else
#include "ToolkitPixels.h"
namespace WindowSystemPixels = ToolkitPixels;
#endif
