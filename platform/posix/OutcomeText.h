// SPDX-License-Identifier: MIT
#pragma once

#include "RunOutcome.h"
#include "UiLanguage.h"

#include <string>

// How a program ended, as the user reads it: "終了コード 12", or "シグナル SIGKILL" for a program
// killed by a signal (its number where the signal has no name); in English "exit code 12",
// "signal SIGKILL".
std::string EndingText(const RunOutcome& outcome, UiLanguage language);

// The outcome that a wait status of waitpid() describes.
RunOutcome OutcomeOfWaitStatus(int status);
