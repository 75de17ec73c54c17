#pragma once
// The Host program with its window on an Xvfb of the test's own, a JACK
// dummy server as its sound card, and a folder of the test's own for its
// settings whose bin folder is the whole PATH: the desktop's dialog programs
// stay out, so the dialogs are the program's own unless the test puts a
// stand-in there. Openbox manages the windows of the tests that ask for it.

#include "host_process.h"
#include "platform/system/folders.h"
#include "support/jack_dummy_server.h"

// Last: Xlib's macros would rename names of the headers above.
#include "gui/x11_fixture.h"
#include "support/window_manager.h"
#include "support/x11_properties.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

class WindowedHostTest : public X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (HasFatalFailure())
            return;
        // The program's windows come and go while the test looks at them.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        // A folder of the test's own: the program keeps its temporary folder tidy.
        char name[] = "/tmp/qb-host-window-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        mkdir((folder + "/bin").c_str(), 0700);
        ASSERT_TRUE(platform::makeFolders("screenshots"));
        ASSERT_TRUE(outside_tools::have({"jackd"}));
        sound = std::make_unique<JackDummyServer>(2, 44100);
        ASSERT_TRUE(sound->ready()) << "jackd did not start";
    }

    void TearDown() override
    {
        program.reset();
        manager.reset();
        sound.reset();
        X11Test::TearDown();
        if (std::system(("rm -rf '" + folder + "'").c_str()) != 0) {}
    }

    // Openbox on the screen.
    void manageWindows()
    {
        ASSERT_TRUE(outside_tools::have({"openbox"}));
        manager = std::make_unique<WindowManager>(server->name());
        ASSERT_TRUE(manager->running()) << "openbox did not start managing windows";
    }

    // With the JACK server of this name (the test's own unless given).
    void startProgram(const std::string& jackServer = {})
    {
        program = std::make_unique<hosttest::HostProcess>(
            std::vector<std::string>{},
            std::vector<std::pair<std::string, std::string>>{
                {"DISPLAY", server->name()},
                {"PATH", folder + "/bin"},
                {"XDG_CONFIG_HOME", folder},
                {"JACK_DEFAULT_SERVER", jackServer.empty() ? sound->environment().second : jackServer}});
    }
    void start()
    {
        startProgram();
        ASSERT_TRUE(program->waitFor(hosttest::kWindowReady)) << program->output();
    }

    std::string classOf(::Window w) { return x11_read::classOf(host, w); }
    std::vector<::Window> childrenOf(::Window w) { return x11_read::childrenOf(host, w); }

    std::string folder;
    std::unique_ptr<WindowManager> manager;
    std::unique_ptr<JackDummyServer> sound;
    std::unique_ptr<hosttest::HostProcess> program;
};
