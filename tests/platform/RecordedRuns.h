// SPDX-License-Identifier: MIT
#pragma once

#include "TestFiles.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// The runs of the recording program in one records folder: each as its folder, then its
// arguments; with the process numbers and names of its parent and grandparent.
struct RecordedRun {
    std::vector<std::string> folderAndArgs;
    int parent = 0;
    std::string parentName;
    int grandparent = 0;
    std::string grandparentName;
};

inline std::vector<RecordedRun> RecordedRuns(const std::filesystem::path& records) {
    std::vector<RecordedRun> runs;
    for (const auto& entry : std::filesystem::directory_iterator(records)) {
        if (entry.path().extension() != ".args") {
            continue;
        }
        RecordedRun run;
        const std::string text = ReadFile(entry.path());
        for (std::size_t start = 0; start < text.size();) {
            const auto end = text.find('\0', start);
            run.folderAndArgs.push_back(text.substr(start, end - start));
            start = end == std::string::npos ? text.size() : end + 1;
        }
        std::filesystem::path parent = entry.path();
        parent.replace_extension(".parent");
        std::istringstream ancestry(ReadFile(parent));
        ancestry >> run.parent >> run.parentName >> run.grandparent >> run.grandparentName;
        runs.push_back(std::move(run));
    }
    return runs;
}
