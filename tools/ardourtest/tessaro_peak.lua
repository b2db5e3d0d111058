ardour {
    ["type"]    = "dsp",
    name        = "Tessaro Test Peak",
    category    = "Utility",
    license     = "MIT",
    author      = "Tessaro",
    description = [[Passes audio through and keeps the largest absolute sample since the last reset in shared memory (float 0); a non-finite sample sets float 1.]]
}

function dsp_ioconfig ()
    return { { audio_in = 2, audio_out = 2 } }
end

function dsp_init (rate)
    self:shmem ():allocate (2)
    self:shmem ():clear ()
end

function dsp_run (ins, outs, n_samples)
    local shm = self:shmem ():to_float (0):array ()
    local peak = shm[1]
    for c = 1, #ins do
        if ins[c] ~= outs[c] then
            ARDOUR.DSP.copy_vector (outs[c], ins[c], n_samples)
        end
        local a = ins[c]:array ()
        for i = 1, n_samples do
            local s = a[i]
            if s ~= s or s == math.huge or s == -math.huge then
                shm[2] = 1
            elseif math.abs (s) > peak then
                peak = math.abs (s)
            end
        end
    end
    shm[1] = peak
end
