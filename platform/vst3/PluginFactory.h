#pragma once

#include <pluginterfaces/base/ipluginbase.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace platform::vst3
{

/// A module's VST3 plug-in factory: the factory information and the class records, each with
/// its create function, answered through IPluginFactory, IPluginFactory2 and IPluginFactory3
/// from the same records (the Unicode records are the 8-bit texts widened).
///
/// Classes are registered while the factory is being built, before it is handed out; the
/// records are then only read, so hosts may query and create instances from any thread. A
/// registration made later is still safe (the records are guarded).
///
/// Reference counted (created with a count of 1, deleted by the last release()). Not copyable.
class PluginFactory final : public Steinberg::IPluginFactory3
{
public:
    /// Makes an instance of a class; returns it with one reference, or null on failure.
    using CreateFunction = Steinberg::FUnknown* (*)(void* context);
    /// Called once from the destructor (the module forgets its factory there).
    using DestroyedCallback = void (*)(PluginFactory* factory);

    explicit PluginFactory(const Steinberg::PFactoryInfo& info, DestroyedCallback onDestroyed = nullptr);
    PluginFactory(const PluginFactory&) = delete;
    PluginFactory& operator=(const PluginFactory&) = delete;

    /// Copies the record and adds the class; false when its class id is registered already.
    bool RegisterClass(const Steinberg::PClassInfo2& info, CreateFunction create, void* context = nullptr);

    /// Adds a reference unless the count has already dropped to 0 (the factory is being
    /// destroyed); true when a reference was added.
    bool TryAddRef() noexcept;

    // ---- IPluginFactory -------------------------------------------------------------------------
    Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo* info) override;
    Steinberg::int32 PLUGIN_API countClasses() override;
    Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32 index, Steinberg::PClassInfo* info) override;
    /// Creates the class's object and hands out the interface asked for; kNoInterface (null
    /// stored) when the class is unknown, its creation fails or it lacks the interface.
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString cid, Steinberg::FIDString iid,
                                                 void** obj) override;
    // ---- IPluginFactory2 ------------------------------------------------------------------------
    Steinberg::tresult PLUGIN_API getClassInfo2(Steinberg::int32 index, Steinberg::PClassInfo2* info) override;
    // ---- IPluginFactory3 ------------------------------------------------------------------------
    Steinberg::tresult PLUGIN_API getClassInfoUnicode(Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
    /// Keeps the host context (referenced) for the factory's lifetime, or drops it for null.
    Steinberg::tresult PLUGIN_API setHostContext(Steinberg::FUnknown* context) override;

    // ---- FUnknown -------------------------------------------------------------------------------
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    /// The host context set last, null when none (not referenced for the caller).
    Steinberg::FUnknown* GetHostContext() const;

private:
    ~PluginFactory();

    struct ClassEntry
    {
        Steinberg::PClassInfo2 info;
        CreateFunction create = nullptr;
        void* context = nullptr;
    };
    bool FindClass(Steinberg::FIDString cid, ClassEntry& out) const;
    /// Fills `info` from the record at `index` under the lock; kInvalidArgument out of range.
    template <typename Info, typename Fill>
    Steinberg::tresult ReadRecord(Steinberg::int32 index, Info* info, Fill fill) const;

    Steinberg::PFactoryInfo mInfo;
    DestroyedCallback mOnDestroyed;
    std::vector<ClassEntry> mClasses;
    Steinberg::FUnknown* mHostContext = nullptr;
    mutable std::mutex mMutex; ///< guards mClasses and mHostContext
    std::atomic<Steinberg::uint32> mRefs{1};
};

} // namespace platform::vst3
