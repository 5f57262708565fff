// SPDX-License-Identifier: MIT
// A program for launch tests: records the folder it runs in and its arguments (NUL-separated) in
// a file of the folder $TESSARO_TEST_RECORDS named after its process, and in a second file the
// process numbers and names of its parent and grandparent, one a line, then ends as
// $TESSARO_TEST_ENDING says: "exit N" or "signal N".
// Built twice: as a console program, and linked to the X client library as a display program.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#ifdef RECORDING_DISPLAY_PROGRAM
#include <xcb/xcb.h>
#endif

int main(int argc, char* argv[]) {
#ifdef RECORDING_DISPLAY_PROGRAM
    // Never taken; it keeps the library among those the program needs.
    if (argc < 0) {
        xcb_disconnect(xcb_connect(nullptr, nullptr));
    }
#endif
    const char* records = std::getenv("TESSARO_TEST_RECORDS");
    if (records == nullptr) {
        return 99;
    }
    const std::string base = std::string(records) + "/" + std::to_string(::getpid());
    if (FILE* ancestry = std::fopen((base + ".parent").c_str(), "w")) {
        const int parent = static_cast<int>(::getppid());
        int grandparent = 0;
        char parentName[64] = "";
        if (FILE* stat = std::fopen(("/proc/" + std::to_string(parent) + "/stat").c_str(), "r")) {
            // "pid (name) state ppid ..."; our parents' names hold no blanks or parentheses.
            std::fscanf(stat, "%*d (%63[^)]) %*c %d", parentName, &grandparent);
            std::fclose(stat);
        }
        char grandparentName[64] = "";
        if (FILE* comm =
                std::fopen(("/proc/" + std::to_string(grandparent) + "/comm").c_str(), "r")) {
            std::fscanf(comm, "%63s", grandparentName);
            std::fclose(comm);
        }
        std::fprintf(ancestry, "%d\n%s\n%d\n%s\n", parent, parentName, grandparent,
                     grandparentName);
        std::fclose(ancestry);
    }
    FILE* out = std::fopen((base + ".part").c_str(), "w");
    if (out == nullptr) {
        return 98;
    }
    char folder[4096];
    if (::getcwd(folder, sizeof folder) != nullptr) {
        std::fwrite(folder, 1, std::strlen(folder) + 1, out);
    }
    for (int i = 1; i < argc; ++i) {
        std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, out);
    }
    std::fclose(out);
    std::rename((base + ".part").c_str(), (base + ".args").c_str());

    const char* ending = std::getenv("TESSARO_TEST_ENDING");
    int number = 0;
    if (ending != nullptr && std::sscanf(ending, "signal %d", &number) == 1) {
        std::signal(number, SIG_DFL);
        ::raise(number);
    }
    if (ending != nullptr && std::sscanf(ending, "exit %d", &number) == 1) {
        return number;
    }
    return 0;
}
