// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

// Runs onRequest in the event loop when the program is asked to end by SIGTERM, SIGINT or SIGHUP
// (a session logging out, Ctrl+C in the terminal), so that it can end as its own quit does,
// with every setting saved.
void OnTerminationRequest(std::function<void()> onRequest);
