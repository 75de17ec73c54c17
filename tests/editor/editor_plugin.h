#pragma once
// The plug-in with its real editor as the editor's tests make it, headless
// or on an X server (its fixture hands the editor the window system).

#include "editor/core/process_globals.h"
#include "editor/core/tessel_editor.h"
#include "plugin/fake_host.h"
#include "plugin/plugin_globals.h"
#include "plugin/plugin_object.h"
#include "shell/preferences.h"

#include <memory>

// A VST 2.4 host, and the engine's hooks and the editor's maker installed.
inline void installEditorHooks()
{
    FakeHost::reset();
    FakeHost::get().answers[audioMasterVersion] = 2400;
    installEngineHooks();
    installTesselEditor();
}

// A new plug-in in place of the old (one instance per process), whose engine
// reads the preferences anew; then keys go through the windows, and the
// window stays where it is made, below the others. Returns its editor.
inline TesselEditor* makeEditorPlugin(std::unique_ptr<TesselPlugin>& plugin, audioMasterCallback callback)
{
    plugin.reset();
    plugin = std::make_unique<TesselPlugin>(callback);
    TesselPreferences& preferences = pluginPreferences();
    preferences.keyboardMode = 0;
    preferences.linkWindows = 0;
    preferences.alwaysOnTop = 0;
    return dynamic_cast<TesselEditor*>(plugin->pluginEditor());
}

// The plug-in gone and what it installed undone, for the next test.
inline void releaseEditorPlugin(std::unique_ptr<TesselPlugin>& plugin)
{
    plugin.reset();
    TesselEditor::windowSystemSource = nullptr;
    TesselPluginEditor::maker = nullptr;
    processGlobals().reset();
}
