// SPDX-License-Identifier: MIT
#pragma once

#include "RunOutcome.h"

#include <memory>
#include <string>
#include <vector>

// The receiving end of the channel through which launched programs' outcomes come back: a
// datagram socket in a folder that only the user can enter. Reports come from the runner that a
// terminal starts, and from our own threads that collect programs started without a terminal.
class OutcomeChannel {
public:
    // A channel in "$XDG_RUNTIME_DIR/tessaro" when XDG_RUNTIME_DIR names a folder of the user's
    // closed to everyone else, otherwise in a fresh private folder under $TMPDIR (or /tmp);
    // nothing when neither can be had.
    static std::unique_ptr<OutcomeChannel> Open();
    // Removes the socket, and the fresh folder it was made in.
    ~OutcomeChannel();
    OutcomeChannel(const OutcomeChannel&) = delete;
    OutcomeChannel& operator=(const OutcomeChannel&) = delete;

    // Where senders address their reports.
    const std::string& Path() const { return path_; }
    // Readable while reports wait.
    int Descriptor() const { return fd_; }
    // The reports waiting now, taken without blocking and at most a bounded number per call, so
    // that a flood cannot hold the caller. Messages from another user's process, garbled ones and
    // oversized ones are dropped.
    std::vector<OutcomeReport> Receive();

private:
    OutcomeChannel(int fd, std::string path, std::string ownFolder);

    int fd_;
    std::string path_;
    // The folder made for this channel alone (removed with it); empty in XDG_RUNTIME_DIR.
    std::string ownFolder_;
};

// Sends one report to the channel at channelPath, waiting at most a moment for room; returns
// whether it was taken. A channel whose program has ended simply refuses it.
bool SendOutcomeReport(const std::string& channelPath, const OutcomeReport& report);

// A fresh token that names one launch on the channel: 32 hexadecimal digits.
std::string NewLaunchToken();
