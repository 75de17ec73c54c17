#pragma once
// The library's editor on an X server of the test's own, as a DAW opens it:
// in a window of the library's or in one of the host's, the user's keys
// typed into it through XTest, its dialogs going to a stand-in zenity.

#include "library/test_host.h"
#include "library/zip_bytes.h"
#include "model/scratch_folder.h"
#include "support/outside_tools.h"
#include "support/recording_zenity.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class EditorOnXTest : public StartedPluginTest {
protected:
    // The editor closes while its X server still runs.
    void TearDown() override
    {
        if (editorOpen_)
            host().dispatch(effEditClose);
        StartedPluginTest::TearDown();
        for (Display* own : {keyboard_, hostWindows_})
            if (own) {
                std::erase(tolerant(), own);
                XCloseDisplay(own);
            }
        display_.reset();
        if (!savedPath_.empty())
            setenv("PATH", savedPath_.c_str(), 1);
    }

    void startDisplay()
    {
        ASSERT_TRUE(outside_tools::have({"Xvfb"}));
        display_ = std::make_unique<XvfbDisplay>();
        ASSERT_TRUE(display_->started()) << "Xvfb did not start";
    }
    const std::string& displayName() const { return display_->name(); }
    // The editor in a window of its own, made by the first idles.
    void openEditor()
    {
        ASSERT_NO_FATAL_FAILURE(startDisplay());
        editorOpen_ = host().dispatch(effEditOpen, 0, 0, nullptr) == 1;
        ASSERT_TRUE(editorOpen_);
        for (int i = 0; i < 5; ++i)
            host().dispatch(effEditIdle);
    }
    // The editor opened in a window of the host's: the toolbar's.
    void openEditorIn(::Window parent)
    {
        editorOpen_ = host().dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)) == 1;
        ASSERT_TRUE(editorOpen_);
    }
    // The host's own connection, on which it makes and hides its windows.
    Display* hostWindows()
    {
        if (!hostWindows_)
            hostWindows_ = tolerating(XOpenDisplay(display_->name().c_str()));
        return hostWindows_;
    }
    // The window manager's frames and the editor's windows come and go while
    // the test walks the tree and reads their names: an error of the test's
    // own connections means that a window went, never the end of the
    // process. Other connections' errors go to the handler installed before
    // (the plug-in's, which counts its own).
    static std::vector<Display*>& tolerant()
    {
        static std::vector<Display*> displays;
        return displays;
    }
    static Display* tolerating(Display* display)
    {
        static XErrorHandler before = nullptr;
        static bool installed = false;
        if (!display)
            return display;
        if (!installed) {
            installed = true;
            before = XSetErrorHandler([](Display* at, XErrorEvent* error) {
                if (std::find(tolerant().begin(), tolerant().end(), at) != tolerant().end())
                    return 0;
                return before ? before(at, error) : 0;
            });
        }
        tolerant().push_back(display);
        return display;
    }
    // The editor's own window, a top-level window of the display's (in the
    // window manager's frame when one runs).
    static ::Window editorWindowOf(Display* display, ::Window under = 0, int depth = 0)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, under ? under : DefaultRootWindow(display), &root, &parent, &children, &count))
            return 0;
        ::Window editor = 0;
        for (unsigned int i = 0; i < count && !editor; ++i) {
            char* title = nullptr;
            if (XFetchName(display, children[i], &title) && title) {
                if (std::string(title) == "Quorbel Window")
                    editor = children[i];
                XFree(title);
            }
        }
        for (unsigned int i = 0; i < count && !editor && depth < 2; ++i)
            editor = editorWindowOf(display, children[i], depth + 1);
        if (children)
            XFree(children);
        return editor;
    }

    // The user's keyboard: a connection of the test's own that gives the
    // editor's window the focus and types into it through XTest.
    bool takeKeyboard()
    {
        keyboard_ = tolerating(XOpenDisplay(display_->name().c_str()));
        if (!keyboard_)
            return false;
        const ::Window editor = editorWindowOf(keyboard_);
        if (!editor)
            return false;
        XSetInputFocus(keyboard_, editor, RevertToParent, CurrentTime);
        XSync(keyboard_, False);
        return true;
    }
    void type(KeySym sym, KeySym modifier = 0)
    {
        if (modifier)
            XTestFakeKeyEvent(keyboard_, XKeysymToKeycode(keyboard_, modifier), True, CurrentTime);
        XTestFakeKeyEvent(keyboard_, XKeysymToKeycode(keyboard_, sym), True, CurrentTime);
        XTestFakeKeyEvent(keyboard_, XKeysymToKeycode(keyboard_, sym), False, CurrentTime);
        if (modifier)
            XTestFakeKeyEvent(keyboard_, XKeysymToKeycode(keyboard_, modifier), False, CurrentTime);
        XSync(keyboard_, False);
    }

    // Whether a note of the host's is entered into the song, played again
    // and idled until it is: the plug-in hears of its window from the server
    // on a thread of its own, maybe much later than the test's connections
    // on a loaded machine. False only after a minute without it.
    bool noteEntered(uint8_t key)
    {
        const std::string pitch = "pitch=\"" + std::to_string(key) + "\"";
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < giveUp) {
            host().sendMidi(0x90, key, 100);
            host().render(512);
            host().advance(512);
            host().sendMidi(0x80, key, 0);
            host().render(512);
            host().advance(512);
            host().dispatch(effEditIdle);
            if (zipEntryOf(host().chunk(), "Module.xml").find(pitch) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Dialogs go to a stand-in zenity first on PATH, which answers each
    // call with status 0 and nothing printed (the file box: no file).
    const RecordingZenity& standInZenity()
    {
        zenity_ = std::make_unique<RecordingZenity>(dialogs_.path());
        putDialogsFirst();
        return *zenity_;
    }
    // The folder whose programs come first on PATH once putDialogsFirst()
    // has put it there, until the test ends.
    const std::string& dialogsFolder() const { return dialogs_.path(); }
    void putDialogsFirst()
    {
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "/usr/bin:/bin";
        setenv("PATH", (dialogs_.path() + ":" + savedPath_).c_str(), 1);
    }

private:
    ScratchFolder dialogs_;
    std::unique_ptr<RecordingZenity> zenity_;
    std::string savedPath_;
    Display* keyboard_ = nullptr;
    Display* hostWindows_ = nullptr;
    std::unique_ptr<XvfbDisplay> display_;
    bool editorOpen_ = false;
};
