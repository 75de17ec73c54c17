#pragma once
// A stand-in zenity for a program the test starts with the folder first (or
// alone) on its PATH. Call N (from 1) leaves its arguments, one a line, in
// call.N of the folder, leaving done.N as it ends. A question is answered as
// the real zenity (3.44) answers it: the test names the button pressed, or
// Escape; an --extra-button prints its label and exits 1, zenity's own OK
// (Yes) exits 0 and its Cancel (No) exits 1 printing nothing, and so do
// Escape and the close button. A button the dialog does not have ends the
// call with status 99 and leaves no.button.N. Other calls print answer.N and
// exit with status.N (0 and nothing without them).

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

class RecordingZenity {
public:
    explicit RecordingZenity(std::string folder) : folder_(std::move(folder))
    {
        const std::string script = folder_ + "/zenity";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "here='" << folder_ << "'\n"
                                 "n=1\n"
                                 "while [ -e \"$here/call.$n\" ]; do n=$((n + 1)); done\n"
                                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$here/args.$n\"\n"
                                 "/bin/mv \"$here/args.$n\" \"$here/call.$n\"\n"
                                 "if [ -f \"$here/press.$n\" ]; then\n"
                                 "  press=$(/bin/cat \"$here/press.$n\")\n"
                                 "  ok=OK; cancel=Cancel; own=1\n"
                                 "  for a in \"$@\"; do case \"$a\" in\n"
                                 "    --question) ok=Yes; cancel=No ;;\n"
                                 "    --switch) own=0 ;;\n"
                                 "    --ok-label=*) ok=${a#--ok-label=} ;;\n"
                                 "    --cancel-label=*) cancel=${a#--cancel-label=} ;;\n"
                                 "  esac; done\n"
                                 "  status=99\n"
                                 "  [ \"$press\" = Escape ] && status=1\n"
                                 "  [ $own = 1 ] && [ \"$press\" = \"$ok\" ] && status=0\n"
                                 "  [ $own = 1 ] && [ \"$press\" = \"$cancel\" ] && status=1\n"
                                 "  for a in \"$@\"; do\n"
                                 "    [ \"$a\" = \"--extra-button=$press\" ] && [ $status = 99 ] && status=1 && printf '%s\\n' \"$press\"\n"
                                 "  done\n"
                                 "  [ $status = 99 ] && : > \"$here/no.button.$n\"\n"
                                 "  : > \"$here/done.$n\"\n"
                                 "  exit $status\n"
                                 "fi\n"
                                 "[ -f \"$here/answer.$n\" ] && /bin/cat \"$here/answer.$n\"\n"
                                 "status=0\n"
                                 "[ -f \"$here/status.$n\" ] && status=$(/bin/cat \"$here/status.$n\")\n"
                                 ": > \"$here/done.$n\"\n"
                                 "exit $status\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    // What call `n` prints and its exit status.
    void answer(int n, int status, const std::string& printed = {}) const
    {
        std::ofstream(file("answer", n)) << printed;
        std::ofstream(file("status", n)) << status;
    }
    // The button that call `n`, a question, is answered with, by its label.
    void press(int n, const std::string& label) const { std::ofstream(file("press", n)) << label; }
    void answerYes(int n) const { press(n, "Yes"); }
    void answerNo(int n) const { press(n, "No"); }
    void answerCancel(int n) const { press(n, "Cancel"); }
    // Escape, or the window's close button: zenity exits 1 and prints nothing.
    void pressEscape(int n) const { press(n, "Escape"); }
    // Call n was answered with a button its dialog did not have.
    bool pressedMissingButton(int n) const { return std::filesystem::exists(file("no.button", n)); }

    bool called(int n) const { return std::filesystem::exists(file("call", n)); }
    // Call n has answered, and the program has had a moment to take the
    // answer (keys typed while a question is up start nothing).
    bool waitForAnswer(int n, int seconds = 30) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!std::filesystem::exists(file("done", n))) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return true;
    }
    // Call n's arguments, one a line; waits for it up to `seconds`, empty
    // when it never came.
    std::string waitForCall(int n, int seconds = 30) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!called(n)) {
            if (std::chrono::steady_clock::now() > deadline)
                return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::ifstream in(file("call", n));
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    const std::string& folder() const { return folder_; }

private:
    std::string file(const char* kind, int n) const { return folder_ + "/" + kind + "." + std::to_string(n); }
    std::string folder_;
};
