// SPDX-License-Identifier: MIT
#include "OutcomeText.h"

#include <cstring>
#include <sys/wait.h>

// Turns a wait status into an outcome and an outcome into text for the user.
std::string EndingText(const RunOutcome& outcome, UiLanguage language) {
    const bool english = language == UiLanguage::English;
    if (outcome.ending == RunOutcome::Ending::Exited) {
        return (english ? "exit code " : "終了コード ") + std::to_string(outcome.code);
    }
    // The abbreviation comes without its prefix, "KILL" for 9, and is null for an unknown number.
    const char* name = ::sigabbrev_np(outcome.code);
    return (english ? "signal " : "シグナル ") +
           (name != nullptr ? "SIG" + std::string(name) : std::to_string(outcome.code));
}

// Whatever was not killed by a signal is taken as exited, so the status must be that of a process
// that has ended.
RunOutcome OutcomeOfWaitStatus(int status) {
    if (WIFSIGNALED(status)) {
        return {RunOutcome::Ending::Signalled, WTERMSIG(status)};
    }
    return {RunOutcome::Ending::Exited, WEXITSTATUS(status)};
}
