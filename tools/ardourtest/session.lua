-- Run by ardour7-lua (see run.sh) in two processes. Step "create": a session on the dummy backend
-- with the instrument on a MIDI track, notes from a Lua generator before it and a Lua peak reader
-- after it; it plays, exports a float WAV, changes a parameter and saves. Step "reload": the saved session is loaded,
-- the instrument must come back with the saved value and still play.
-- Prints "RESULT PASS" on success; any other ending is a failure.

local dir = assert (os.getenv ("TESSARO_ARDOUR_SESSION"), "TESSARO_ARDOUR_SESSION unset")
local name = "tessaro"
local step = os.getenv ("TESSARO_ARDOUR_STEP") or "create"
local ceiling = 3.9811      -- the instrument's soft clipper ceiling, +12 dBFS
local audible = 1e-3
local changed = -12.0       -- stored for Master Volume, in its own units (Ardour sets plain values)
local failures = 0

local function check (ok, what)
    print ((ok and "ok   : " or "FAIL : ") .. what)
    if not ok then failures = failures + 1 end
    return ok
end

local function finish ()
    print (failures == 0 and "RESULT PASS" or ("RESULT FAIL " .. failures))
    io.stdout:flush ()
    close_session ()
    os.exit (failures == 0 and 0 or 1)
end

local function find_track ()
    for t in Session:get_tracks ():iter () do
        if t:name () == "synth" then return t end
    end
    return nil
end

local function find_proc (route, wanted)
    local i = 0
    while true do
        local p = route:nth_plugin (i)
        if p:isnil () then return nil end
        if p:display_name () == wanted then return p end
        i = i + 1
    end
end

local function param_index (pi, label)
    local plug = pi:plugin (0)
    for j = 0, plug:parameter_count () - 1 do
        if plug:parameter_label (j) == label then return j end
    end
    return nil
end

-- Plays for `ms` milliseconds of wall time (the dummy backend runs in real time) and returns the
-- peak the reader saw and whether a sample was not finite.
local function play (route, ms)
    local shm = find_proc (route, "Tessaro Test Peak"):to_insert ():plugin (0):to_luaproc ():shmem ():to_float (0):array ()
    shm[1] = 0
    shm[2] = 0
    ARDOUR.LuaAPI.usleep (ms * 1000)
    return shm[1], shm[2] == 0
end

-- Peak and frame count of a 32-bit float WAV (nil and a reason when it is not one).
local function wav_peak (path)
    local f = io.open (path, "rb")
    if not f then return nil, "no file" end
    local data = f:read ("a")
    f:close ()
    if data:sub (1, 4) ~= "RIFF" or data:sub (9, 12) ~= "WAVE" then return nil, "not RIFF/WAVE" end
    local at, float = 13, false
    while at + 8 <= #data do
        local id, size = data:sub (at, at + 3), string.unpack ("<I4", data, at + 4)
        if id == "fmt " then
            local tag, _, _, _, _, bits = string.unpack ("<I2I2I4I4I2I2", data, at + 8)
            float = (tag == 3 or tag == 0xFFFE) and bits == 32
        elseif id == "data" then
            if not float then return nil, "not 32-bit float" end
            local peak, n = 0, size // 4
            for i = 0, n - 1 do
                local s = string.unpack ("<f", data, at + 8 + 4 * i)
                if s ~= s then return nil, "a NaN sample" end
                if math.abs (s) > peak then peak = math.abs (s) end
            end
            return peak, n // 2
        end
        at = at + 8 + size + (size % 2)
    end
    return nil, "no data chunk"
end

local function instrument_of (route)
    local pi = route:the_instrument ():to_insert ()
    return pi, param_index (pi, "Master Volume")
end

AudioEngine:set_backend ("None (Dummy)", "", "")
check (AudioEngine:running () or AudioEngine:start (false) == 0, "the dummy backend runs")

if step == "create" then
    -- Build, play, change the parameter, save.
    Session = create_session (dir, name, 48000)
    if not check (Session ~= nil, "session created") then finish () end
    local pinfo = ARDOUR.LuaAPI.new_plugin_info ("Tessaro3", ARDOUR.PluginType.VST3)
    if not check (not pinfo:isnil (), "Tessaro3 found among VST3 plug-ins") then finish () end
    local tracks = Session:new_midi_track (
        ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
        true, pinfo, nil, nil, 1, "synth", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
    if not check (tracks:size () == 1, "a MIDI track with Tessaro3") then finish () end
    local track = tracks:front ()
    local notes = ARDOUR.LuaAPI.new_luaproc (Session, "Tessaro Test Notes")
    local peak = ARDOUR.LuaAPI.new_luaproc (Session, "Tessaro Test Peak")
    if not check (not notes:isnil () and not peak:isnil (), "the test's Lua processors load") then finish () end
    track:add_processor_by_index (notes, 0, nil, true)
    track:add_processor_by_index (peak, 2, nil, true)

    local pi, vol = instrument_of (track)
    if not check (vol ~= nil, "a parameter labelled Master Volume") then finish () end
    local level, finite = play (track, 2000)
    print (string.format ("play : peak %.4f", level))
    check (finite, "finite samples")
    check (level > audible, "the instrument sounds")
    check (level <= ceiling, "within the clipper's ceiling")

    -- Two seconds exported (freewheeling) to a float WAV, so the ceiling can be checked in the file.
    local export = Session:simple_export ()
    export:set_folder (dir .. "/export")
    export:set_name ("take")
    export:set_range (0, 96000)
    check (export:set_preset ("4f1a6b52-7c1e-4d0b-9a35-3e2c8d6b1f07") and export:run_export (), "WAV exported")
    local wpeak, frames = wav_peak (dir .. "/export/take.wav")
    print (string.format ("wav  : peak %s, %s frames", tostring (wpeak), tostring (frames)))
    check (wpeak ~= nil and frames == 96000, "a 32-bit float WAV of two seconds")
    check (wpeak ~= nil and wpeak > audible and wpeak <= ceiling, "the WAV sounds within the clipper's ceiling")

    local before = ARDOUR.LuaAPI.get_plugin_insert_param (pi, vol, true)
    check (math.abs (before - changed) > 1e-3, string.format ("Master Volume starts elsewhere (%.4f)", before))
    ARDOUR.LuaAPI.set_plugin_insert_param (pi, vol, changed)
    play (track, 300)
    check (Session:save_state ("", false, false, false, false, false) == 0, "session saved")
    finish ()

else
    -- A fresh process reloads the saved session and compares.
    Session = load_session (dir, name)
    if not check (Session ~= nil, "session reloaded") then finish () end
    local track = find_track ()
    if not check (track ~= nil, "the track is back") then finish () end
    local pi, vol = instrument_of (track)
    if not check (vol ~= nil, "the reloaded instrument has Master Volume") then finish () end
    local restored = ARDOUR.LuaAPI.get_plugin_insert_param (pi, vol, true)
    check (math.abs (restored - changed) <= 1e-3, string.format ("Master Volume restored: %.4f for %.4f", restored, changed))
    local level, finite = play (track, 1500)
    print (string.format ("play : reloaded peak %.4f", level))
    check (finite and level > audible and level <= ceiling, "the reloaded instrument plays within the ceiling")
    finish ()
end
