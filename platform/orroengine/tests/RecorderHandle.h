#pragma once

// A test's own handle on the recording engine (the stand-in engine that logs every command it
// receives): the same library instance the code under test loads, opened once more to read the
// log and steer the recorder's answers.

#include "platform/orroengine/OrroProtocol.h"
#include "platform/orroengine/tests/RecordingEngine.h"

#include <dlfcn.h>

#include <string>
#include <vector>

namespace orro_test
{

/// Where the build puts the recording engine.
inline std::string RecorderLibraryPath()
{
    return std::string(TESSARO_BINARY_DIR) + "/platform/orroengine/orroengine_recorder.so";
}

class RecorderHandle
{
public:
    RecorderHandle()
    {
        mHandle = dlopen(RecorderLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (mHandle == nullptr)
            return;
        mLog = reinterpret_cast<RecorderLogFunction>(dlsym(mHandle, "orro_recorder_log"));
        mControl = reinterpret_cast<RecorderControlFunction>(dlsym(mHandle, "orro_recorder_control"));
    }
    ~RecorderHandle()
    {
        if (mHandle != nullptr)
            dlclose(mHandle);
    }
    RecorderHandle(const RecorderHandle&) = delete;
    RecorderHandle& operator=(const RecorderHandle&) = delete;

    bool Ok() const { return mLog != nullptr && mControl != nullptr; }
    void Control(int32_t status, int32_t number, float value, bool clear) const
    {
        mControl(status, number, value, clear ? 1 : 0);
    }
    /// Empties the log; later commands answer with `status`.
    void Clear(int32_t status = 1) const { Control(status, -1, 0.0f, true); }
    /// Later commands answer with `status`; the log is kept.
    void SetStatus(int32_t status) const { Control(status, -1, 0.0f, false); }

    /// The recorded commands, all of them or only those numbered `command`.
    std::vector<RecordedCommand> Commands(int32_t command = -1) const
    {
        return Filter([command](int32_t c) { return command < 0 || c == command; });
    }
    /// The note-on, note-off and tuning commands, in order.
    std::vector<RecordedCommand> NoteCommands() const
    {
        return Filter([](int32_t c) { return c == orro::kCmdNoteOn || c == orro::kCmdNoteOff || c == orro::kCmdTuning; });
    }

private:
    template <typename Predicate>
    std::vector<RecordedCommand> Filter(Predicate keep) const
    {
        std::vector<RecordedCommand> out;
        const RecorderLog* log = mLog();
        for (int i = 0; i < log->count; ++i)
            if (keep(log->entries[i].command))
                out.push_back(log->entries[i]);
        return out;
    }

    void* mHandle = nullptr;
    RecorderLogFunction mLog = nullptr;
    RecorderControlFunction mControl = nullptr;
};

} // namespace orro_test
