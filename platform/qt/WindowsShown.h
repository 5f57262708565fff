// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

// Calls action once, from the event loop, as soon as every visible top-level window is exposed
// (mapped by the window system): the moment the user sees all of the program's windows.
void CallWhenWindowsShown(std::function<void()> action);
