#include "wrapperlib/src/GUI/DevazBaseView.h"

#include "wrapperlib/src/GUI/DevazViewComp.h"
#include "wrapperlib/src/GUI/EditorShortcuts.h"
#include "wrapperlib/src/GUI/KeyScanCodes.h"
#include "wrapperlib/src/Params/IEditorController.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/HostDetection.h"

#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/builder/ViewComp.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"
#include "jucecorvanelib/src/SoundStore/SoundStoreController.h"
#include "jucecorvanelib/src/SoundStore/views/IStoreViews.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"

#include "basictools/log/CLog.h"
#include "platform/linux/KnownFolders.h"
#include "platform/vst3/MessageThread.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace Corvane::WrapperLib
{

using JuceCorvaneLib::DeclarativeUI::BaseView;
using JuceCorvaneLib::DeclarativeUI::SmartComponent;
using JuceCorvaneLib::DeclarativeUI::UIBuilder;
using JuceCorvaneLib::DeclarativeUI::ViewComp;

namespace
{

constexpr const char* kAttachName = "DevazBaseView::attached";
constexpr const char* kPresetLibButton = "Toolbar_Preset_Lib";
constexpr const char* kAllSoundsButton = "All Sounds Button";
constexpr const char* kSearchBarName = "searchbar";
constexpr const char* kLikedSoundsButton = "Liked Sounds Button";
constexpr const char* kDebugGuiMode = "debug";
/// How long an undo or redo notice stays in the message area.
constexpr int kNoticeHoldMs = 2000;
constexpr int kLikedSoundsMode = 1;
constexpr int kTagsMode = 2;
constexpr int kWavelabFirstHostCode = 32;
constexpr int kWavelabLastHostCode = 36;

Steinberg::ViewRect CopyOrZero(const Steinberg::ViewRect* rect) noexcept
{
    return rect != nullptr ? *rect : Steinberg::ViewRect();
}

/// The byte offset of the character after the first `count` characters of UTF-8 `text` (its
/// size when it has no more); continuation bytes belong to the character they continue.
std::size_t Utf8Offset(const std::string& text, std::size_t count)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at)
    {
        if ((static_cast<unsigned char>(text[at]) & 0xC0u) == 0x80u)
        {
            continue;
        }
        if (characters == count)
        {
            return at;
        }
        ++characters;
    }
    return text.size();
}

/// The notice of an undo or redo: the quoted name of the transaction it takes back (or applies
/// again), quote and name cut to 150 characters with "...", then " Undone !" or " Redone !".
/// Characters, not bytes: a cut never splits a multi-byte character.
std::string UndoNotice(const JuceCorvaneLib::IUndoSystem& undo, bool redo)
{
    constexpr std::size_t kLongest = 150;
    std::string text = "\"" + undo.GetTransactionName(undo.GetPosition() + (redo ? 1 : 0));
    if (Utf8Offset(text, kLongest) < text.size())
    {
        text = text.substr(0, Utf8Offset(text, kLongest - 3)) + "...";
    }
    return text + (redo ? "\" Redone !" : "\" Undone !");
}

/// A simulated click (mouse down then mouse up), skipped for a disabled or missing component;
/// a toggle button that is on already stays as it is.
void Press(SmartComponent* component)
{
    if (auto* button = dynamic_cast<JuceCorvaneLib::ButtonBase*>(component))
        return JuceCorvaneLib::PressToggleButton(button);
    if (component != nullptr && component->isEnabled())
        JuceCorvaneLib::SimulateClick(*component);
}

} // namespace

DevazBaseView::DevazBaseView(IEditorController* controller, const Steinberg::ViewRect* initialSize, UIBuilder* builder,
                             DevazViewComp* root, bool built)
    : Steinberg::Vst::EditorView(dynamic_cast<Steinberg::Vst::EditController*>(controller), nullptr),
      BaseView(builder, root, built),
      mParamManager(controller != nullptr ? &controller->GetEditorParams() : nullptr),
      mMidiAssignment(controller != nullptr ? controller->GetMidiAssignmentManager() : nullptr),
      mController(controller),
      mHostCode(GetHostType()),
      mComputerKeyboard(controller)
{
    rect = CopyOrZero(initialSize);
    mComputerKeyboard.SetEditor(this);
    setWantsKeyboardFocus(true);
    startTimer(kTimerIntervalMs);
}

DevazBaseView::~DevazBaseView()
{
    stopTimer();
    try
    {
        // A host that releases the view without removing it first: give its window and run loop back.
        if (mHostWindow.GetParent() != 0)
            mHostWindow.Remove(*this);
    }
    catch (...)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "DevazBaseView: removing the window at destruction failed");
    }
}

// ---- FUnknown ------------------------------------------------------------------------------------

Steinberg::tresult PLUGIN_API DevazBaseView::queryInterface(const Steinberg::TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, Steinberg::IPlugViewContentScaleSupport::iid, Steinberg::IPlugViewContentScaleSupport)
    return Steinberg::Vst::EditorView::queryInterface(iid, obj);
}

Steinberg::uint32 PLUGIN_API DevazBaseView::addRef()
{
    return Steinberg::Vst::EditorView::addRef();
}

Steinberg::uint32 PLUGIN_API DevazBaseView::release()
{
    if (getRefCount() != 1)
        return Steinberg::Vst::EditorView::release();
    // The last reference: a view still attached gives the host's window and run loop back
    // outside the message lock; its JUCE parts are destroyed under it.
    if (mHostWindow.GetParent() != 0)
        removed();
    const platform::vst3::HostCallLock lock;
    return Steinberg::Vst::EditorView::release();
}

// ---- IPlugView -------------------------------------------------------------------------------------

Steinberg::tresult PLUGIN_API DevazBaseView::isPlatformTypeSupported(Steinberg::FIDString type)
{
    return HostWindow::IsPlatformTypeSupported(type) ? Steinberg::kResultTrue : Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API DevazBaseView::attached(void* parent, Steinberg::FIDString type)
{
    auto& log = CLog::GetInstance();
    try
    {
        if (parent == nullptr)
        {
            log.Log("gui", CLog::kError, "DevazBaseView::attached called with a null parent.");
            return Steinberg::kResultFalse;
        }
        if (isPlatformTypeSupported(type) == Steinberg::kResultFalse)
        {
            log.Log("gui", CLog::kError, "DevazBaseView::attached called with unsupported type ",
                    type != nullptr ? type : "");
            return Steinberg::kResultFalse;
        }
        log.Log("gui", CLog::kNotice, "In : ", kAttachName);
        mPlatformType = type;
        // X11EmbedWindowID: the pointer carries the host window's id.
        if (!mHostWindow.Attach(*this, static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(parent))))
            return Steinberg::kResultFalse;

        platform::vst3::HostCallLock lock;
        systemWindow = parent;
        attachedToParent();
        if (ViewComp* root = GetRoot())
        {
            root->AttachToParentRenderState();
            RefreshLayout();
            root->setVisible(true);
            rect = Steinberg::ViewRect(0, 0, HostWindow::ToPhysical(getWidth(), mContentScale),
                                       HostWindow::ToPhysical(getHeight(), mContentScale));
            if (auto* devaz = dynamic_cast<DevazViewComp*>(root))
                devaz->RequestSizeUpdate();
            // The root's layouts push only changes of size, so a host that sizes its window from
            // resizeView alone would keep its default size and cut the editor off: the size is
            // pushed once the view has both its window and its frame (nothing without a frame yet).
            ResizeToRoot(true);
        }
        log.Log("gui", CLog::kNotice, "Out : ", kAttachName);
        return Steinberg::kResultOk;
    }
    catch (const std::exception& e)
    {
        log.Log("gui", CLog::kError, "DevazBaseView::attached failed: ", e.what());
    }
    catch (...)
    {
        log.Log("gui", CLog::kError, "DevazBaseView::attached failed");
    }
    return Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API DevazBaseView::removed()
{
    try
    {
        {
            platform::vst3::HostCallLock lock;
            // Dialogs, file browsers and menus left open would go on over a GUI that goes away:
            // their nested loops end and their callbacks get "dismissed" first.
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            juce::PopupMenu::dismissAllActiveMenus();
            if (auto* devaz = dynamic_cast<DevazViewComp*>(GetRoot()))
            {
                devaz->DetachOpenGL();
                if (devaz->isOnDesktop())
                    devaz->removeFromDesktop();
                devaz->setVisible(false);
            }
            setVisible(false);
        }
        // Outside the lock: the message loop may go back to the module's thread here.
        mHostWindow.Remove(*this);
        platform::vst3::HostCallLock lock;
        systemWindow = nullptr;
        mPlatformType = nullptr;
        removedFromParent();
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "DevazBaseView::removed failed: ", e.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "DevazBaseView::removed failed");
    }
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API DevazBaseView::onWheel(float)
{
    return Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API DevazBaseView::onKeyDown(Steinberg::char16, Steinberg::int16, Steinberg::int16)
{
    return Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API DevazBaseView::onKeyUp(Steinberg::char16, Steinberg::int16, Steinberg::int16)
{
    return Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API DevazBaseView::getSize(Steinberg::ViewRect* size)
{
    platform::vst3::HostCallLock lock;
    const ViewComp* root = GetRoot();
    if (size == nullptr || root == nullptr)
        return Steinberg::kResultFalse;
    *size = Steinberg::ViewRect(0, 0, HostWindow::ToPhysical(root->getWidth(), mContentScale),
                                HostWindow::ToPhysical(root->getHeight(), mContentScale));
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API DevazBaseView::onSize(Steinberg::ViewRect* newSize)
{
    if (newSize == nullptr)
        return Steinberg::kResultOk;
    try
    {
        platform::vst3::HostCallLock lock;
        rect = *newSize;
        // JUCE scales the peer's window by the desktop scale factor itself.
        setSize(HostWindow::ToLogical(newSize->getWidth(), mContentScale),
                HostWindow::ToLogical(newSize->getHeight(), mContentScale));
    }
    catch (...)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "DevazBaseView::onSize failed");
    }
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API DevazBaseView::onFocus(Steinberg::TBool)
{
    return Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API DevazBaseView::setFrame(Steinberg::IPlugFrame* frame)
{
    try
    {
        mHostWindow.SetFrame(frame);
        plugFrame = frame;
        platform::vst3::HostCallLock lock;
        if (ViewComp* root = GetRoot())
        {
            setSize(root->getWidth(), root->getHeight());
            root->UpdateChildrenBounds();
            // A host that gives its frame after the attach (the AAX bridge) learns the size here.
            if (mHostWindow.GetParent() != 0)
                ResizeToRoot(true);
        }
    }
    catch (...)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "DevazBaseView::setFrame failed");
    }
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API DevazBaseView::canResize()
{
    return Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API DevazBaseView::checkSizeConstraint(Steinberg::ViewRect* proposed)
{
    platform::vst3::HostCallLock lock;
    const ViewComp* root = GetRoot();
    if (proposed == nullptr || root == nullptr)
        return Steinberg::kResultFalse;
    proposed->right = proposed->left + HostWindow::ToPhysical(root->getWidth(), mContentScale);
    proposed->bottom = proposed->top + HostWindow::ToPhysical(root->getHeight(), mContentScale);
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API DevazBaseView::setContentScaleFactor(ScaleFactor factor)
{
    if (!std::isfinite(factor) || factor <= 0.0f)
        return Steinberg::kResultFalse;
    try
    {
        platform::vst3::HostCallLock lock;
        mContentScale = factor;
        if (auto* peer = getPeer())
            peer->setBounds((getBounds().toFloat() * getDesktopScaleFactor()).getSmallestIntegerContainer(), false);
    }
    catch (...)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "DevazBaseView::setContentScaleFactor failed");
    }
    return Steinberg::kResultOk;
}

float DevazBaseView::getDesktopScaleFactor() const
{
    return juce::Component::getDesktopScaleFactor() * mContentScale;
}

// ---- Size negotiation -------------------------------------------------------------------------------

void DevazBaseView::UpdateChildrenBounds()
{
    BaseView::UpdateChildrenBounds();
    if (mResizeThroughHost)
        ResizeToRoot(false);
    else if (ViewComp* root = GetRoot())
        root->setBounds(0, 0, getWidth(), getHeight());
}

void DevazBaseView::ResizeToRoot(bool forced)
{
    ViewComp* root = GetRoot();
    // Our own resize below lands in UpdateChildrenBounds again: one push is enough.
    if ((!forced && !mResizeThroughHost) || root == nullptr || mResizingToRoot)
        return;
    const juce::ScopedValueSetter<bool> resizing(mResizingToRoot, true);
    const juce::Rectangle<int> area = getLocalArea(root, root->getLocalBounds());
    const int width = area.getWidth();
    const int height = area.getHeight();
    setSize(width, height);
    if (mHostWindow.GetFrame() == nullptr)
        return;
    const int physicalWidth = HostWindow::ToPhysical(width, mContentScale);
    const int physicalHeight = HostWindow::ToPhysical(height, mContentScale);
    const bool mayResizeParent =
        HostWindow::MayResizeParent(mHostCode, mController != nullptr && mController->IsVST2WrapperHost());
    if (mHostWindow.ResizeThroughFrame(this, physicalWidth, physicalHeight, mayResizeParent) == Steinberg::kResultFalse &&
        mayResizeParent)
    {
        Steinberg::ViewRect own(0, 0, physicalWidth, physicalHeight);
        onSize(&own);
    }
    if (mHostCode >= kWavelabFirstHostCode && mHostCode <= kWavelabLastHostCode)
        setBounds(0, 0, width, height);
}

int DevazBaseView::ResizeThroughHost(int width, int height)
{
    mLastPushedHeight = getHeight();
    {
        // Only a change of size lands in UpdateChildrenBounds, which pushes it to the host.
        const juce::ScopedValueSetter<bool> pushing(mResizeThroughHost, true);
        setBounds(0, 0, width, height);
    }
    mLastPushedHeight = getHeight();
    return mLastPushedHeight;
}

// ---- Visibility and focus ---------------------------------------------------------------------------

void DevazBaseView::timerCallback()
{
    try
    {
        const bool visible = mHostWindow.GetParent() != 0 && mHostWindow.IsParentViewable();
        const bool focused = HostWindow::HasKeyboardFocus(*this);
        if (mHostWindowVisible.exchange(visible) != visible && mController != nullptr)
            mController->SetEditorVisible(visible);
        if (mWindowFocused.exchange(focused) && !focused)
            if (UIBuilder* builder = GetBuilder())
                if (JuceCorvaneLib::DeclarativeUI::ParamTooltipManager* tooltips = builder->GetShared().mParamTooltipManager)
                    tooltips->HideTooltip(JuceCorvaneLib::DeclarativeUI::ParamTooltipManager::kHideDelayMs);
    }
    catch (...)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "DevazBaseView: visibility poll failed");
    }
}

// ---- Rebuild ------------------------------------------------------------------------------------------

bool DevazBaseView::RebuildGui()
{
    if (mController == nullptr || mController->GetPresetManager() == nullptr)
        return false;
    try
    {
        struct ReleaseAtEnd
        {
            std::vector<std::function<void()>>& mReleases;
            ~ReleaseAtEnd()
            {
                std::vector<std::function<void()>> releases = std::exchange(mReleases, {});
                for (auto release = releases.rbegin(); release != releases.rend(); ++release)
                {
                    try
                    {
                        if (*release)
                            (*release)();
                    }
                    catch (...)
                    {
                        CLog::GetInstance().Log("gui", CLog::kError, "DevazBaseView::RebuildGui failed");
                    }
                }
            }
        } releaseAtEnd{mRebuildReleases};
        // Unless a slot already is, the controller is building its GUI until the new root is taken.
        if (!mController->IsGuiBusy())
        {
            mController->SetGuiBuilding(true);
            HoldUntilRootTaken([controller = mController] { controller->SetGuiBuilding(false); });
        }
        // Throws while the browser controller is missing: nothing is torn down then.
        JuceCorvaneLib::IPresetBrowserController& browser = mController->GetPresetManager()->GetPresetBrowserController();
        // The browser, and the store, forget the views the old GUI gave them; the new page binds its own.
        if (auto* views = dynamic_cast<JuceCorvaneLib::PresetBrowserController*>(&browser))
            views->SetBrowserShown(false);
        if (auto* store = dynamic_cast<JuceCorvaneLib::SoundStoreController*>(&browser))
            store->ForgetStoreViews();
        SetViewComp(nullptr);
        const bool built = mGuiRebuilder ? mGuiRebuilder(*this) : false;
        UIBuilder* builder = GetBuilder();
        if (auto* root = builder != nullptr ? dynamic_cast<ViewComp*>(builder->GetRootComponent()) : nullptr)
        {
            SetViewComp(root);
            ResizeToRoot(true);
            root->AttachToParentRenderState();
            if (auto* devaz = dynamic_cast<DevazViewComp*>(root))
                devaz->EmitSetAudioSettingsEnabled(mStandaloneListenerAttached);
        }
        return built;
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "DevazBaseView::RebuildGui failed: ", e.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "DevazBaseView::RebuildGui failed");
    }
    return false;
}

// ---- Standalone notifier and IDevazBaseView ----------------------------------------------------------

void DevazBaseView::SetHostListener(IStandaloneHostListener* listener)
{
    StandaloneHostNotifier::SetHostListener(listener);
    if (auto* devaz = dynamic_cast<DevazViewComp*>(GetRoot()))
    {
        mStandaloneListenerAttached = true;
        devaz->EmitSetAudioSettingsEnabled(true);
    }
}

void DevazBaseView::OpenAboutBox()
{
    if (JuceCorvaneLib::DeclarativeUI::UIBuilder* builder = GetBuilder())
        builder->OpenAboutBox();
}

ParamMappingMgr* DevazBaseView::GetParamMappingMgr()
{
    return mController != nullptr ? mController->GetParamMappingMgr() : nullptr;
}

// ---- Keys ---------------------------------------------------------------------------------------------

bool DevazBaseView::IsEffectProduct() const
{
    return mController != nullptr && mController->IsEffect();
}

namespace
{

JuceCorvaneLib::PresetBrowserController* BrowserOf(UIBuilder& builder)
{
    auto* presets = builder.GetPresetManager();
    if (presets == nullptr)
        throw std::runtime_error(JuceCorvaneLib::kNoBrowserControllerText);
    return dynamic_cast<JuceCorvaneLib::PresetBrowserController*>(&presets->GetPresetBrowserController());
}

} // namespace

bool DevazBaseView::OpenBrowserSearch()
{
    UIBuilder* builder = GetBuilder();
    if (builder == nullptr)
        return true;
    JuceCorvaneLib::PresetBrowserController* browser = BrowserOf(*builder);
    Press(builder->FindComponent(kPresetLibButton));
    Press(builder->FindComponent(kAllSoundsButton));
    JuceCorvaneLib::IPresetBrowserView* view = browser != nullptr ? browser->GetBrowserView() : nullptr;
    if (view == nullptr)
        return true;
    // The filter panels stay as they are: only the search bar takes the focus, its whole text selected.
    if (auto* page = dynamic_cast<JuceCorvaneLib::DeclarativeUI::SmartComponent*>(view))
    {
        if (auto* search = dynamic_cast<JuceCorvaneLib::TextBox*>(page->GetChild(kSearchBarName, true)))
        {
            search->UpdateEditorTitle();
            search->FocusAndSelectAll();
        }
    }
    else
        view->FocusSearchBar(true); // a view outside the component tree focuses its own search
    return true;
}

bool DevazBaseView::OpenBrowseMode(int mode, int tagIndex)
{
    UIBuilder* builder = GetBuilder();
    if (builder == nullptr)
        return true;
    auto* browser = BrowserOf(*builder);
    Press(builder->FindComponent(kPresetLibButton));
    if (browser != nullptr)
    {
        browser->SetBrowseMode(mode, true);
        // The liked sounds or the tag are chosen through the tags list, when the GUI has one.
        if (JuceCorvaneLib::ITagsView* tags = browser->GetTags().view)
        {
            if (tagIndex >= 0)
                tags->SelectTag(tagIndex);
            else if (mode == kLikedSoundsMode)
            {
                Press(builder->FindComponent(kLikedSoundsButton));
                tags->ClearSelection();
            }
        }
        browser->RefreshResults(true, true);
    }
    return true;
}

bool DevazBaseView::SaveCurrentPreset(bool saveAs)
{
    if (UIBuilder* builder = GetBuilder())
        if (auto* library = dynamic_cast<JuceCorvaneLib::PresetLibraryController*>(BrowserOf(*builder)))
            library->SaveCurrentPresetViaToolbar(saveAs);
    return true;
}

bool DevazBaseView::EnableSessionLogs()
{
    std::string configPath;
    if (std::string desktop; ::platform::FindKnownFolder(::platform::KnownFolder::Desktop, desktop))
    {
        configPath = desktop + "/sdk.log.conf";
        std::error_code error;
        if (!std::filesystem::exists(configPath, error))
            configPath.clear();
    }
    const std::string name =
        (mController != nullptr ? mController->GetInstrumentName(JuceCorvaneLib::kProductInstrumentId, true)
                                : std::string()) +
        "_Log.txt";
    auto& log = CLog::GetInstance();
    {
        std::lock_guard<std::mutex> guard(log.GetMutex());
        log.InitLog(configPath, name, false);
    }
    log.Log("gui", CLog::kNotice, "Activate Logs for this session");
    if (UIBuilder* builder = GetBuilder())
        if (JuceCorvaneLib::DeclarativeUI::IMessageArea* area = FindMessageArea(builder->GetShared()))
            area->ShowNotice("Logs activated on this session.", kNoticeHoldMs);
    return true;
}

bool DevazBaseView::StartRebuild()
{
    if (GetBuilder() == nullptr || !UIBuilder::ReadGuiModeFile(kDebugGuiMode))
        return false;
    RequestRebuild();
    return true;
}

bool DevazBaseView::UndoOrRedo(bool redo)
{
    if (mController == nullptr || !mController->IsStandaloneHost())
        return false;
    JuceCorvaneLib::IUndoSystem* undo = mController->GetUndoSystem();
    if (undo == nullptr || !(redo ? undo->CanRedo() : undo->CanUndo()))
        return false;
    // The notice names the transaction, so it is made before the walk moves the position.
    if (UIBuilder* builder = GetBuilder())
        if (JuceCorvaneLib::DeclarativeUI::IMessageArea* area = FindMessageArea(builder->GetShared()))
            area->ShowNotice(UndoNotice(*undo, redo), kNoticeHoldMs);
    if (redo)
        undo->Redo();
    else
        undo->Undo();
    return true;
}

bool DevazBaseView::keyPressed(const juce::KeyPress& key)
{
    try
    {
        const ShortcutMatch match = MatchEditorShortcut(key);
        const juce::ModifierKeys mods = key.getModifiers();
        switch (match.shortcut)
        {
        case EditorShortcut::OpenBrowserSearch:
            return OpenBrowserSearch();
        case EditorShortcut::ShowLikedSounds:
            return IsEffectProduct() || OpenBrowseMode(kLikedSoundsMode);
        case EditorShortcut::SelectTag:
            return IsEffectProduct() || OpenBrowseMode(kTagsMode, match.tagIndex);
        case EditorShortcut::SavePreset:
            return SaveCurrentPreset(mods.isShiftDown());
        case EditorShortcut::EnableSessionLogs:
            return EnableSessionLogs();
        case EditorShortcut::RebuildGui:
            return StartRebuild();
        case EditorShortcut::ToggleDebugWindow:
            if (GetBuilder() == nullptr || !UIBuilder::ReadGuiModeFile(kDebugGuiMode))
                return false;
            if (GetBuilder()->GetDebugWindow() != nullptr)
                GetBuilder()->CloseDebugWindow();
            else
                GetBuilder()->OpenDebugWindow(mods.isCtrlDown());
            grabKeyboardFocus();
            return true;
        case EditorShortcut::Escape:
            // The store page closes its panels first.
            if (UIBuilder* builder = GetBuilder())
                if (auto* store = dynamic_cast<JuceCorvaneLib::IStorePage*>(builder->FindComponent("Sound Store")))
                    store->CloseOnEscape();
            if (auto* devaz = dynamic_cast<DevazViewComp*>(GetRoot()))
                devaz->EmitKeyPressedEchap();
            return true;
        case EditorShortcut::Undo:
        case EditorShortcut::Redo:
            if (UndoOrRedo(match.shortcut == EditorShortcut::Redo))
                return true;
            break;
        default:
            break;
        }
        if (mComputerKeyboard.HandleKeyPress(key.getKeyCode(), ScanCodeForKey(key.getKeyCode())))
            return true;
        if (match.shortcut == EditorShortcut::ZoomIn || match.shortcut == EditorShortcut::ZoomOut)
        {
            if (UIBuilder* builder = GetBuilder())
            {
                if (match.shortcut == EditorShortcut::ZoomIn)
                    builder->SelectNextResolution();
                else
                    builder->SelectPreviousResolution();
            }
            return true;
        }
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "Editor shortcut failed: ", e.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "Editor shortcut failed");
    }
    return false;
}

bool DevazBaseView::keyStateChanged(bool isKeyDown)
{
    if (!isKeyDown)
        mComputerKeyboard.ReleaseReleasedKeys();
    return false;
}

void DevazBaseView::focusLost(FocusChangeType)
{
    mComputerKeyboard.ReleaseAllNotes();
}

void DevazBaseView::focusOfChildComponentChanged(FocusChangeType)
{
    mComputerKeyboard.ReleaseAllNotes();
}

} // namespace Corvane::WrapperLib
