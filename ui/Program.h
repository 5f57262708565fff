#pragma once

#include <string>
#include <vector>

// Start-up: the registry, the settings file, then the six windows and the application
// activation handlers. args are the command-line arguments after the program name.
void StartProgram(const std::string& settingsPath, const std::vector<std::string>& args);

// Shut-down: destroys the main window (which saves and destroys the secondary windows and writes
// the program-wide values), then the registry and the settings file.
void FinishProgram();
