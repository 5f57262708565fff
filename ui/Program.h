// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// Start-up: the registry, the settings file, then the six windows and the application
// activation handlers. args are the command-line arguments after the program name.
void StartProgram(const std::string& settingsPath, const std::vector<std::string>& args);

// Asks the program to end, as a session logging out does: every event loop returns, the
// innermost first, so that open boxes and dialogs end as if dismissed and no window closes while
// code of its own still runs; RunProgram then saves.
void RequestProgramEnd();
// Whether RequestProgramEnd was called: operations still under way stop starting new work.
bool ProgramEndRequested();

// Runs the event loop until the main window closes or the program is asked to end, and returns
// the exit status. After a request to end it saves every setting in one write; when the file
// cannot take them they go to a rescue file in rescueFolder, and the program ends all the same.
int RunProgram(const std::string& rescueFolder);

// Tells the user, once, of settings that an earlier run kept in rescueFolder because their file
// could not be written when that run ended.
void TellOfRescuedSettings(const std::string& rescueFolder);

// Shut-down: destroys the main window (which saves and destroys the secondary windows and writes
// the program-wide values), then the registry and the settings file.
void FinishProgram();
