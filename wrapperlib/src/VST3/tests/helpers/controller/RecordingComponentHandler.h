#pragma once

// A host's component handler that records what the instrument asks of it: gestures, edits and
// restarts, each with the thread that called.

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <mutex>
#include <thread>
#include <vector>

namespace Corvane::WrapperLib::ControllerTesting
{

class RecordingComponentHandler final : public Steinberg::Vst::IComponentHandler
{
public:
    enum Kind
    {
        kBegin,
        kPerform,
        kEnd,
        kRestart
    };
    struct Call
    {
        Kind kind;
        Steinberg::Vst::ParamID id;
        double value;
        std::thread::id thread;
    };

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Vst::IComponentHandler::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid))
        {
            *obj = this;
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // Owned by the test.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override { return Record(kBegin, id, 0.0); }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        return Record(kPerform, id, value);
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override { return Record(kEnd, id, 0.0); }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        return Record(kRestart, 0, static_cast<double>(flags));
    }

    std::vector<Call> Calls() const
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mCalls;
    }
    /// The calls on one id, kinds only (restarts left out).
    std::vector<Kind> KindsOf(Steinberg::Vst::ParamID id) const
    {
        std::vector<Kind> kinds;
        for (const Call& call : Calls())
            if (call.kind != kRestart && call.id == id)
                kinds.push_back(call.kind);
        return kinds;
    }
    void Clear()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mCalls.clear();
    }

private:
    Steinberg::tresult Record(Kind kind, Steinberg::Vst::ParamID id, double value)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mCalls.push_back(Call{kind, id, value, std::this_thread::get_id()});
        return Steinberg::kResultOk;
    }

    mutable std::mutex mMutex;
    std::vector<Call> mCalls;
};

} // namespace Corvane::WrapperLib::ControllerTesting
