// SPDX-License-Identifier: MIT
#include "PathText.h"
#include "TestFiles.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

// The parts as text name what std::filesystem's parts name, whatever the slashes and dots.
TEST(PathTextTest, PartsNameWhatTheStandardLibrarysPartsName) {
    // A trailing slash ends a path in an empty name: "/a/b/" has the parent "/a/b" and no last
    // part. Only the last dot splits off an extension, so "/a/b.c.d" has the stem "b.c", while
    // "/a/.hidden" and "/a/.." are all stem.
    const char* const paths[] = {"/a/b/c",     "/a/b/", "/c",  "c",        "/",
                                 "a//b",       "a/b//", "//a", "/a/b.c.d", "/a/.hidden",
                                 "/a/..",      "/a/.",  "x.",  "tessaro",  "/bin/tessaro.INI",
                                 "../up/there"};
    for (const char* path : paths) {
        const fs::path standard(path);
        SCOPED_TRACE(path);
        // Compared as paths, part by part, so the number of slashes between two parts doesn't
        // matter here; the two names below must match to the byte.
        EXPECT_EQ(fs::path(ParentFolder(path)), standard.parent_path());
        EXPECT_EQ(LastPart(path), standard.filename().string());
        EXPECT_EQ(Stem(path), standard.stem().string());
    }
}

TEST(PathTextTest, TheNormalPathIsTheStandardLibrarysLexicallyNormalOne) {
    // Some results are easy to get wrong: "a/b/.." becomes "a/" with its slash, "a/.." becomes "."
    // rather than nothing, "../" loses its slash, "/../a" stops at the root as "/a", and
    // "a/../../b" keeps the step it can't cancel, "../b".
    const char* const paths[] = {"/usr/bin/../libexec/./x",
                                 "a/b/..",
                                 "a/..",
                                 "a/../",
                                 "./a",
                                 "a/./b/",
                                 "../",
                                 "../.",
                                 "/..",
                                 "/../a",
                                 "../../a",
                                 "a/../../b",
                                 "//a//b",
                                 "a/.",
                                 ".",
                                 "..",
                                 "/",
                                 "a/b/c/",
                                 "x/../y/../",
                                 "/a/b/../../.."};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        // Compared as text, since comparing paths would let a doubled slash through.
        EXPECT_EQ(NormalPath(path), fs::path(path).lexically_normal().string());
    }
}

TEST(PathTextTest, ANameInAFolderIsWhatTheStandardLibraryJoins) {
    // Joining doesn't normalize: "/a" and "../b/x" give "/a/../b/x". An empty folder adds no slash
    // before the name, but an empty name leaves one after the folder, "/a/b/".
    const struct {
        const char* folder;
        const char* name;
    } joins[] = {{"", "x"},        {"/", "x"},   {"/a", "x"},         {"a/", "x"},
                 {"/a", "../b/x"}, {"/a/b", ""}, {"rel", "sub/x.INI"}};
    for (const auto& join : joins) {
        SCOPED_TRACE(std::string(join.folder) + " + " + join.name);
        EXPECT_EQ(fs::path(InFolder(join.folder, join.name)), fs::path(join.folder) / join.name);
    }
}

TEST(PathTextTest, ALinkGivesWhatItHoldsHoweverLong) {
    const TemporaryFolder temporary;
    // 315 bytes, more than the 255 a single file name can usually have. The target needn't exist,
    // as a link just stores its text.
    const std::string longTarget = "../" + std::string(300, 'x') + "/tessaro.INI";
    for (const std::string& target : {std::string("elsewhere/tessaro.INI"), longTarget}) {
        const fs::path link = temporary.path() / "link";
        // Creating a link fails when the name is taken, so the second round must clear the first
        // one's; in the first round there is nothing to remove, which is no error.
        fs::remove(link);
        fs::create_symlink(target, link);
        EXPECT_EQ(LinkTarget(link.string()), target);
    }
}

TEST(PathTextTest, NoLinkGivesNothingAndWhy) {
    const TemporaryFolder temporary;
    WriteFile(temporary.path() / "plain", "");
    const struct {
        const char* name;
        // A file that is there but is no link is told from a missing one by errno alone.
        int error;
    } cases[] = {{"plain", EINVAL}, {"missing", ENOENT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LinkTarget((temporary.path() / c.name).string()), std::nullopt);
        // Nothing that may change errno can go between the call and this check.
        EXPECT_EQ(errno, c.error);
    }
}

TEST(PathTextTest, AFolderNamesAllItHoldsAndAMissingOneNothing) {
    const TemporaryFolder temporary;
    WriteFile(temporary.path() / "a", "");
    WriteFile(temporary.path() / ".hidden", "");
    fs::create_directory(temporary.path() / "sub");
    std::vector<std::string> names = FolderNames(temporary.path().string());
    // A folder's entries come in no set order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "a", "sub"}));
    EXPECT_TRUE(FolderNames((temporary.path() / "missing").string()).empty());
}

TEST(PathTextTest, FoldersAreMadeWhereverTheyCanBe) {
    const TemporaryFolder temporary;
    WriteFile(temporary.path() / "file", "");
    const fs::path nested = temporary.path() / "a" / "b" / "c";
    EXPECT_TRUE(MakeFolders(nested.string()));
    EXPECT_TRUE(fs::is_directory(nested));
    // Folders that are already there count as made.
    EXPECT_TRUE(MakeFolders(nested.string()));
    EXPECT_FALSE(MakeFolders((temporary.path() / "file" / "under").string()));
    // A plain file holding the name itself is a failure, unlike an existing folder.
    EXPECT_FALSE(MakeFolders((temporary.path() / "file").string()));
}
