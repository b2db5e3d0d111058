#pragma once

// The bridge's interface over its host emulations, and what an emulation asks of the AAX
// instance that owns it.

#include "platform/aax/AAX_Interfaces.h"

#include <cstdint>
#include <string>

namespace Corvane::BridgeHost
{

/// The AAX instance as its host emulation sees it (the parameters object).
class IFakeHostOwner
{
public:
    /// The instance's AAX controller; null before Initialize or when the host gave none.
    virtual platform::aax::AAX_IController* GetAaxController() const = 0;
    /// The host's touch, release and value request for the AAX parameter of that id.
    virtual void TouchParameter(const std::string& id) = 0;
    virtual void ReleaseParameter(const std::string& id) = 0;
    virtual platform::aax::AAX_Result SetParameterNormalizedValue(const std::string& id, double value) = 0;
    /// False between the hosted plug-in's begin-edit and end-edit.
    virtual void SetNotEditing(bool notEditing) = 0;
    /// The hosted plug-in renamed its parameters.
    virtual void RefreshParameterTitles() = 0;

protected:
    ~IFakeHostOwner() = default;
};

/// One hosted plug-in. Every operation catches what the plug-in throws: it is logged and the
/// operation gives its empty result.
class IFakeHost
{
public:
    explicit IFakeHost(IFakeHostOwner& owner) : mOwner(owner) {}
    virtual ~IFakeHost() = default;
    IFakeHost(const IFakeHost&) = delete;
    IFakeHost& operator=(const IFakeHost&) = delete;

    /// Second construction phase, after a passed identity check: starts the hosted plug-in.
    virtual void Init() = 0;
    /// Sets up processing with the current offline flag.
    virtual void Setup() = 0;
    /// Stops the hosted plug-in.
    virtual void Quit() = 0;
    virtual std::string GetVendor() = 0;
    virtual std::string GetVersion() = 0;
    virtual int32_t GetUniqueID() = 0;
    /// -1 without hosted controller.
    virtual int32_t GetParameterCount() = 0;
    /// Name, value and automatable flag of a hosted parameter; false when it gets no AAX parameter.
    virtual bool GetParameterInfo(int32_t index, std::string& name, float& value, bool& automatable) = 0;
    /// One AAX block (the instance's context fields), on the audio thread.
    virtual void Process(void* const* context) = 0;
    virtual void SetOfflineMode(int32_t offline) { (void)offline; }
    /// Queues a value for the hosted processor's next block.
    virtual void AddInputChangeForProcessing(int32_t index, double value) = 0;
    virtual void SetParameter(int32_t index, double value) = 0;
    virtual void CloseGUI() = 0;
    virtual void CreateGUI(platform::aax::AAX_IViewContainer* container) = 0;
    virtual void GetViewSize(float& width, float& height) = 0;
    virtual int32_t TimerWakeup() { return 0; }
    /// The hosted state as a chunk's data (the VST3 emulation: a 32-bit length, then the bytes;
    /// the VST2 emulation: the effect's chunk from offset 0). `outSize` is the state's length + 60
    /// (the chunk with its header); nothing is written past `capacity` bytes of `data` (null:
    /// size only). False when the state does not fit.
    virtual bool GetState(uint32_t& outSize, void* data, uint32_t capacity) = 0;
    /// Restores a chunk of `size` bytes (header included) whose data is `data`. False, with
    /// nothing changed, when the length it carries does not fit the chunk.
    virtual bool SetState(uint32_t size, const void* data) = 0;
    virtual int32_t GetChannelMode() { return 1; }
    virtual int32_t GetBypassParameterIndex() { return -1; }
    virtual const std::string& GetBypassParameterID() { return mBypassParameterID; }

protected:
    IFakeHostOwner& Owner() const noexcept { return mOwner; }

private:
    IFakeHostOwner& mOwner;
    std::string mBypassParameterID;
};

} // namespace Corvane::BridgeHost
