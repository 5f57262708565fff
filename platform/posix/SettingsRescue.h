// SPDX-License-Identifier: MIT
#pragma once

#include <ctime>
#include <string>
#include <vector>

// Settings that could not be written to their file when the program was asked to end, kept as a
// whole settings file in a folder of the user's own, with a note for the next start to tell the
// user where they are.

// Where rescued settings go: "$XDG_STATE_HOME/tessaro" (XDG_STATE_HOME defaulting to
// ~/.local/state).
std::string RescueFolder();

// Writes contents, flushed, to a new file "tessaro-YYYY-MM-DD-HHMMSS.INI" in folder (made when
// missing) named after the local time when, and notes it for TakeRescueNotes with the path of
// the settings file it was meant for. Returns the new file's path; throws SettingsStoreError
// naming the file that failed.
std::string RescueSettings(const std::string& folder, const std::string& settingsPath,
                           const std::string& contents, std::time_t when);

// A rescue that earlier runs noted and no start has told the user of yet.
struct RescueNote {
    std::string settingsPath;
    std::string rescuePath;
};

// The rescues noted in folder, in the order they were made; each is given to one caller only,
// also when two copies of the program start at once.
std::vector<RescueNote> TakeRescueNotes(const std::string& folder);
