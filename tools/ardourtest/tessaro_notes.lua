ardour {
    ["type"]    = "dsp",
    name        = "Tessaro Test Notes",
    category    = "Utility",
    license     = "MIT",
    author      = "Tessaro",
    description = [[Plays middle C: on for a quarter second in every half second.]]
}

function dsp_ioconfig ()
    return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

local period = 24000
local length = 12000
local pos = 0

function dsp_init (rate)
    period = math.floor (rate / 2)
    length = math.floor (rate / 4)
end

function dsp_run (_, _, n_samples)
    local cnt = 1
    for i = 1, n_samples do
        local at = (pos + i - 1) % period
        if at == 0 then
            midiout[cnt] = { time = i, data = { 0x90, 60, 100 } }
            cnt = cnt + 1
        elseif at == length then
            midiout[cnt] = { time = i, data = { 0x80, 60, 0 } }
            cnt = cnt + 1
        end
    end
    pos = (pos + n_samples) % period
end
