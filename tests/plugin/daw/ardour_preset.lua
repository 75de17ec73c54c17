-- Ardour's Add Preset, headless: the plug-in on a track of a new session,
-- a preset saved from it, then loaded back. Prints what Ardour answered.
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local s = create_session(os.getenv("QB_SESSION_DIR"), "presets", 48000)
do
  local routes = s:new_audio_track(1, 2, nil, 1, "Tune", ARDOUR.PresentationInfo.max_order,
                                   ARDOUR.TrackMode.Normal, true)
  local p = ARDOUR.LuaAPI.new_plugin(s, "Quorbel", ARDOUR.PluginType.LXVST, "")
  if p:isnil() then
    print("NO PLUG-IN")
  else
    routes:front():add_processor_by_index(p, 0, nil, true)
    local plugin = p:to_insert():plugin(0)
    local ok, preset = pcall(function() return plugin:save_preset("Held song") end)
    print("SAVED", ok and preset.valid)
    if ok and preset.valid then
      print("LOADED", plugin:load_preset(plugin:preset_by_label("Held song")))
    end
    plugin = nil
  end
  -- Ardour frees what Lua still holds after its session is gone badly: let
  -- go of the track before the session closes.
  routes = nil
  p = nil
end
collectgarbage()
close_session()
print("DONE")
