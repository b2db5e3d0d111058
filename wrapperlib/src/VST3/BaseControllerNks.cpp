// The controller's side of NKS: the performance page, the display attributes, the metadata
// document for the host, the developer dump of the pages and the vendor channel's entry.

#include "wrapperlib/src/VST3/BaseController.h"
#include "basictools/common/Paths.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "platform/linux/KnownFolders.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/VST3/ControllerMidiAssignment.h"

#include <pluginterfaces/base/ibstream.h>

#include <fstream>

namespace Corvane::WrapperLib
{
namespace md = ::nks::metadata::v1;

NksPages::PerformanceParams BaseController::GetPerformanceParams()
{
    static const MidiAssignmentConfig kNoConfig;
    const MidiAssignmentConfig& config =
        mMidiConfigManager ? mMidiConfigManager->GetFallbackMidiConfig(NksPages::kPerformanceConfigName) : kNoConfig;
    return NksPages::BuildPerformanceParams(config, [this](uint32_t id) -> const ParamDescriptor* {
        try
        {
            return &GetParamDescriptor(static_cast<ParamId>(id));
        }
        catch (const std::exception&)
        {
            return nullptr; // a configuration naming an unknown parameter
        }
    });
}

md::parameter_descriptive_info::DescriptiveInfo BaseController::GetNksDisplayAttributes()
{
    md::parameter_descriptive_info::DescriptiveInfo info;
    const auto count = static_cast<uint32_t>(parameters.getParameterCount());
    for (uint32_t index = 0; index < count; ++index)
    {
        const ParamDescriptor& descriptor = GetParamDescriptor(static_cast<ParamId>(index));
        if (!IsGroupedParameter(descriptor))
            continue;
        if (auto attributes = NksPages::DisplayAttributesOf(descriptor))
            info.emplace(index, std::move(*attributes));
    }
    return info;
}

Steinberg::int32 PLUGIN_API BaseController::getMetadata(Steinberg::IBStream* stream)
{
    if (stream == nullptr)
        return 1;
    try
    {
        const md::Metadata metadata =
            NksPages::BuildMetadata(GetPerformanceParams(), GetParamGroups(), GetNksDisplayAttributes());
        std::vector<uint8_t> bytes;
        if (!md::WriteMetadata(metadata, bytes).Succeeded())
        {
            CLog::GetInstance().Log("parameters", CLog::kError, "[NKS] Failed to write");
            return 1;
        }
        Steinberg::int32 written = 0;
        if (stream->write(bytes.data(), static_cast<Steinberg::int32>(bytes.size()), &written) != Steinberg::kResultOk)
            return 1;
        return 0;
    }
    catch (const std::exception& error)
    {
        LogError("parameters", std::string("[NKS] getMetadata: ") + error.what());
    }
    catch (...)
    {
        LogError("parameters", "[NKS] getMetadata: unknown error");
    }
    return 1;
}

intptr_t PLUGIN_API BaseController::vendorSpecific(int32_t index, intptr_t value, void* ptr)
{
    try
    {
        return mNksNotifier.HandleVendorSpecific(index, value, ptr);
    }
    catch (...)
    {
        LogError("parameters", "[NKS] vendorSpecific: unknown error");
    }
    return 0;
}

bool BaseController::ShowNKSPages()
{
    try
    {
        // The pages go to a text file on the desktop and into a menu at the mouse; without the
        // file (no desktop folder, or it cannot be written) the menu comes up empty.
        juce::PopupMenu menu;
        bool written = false;
        std::string desktop;
        if (!platform::FindKnownFolder(platform::KnownFolder::Desktop, desktop))
            CLog::GetInstance().Log("parameters", CLog::kError, "[NKS] no desktop folder for the pages file");
        else
        {
            const std::string name = JuceCorvaneLib::GetInstrumentTableName(mSlots[0].mInstrumentId);
            std::ofstream file(JoinPath({desktop, name}) + "_NKS2.txt", std::ios::trunc);
            if (file)
            {
                const NksPages::PerformanceParams performance = GetPerformanceParams();
                const ParamGroups groups = GetParamGroups();
                NksPages::WritePagesText(file, performance, groups);
                menu = NksPages::BuildPagesMenu(performance, groups);
                written = static_cast<bool>(file);
            }
        }
        // Choosing an item does nothing.
        if (mRootGuiComponent != nullptr)
        {
            const juce::Point<int> mouse = juce::Desktop::getMousePosition();
            JuceCorvaneLib::MenuRunner::Show(menu, *mRootGuiComponent, {},
                                             juce::PopupMenu::Options()
                                                 .withTargetComponent(mRootGuiComponent)
                                                 .withTargetScreenArea({mouse.x, mouse.y, 1, 1}));
        }
        return written;
    }
    catch (const std::exception& error)
    {
        LogError("parameters", std::string("[NKS] ShowNKSPages: ") + error.what());
    }
    catch (...)
    {
        LogError("parameters", "[NKS] ShowNKSPages: unknown error");
    }
    return false;
}

} // namespace Corvane::WrapperLib
