/*
 * Exercises the platform services through separate checks: aligned, zeroed allocation with page
 * locking that is allowed to do nothing, settings and temporary folders derived from the XDG
 * environment variables, the bounded shared status text with its watch for cut texts, library
 * handle naming and the version floor. The folder checks set environment variables just before
 * calling the folder functions, so the results follow those values.
 */
#include "platform/status_text.h"
#include "platform/system/aligned_memory.h"
#include "platform/system/folders.h"
#include "platform/system/library_handle.h"
#include "platform/system/version.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace platform;

TEST(AlignedMemory, IsAlignedZeroedAndLockIsBestEffort)
{
    // An odd size such as 1001 is no multiple of the alignment, so the zero check also covers a
    // partial tail.
    auto* p = static_cast<unsigned char*>(alignedAlloc(1001));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % kAudioAlignment, 0u);
    for (int i = 0; i < 1001; ++i)
        ASSERT_EQ(p[i], 0);
    // Neither call has a result to check; the system may decline the lock, and the test only needs
    // both calls to return.
    lockMemory(p, 1001);
    unlockMemory(p, 1001);
    alignedFree(p);
    // A zero-byte request gives null rather than a minimal block.
    EXPECT_EQ(alignedAlloc(0), nullptr);
}

TEST(Folders, SettingsFollowXdgAndTemporaryFolderIsPrivate)
{
    const std::string config = std::getenv("XDG_CONFIG_HOME");
    EXPECT_EQ(settingsFolder(), config + "/Quorbel");

    // From three listed folders, the relative entry is dropped and the trailing slash on the last
    // one is not doubled, so two system folders follow the user's own folder.
    setenv("XDG_CONFIG_DIRS", "/opt/a:relative:/opt/b/", 1);
    const auto folders = settingsSearchFolders();
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0], config + "/Quorbel");
    EXPECT_EQ(folders[1], "/opt/a/Quorbel");
    EXPECT_EQ(folders[2], "/opt/b/Quorbel");

    const std::string temp = temporaryFolder();
    ASSERT_FALSE(temp.empty());
    struct stat info;
    ASSERT_EQ(lstat(temp.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // lstat does not follow a symbolic link, and masking with 077 requires every group and other
    // permission bit to be clear.
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST(Folders, FallsBackWhenRuntimeFolderIsUnusable)
{
    const std::string saved = std::getenv("XDG_RUNTIME_DIR");
    // No folder can be made under /proc, so the call must fall back to its prefixed name; the
    // variable is restored before any assertion can end the test.
    setenv("XDG_RUNTIME_DIR", "/proc/no-such-place", 1);
    const std::string temp = temporaryFolder();
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    EXPECT_FALSE(temp.empty());
    EXPECT_NE(temp.find("Quorbel-"), std::string::npos);
}

// The watch callback captures nothing, so it records into this function-local list, which lives
// for the whole run.
static std::vector<std::string>& cutTexts()
{
    static std::vector<std::string> texts;
    return texts;
}

TEST(StatusText, IsBoundedAndAudioWritesOnlyOverPlayingOrEmpty)
{
    // A text too long is cut, and the watch hears it whole first; one that
    // fits exactly is not.
    const CutStatusTextWatch before = watchCutStatusTexts([](const char* text) { cutTexts().push_back(text); });
    // 200 characters overflow the buffer; the stored text keeps kStatusTextSize - 1 characters
    // plus the terminator.
    setStatusText(std::string(200, 'x').c_str());
    EXPECT_EQ(statusText().size(), kStatusTextSize - 1);
    // Filling with kStatusTextSize - 1 characters plus "!" formats to one character too many, so
    // the watch hears it including the "!".
    formatStatusText("%s!", std::string(kStatusTextSize - 1, 'y').c_str());
    setStatusText(std::string(kStatusTextSize - 1, 'z').c_str());
    // Puts the earlier watch back so later status writes are not recorded.
    watchCutStatusTexts(before);
    EXPECT_EQ(cutTexts(), (std::vector<std::string>{std::string(200, 'x'), std::string(kStatusTextSize - 1, 'y') + "!"}));

    setStatusText("Saving... complete.");
    // Refused because the current text is neither empty nor a playing text.
    EXPECT_FALSE(trySetStatusText("Playing song", "Playing"));
    EXPECT_EQ(statusText(), "Saving... complete.");

    clearStatusText();
    EXPECT_TRUE(trySetStatusText("Playing song", "Playing"));
    EXPECT_TRUE(trySetStatusText("Playing pattern", "Playing"));
    EXPECT_EQ(statusText(), "Playing pattern");

    // "%%" yields a literal percent sign.
    formatStatusText("Loading %s... %d%%", "song", 50);
    EXPECT_EQ(statusText(), "Loading song... 50%");
    clearStatusText();
}

TEST(LibraryHandle, NamesTheSharedMutexesStably)
{
    EXPECT_NE(libraryHandle(), 0u);
    const std::string name = handleName("QB_MODULE_");
    EXPECT_EQ(name.rfind("QB_MODULE_", 0), 0u);
    // The name must not change between calls.
    EXPECT_EQ(name, handleName("QB_MODULE_"));
    EXPECT_FALSE(libraryPath().empty());
}

TEST(Version, IsNewEnoughForTheDocumentRules)
{
    // Compared as a float, so the stored version must be at least this value.
    EXPECT_GE(programVersion(), 1.003f);
}
