#pragma once
// For a program a test starts (an X server, a window manager, a sound
// server): called in the forked child before exec, it makes the program end
// with the test process. A test that dies (a sanitizer's abort) runs no
// destructor to stop it, and a server left running holds the test runner's
// output open, so the runner would wait for it for ever.

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

inline void endWithTheTest(pid_t test)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != test)
        _exit(127);   // the test ended before the line above
}
