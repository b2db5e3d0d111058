/*
 * Binds parameter widgets to the process-wide parameter store and keeps one counted set of shared
 * managers for the builders alive. The constructor acquires the managers while the base class
 * arguments are evaluated, since the base needs them from the start, and the destructor gives its
 * share back. Creating or rebinding a controller also updates the store's listeners, so a view is
 * registered under the id its controller reports. The dump and the name lookup read the store
 * directly and fall back on its default parameter.
 */
#include "jucecorvanelib/src/basics/BasicUIBuilder.h"

#include "jucecorvanelib/src/basics/BasicModel.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/DeclarativeUI/BasicMidiAssignmentLookup.h"
#include "jucecorvanelib/src/widgets/StandardWidgets.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"

#include <iomanip>
#include <mutex>
#include <sstream>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kSource = "basics/BasicModel";
constexpr int kBasicUIBuilderLineParamNotFound = 145;

/// Guards the count of live builders together with the creation and deletion of the shared
/// managers, so a builder made while the last one goes either keeps them or recreates them.
std::mutex& LifetimeMutex()
{
    static std::mutex mutex;
    return mutex;
}
int sLiveBuilders = 0;

/// Counts one more builder and makes sure both managers exist (MIDI first); the preset manager.
IPresetManager* AcquireSharedManagers()
{
    std::lock_guard<std::mutex> lock(LifetimeMutex());
    WrapperLib::BasicMidiAssignmentManager::GetInstance();
    BasicMidiAssignmentLookup::GetInstance();
    IPresetManager* manager = &BasicPresetManager::GetInstance();
    // Counted last, so an exception from one of the three creations above leaves the number of
    // builders unchanged.
    ++sLiveBuilders;
    return manager;
}

/// The shared MIDI assignment manager, made first when no builder made it yet.
WrapperLib::IMidiAssignmentManager* SharedMidiManager()
{
    std::lock_guard<std::mutex> lock(LifetimeMutex());
    return &WrapperLib::BasicMidiAssignmentManager::GetInstance();
}

void ReleaseSharedManagers()
{
    std::lock_guard<std::mutex> lock(LifetimeMutex());
    // With two builders the first release leaves 1 and returns here; the second reaches 0 and goes
    // on to delete.
    if (--sLiveBuilders > 0)
        return;
    sLiveBuilders = 0;
    // Deletion runs in the reverse of the creation order in AcquireSharedManagers.
    BasicPresetManager::DestroyInstance();
    BasicMidiAssignmentLookup::DestroyInstance();
    WrapperLib::BasicMidiAssignmentManager::DestroyInstance();
}
} // namespace

// The two manager arguments may be evaluated in either order. Both helpers begin with the MIDI
// manager, so it exists before the preset manager either way.
BasicUIBuilder::BasicUIBuilder(DeclarativeUI::SmartComponent* root)
    : UIBuilder(AcquireSharedManagers(), SharedMidiManager(), root, 0)
{
    SetMidiAssignmentLookup(&BasicMidiAssignmentLookup::GetInstance());
    AddStandardWidgetCreators(*this);
}

BasicUIBuilder::~BasicUIBuilder()
{
    ReleaseSharedManagers();
}

int BasicUIBuilder::GetLiveBuilderCount()
{
    std::lock_guard<std::mutex> lock(LifetimeMutex());
    return sLiveBuilders;
}

std::unique_ptr<DeclarativeUI::IParameterController>
BasicUIBuilder::CreateParameterController(std::int32_t paramId, DeclarativeUI::SmartComponent* /*owner*/,
                                          DeclarativeUI::IViewControlled* widget)
{
    auto controller = std::make_unique<BasicParameterController>(paramId, widget);
    BasicParametersDescriptors::GetInstance().AddListener(paramId, widget);
    return controller;
}

void BasicUIBuilder::RebindParameterController(DeclarativeUI::IParameterController& controller, std::int32_t paramId,
                                               DeclarativeUI::IViewControlled* /*widget*/)
{
    // The pointer form of the cast gives null for a foreign controller instead of throwing.
    auto* own = dynamic_cast<BasicParameterController*>(&controller);
    if (own == nullptr)
        return;
    BasicParametersDescriptors& store = BasicParametersDescriptors::GetInstance();
    // Must come before SetParamId, because GetParamId still names the old registration here.
    store.RemoveListener(own->GetParamId(), own->GetView());
    store.AddListener(paramId, own->GetView());
    own->SetParamId(paramId);
}

std::vector<std::string> BasicUIBuilder::DumpLines()
{
    const BasicParametersDescriptors& store = BasicParametersDescriptors::GetInstance();
    std::vector<std::string> lines;
    // The count bounds the ids, not the entries: with ids 0, 1 and 5 stored it is 3, so the lines
    // are for 0, 1 and 2.
    const auto count = static_cast<std::int32_t>(store.GetParams().size());
    for (std::int32_t id = 0; id < count; ++id)
    {
        const BasicParam& param = store.Get(id);
        std::ostringstream line;
        // std::left stays in force for the line, while setw holds for the next field only and is
        // repeated.
        line << std::left << "Param: " << std::setw(20) << param.name << " - Id:" << std::setw(6) << id
             << " - Val: " << std::setw(6) << param.value;
        lines.push_back(line.str());
    }
    return lines;
}

void BasicUIBuilder::DumpParameters() const
{
    for (const std::string& line : DumpLines())
        CLOG("gui", CLog::kNotice, line);
}

std::int32_t BasicUIBuilder::GetParamIdFromName(const std::string& /*componentName*/, const std::string& name,
                                                bool& /*internal*/)
{
    return GetParamIdFromName(name);
}

std::int32_t BasicUIBuilder::GetParamIdFromName(const std::string& name)
{
    const BasicParametersDescriptors& store = BasicParametersDescriptors::GetInstance();
    // The map iterates by ascending id, so the lowest one wins among equal names.
    for (const auto& [id, param] : store.GetParams())
        if (param.name == name)
            return static_cast<std::int32_t>(id);
    // Tried after the stored parameters, so a stored one with an empty name takes precedence.
    if (name == store.GetDefault().name)
        return store.GetDefault().id;
    const std::string message = "Param not found: " + name;
    CLOG("gui", CLog::kError, message);
    throw CException(message, kSource, kBasicUIBuilderLineParamNotFound);
}

} // namespace Corvane::JuceCorvaneLib
