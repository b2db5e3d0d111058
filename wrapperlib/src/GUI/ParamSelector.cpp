/*
 * Turns a click on the selector into one of three outcomes: opening the macro panel on the macro
 * concerned, ending a running assign mode, or a popup of candidate parameters. The path is
 * mouseDown, then ShowMenu, then ApplyMenuChoice with the picked id, and the text seen at the
 * click travels along all three. Mapping edits go to the shared ParamMappingMgr by parameter name,
 * mapping index and indirection. The selector is registered with that manager from constructor to
 * destructor.
 */
#include "wrapperlib/src/GUI/ParamSelector.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "wrapperlib/src/GUI/DevazViewComp.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <climits>
#include <cmath>

namespace Corvane::WrapperLib
{

namespace
{
constexpr const char* kSource = "wrapperlib/src/GUI/ParamSelector";
constexpr uint32_t kMandatoryMapAssignModeOn = 12;
// Negative, because candidates use ids from 1 upwards and JUCE reports 0 for a dismissed menu.
constexpr int kResetItem = -1;
constexpr int kAssignItem = -2;
// The position of a name is the index that Emit derives from SelectorSignal, so reordering this
// list makes a signal go out under another name.
constexpr std::array<const char*, 5> kSignalNames{"SetParamDefined", "SetAssociatedMacroDefined",
                                                  "SetNbDiscretizationSteps", "SetBipolar", "EnableClick"};
constexpr std::array<const char*, 3> kSlotMenuNames{"Main", "Part 1", "Part 2"};

/// Emits a signal of the macro panel by name; nothing when there is no panel or no such signal.
template <class Signature, class... Args> void EmitPanelSignal(ParamMappingMgr& manager, const char* name, Args... args)
{
    // A null panel and a panel that has no Signals base both give nullptr here.
    auto* signals = dynamic_cast<JuceCorvaneLib::DeclarativeUI::Signals*>(manager.mMacroPanel);
    JuceCorvaneLib::DeclarativeUI::SignalSlotEntry entry;
    if (signals == nullptr || !signals->GetSignal(name, entry))
        return;
    // The entry holds a pointer to a signal, hence the double dereference. The pointer form of
    // any_cast returns null on a type mismatch instead of throwing, so a Signature that differs
    // from the registered one, say void() for void(int), silently emits nothing.
    if (auto* const* signal = boost::any_cast<boost::signals2::signal<Signature>*>(&entry.value))
        (**signal)(args...);
}
} // namespace

ParamSelector* ParamSelector::Create(const XmlNode* element, const std::string& name, ParamMappingMgr& manager,
                                     JuceCorvaneLib::DeclarativeUI::SShared& shared)
{
    auto* root = dynamic_cast<DevazViewComp*>(shared.mRootComponent);
    if (root == nullptr)
        throw CException("[ParamSelector] RootComponent should be a DevazViewComp", kSource, __LINE__);
    ParamSelectorSettings settings = ReadSettings(element, name, shared);
    settings.rootView = root;
    return new ParamSelector(name, manager, settings);
}

ParamSelectorSettings ParamSelector::ReadSettings(const XmlNode* element, const std::string& name,
                                                  JuceCorvaneLib::DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    ParamSelectorSettings settings;
    settings.paramName = JuceCorvaneLib::DeclarativeUI::GetParametersAttributes(element, name, shared, "param").mName;
    settings.showPopup =
        JuceCorvaneLib::GetOptionalBoolAttributeOrConstant("show-popup", element, style, true, constants);
    settings.mappingIndex =
        JuceCorvaneLib::XMLUtils::GetAttributeInt("mapping-index", element, style, -1, constants, INT_MAX);
    settings.indirection = JuceCorvaneLib::XMLUtils::GetAttributeInt("indirection", element, style, 0, constants, INT_MAX);
    settings.showPrefix =
        JuceCorvaneLib::GetOptionalBoolAttributeOrConstant("show-prefix", element, style, false, constants);
    // The default colour has alpha 0, so an element without "arrow-color" gets no arrow and keeps
    // its full text width.
    settings.arrowColour =
        JuceCorvaneLib::GetOptionalColourAttribute("arrow-color", element, style, settings.arrowColour, shared);
    return settings;
}

ParamSelector::ParamSelector(const std::string& name, ParamMappingMgr& manager, const ParamSelectorSettings& settings)
    : SmartComponent(name), mManager(&manager), mSettings(settings)
{
    for (std::size_t i = 0; i < mSignals.size(); ++i)
        RegisterSignal(kSignalNames[i], &mSignals[i]);
    RegisterSlot<void()>("Reset", [this] { Reset(); });
    // The destructor unregisters with the same name and pointer, so paramName must not change
    // during the selector's life.
    mManager->RecordParamSelector(mSettings.paramName, this);
}

ParamSelector::~ParamSelector()
{
    mManager->UnregisterParamSelector(mSettings.paramName, this);
}

void ParamSelector::Emit(SelectorSignal signal, int32_t value)
{
    // A negative value wraps to a huge index, so the one bound check drops it too.
    const auto index = static_cast<std::size_t>(signal);
    if (index < mSignals.size())
        mSignals[index](value);
}

// Serves the "Reset" slot, the "-" menu item and the fallback after a refused assignment. The
// manager receives "-" as the target name.
void ParamSelector::Reset()
{
    CLog::GetInstance().Log("gui", CLog::kNotice, "[param selector] reset");
    SmartComponent::SetText("-");
    repaint();
    mManager->AssignMappingByNames(mSettings.paramName, "-", mSettings.mappingIndex, mSettings.indirection);
}

void ParamSelector::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    // Read before the manager calls below, so the ticked item and the "Assign" branch are judged
    // by the text the user clicked on.
    const std::string shown = GetText();
    ParamMappingMgr& manager = *mManager;
    if (mSettings.mappingIndex < 0)
    {
        // The name is looked up in the instrument of slot 0. If it is not found, known stays false
        // and the click continues towards the popup.
        const std::optional<ParamId> id =
            ParameterDescriptors::GetParamIdxFromName(manager.mController->GetSlotInstrumentId(0), mSettings.paramName);
        int32_t macro = 0;
        bool known = false;
        if (id)
        {
            const auto p = static_cast<int32_t>(*id);
            known = manager.GetMacroNumberOfParam(p, macro);
            // Not a macro: the macro its single mapping drives.
            int32_t target = -1;
            if (!known && manager.GetSingleMappedTarget(p, target))
                known = manager.GetMacroNumberOfParam(target, macro);
        }
        if (known)
        {
            manager.SetMappingEditParam(false);
            EmitPanelSignal<void(int)>(manager, "OpenEditViewPanel", static_cast<int>(manager.mSelectedSlot));
            EmitPanelSignal<void()>(manager, "OpenMacroPanel");
            // Macro numbers count from 1 and the selected index from 0: macro 3 selects index 2.
            manager.SetSelectedMacroIndex(macro - 1);
            SmartComponent::mouseDown(event);
            return;
        }
    }
    // A missing parameter, a value that is not a float and a value of 0 or less all count as mode
    // off.
    if (const ParamInterface* mode = manager.mController->GetMandatoryParam(kMandatoryMapAssignModeOn, 0);
        mode != nullptr && mode->GetParamValue().IsFloat() && mode->GetParamValue().GetFloat() > 0.0f)
    {
        const int32_t source = manager.mAssignmentSource;
        if (source != -1)
        {
            const ParamDescriptor& descriptor = manager.mController->GetParamDescriptor(static_cast<ParamId>(source));
            // A source with one mapping that drives no macro ends the edit here and no menu
            // appears. With two mappings, or when it drives a macro, the macro panel is closed and
            // the click goes on to the popup.
            if (descriptor.mMappingCount < 2 && !manager.DrivesMacro(source))
            {
                manager.SetMappingEditParam(false);
                return;
            }
        }
        EmitPanelSignal<void()>(manager, "CloseMacroPanel");
        manager.SetMappingEditParam(false);
    }
    // Blocks the menu only; the macro panel and assign mode handling above have already had their
    // turn.
    if (!mSettings.showPopup)
    {
        CLog::GetInstance().Log("gui", CLog::kNotice, "[param selector] do not show popup");
        return;
    }
    ShowMenu(shown);
}

void ParamSelector::ShowMenu(const std::string& shownText)
{
    ParamMappingMgr& manager = *mManager;
    const std::vector<AssignableParamItem> items = manager.ListAssignableParams(mSettings.paramName, mSettings.showPrefix);
    if (items.empty())
        return;
    std::array<juce::PopupMenu, 3> slots;
    std::vector<std::string> names;
    std::vector<std::string> displayNames;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const AssignableParamItem& item = items[i];
        // Both vectors are filled before the slot check so that they stay parallel to items. If
        // the second of three items is skipped, the menu has ids 1 and 3, and id 3 still finds
        // names[2].
        names.push_back(item.name);
        displayNames.push_back(item.displayName);
        // The unsigned cast lets one comparison reject negative hints as well: -1 becomes
        // 4294967295.
        const auto hint = static_cast<uint32_t>(item.slotHint);
        if (hint >= 3)
        {
            CLog::GetInstance().Log("gui", CLog::kError, "Slot id = ", hint, ", should never happened");
            continue;
        }
        slots[hint].addItem(static_cast<int>(i) + 1, item.displayName, true, item.displayName == shownText);
    }
    const uint32_t selected = manager.mSelectedSlot;
    juce::PopupMenu menu;
    menu.addSubMenu(kSlotMenuNames[0], slots[0]);
    // Slot 0 offers both parts, while slot 1 or 2 offers "Main" and its own part only.
    if (selected == 0 || selected == 1)
        menu.addSubMenu(kSlotMenuNames[1], slots[1]);
    if (selected == 0 || selected == 2)
        menu.addSubMenu(kSlotMenuNames[2], slots[2]);
    menu.addItem(kResetItem, "-", true, shownText == "-");
    const bool locked = manager.mPresetManager != nullptr && manager.mPresetManager->IsCurrentPresetLocked();
    // The test on selected comes first and also keeps the index into slots at 1 or 2. "Assign" is
    // left out for a part without candidates.
    const bool partWithItems = (selected != 1 && selected != 2) || slots[selected].getNumItems() > 0;
    if (!locked && partWithItems)
        menu.addItem(kAssignItem, "Assign", true, false);
    // The lists are captured by value, so the id is resolved against the candidates the user saw,
    // not a fresh query.
    JuceCorvaneLib::MenuRunner::Show(
        menu, *this,
        [this, shownText, names, displayNames](int id) { ApplyMenuChoice(id, shownText, names, displayNames); },
        juce::PopupMenu::Options().withTargetComponent(this));
}

void ParamSelector::ApplyMenuChoice(int id, const std::string& shownText, const std::vector<std::string>& names,
                                    const std::vector<std::string>& displayNames)
{
    ParamMappingMgr& manager = *mManager;
    if (id == kAssignItem)
    {
        // A shown "-" is not empty and skips this step, as does any selected slot other than 0.
        if (shownText.empty() && manager.mSelectedSlot == 0)
        {
            manager.AssignMappingByNames(mSettings.paramName, "Empty", mSettings.mappingIndex, mSettings.indirection);
            SmartComponent::SetText("");
            repaint();
        }
        if (manager.mPresetManager != nullptr)
            manager.mPresetManager->SetCurrentSlot(static_cast<int32_t>(manager.mSelectedSlot));
        EmitPanelSignal<void(int)>(manager, "OpenEditViewPanel", static_cast<int>(manager.mSelectedSlot));
        manager.NotifyMacroAssignedParamChanged(-1, false);
        manager.SelectParamByName(mSettings.paramName);
    }
    else if (id == kResetItem)
        Reset();
    else if (id > 0 && static_cast<std::size_t>(id) <= names.size())
    {
        const auto index = static_cast<std::size_t>(id - 1);
        SmartComponent::SetText(displayNames[index]);
        repaint();
        // The manager gets the internal name while the widget already shows the display name. If
        // the assignment is refused, Reset replaces that text with "-" and clears the entry.
        if (!manager.AssignMappingByNames(mSettings.paramName, names[index], mSettings.mappingIndex,
                                          mSettings.indirection))
            Reset();
        CLog::GetInstance().Log("gui", CLog::kNotice, "[param selector] update text to  ", GetText());
    }
}

void ParamSelector::UpdateAfterChildrenLoading()
{
    // Taken once after loading and not updated by SetClickable, so ManagesClickState keeps
    // reporting whether the selector was clickable at the start.
    mClickable = InterceptsClicks();
}

bool ParamSelector::InterceptsClicks() const
{
    bool self = false;
    bool children = false;
    getInterceptsMouseClicks(self, children);
    return self;
}

void ParamSelector::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (mSettings.arrowColour.getAlpha() == 0)
        return;
    const int w = getWidth();
    const int h = getHeight();
    // The width is computed from the component, not from the current text width, so repeated
    // layouts do not shrink the text further.
    Text().SetBounds(Text().GetBounds().withWidth(std::max(0.0f, 0.9f * static_cast<float>(w))));
    // For a 200 by 24 component a is 8, m is 2, x is 190 and y is 10, which gives a downward
    // triangle (182,10), (198,10), (190,14), to the right of a text about 180 wide that starts at
    // 0.
    const int a = static_cast<int>(0.08 * w) / 2;
    const int m = -(static_cast<int>(-0.02 * w) / 2);
    const int x = w - a - m;
    const int y = h / 2 - h / 12;
    // Without clearing, each layout would add another triangle to the old ones.
    mArrowPath.clear();
    mArrowPath.addTriangle(static_cast<float>(x - a), static_cast<float>(y), static_cast<float>(x + a),
                           static_cast<float>(y), static_cast<float>(x), static_cast<float>(y + h / 6));
}

void ParamSelector::DrawOverChildren(juce::Graphics& g)
{
    SmartComponent::DrawOverChildren(g);
    // Checked at every paint, so the arrow disappears while clicks are off or the parameter is
    // undefined, without a new layout.
    if (!InterceptsClicks() || !mParamDefined || mArrowPath.isEmpty() || g.getClipBounds().isEmpty())
        return;
    g.setColour(mSettings.arrowColour);
    g.fillPath(mArrowPath);
}

} // namespace Corvane::WrapperLib
