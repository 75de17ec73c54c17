#include "platform/status_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Suites that reach the plug-in only through its library link no platform
// layer of their own: the watch is installed where there is one.
namespace platform {
CutStatusTextWatch watchCutStatusTexts(CutStatusTextWatch watch) __attribute__((weak));
}

// Every test program gets its own settings and temporary folders so that runs
// never read or write the user's real ones, and parallel programs never meet.
// The folder is new for each run: one a crashed program left behind (with its
// crash report) is never taken over by a later program.
int main(int argc, char** argv)
{
    char pattern[] = "/tmp/quorbel-test-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string base = pattern;
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (base + "/xdg").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (base + "/run").c_str(), 1);
    setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    setenv("QB_NO_NETWORK", "1", 1);
    // Every message the program puts on the status line must be shown whole.
    if (platform::watchCutStatusTexts)
        platform::watchCutStatusTexts(
            [](const char* text) { ADD_FAILURE() << "A status text longer than the line: \"" << text << "\""; });
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::string cleanup = "rm -rf '" + base + "'";
    if (std::system(cleanup.c_str()) != 0) {}
    return result;
}
