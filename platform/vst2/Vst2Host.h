#pragma once

// The host side of VST2 on fst: a module opened by path with its VST2 entry, and the host
// callback plumbing that brings an effect's calls to the host object that made it.

#include <pluginterfaces/fst/fst.h>

#include <string>

namespace platform::vst2
{

/// Host opcodes fst leaves unnumbered, with the numbers VST2 effects send.
inline constexpr int kHostOpcodeIdle = 3;

/// The VST2 entry of a module.
using PluginMain = AEffect* (*)(audioMasterCallback host);

/// The names a module exports its VST2 entry under, in the order hosts look for them.
inline constexpr const char* kEntryNames[] = {"VSTPluginMain", "main", "main_macho"};

/// One module opened by path (local symbols, every symbol resolved at load); closed by the
/// destructor.
class Vst2Module
{
public:
    Vst2Module() = default;
    ~Vst2Module() { Close(); }
    Vst2Module(const Vst2Module&) = delete;
    Vst2Module& operator=(const Vst2Module&) = delete;

    /// Opens the module at `path`, closing the one open before; false with the loader's message.
    bool Open(const std::string& path, std::string& error);
    void Close() noexcept;
    bool IsOpen() const noexcept { return mHandle != nullptr; }
    void* Handle() const noexcept { return mHandle; }

    /// The first of kEntryNames the module exports; null (and `name` null) when none.
    PluginMain FindEntry(const char** name = nullptr) const noexcept;
    /// Any symbol of the module; null when it is not defined.
    void* Symbol(const char* name) const noexcept;

private:
    void* mHandle = nullptr;
};

/// A host of VST2 effects. Every effect it creates gets HostCallback. The calls of an effect
/// whose user field points at this host reach Answer, and so do the calls an effect makes while
/// this host calls it on the same thread (its entry, Dispatch); any other call is answered 0.
class Vst2Host
{
public:
    virtual ~Vst2Host() = default;

    /// Calls `entry` with HostCallback; the effect, or null.
    AEffect* CreateEffect(PluginMain entry);
    /// Points the effect's user field at this host.
    void Attach(AEffect* effect) noexcept;

    static VstIntPtr HostCallback(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt);

    /// One dispatcher call; 0 without effect.
    VstIntPtr Dispatch(AEffect* effect, int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);

protected:
    /// An effect's call. `attached` is false while the effect's user field does not name this
    /// host yet (during the entry, or before Attach).
    virtual VstIntPtr Answer(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt,
                             bool attached) = 0;
};

} // namespace platform::vst2
