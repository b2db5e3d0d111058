#pragma once

// The bundle's module loaded as a VST3 host loads it (dlopen, ModuleEntry, the factory) and one
// instance of its audio component with its processor face, for the benches that host the
// plug-in themselves.

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <dlfcn.h>

#include <string>

namespace bench
{

class DirectPlugin
{
public:
    DirectPlugin() = default;
    DirectPlugin(const DirectPlugin&) = delete;
    DirectPlugin& operator=(const DirectPlugin&) = delete;
    /// Terminates the instance and leaves the module (ModuleExit).
    ~DirectPlugin()
    {
        if (processor != nullptr)
            processor->release();
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
        if (mModule != nullptr)
            reinterpret_cast<bool (*)()>(dlsym(mModule, "ModuleExit"))();
    }

    /// Loads the module at `path` and makes an initialised component with its processor; false
    /// with the reason.
    bool Open(const std::string& path, std::string& error)
    {
        mModule = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (mModule == nullptr)
        {
            error = "cannot open " + path + ": " + dlerror();
            return false;
        }
        reinterpret_cast<bool (*)(void*)>(dlsym(mModule, "ModuleEntry"))(mModule);
        factory = reinterpret_cast<Steinberg::IPluginFactory* (*)()>(dlsym(mModule, "GetPluginFactory"))();
        if (factory == nullptr ||
            factory->createInstance(kAudioModuleCid.toTUID(), Steinberg::Vst::IComponent::iid,
                                    reinterpret_cast<void**>(&component)) != Steinberg::kResultOk ||
            component->initialize(&host) != Steinberg::kResultOk ||
            component->queryInterface(Steinberg::Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&processor)) !=
                Steinberg::kResultOk)
        {
            error = "no instance of the plug-in";
            return false;
        }
        return true;
    }

    inline static const Steinberg::FUID kAudioModuleCid{0x436F7276, 0x52444841, 0x54657333, 0x50726F63};

    Steinberg::Vst::HostApplication host;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;

private:
    void* mModule = nullptr;
};

} // namespace bench
