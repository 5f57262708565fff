// SPDX-License-Identifier: MIT
#include "SettingsRescue.h"
#include "SettingsStore.h"
#include "TestFiles.h"

#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Exercises the rescue of settings text into a state folder: RescueFolder derives the folder from
// the environment, RescueSettings writes the text to a new file and notes it, and TakeRescueNotes
// hands the notes over. The tests pass a folder under a temporary root and a fixed time, so that
// whole file names can be compared. That folder does not exist at the start, so the first rescue
// has to make it.
class SettingsRescueTest : public testing::Test {
protected:
    TemporaryFolder temporary;
    const fs::path folder = temporary.path() / "state" / "tessaro";
    // 2026-12-14 17:40:19 in the zone the test sets.
    const std::time_t when = 1797270019;
    // Rescue file names show local time, so the zone is pinned. Setting TZ alone need not reach
    // the C library's time functions, hence the tzset call before the first rescue.
    const ScopedEnvironment zone{"TZ", "UTC0"};
};

TEST_F(SettingsRescueTest, FolderFromTheStateHome) {
    struct Case {
        const char* name;
        std::optional<std::string> stateHome;
        std::string folder;
    };
    const ScopedEnvironment home("HOME", "/home/u");
    const Case cases[] = {
        {"set", "/x/state", "/x/state/tessaro"},
        {"unset", std::nullopt, "/home/u/.local/state/tessaro"},
        {"relative, which the desktop's rules ignore", "state", "/home/u/.local/state/tessaro"},
    };
    for (const Case& c : cases) {
        // Set anew in each round, so that one case's value does not reach the next; nullopt stands
        // for an unset variable.
        const ScopedEnvironment stateHome("XDG_STATE_HOME", c.stateHome);
        EXPECT_EQ(RescueFolder(), c.folder) << c.name;
    }
}

// Each rescue is a new private file named after its moment, also two within one second; the
// next start takes the notes once, in order, and the files stay.
TEST_F(SettingsRescueTest, RescuesAreNewFilesNotedForOneStart) {
    ::tzset();
    const std::string first =
        RescueSettings(folder.string(), "/a/tessaro.INI", "[0]\nLeft=1\n", when);
    // The same second as the first rescue: the name is already taken, so this one gets the suffix
    // -2 and the first file keeps its text.
    const std::string second =
        RescueSettings(folder.string(), "/b/tessaro.INI", "[0]\nLeft=2\n", when);
    EXPECT_EQ(first, (folder / "tessaro-2026-12-14-174019.INI").string());
    EXPECT_EQ(second, (folder / "tessaro-2026-12-14-174019-2.INI").string());
    EXPECT_EQ(ReadFile(first), "[0]\nLeft=1\n");
    EXPECT_EQ(ReadFile(second), "[0]\nLeft=2\n");
    // The mask leaves just the permission bits, which must be exactly 0600.
    EXPECT_EQ(fs::status(first).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    const std::vector<RescueNote> notes = TakeRescueNotes(folder.string());
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].settingsPath, "/a/tessaro.INI");
    EXPECT_EQ(notes[0].rescuePath, first);
    EXPECT_EQ(notes[1].settingsPath, "/b/tessaro.INI");
    EXPECT_EQ(notes[1].rescuePath, second);
    EXPECT_TRUE(TakeRescueNotes(folder.string()).empty());
    EXPECT_TRUE(fs::exists(first));
    // A folder that was never made counts as having no notes and is no error.
    EXPECT_TRUE(TakeRescueNotes((temporary.path() / "none").string()).empty());
}

TEST_F(SettingsRescueTest, AFolderThatCannotBeMadeIsReported) {
    // A regular file in the place of a parent folder stops even root from making the folder, which
    // permission bits would not.
    WriteFile(temporary.path() / "state", "a file where the folder should be");
    EXPECT_THROW(RescueSettings(folder.string(), "/a/tessaro.INI", "x", when), SettingsStoreError);
}

} // namespace
