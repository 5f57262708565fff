#include "OutcomeText.h"

#include <cstring>
#include <sys/wait.h>

std::string EndingText(const RunOutcome& outcome) {
    if (outcome.ending == RunOutcome::Ending::Exited) {
        return "終了コード " + std::to_string(outcome.code);
    }
    const char* name = ::sigabbrev_np(outcome.code);
    return "シグナル " +
           (name != nullptr ? "SIG" + std::string(name) : std::to_string(outcome.code));
}

RunOutcome OutcomeOfWaitStatus(int status) {
    if (WIFSIGNALED(status)) {
        return {RunOutcome::Ending::Signalled, WTERMSIG(status)};
    }
    return {RunOutcome::Ending::Exited, WEXITSTATUS(status)};
}
