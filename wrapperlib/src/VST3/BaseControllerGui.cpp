// The controller's GUI: the main GUI built from "<module name>_gui.xml" on the GUI root, the
// parts' GUIs inserted into its placeholders, the editor's visibility, and the popup that reports
// an unsupported sample rate. Message thread only.

#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/common/Paths.h"
#include "basictools/common/Version.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/builder/BaseView.h"
#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/DeclarativeUI/SlotViewRoot.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/DeclarativeUI/IMissingSampleSource.h"
#include "wrapperlib/src/GUI/DevazBaseView.h"
#include "wrapperlib/src/GUI/DevazUIBuilder.h"
#include "wrapperlib/src/GUI/DevazViewComp.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerConstants.h"
#include "wrapperlib/src/VST3/NKSColorUpdaterTimer.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <algorithm>
#include <set>
#include <functional>
#include <stdexcept>
#include <string>

namespace Corvane::WrapperLib
{
namespace
{
using JuceCorvaneLib::DeclarativeUI::IMessagePopup;
using JuceCorvaneLib::DeclarativeUI::SmartComponent;


/// The builder's option word: bit 2 as always, bit 4 with the letter-case check.
constexpr uint32_t kOptionWord = 2;
constexpr uint32_t kOptionWordCaseCheck = 6;
/// How long the message loop runs so that a part's loading text shows before its build.
constexpr int kLoadingTextPaintMs = 100;


void Log(const char* category, int level, const std::string& text)
{
    CLog::GetInstance().Log(category, level, text);
}

/// A GUI file under the resource roots: its full path, or empty. A copy that only the current
/// folder holds does not count: that folder is the host's, not ours.
std::string FindGuiFile(const std::string& name)
{
    std::string folder;
    if (!Resources::GetInstance().FindFile(name, folder, false) || folder.empty() || folder.front() != '/')
        return {};
    return folder + name;
}

std::string SlotText(int32_t slot)
{
    return std::to_string(slot);
}
/// The link of `manager` among `sources`, made when there is none yet; null without a manager.
SamplesManagerSource* SourceOf(std::vector<std::unique_ptr<SamplesManagerSource>>& sources, ISamplesManager* manager)
{
    if (manager == nullptr)
        return nullptr;
    for (const std::unique_ptr<SamplesManagerSource>& source : sources)
        if (source->GetManager() == manager)
            return source.get();
    sources.push_back(std::make_unique<SamplesManagerSource>(*manager));
    return sources.back().get();
}

using JuceCorvaneLib::DeclarativeUI::IOpenGLBackground;

/// Whether `background` is one of the part's own components (its tree or its map, which still
/// holds what went into the main GUI's toolbars).
bool IsPartsOwn(const IOpenGLBackground* background, DevazUIBuilder& part, const SmartComponent* view)
{
    const auto* component = dynamic_cast<const SmartComponent*>(background);
    if (component == nullptr || component == view)
        return false;
    const SmartComponent* root = part.GetRootComponent();
    if (root != nullptr && (root == component || root->isParentOf(component)))
        return true;
    for (const auto& [name, registered] : part.GetShared().mComponents)
        if (registered == component)
            return true;
    return false;
}

/// The component a builder's "opengl-bg" names in its tree; null when none.
IOpenGLBackground* NamedOpenGLBackground(const DevazUIBuilder& builder)
{
    const std::string& name = builder.GetOpenGLBackgroundName();
    SmartComponent* root = builder.GetRootComponent();
    if (name.empty() || root == nullptr)
        return nullptr;
    return dynamic_cast<IOpenGLBackground*>(root->GetChild(name, true));
}

/// The background the view keeps when the part of `goingSlot` goes: the last one named by the
/// other GUIs (main first, then the parts by slot) that is not the going part's own.
template <typename Builders>
IOpenGLBackground* RemainingOpenGLBackground(const Builders& builders, uint32_t goingSlot,
                                             const SmartComponent* view)
{
    IOpenGLBackground* background = nullptr;
    DevazUIBuilder* going = goingSlot < builders.size() ? builders[goingSlot].get() : nullptr;
    for (uint32_t slot = 0; slot < builders.size(); ++slot)
        if (DevazUIBuilder* builder = builders[slot].get(); builder != nullptr && slot != goingSlot)
            if (IOpenGLBackground* named = NamedOpenGLBackground(*builder);
                named != nullptr && (going == nullptr || !IsPartsOwn(named, *going, view)))
                background = named;
    return background;
}
} // namespace

std::string BaseController::GetVersionString()
{
    return kProductVersionText;
}

void BaseController::CreateSlotUIBuilder(int32_t slot, const std::string& /*text*/, SmartComponent* root)
{
    const uint32_t index = slot < 0 ? 0u : static_cast<uint32_t>(slot);
    InstallSlotUIBuilder(index, std::make_unique<DevazUIBuilder>(mPresetManager, GetMidiAssignmentManager(), root, index),
                         index);
}

void BaseController::InstallSlotUIBuilder(uint32_t slot, std::unique_ptr<DevazUIBuilder> builder, uint32_t partSlot)
{
    if (slot >= mSlotUIBuilders.size())
        throw std::out_of_range("GUI slot " + std::to_string(slot) + " out of range");
    PrepareSlotUIBuilder(*builder, partSlot);
    mSlotUIBuilders[slot] = std::move(builder);
}

void BaseController::PrepareSlotUIBuilder(DevazUIBuilder& builder, uint32_t partSlot)
{
    builder.SetBackReferences(this, mMappingMgr.get(), partSlot);
    builder.GetShared().mIsStandalone = IsStandaloneHost();
    builder.GetShared().mHostFamily = GetHostFamily();
    // The sample widgets of the slot reach its samples manager through its link.
    builder.GetShared().mSampleSource =
        partSlot < mSlots.size() ? SourceOf(mSampleSources, mSlots[partSlot].mSamplesManager.get()) : nullptr;
}

std::unique_ptr<DevazUIBuilder> BaseController::MakeUIBuilder(uint32_t slot, SmartComponent* root)
{
    return std::make_unique<DevazUIBuilder>(mPresetManager, GetMidiAssignmentManager(), root, slot);
}

JuceCorvaneLib::DeclarativeUI::UIBuilder* BaseController::GetMainGuiBuilder() const
{
    return GetMainUIBuilder();
}

JuceCorvaneLib::DeclarativeUI::UIBuilder* BaseController::CreateGuiBuilder(uint32_t slot, SmartComponent* root)
{
    std::unique_ptr<DevazUIBuilder> builder = MakeUIBuilder(slot, root);
    PrepareSlotUIBuilder(*builder, slot);
    return builder.release();
}

DevazUIBuilder* BaseController::GetMainUIBuilder() const noexcept
{
    return GetSlotUIBuilder(0);
}

DevazUIBuilder* BaseController::GetSlotUIBuilder(uint32_t slot) const noexcept
{
    return slot < mSlotUIBuilders.size() ? mSlotUIBuilders[slot].get() : nullptr;
}

DevazUIBuilder& BaseController::GetUIBuilder(uint32_t slot) const
{
    DevazUIBuilder* builder = GetSlotUIBuilder(slot);
    if (builder == nullptr)
        throw std::runtime_error("No UI builder available for this slot idx: " + std::to_string(slot));
    return *builder;
}

// ---- Main GUI ------------------------------------------------------------------------------------

void BaseController::SetGuiBuilding(bool on)
{
    mSlots[0].mGuiBuilding = on;
    if (mMappingMgr)
        mMappingMgr->SetGuiBuilding(on);
}

void BaseController::SetResourceCaseChecks(bool on)
{
    for (JuceCorvaneLib::CaseChecker* checker :
         {static_cast<JuceCorvaneLib::CaseChecker*>(&JuceCorvaneLib::CorvaneImageManager::GetInstance()),
          static_cast<JuceCorvaneLib::CaseChecker*>(&JuceCorvaneLib::AFont::GetInstance())})
    {
        checker->SetCaseCheckEnabled(on);
        // Only the list of verified names goes: the image manager's own override would also
        // empty the caches the build has just filled.
        if (!on)
            checker->CaseChecker::ClearCheckedPaths();
    }
}

void BaseController::ReleaseGui() noexcept
{
    try
    {
        // The parts go the way a part rebuild takes them down, so that their toolbars leave
        // the main GUI and their "GUI Visible" does not outlive the GUI.
        try
        {
            ReleaseSlotEditors();
        }
        catch (...)
        {
            Log("gui", CLog::kError, "Releasing the part GUIs failed");
        }
        mNksColorTimer.reset();
        if (mPlugView != nullptr)
        {
            // An open editor keeps no pointer into what goes now.
            mPlugView->SetViewComp(nullptr);
            mPlugView->SetBuilder(nullptr);
        }
        // Everything built on the root goes first: the builders point into its tree.
        for (std::unique_ptr<DevazUIBuilder>& builder : mSlotUIBuilders)
            builder.reset();
        mBuiltSlotGuiNames = {};
        if (mViewComp)
            mViewComp->SetBaseView(nullptr);
        mViewComp.reset();
        mRootGuiComponent = nullptr;
    }
    catch (...)
    {
        Log("gui", CLog::kError, "GUI release failed");
    }
}

void BaseController::CreateViewComp()
{
    ReleaseGui();
    mViewComp = std::make_unique<DevazViewComp>();
    mViewComp->SetPerformanceManager(GetPerformanceManager());
    mViewComp->SetResourcesUrlLookup([this] { return GetResourcesUrl(); });
    mRootGuiComponent = mViewComp.get();
}

bool BaseController::BuildGui(bool caseCheck)
{
    mSlots[0].mPreferences.Load();
    CreateViewComp();
    CreateSlotUIBuilder(0, "", mViewComp.get());
    DevazUIBuilder& builder = GetUIBuilder(0);
    // The root's height policy follows the host the GUI was built for.
    builder.SetNksHost(IsNKSHost());

    // The configured description first, else the module's own "<name>_gui.xml" under the roots.
    std::string path = mGUIXML;
    if (path.empty())
    {
        const std::string name = RemoveFileExtension(ModuleNameOf(GetDyLibFullPath())) + "_gui.xml";
        path = FindGuiFile(name);
        if (path.empty())
        {
            Log("description", CLog::kError, "[XML] File not found " + name);
            builder.SetLastError("[XML] File not existing " + name);
            Log("gui", CLog::kError, builder.GetLastError());
        }
    }

    builder.SetDebugFlags(caseCheck ? kOptionWordCaseCheck : kOptionWord);
    builder.SetPerformanceRecorder(GetPerformanceManager());
    SetResourceCaseChecks(caseCheck);
    bool result = !path.empty() && builder.BuildUI(path, "", "", true, nullptr);
    AttachSampleMissingPopup();

    const InstrumentParamDesc* table = GetInstrumentParamDesc(mProductInstrumentId);
    const std::string resourcesVersion = table != nullptr ? table->GetGeneratedVersion() : std::string();
    if (GetVersionString() != resourcesVersion)
    {
        const std::string message =
            "The instrument version (" + GetVersionString() + ") does not match its resources version (" +
            resourcesVersion + ").\n\nTo resolve this issue:\n" +
            "- Open the Quellhaus and go to 'My Preferences > 'Folders'\n" +
            "- Make sure the VST paths matches the plugin folder defined in your DAW.\n" +
            "- Reinstall the instrument from the Quellhaus with the 'Reinstall' button.";
        Log("init", CLog::kError, message);
        builder.SetLastError(message);
    }
    SetResourceCaseChecks(false);
    UpdatePurchasablePacks(false, false);

    if (mPlugView != nullptr)
    {
        AttachViewComp();
        NotifyParamsOfSlot(0, 2, {});
        mViewComp->RefreshLayout();
    }
    mViewComp->EmitGuiLoaded();
    // The sample widgets and the missing-sample popup, linked at the build, learn each slot's
    // current samples.
    for (SlotInfo& slot : mSlots)
        if (slot.mSamplesManager)
            slot.mSamplesManager->SendCurrentSampleNames();
    mFocusRequestStart = std::chrono::steady_clock::now();
    mMessageListener->startTimer(BaseControllerMessageListener::kFocusTimer, kFocusTimerPeriodMs);

    result = BuildSlotGui(1) && result;
    result = BuildSlotGui(2) && result;
    // The keyboard-side user interface is rebuilt now that the editor's views exist.
    if (mOutputHWManager)
        mOutputHWManager->BuildSysexBrowserAndRefresh("", true);
    return result;
}

void BaseController::AttachSampleMissingPopup()
{
    auto* popup = dynamic_cast<JuceCorvaneLib::IMissingSamplePopup*>(
        GetUIBuilder(0).FindComponent(JuceCorvaneLib::kSampleMissingPopupTitle));
    if (popup == nullptr)
        return;
    // The links the build handed to the sample widgets stay (those of deleted managers go, telling
    // their widgets); a slot built without one gets its own.
    std::erase_if(mSampleSources, [](const std::unique_ptr<SamplesManagerSource>& source) {
        return source->GetManager() == nullptr;
    });
    for (SlotInfo& slot : mSlots)
        if (SamplesManagerSource* source = SourceOf(mSampleSources, slot.mSamplesManager.get()))
            popup->AttachToSamplesManager(source);
}

// ---- Visibility and focus ----------------------------------------------------------------------

void BaseController::SetGuiVisible(bool on)
{
    mGuiVisible[0].store(on, std::memory_order_release);
    if (!mInitialized)
        return;
    const ParamValue value(on ? 1.0f : 0.0f);
    if (const std::optional<ParamId> id = GetReservedInternalParamId(kReservedGuiVisible, 0))
        SetParam(OriginCode(EditOrigin::kEdit), *id, value);
    const int32_t part = mPresetManager != nullptr ? mPresetManager->GetCurrentSlot() : 0;
    if ((part == 1 || part == 2) && GetSlotUIBuilder(static_cast<uint32_t>(part)) != nullptr)
    {
        const auto slot = static_cast<uint32_t>(part);
        mGuiVisible[slot].store(on, std::memory_order_release);
        if (const std::optional<ParamId> id = GetReservedInternalParamId(kReservedGuiVisible, slot))
            SetParam(OriginCode(EditOrigin::kEdit), *id, value);
    }
}

void BaseController::OnFocusTimer()
{
    // An embedded window may never get the focus: ask while the editor shows, for a while only.
    SmartComponent* root = mViewComp.get();
    const bool expired = std::chrono::steady_clock::now() - mFocusRequestStart >= std::chrono::milliseconds(kFocusRequestMs);
    if (root == nullptr || mPlugView == nullptr || expired || root->hasKeyboardFocus(true))
    {
        mMessageListener->stopTimer(BaseControllerMessageListener::kFocusTimer);
        return;
    }
    if (root->isShowing())
        root->grabKeyboardFocus();
}

void BaseController::FinishComponentReplacement()
{
    // Nothing in this product replaces GUI components in steps: no replacement is ever pending.
    mMessageListener->stopTimer(BaseControllerMessageListener::kReplacementTimer);
}

// ---- Part views ----------------------------------------------------------------------------------

bool BaseController::BuildSlotGui(int32_t /*part*/)
{
    // Light part GUIs are a product switch that this product leaves off.
    return true;
}

bool BaseController::InsertPartToolbar(DevazUIBuilder& part, int32_t slot, const std::string& file,
                                       const std::string& child, const std::string& target, const std::string& what)
{
    SmartComponent* holder = part.FindComponent(file);
    DevazUIBuilder* main = GetMainUIBuilder();
    SmartComponent* placeholder = main != nullptr ? main->FindComponent("Slot " + SlotText(slot) + " " + target) : nullptr;
    std::unique_ptr<SmartComponent> toolbar =
        holder != nullptr && placeholder != nullptr ? holder->DetachChild(child, false) : nullptr;
    if (toolbar == nullptr)
    {
        Log("gui", CLog::kError, "Cannot find " + child + " component on slot " + SlotText(slot));
        if (holder != nullptr)
            holder->setVisible(false);
        return true;
    }
    bool fits = true;
    if (placeholder->getWidth() < toolbar->getWidth())
    {
        Log("gui", CLog::kError,
            "Error when loading specific " + what + " - w:" + std::to_string(toolbar->getWidth()) + " must be < " +
                std::to_string(placeholder->getWidth()));
        fits = false;
    }
    int right = 0;
    for (int index = 0; index < toolbar->GetNumChildRecords(); ++index)
        if (const SmartComponent* item = toolbar->GetChildAt(index))
            right = std::max(right, item->getRight());
    const int height = toolbar->getHeight();
    toolbar->setBounds(placeholder->getWidth() - height / 4 - right,
                       std::max(0, (placeholder->getHeight() - height) / 2), right, height);
    ApplyPartToolbarColours(part, slot, *toolbar);
    toolbar->setVisible(true);
    placeholder->AddChild(toolbar.release());
    holder->setVisible(false);
    return fits;
}

void BaseController::ApplyPartToolbarColours(DevazUIBuilder& part, int32_t slot, SmartComponent& toolbar)
{
    const JuceCorvaneLib::ColourConstants& colours = part.GetShared().mColorConstants;
    const auto first = colours.find("BROWSER_SPEC_COLOR_1");
    const auto second = colours.find("BROWSER_SPEC_COLOR_2");
    if (first == colours.end() || second == colours.end())
    {
        Log("gui", CLog::kWarning,
            "Color constant " + std::string(first == colours.end() ? "BROWSER_SPEC_COLOR_1" : "BROWSER_SPEC_COLOR_2") +
                " not existing");
        return;
    }
    const std::function<void(SmartComponent&)> paint = [&](SmartComponent& item) {
        if (auto* button = dynamic_cast<JuceCorvaneLib::Button*>(&item))
            button->SetStateTextColours(second->second, second->second);
        for (int index = 0; index < item.GetNumChildRecords(); ++index)
            if (SmartComponent* child = item.GetChildAt(index))
                paint(*child);
    };
    paint(toolbar);
    DevazUIBuilder* main = GetMainUIBuilder();
    if (auto* close = main != nullptr ? dynamic_cast<JuceCorvaneLib::Button*>(
                                            main->FindComponent("Close Instrument View " + SlotText(slot)))
                                      : nullptr)
    {
        close->GetCurrentDrawable().SetBackgroundColour(first->second);
        close->SetOffColour(first->second);
        close->SetOnColour(second->second);
    }
}

bool BaseController::BuildSlotViews(int32_t slot, const std::string& instrument, bool light, bool caseCheck)
{
    if (slot < 1 || slot >= static_cast<int32_t>(kMaxInstrumentSlots))
        return false;
    // A superseded instrument gets no light part GUI: the part shows its successor's.
    if (light && JuceCorvaneLib::FindSuccessorInstrument(
                     static_cast<int32_t>(JuceCorvaneLib::GetInstrumentIndex(instrument))).has_value())
        return true;
    const auto index = static_cast<uint32_t>(slot);
    struct BuildingFlag
    {
        bool& mFlag;
        ~BuildingFlag() { mFlag = false; }
    } building{mSlots[index].mGuiBuilding = true};
    const std::string path = FindGuiFile(instrument + "_gui.xml");
    if (!mViewComp || path.empty())
        return false;
    SmartComponent* placeholder = mViewComp->GetChild("Slot " + SlotText(slot) + " View", true);
    if (placeholder == nullptr)
    {
        Log("gui", CLog::kError, "The GUI file does not contain any instrument View");
        return false;
    }

    placeholder->DeleteAllChildren();
    // The part's root: the OpenGL adapter when the main GUI's builder has its row, else a plain
    // element drawn by the main GUI's OpenGL pass.
    const std::string rootName = "Slot " + SlotText(slot) + " View Comp";
    std::unique_ptr<SmartComponent> adapter;
    if (DevazUIBuilder* main = GetMainUIBuilder())
        if (const auto create = main->FindWidgetCreator(JuceCorvaneLib::DeclarativeUI::kSlotViewRootTag))
        {
            bool buildChildren = true;
            adapter.reset(create(*main, nullptr, rootName, buildChildren));
        }
    if (adapter == nullptr)
        adapter = std::make_unique<SmartComponent>(rootName);
    adapter->SetOpenGLRendered(true);
    adapter->setBounds(0, 0, placeholder->getWidth(), placeholder->getHeight());
    // The part's attributes inherit from the placeholder's, which draws nothing while it is built.
    static_cast<JuceCorvaneLib::ADrawable&>(*adapter).SetParent(placeholder);
    struct BuildingMode
    {
        SmartComponent& mPlaceholder;
        const bool mWas = mPlaceholder.IsInBuildingMode();
        ~BuildingMode() { mPlaceholder.SetBuildingMode(mWas); }
    } buildingMode{*placeholder};
    placeholder->SetBuildingMode(true);
    const std::string resolution = mSlotUIBuilders[0] ? mSlotUIBuilders[0]->GetShared().mCurrentResolution : "";
    mSlotUIBuilders[index].reset();

    CreateSlotUIBuilder(slot, instrument, adapter.get());
    DevazUIBuilder* part = GetSlotUIBuilder(index);
    if (part == nullptr)
        return false;
    // The part GUI's "View Component" is the main view: its "opengl-bg" and its connections to
    // "View Component" go there.
    part->SetViewComponent(mViewComp.get());
    if (!mBottomPaddedInstrument.empty() && instrument == mBottomPaddedInstrument)
        part->GetShared().AddDoubleConstant("SONARIUM_BOTTOM_PADDING", 30.0, true);
    part->SetDebugFlags(kOptionWord);
    part->SetPerformanceRecorder(GetPerformanceManager());
    SetResourceCaseChecks(caseCheck);
    bool result = false;
    if (!light)
    {
        if (mPresetManager != nullptr)
            mPresetManager->ReportEvent("GUI", "Open Instrument", instrument);
        result = part->BuildUI(path, instrument, "", false, nullptr);
    }
    else
    {
        const std::string side = FindGuiFile("BuildSidePanel_gui.xml");
        result = !side.empty() && part->BuildUI(path, instrument, side, false, nullptr);
    }
    SetResourceCaseChecks(false);

    if (result)
    {
        part->SetResolution(resolution);
        // The part GUI's tooltips and notices show in the main GUI's message area.
        if (JuceCorvaneLib::DeclarativeUI::IMessageArea* area = FindMessageArea(part->GetShared()))
            if (GetMainUIBuilder() != nullptr)
                area->SetDelegateArea(FindMessageArea(GetMainUIBuilder()->GetShared()));
        placeholder->setSize(adapter->getWidth(), adapter->getHeight());
        adapter->setBounds(0, 0, placeholder->getWidth(), placeholder->getHeight());
        if (!light)
        {
            result = InsertPartToolbar(*part, slot, "toolbarfile", "Toolbar_Specific", "Toolbar_Specific",
                                       "toolbar") && result;
            result = InsertPartToolbar(*part, slot, "bottomtoolbarfile", "Toolbar_bottom_Specific",
                                       "Toolbar_bottom_Specific", "bottom toolbar") && result;
        }
        SmartComponent* fixed = part->FindComponent("Settings_Content_Fixed");
        SmartComponent* content = GetMainUIBuilder() != nullptr
                                      ? GetMainUIBuilder()->FindComponent("Settings Slot " + SlotText(slot) + " Content")
                                      : nullptr;
        if (fixed != nullptr && content != nullptr)
            if (std::unique_ptr<SmartComponent> panel = fixed->DetachChild("settingsPanel", false))
            {
                content->setSize(content->getWidth(), panel->getHeight());
                panel->setBounds(0, 0, content->getWidth(), panel->getHeight());
                panel->setVisible(true);
                content->AddChild(panel.release());
                if (SmartComponent* settings = GetMainUIBuilder()->FindComponent("settingsPanel"))
                    settings->RefreshLayout();
                content->RefreshLayout();
            }
        if (DevazUIBuilder* main = GetMainUIBuilder())
            part->SetBrowserLink(main);
    }

    placeholder->SetBuildingMode(buildingMode.mWas);
    SmartComponent* root = adapter.get();
    root->setVisible(true);
    placeholder->AddChild(adapter.release());
    NotifyParamsOfSlot(index, 2, {});
    // The part is drawn into the root's off-screen image from the next frame on.
    root->MarkOpenGLDirty();
    mViewComp->TriggerOpenGLRepaint();
    placeholder->RefreshLayout();
    if (!light)
    {
        mGuiVisible[index].store(true, std::memory_order_release);
        if (const std::optional<ParamId> id = GetReservedInternalParamId(kReservedGuiVisible, index))
            SetParam(OriginCode(EditOrigin::kEdit), *id, ParamValue(1.0f));
    }
    return result;
}

bool BaseController::RebuildSlotViews(int32_t slot, bool resetVisible)
{
    if (slot < 1 || slot >= static_cast<int32_t>(kMaxInstrumentSlots))
        return false;
    const auto index = static_cast<uint32_t>(slot);
    mBuiltSlotGuiNames[index].clear();
    if (!mViewComp)
        return false;
    DevazUIBuilder* main = GetMainUIBuilder();
    if (DevazUIBuilder* part = mSlotUIBuilders[index].get())
    {
        // Before anything of the part goes: its toolbars in the main GUI hold receivers too.
        part->SetBrowserLink(nullptr);
        DisconnectPartSignals(*part);
        if (IsPartsOwn(mViewComp->GetOpenGLBackground(), *part, mViewComp.get()))
            mViewComp->SetOpenGLBackground(
                RemainingOpenGLBackground(mSlotUIBuilders, index, mViewComp.get()));
    }
    if (mSlotUIBuilders[index] && main != nullptr)
    {
        // What BuildSlotViews moved into the main GUI goes with the part.
        const auto takeBack = [&](const std::string& holder, const std::string& child) {
            if (SmartComponent* target = main->FindComponent(holder))
                target->DetachChild(child, false);
        };
        takeBack("Slot " + SlotText(slot) + " Toolbar_Specific", "Toolbar_Specific");
        takeBack("Slot " + SlotText(slot) + " Toolbar_bottom_Specific", "Toolbar_bottom_Specific");
        takeBack("Settings Slot " + SlotText(slot) + " Content", "settingsPanel");
    }
    SmartComponent* placeholder = mViewComp->GetChild("Slot " + SlotText(slot) + " View", true);
    if (placeholder != nullptr)
        mViewComp->CloseOpenGLOf(*placeholder);
    mSlotUIBuilders[index].reset();
    if (placeholder != nullptr)
        placeholder->DeleteAllChildren();
    // The part's images go with it: case checks are off outside a build, so this only empties
    // the caches.
    JuceCorvaneLib::CorvaneImageManager::GetInstance().ClearCheckedPaths();
    juce::ImageCache::releaseUnusedImages();
    const bool previous = mGuiVisible[index].exchange(false, std::memory_order_acq_rel);
    if (!resetVisible)
        return previous;
    if (mRebuildingPartSlots)
        return false;
    const std::optional<ParamId> id = GetReservedInternalParamId(kReservedGuiVisible, index);
    return id.has_value() && SetParam(OriginCode(EditOrigin::kEdit), *id, ParamValue(0.0f));
}

void BaseController::DisconnectPartSignals(DevazUIBuilder& part)
{
    using JuceCorvaneLib::DeclarativeUI::Slots;
    const JuceCorvaneLib::DeclarativeUI::SShared& shared = part.GetShared();
    std::set<const Slots*> receivers;
    // The part's "View Component" is the main view: its connections are the main GUI's.
    for (const auto& [name, component] : shared.mComponents)
        if (component != mViewComp.get())
            if (const auto* slots = dynamic_cast<const Slots*>(component))
                receivers.insert(slots);
    for (const auto& [name, listener] : shared.mActions)
        if (const auto* slots = dynamic_cast<const Slots*>(listener))
            receivers.insert(slots);
    std::erase_if(mViewComp->mConnections, [&](auto& entry) {
        if (receivers.count(entry.first.destination) == 0)
            return false;
        entry.second.disconnect();
        return true;
    });
}

void BaseController::UpdatePartGui(int32_t part)
{
    if (part < 1 || part > 3 || mPresetManager == nullptr || !mViewComp)
        return;
    const uint32_t slot = static_cast<uint32_t>(part) < kMaxInstrumentSlots ? static_cast<uint32_t>(part) : 0;
    if (slot == 0 || mSlots[slot].mInstrumentId == 0)
        return;
    const std::string name = GetInstrumentName(mSlots[slot].mInstrumentId, false);
    const bool changed = name != mBuiltSlotGuiNames[slot];
    mViewComp->EmitCurrentSlotEdited(part);
    const std::string label =
        RequireBrowserController().GetInstrumentNameOfIndex(static_cast<int32_t>(mSlots[slot].mInstrumentId));
    bool failed = false;
    if (changed)
    {
        RebuildSlotViews(part, true);
        mViewComp->SetLoadingText(label);
        // The text is painted before the build holds the message thread.
        if (juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating())
            if (messages->isThisTheMessageThread())
                messages->runDispatchLoopUntil(kLoadingTextPaintMs);
        if (BuildSlotViews(part, name, false, false))
            mBuiltSlotGuiNames[slot] = name;
        else
        {
            Log("gui", CLog::kError, "Building gui failed for " + name);
            RebuildSlotViews(part, true);
            failed = true;
        }
        mViewComp->SetPartGuiShown(part, true);
    }
    mViewComp->EmitSlotLoaded();
    mViewComp->SetLoadingText("");
    if (failed)
        mViewComp->EmitCurrentGuiBuildInvalid();
}

void BaseController::ReleaseSlotEditors()
{
    for (int32_t slot = 1; slot <= 2; ++slot)
        if (mSlotUIBuilders[static_cast<size_t>(slot)])
        {
            RebuildSlotViews(slot, true);
            mSlotUIBuilders[static_cast<size_t>(slot)].reset();
        }
}

// ---- Unsupported sample rate ---------------------------------------------------------------------

void BaseController::ShowUnsupportedSampleRatePopup()
{
    DevazUIBuilder* builder = GetMainUIBuilder();
    if (IsSampleRateSupported() || builder == nullptr)
        return;
    auto* popup = dynamic_cast<IMessagePopup*>(builder->FindComponent("MessagePopup"));
    if (popup == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + "MessagePopup" + " not found");
    popup->SetType(IMessagePopup::kError);
    popup->SetTitle(std::string(kUnsupportedSampleRateTitle));
    popup->SetMessage("This sample rate is not supported. Please select a sample rate between " +
                      std::to_string(static_cast<int32_t>(mMinSampleRate)) + " Hz and " +
                      std::to_string(static_cast<int32_t>(mMaxSampleRate)) + " Hz.");
    popup->SetButton(0, "Ok", true, [this] { return OnUnsupportedRatePopupButton(); }, true);
    popup->OpenPopup();
    if (componentHandler != nullptr)
        componentHandler->restartComponent(Steinberg::Vst::kLatencyChanged);
}

void BaseController::CloseUnsupportedSampleRatePopup()
{
    DevazUIBuilder* builder = GetMainUIBuilder();
    if (builder == nullptr)
        return;
    auto* popup = dynamic_cast<IMessagePopup*>(builder->FindComponent("MessagePopup"));
    if (popup != nullptr && popup->GetTitle() == kUnsupportedSampleRateTitle)
        popup->ClosePopup();
}

bool BaseController::OnUnsupportedRatePopupButton()
{
    if (IsStandaloneHost() && mViewComp)
    {
        NotifySampleRateRange(mMinSampleRate, mMaxSampleRate);
        if (auto* notifier = dynamic_cast<StandaloneHostNotifier*>(mViewComp->GetBaseView()))
            notifier->Notify(0, nullptr, 0);
    }
    return true;
}

} // namespace Corvane::WrapperLib
