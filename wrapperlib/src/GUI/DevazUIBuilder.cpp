/*
 * Adds the plug-in layer's element tags to the base builder's tables and binds widgets to
 * parameters. The static creation functions receive whichever builder is at work and cast it back
 * to this class only when they need its mapping manager. All parameter work goes through the
 * controller, which is null until SetBackReferences runs. Creating a parameter controller before
 * that throws, while the other calls that use it do without it. The part slot given there selects
 * the instrument for name lookups and the slot whose ids the listing prints.
 */
#include "wrapperlib/src/GUI/DevazUIBuilder.h"

#include "wrapperlib/src/GUI/DevazGuiParamController.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "platform/linux/KnownFolders.h"
#include "wrapperlib/src/Macros/MacroContentPanel.h"
#include "wrapperlib/src/GUI/ParamSelector.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/GUI/MidiViews/CorvaneToolbarMidiConfig.h"
#include "wrapperlib/src/GUI/MidiViews/MidiAssignmentResultList.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/IEditorController.h"

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace Corvane::WrapperLib
{

namespace
{
constexpr const char* kSource = "GUI/DevazUIBuilder";
constexpr const char* kMidiCCHelperMark = "MIDI CC helper ";

// A null manager gives an empty check. Otherwise the lambda keeps the raw pointer, so the manager
// must live as long as any copy of the check.
JuceCorvaneLib::DeclarativeUI::UIBuilder::MidiDimensionsCheck DimensionsCheckOf(IMidiAssignmentManager* midi)
{
    if (midi == nullptr)
        return {};
    return [midi](int channels, int controllers) { return midi->AreDimensionsLinked(channels, controllers); };
}

// Setting the width affects only the next output, so it is repeated for each column; left
// alignment persists. A name longer than 20 characters is not cut, it just pushes the columns
// right. The cast prints an id with bit 31 set as a positive number: 0x80000005 appears as
// 2147483653.
void WriteLine(std::ostream& out, const ParamDescriptor& descriptor, ParamId id, float value)
{
    out << std::left << "Param: " << std::setw(20) << descriptor.mName << " - Id:" << std::setw(20) << static_cast<uint32_t>(id)
        << " - Val: " << std::setw(20) << value << '\n';
    for (const std::string& item : descriptor.GetItemList().texts)
        out << " ---- " << item << '\n';
}
} // namespace

// The controller, mapping manager and part slot are still unset here. The rows for the mapping
// widgets can be registered anyway, because their functions look at the mapping manager only when
// an element is created.
DevazUIBuilder::DevazUIBuilder(JuceCorvaneLib::IPresetManager* presetManager,
                               IMidiAssignmentManager* midi, SmartComponent* root, uint32_t slotIndex)
    : UIBuilder(presetManager, midi, root, slotIndex, DimensionsCheckOf(midi)), mMidi(midi)
{
    SetMidiAssignmentLookup(midi);
    // The MIDI-learn widgets are rows of the tag table, whatever the slot's instrument.
    AddWidgetCreators({
        {"midiassignmentresultlist", &CreateMidiAssignmentList},
        {"midiassignmentresultlistheader", &CreateMidiAssignmentListHeader},
        {CorvaneToolbarMidiConfig::kTag, &CreateMidiConfigToolbar},
    });
    const WidgetRow rows[] = {
        {ParamSelector::kTag, &CreateParamSelector},
        {MacroContentPanel::kTag, &CreateMacroContentPanel},
    };
    AddProductWidgetRows(rows);
}

DevazUIBuilder::~DevazUIBuilder() = default;

// Replaces all three values together. Parameter controllers created earlier are not touched and
// stay with the manager they were built on.
void DevazUIBuilder::SetBackReferences(IParamManager* controller, ParamMappingMgr* mappingMgr,
                                       uint32_t partSlot) noexcept
{
    mController = controller;
    mMappingMgr = mappingMgr;
    mPartSlot = partSlot;
}

// The names shift on the way: `owner` becomes the controller's widget component, and `widget`
// becomes its owner, the object refreshed on changes. The controller holds a pointer to the
// descriptor and unregisters from the manager in its destructor, so both must outlive it.
std::unique_ptr<DevazUIBuilder::IParameterController>
DevazUIBuilder::CreateParameterController(int32_t paramId, SmartComponent* owner, IViewControlled* widget)
{
    if (mController == nullptr)
        throw CException("Parameter controller asked before the builder knows its controller", kSource, __LINE__);
    return std::make_unique<DevazGuiParamController>(*mController, paramId, owner, widget,
                                                     mController->GetParamDescriptor(paramId), mMappingMgr);
}

bool DevazUIBuilder::VisitAudioStream(int32_t paramId,
                                      const std::function<void(JuceCorvaneLib::IAudioStream&)>& read)
{
    return mController != nullptr && mController->VisitAudioStream(paramId, read);
}

// The widget argument is ignored because Rebind takes only an id and a descriptor; the controller
// keeps the owner it was created with.
void DevazUIBuilder::RebindParameterController(IParameterController& controller, int32_t paramId,
                                               IViewControlled* /*widget*/)
{
    auto* own = dynamic_cast<DevazGuiParamController*>(&controller);
    if (own == nullptr || mController == nullptr)
        return;
    own->Rebind(paramId, mController->GetParamDescriptor(paramId));
}

uint32_t DevazUIBuilder::GetPartSlotInstrumentId() const
{
    return mController != nullptr ? mController->GetSlotInstrumentId(mPartSlot) : 0;
}

bool DevazUIBuilder::ShowNksPages()
{
    // The cast yields null both for a missing controller and for one that is no editor controller,
    // so a single test covers both cases.
    auto* controller = dynamic_cast<IEditorController*>(mController);
    return controller != nullptr && controller->ShowNKSPages();
}

namespace
{
// The mapping widgets read their title from the element here and ignore the title argument their
// creation functions receive.
std::string RequiredTitle(DevazUIBuilder& builder, const XmlNode* element, const char* tag)
{
    return JuceCorvaneLib::XMLUtils::GetRequiredAttribute(builder.GetShared(), "title", element, nullptr, tag);
}
} // namespace

DevazUIBuilder::SmartComponent* DevazUIBuilder::CreateMidiAssignmentList(UIBuilder& builder, const XmlNode* element,
                                                                         const std::string& title, bool&)
{
    // The developer tools' builder takes this row too (CopyWidgetRowsFrom): any builder answers.
    return MidiAssignmentResultList::Create(element, title, builder.GetShared(), builder.GetPresetManager(),
                                            MidiManagerOf(builder), builder);
}

DevazUIBuilder::SmartComponent* DevazUIBuilder::CreateMidiAssignmentListHeader(UIBuilder& builder,
                                                                               const XmlNode* element,
                                                                               const std::string& title, bool&)
{
    return MidiAssignmentResultListHeader::Create(element, title, builder.GetShared());
}

DevazUIBuilder::SmartComponent* DevazUIBuilder::CreateMidiConfigToolbar(UIBuilder& builder, const XmlNode* element,
                                                                        const std::string& title, bool& buildChildren)
{
    // Configurations belong to the main GUI; a slot GUI keeps the element's place empty.
    if (builder.GetShared().mSlotIndex != 0)
    {
        // Keeps the builder from creating the element's children inside the empty placeholder. The
        // test above uses the GUI slot index of the shared state, not the part slot.
        buildChildren = false;
        return new SmartComponent(title);
    }
    return CorvaneToolbarMidiConfig::Create(element, title, builder.GetShared(), MidiManagerOf(builder), builder);
}

// The mapping widgets need the controller's mapping manager.
DevazUIBuilder::SmartComponent* DevazUIBuilder::CreateParamSelector(UIBuilder& builder, const XmlNode* element,
                                                                    const std::string&, bool&)
{
    auto* own = dynamic_cast<DevazUIBuilder*>(&builder);
    // Tested before the title is read, so an element that yields no widget is never asked for its
    // required title.
    if (own == nullptr || own->mMappingMgr == nullptr)
        return nullptr;
    return ParamSelector::Create(element, RequiredTitle(*own, element, ParamSelector::kTag), *own->mMappingMgr,
                                 own->GetShared());
}

DevazUIBuilder::SmartComponent* DevazUIBuilder::CreateMacroContentPanel(UIBuilder& builder, const XmlNode* element,
                                                                        const std::string&, bool&)
{
    auto* own = dynamic_cast<DevazUIBuilder*>(&builder);
    if (own == nullptr || own->mMappingMgr == nullptr)
        return nullptr;
    return new MacroContentPanel(RequiredTitle(*own, element, MacroContentPanel::kTag), *own->mMappingMgr,
                                 own->GetShared());
}

IMidiAssignmentManager& DevazUIBuilder::MidiManager() const
{
    return MidiManagerOf(*this);
}

// Works from the builder passed in, not from mMidi, since a static row function may run for
// another kind of builder. The fallback lets callers take a reference without a null test.
IMidiAssignmentManager& DevazUIBuilder::MidiManagerOf(const UIBuilder& builder)
{
    IMidiAssignmentManager* midi = builder.GetMidiAssignments();
    return midi != nullptr ? *midi : BasicMidiAssignmentManager::GetInstance();
}

int32_t DevazUIBuilder::GetParamIdFromName(const std::string& componentName, const std::string& name, bool& internal)
{
    const std::optional<ParamId> id =
        ParameterDescriptors::GetSlotParamIdFromName(GetPartSlotInstrumentId(), mPartSlot, name);
    if (id)
    {
        // The lookup is not told which list the caller expected; the flag is overwritten with the
        // kind actually found.
        internal = IsInternalParamId(*id);
        return *id;
    }
    // Here `internal` still holds the caller's expectation, which picks the first word of the
    // message. Without the strict flag it is returned unchanged along with the invalid id.
    if (GetShared().mStrictParamIds)
        throw CException(std::string(internal ? "Internal" : "Vst") + " Parameter (name:" + name +
                             ",idx:-1) not defined for component " + componentName,
                         kSource, __LINE__);
    return kInvalidParamId;
}

void DevazUIBuilder::DumpParameterInfos(bool includeMidiCCHelpers)
{
    std::ofstream file;
    std::string desktop;
    // Without a desktop folder the file stays closed and the listing is skipped, but both log
    // lines still appear.
    if (platform::FindKnownFolder(platform::KnownFolder::Desktop, desktop))
        file.open(std::filesystem::path(desktop + "/param.txt"), std::ios::binary | std::ios::trunc);
    CLog::GetInstance().Log("gui", CLog::kNotice, "Parameters Infos");
    if (file.is_open() && mController != nullptr)
    {
        std::ostringstream listing;
        // A new stream takes the global locale, which could print 0.5 as "0,5" or group the digits
        // of an id. The classic locale keeps the listing the same on every system.
        listing.imbue(std::locale::classic());
        const uint32_t instrument = GetPartSlotInstrumentId();
        // A data parameter lists 0, read without asking it for a float (which logs an
        // error). An id without a parameter (logged by GetParam) lists -1 and the listing goes on.
        const auto value = [this](ParamId id) {
            // Only std::out_of_range becomes -1. Any other exception leaves the function before
            // the listing reaches the file, as the text is written in one go after both loops.
            try
            {
                const ParamValue& held = mController->GetParam(id).GetParamValue();
                return held.IsFloat() ? held.GetFloat() : 0.0f;
            }
            catch (const std::out_of_range&)
            {
                return -1.0f;
            }
        };
        const size_t hostCount = GetNbVstParams(instrument);
        for (size_t index = 0; index < hostCount; ++index)
        {
            // Ids carry the part slot, so a slot GUI lists its own slot's values.
            const ParamId id = MakeParamId(mPartSlot, static_cast<uint32_t>(index), false);
            const ParamDescriptor& descriptor = mController->GetParamDescriptor(id);
            // The mark is matched anywhere in the name and with exact case: "MIDI CC helper 7" is
            // skipped unless helpers are requested. The internal loop below has no such filter.
            if (!includeMidiCCHelpers && descriptor.mName.find(kMidiCCHelperMark) != std::string::npos)
                continue;
            WriteLine(listing, descriptor, id, value(id));
        }
        // Indices start again at 0; the last argument of MakeParamId keeps the two lists apart, so
        // index 3 gives one host id and a different internal id.
        const size_t internalCount = GetNbInternalParams(instrument);
        for (size_t index = 0; index < internalCount; ++index)
        {
            const ParamId id = MakeParamId(mPartSlot, static_cast<uint32_t>(index), true);
            WriteLine(listing, mController->GetParamDescriptor(id), id, value(id));
        }
        file << listing.str();
    }
    CLog::GetInstance().Log("gui", CLog::kNotice, "Parameters Infos Done");
}

} // namespace Corvane::WrapperLib
