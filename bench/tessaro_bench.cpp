// SPDX-License-Identifier: MIT
// Runs each benchmark of Tessaro against its floor side by side (A B A B ...) and prints a
// markdown table of medians and ratios. The programs it runs are built beside it; their paths
// are compiled in. Usage: tessaro_bench [PAIRS]
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// One run of a program: its wall time, processor time, peak resident memory and the figures it
// measured itself, reported as "<name> <value>" lines.
struct Run {
    double ms = 0;
    double cpuMs = 0; // user and system
    double peakMb = 0;
    std::map<std::string, std::vector<double>> reported;
};

Run Spawn(const std::vector<std::string>& command, const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const auto& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (const auto& entry : env) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (error != 0) {
        ::close(out[0]);
        throw std::runtime_error("cannot start " + command[0]);
    }
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno != EINTR) {
            break;
        }
        output.append(buffer, static_cast<size_t>(std::max<ssize_t>(n, 0)));
    }
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    Run run;
    run.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const auto toMs = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    run.cpuMs = toMs(usage.ru_utime) + toMs(usage.ru_stime);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(command[0] + " failed with status " + std::to_string(status));
    }
    std::istringstream lines(output);
    std::string name;
    double value = 0;
    while (lines >> name >> value) {
        run.reported[name].push_back(value);
    }
    return run;
}

// The times a program reported under a name; it failed when it reported none.
const std::vector<double>& Reported(const Run& run, const std::string& name) {
    const auto found = run.reported.find(name);
    if (found == run.reported.end()) {
        throw std::runtime_error("no \"" + name + "\" time reported");
    }
    return found->second;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

struct Row {
    std::string figure;
    std::string tessaro;
    std::string floor;
    std::string ratio;
    std::string target;
};

void Print(const std::vector<Row>& rows, bool header) {
    if (header) {
        std::printf("| Figure | Tessaro | Floor | Ratio | Target |\n|---|---|---|---|---|\n");
    }
    for (const auto& row : rows) {
        std::printf("| %s | %s | %s | %s | %s |\n", row.figure.c_str(), row.tessaro.c_str(),
                    row.floor.c_str(), row.ratio.c_str(), row.target.c_str());
    }
    std::fflush(stdout);
}

// A ratio against its target, e.g. "1.08 (met)".
std::string Verdict(double ratio, double target) {
    return Fixed(ratio, 2) + (ratio <= target ? " (met)" : " (missed)");
}

// A fresh folder for one benchmark's files.
fs::path MakeFolder(const fs::path& parent, const std::string& name) {
    std::string pattern = (parent / ("tessaro-bench-" + name + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a folder in " + parent.string());
    }
    return pattern;
}

// Start-up until all six windows are shown, then quit, against six empty tool windows: time
// and peak memory. Tessaro runs from a copy in its own folder so that its settings file (kept
// from run to run, as for a user) lands there.
void StartUp(int pairs, std::vector<Row>& rows, const std::string& desktop) {
    const fs::path folder = MakeFolder(fs::temp_directory_path(), "start");
    const fs::path tessaro = folder / "tessaro";
    fs::copy_file(TESSARO_EXE, tessaro);
    const std::vector<std::string> a{tessaro.string()};
    const std::vector<std::string> env{"TESSARO_BENCH_QUIT_WHEN_SHOWN=1"};
    const std::vector<std::string> b{SIX_WINDOWS_EXE};
    Spawn(a, env);
    Spawn(b);
    std::vector<double> aMs, bMs, aMb, bMb;
    for (int i = 0; i < pairs; ++i) {
        const Run ra = Spawn(a, env);
        const Run rb = Spawn(b);
        aMs.push_back(ra.ms);
        bMs.push_back(rb.ms);
        aMb.push_back(ra.peakMb);
        bMb.push_back(rb.peakMb);
    }
    fs::remove_all(folder);
    rows.push_back({"start-up until six windows shown, then quit" + desktop,
                    Fixed(Median(aMs), 1) + " ms", Fixed(Median(bMs), 1) + " ms",
                    Verdict(Median(aMs) / Median(bMs), 1.0), "≤ 1.0 ×"});
    if (!desktop.empty()) {
        return;
    }
    rows.push_back({"peak memory of that run", Fixed(Median(aMb), 1) + " MB",
                    Fixed(Median(bMb), 1) + " MB", Verdict(Median(aMb) / Median(bMb), 1.08),
                    "≤ 1.08 ×"});
}

// Six window sections loaded and written back beside 10,000 other keys, in a folder on the disk
// and in one in memory (tmpfs), where the disk's flushes do not count.
void SettingsRoundTrip(std::vector<Row>& rows) {
    struct Place {
        const char* name;
        fs::path parent;
    };
    const Place places[] = {{"in memory (tmpfs)", "/dev/shm"},
                            {"on disk, flushed", fs::temp_directory_path()}};
    for (const auto& place : places) {
        if (!fs::is_directory(place.parent)) {
            continue;
        }
        const fs::path folder = MakeFolder(place.parent, "settings");
        const Run run = Spawn({SETTINGS_ROUNDTRIP_EXE, folder.string(), "21"});
        fs::remove_all(folder);
        const double ms = Median(Reported(run, "ms"));
        rows.push_back({std::string("six window sections loaded and written back, 10,000 other "
                                    "keys, ") +
                            place.name,
                        Fixed(ms, 2) + " ms", "—", ms <= 5.0 ? "(met)" : "(missed)", "≤ 5 ms"});
    }
}

// From a drop received by a window to its program running, against posix_spawn of the same
// child; both in one process, alternating.
void DropToChild(int pairs, std::vector<Row>& rows) {
    const fs::path folder = MakeFolder(fs::temp_directory_path(), "drop");
    const Run run =
        Spawn({DROP_TO_CHILD_EXE, folder.string(), std::to_string(pairs * 3), READY_CHILD_EXE});
    fs::remove_all(folder);
    const double drop = Median(Reported(run, "drop"));
    const double spawn = Median(Reported(run, "spawn"));
    rows.push_back({"from a drop received to the child running", Fixed(drop, 2) + " ms",
                    Fixed(spawn, 2) + " ms", Verdict(drop / spawn, 1.5), "≤ 1.5 ×"});
}

// A TeX-like log of about megabytes MB; with invalidUtf8, every line also holds bytes that are no
// UTF-8.
fs::path WriteLog(const fs::path& folder, const std::string& name, size_t megabytes,
                  bool invalidUtf8) {
    std::string block;
    for (int i = 0; i < 100; ++i) {
        block += "Overfull \\hbox (" + std::to_string(i) +
                 ".5pt too wide) in paragraph at lines 12--14 []\\OT1/cmr/m/n/10 論文の本文 " +
                 (invalidUtf8 ? std::string("\xff\xfe\x80\xc3(\xe3\x81 ") : std::string()) + "[]\n";
    }
    fs::path path = folder / name;
    std::ofstream out(path, std::ios::binary);
    for (size_t written = 0; written < megabytes << 20; written += block.size()) {
        out << block;
    }
    return path;
}

// A whole log indexed on the indexer's thread without a window: the median wall time and
// processor time, and the bytes per second of the wall time.
void LogIndexing(int pairs, const fs::path& log, std::vector<Row>& rows) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < pairs; ++i) {
        const Run run = Spawn({LOG_INDEX_EXE, log.string()});
        wall.push_back(Median(Reported(run, "index")));
        cpu.push_back(run.cpuMs);
    }
    const double gbPerSecond = static_cast<double>(fs::file_size(log)) / 1e9 / (Median(wall) / 1e3);
    rows.push_back({"a 1 GB log indexed on its thread, no window: time; processor time; bytes per "
                    "second",
                    Fixed(Median(wall), 0) + " ms; " + Fixed(Median(cpu), 0) + " ms; " +
                        Fixed(gbPerSecond, 2) + " GB/s (" +
                        Fixed(*std::min_element(wall.begin(), wall.end()), 0) + "–" +
                        Fixed(*std::max_element(wall.begin(), wall.end()), 0) + " ms)",
                    "—", Median(wall) <= 600 ? "(met)" : "(missed)", "≤ 600 ms (≥ 1.7 GB/s)"});
}

// Opening logs in the viewer until the first screen is shown: 20 MB against a bare window reading
// it into a QPlainTextEdit, then logs of 200 MB and 1 GB and one of bytes that are no UTF-8 on
// their own. Each viewer run goes on until the whole file is read, so that its peak memory is that
// of the whole reading.
void LogViewer(int pairs, std::vector<Row>& rows) {
    const fs::path folder = MakeFolder(fs::temp_directory_path(), "log");
    const fs::path log20 = WriteLog(folder, "paper.log", 20, false);
    std::vector<double> viewer, widget, viewerMb, widgetMb;
    for (int i = 0; i < pairs; ++i) {
        const Run a = Spawn({LOG_OPEN_EXE, "viewer", log20.string()});
        const Run b = Spawn({LOG_OPEN_EXE, "widget", log20.string()});
        viewer.push_back(Median(Reported(a, "ms")));
        widget.push_back(Median(Reported(b, "ms")));
        viewerMb.push_back(a.peakMb);
        widgetMb.push_back(b.peakMb);
    }
    rows.push_back({"a 20 MB log in the viewer: time to the first screen",
                    Fixed(Median(viewer), 0) + " ms", Fixed(Median(widget), 0) + " ms",
                    Verdict(Median(viewer) / Median(widget), 0.2), "≤ 0.2 ×"});
    rows.push_back({"peak memory of that run (the whole file read)",
                    Fixed(Median(viewerMb), 0) + " MB", Fixed(Median(widgetMb), 0) + " MB",
                    Verdict(Median(viewerMb) / Median(widgetMb), 1.0), "≤ 1 ×"});

    struct Large {
        const char* figure;
        const char* name;
        size_t megabytes;
        bool invalidUtf8;
    };
    const Large logs[] = {
        {"a 200 MB log: first screen; whole file read; peak memory", "big.log", 200, false},
        {"a 1 GB log: first screen; whole file read; peak memory", "huge.log", 1024, false},
        {"a 20 MB log of bytes that are no UTF-8: first screen; whole file read; peak memory",
         "invalid.log", 20, true}};
    for (const auto& large : logs) {
        const fs::path log = WriteLog(folder, large.name, large.megabytes, large.invalidUtf8);
        if (large.megabytes == 1024) {
            LogIndexing(pairs, log, rows);
        }
        std::vector<double> first, read, mb;
        for (int i = 0; i < pairs; ++i) {
            const Run run = Spawn({LOG_OPEN_EXE, "viewer", log.string()});
            first.push_back(Median(Reported(run, "ms")));
            read.push_back(Median(Reported(run, "read")));
            mb.push_back(run.peakMb);
        }
        fs::remove(log);
        const bool met = Median(first) <= 500 && Median(mb) <= 150;
        rows.push_back({large.figure,
                        Fixed(Median(first), 0) + " ms; " + Fixed(Median(read), 0) + " ms; " +
                            Fixed(Median(mb), 0) + " MB",
                        "—", met ? "(met)" : "(missed)", "≤ 500 ms, ≤ 150 MB"});
    }
    fs::remove_all(folder);
}

// The main window's close when every section has changed (the six windows' and MAIN), on the
// disk: the time of its write and the flushes it makes.
void QuitAllChanged(std::vector<Row>& rows) {
    const fs::path folder = MakeFolder(fs::temp_directory_path(), "quit");
    const Run run = Spawn({QUIT_ALL_CHANGED_EXE, folder.string(), "21"});
    fs::remove_all(folder);
    rows.push_back({"the quit with every section changed (six windows and MAIN), on disk: time; "
                    "flushes",
                    Fixed(Median(Reported(run, "ms")), 2) + " ms; " +
                        Fixed(Median(Reported(run, "flushes")), 0) + " flushes",
                    "—", "(measured)", "—"});
}

// A window moved back and forth between two monitors, and now and then near an edge it snaps
// to: the time of the move event that ends a move, and the X round trips made for it.
void WindowMove(int pairs, std::vector<Row>& rows) {
    const fs::path folder = MakeFolder(fs::temp_directory_path(), "move");
    const Run run = Spawn({WINDOW_MOVE_EXE, folder.string(), std::to_string(pairs * 3)});
    fs::remove_all(folder);
    rows.push_back({"a window's move on two monitors: time per move event; X round trips per "
                    "move (one that snaps to a monitor's edge: time; round trips)",
                    Fixed(Median(Reported(run, "ms")), 3) + " ms; " +
                        Fixed(Median(Reported(run, "trips")), 0) + " (" +
                        Fixed(Median(Reported(run, "snapms")), 3) + " ms; " +
                        Fixed(Median(Reported(run, "snaptrips")), 0) + ")",
                    "—", "(measured)", "—"});
}

} // namespace

// tessaro_bench [PAIRS [DESKTOP]]: every figure; with DESKTOP (a window manager's name) only the
// start-up, as rows that continue the table; with "two-monitors" only a window's move (on a
// desktop of two monitors).
int main(int argc, char* argv[]) {
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 15;
    try {
        std::vector<Row> rows;
        if (argc > 2 && std::string(argv[2]) == "two-monitors") {
            WindowMove(pairs, rows);
            Print(rows, false);
            return 0;
        }
        if (argc > 2) {
            StartUp(pairs, rows, std::string(" (under ") + argv[2] + ")");
            Print(rows, false);
            return 0;
        }
        StartUp(pairs, rows, std::string());
        DropToChild(pairs, rows);
        LogViewer(std::max(3, pairs / 3), rows);
        SettingsRoundTrip(rows);
        QuitAllChanged(rows);
        Print(rows, true);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessaro_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
