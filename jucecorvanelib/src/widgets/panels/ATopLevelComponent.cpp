/*
 * Implements a panel that opens over its parent element with a click-catching overlay between the
 * two. Loading runs in order: attributes are read, UpdateAfterChildrenLoading finds the parent and
 * inserts the overlay, then InitAfterAllGUILoaded resolves the references. Two positions are kept:
 * mDeclaredPosition holds what the markup asked for, while mReferencePosition is the working copy
 * that slots may change and closing restores. The parent, the previous focus owner and the overlay
 * all report back through the listener callbacks, which also clear pointers to deleted components.
 */
#include "jucecorvanelib/src/widgets/panels/ATopLevelComponent.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XmlConstants.h"

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{

constexpr const char* kLocation = "jucecorvanelib/src/widgets/ATopLevelComponent";
/// The line the parent check has always reported; error texts quote it.
constexpr int kParentCheckLine = 53;
// Alpha is zero, so TransparentPanel::DrawComponent skips its fill for this colour.
const juce::Colour kTransparentWhite{0x00FFFFFFu};

} // namespace

ATopLevelComponent::ATopLevelComponent(const std::string& name, std::uint8_t flags)
    : OpenGLRenderedSmartComponent(name), ISmartComponentListener(name), mTransparentPanel(name + "_TransparentPanel"),
      mFlags(flags)
{
    mTransparentPanel.AddListener(this);
    mTransparentPanel.SetClickOnMouseDown(true);
    mTransparentPanel.SetAlphaHitTest(false); // it draws nothing but must catch every click
    setWantsKeyboardFocus(true);
}

// mParent and mFocusOwner are null here if those components were deleted first, because
// onSmartComponentDeleted cleared them; RemoveListener is therefore not called on a dead object.
ATopLevelComponent::~ATopLevelComponent()
{
    mTransparentPanel.RemoveListener(this);
    if (mParent != nullptr)
    {
        mParent->RemoveListener(this);
    }
    ForgetFocusOwner();
    // The signal is the first declared member and would be destroyed last; resetting it here drops
    // it before the transparent panel goes.
    mOpenFinished.reset();
}

void ATopLevelComponent::ReadTopLevelAttributes(const XmlNode* element, const std::string& name,
                                                DeclarativeUI::SShared& shared)
{
    // Just the address is kept, and InitAfterAllGUILoaded dereferences it, so the shared object
    // must live at least until then.
    mShared = &shared;
    const XmlNode* style = shared.GetStyleNode(element);
    // A missing attribute leaves the constructor's bit as it was. Starting from 16 (centre on
    // opening), close-on-escape set to true gives 18, and center-on-opening set to false then
    // gives 2.
    const auto readFlag = [&](const char* attributeName, Flags flag) {
        if (const XmlAttribute* attribute = FindAttribute(attributeName, element, style))
        {
            SetFlag(flag, GetBoolAttributeOrConstant(attribute, name, shared.mDoubleConstants));
        }
    };
    readFlag("close-on-click", kCloseOnClick);
    readFlag("close-on-escape", kCloseOnEscape);
    readFlag("darkening-parent", kDarkeningParent);
    readFlag("center-on-opening", kCenterOnOpening);
    readFlag("capture-all-keys", kCaptureAllKeys);
    // Tested after the flags are read, so both a constructor flag and the attribute count. The
    // current colour is the fallback.
    if (HasFlag(kDarkeningParent))
    {
        mDarkeningColour = GetOptionalColourAttribute("darkening-color", element, style, mDarkeningColour, shared);
    }

    std::vector<std::string> references = shared.GetStringListAttribute("rf-container-ref", element, style, ";");
    if (!references.empty())
    {
        mDeclaredPosition.mReferenceNames = std::move(references);
        mDeclaredPosition.ReadRefAttributes(element, style, name, shared);
    }
    if (const XmlAttribute* attribute = FindAttribute("disable-transparent-overlay", element, style))
    {
        mOverlayDisabled = GetBoolAttributeOrConstant(attribute, name, shared.mDoubleConstants);
    }
}

void ATopLevelComponent::UpdateAfterChildrenLoading()
{
    // The panel must already have been added to its parent. The check comes before anything is
    // stored or registered, so a throw leaves no listener behind.
    auto* parent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (parent == nullptr)
    {
        throw CException("The parent component of toplevel " + getName().toStdString() +
                             " should be a smartcomponent",
                         kLocation, kParentCheckLine);
    }
    mParent = parent;
    mParent->AddListener(this);
    if (!mOverlayDisabled)
    {
        // The overlay becomes a sibling of this panel, not its child, so it can cover the rest of
        // the parent. addChildComponent leaves it hidden until OpenComponent.
        mParent->addChildComponent(mTransparentPanel);
        mTransparentPanel.AttachToParentRenderState();
    }
    setVisible(false);
}

void ATopLevelComponent::InitAfterAllGUILoaded()
{
    if (!mDeclaredPosition.mReferenceNames.empty() && mShared != nullptr && mShared->mRootComponent != nullptr)
    {
        mDeclaredPosition.ResolveReferences(*mShared->mRootComponent);
        // Later changes go to the copy, so CloseComponent can return to the resolved declaration.
        mReferencePosition = mDeclaredPosition;
    }
    if (!mReferencePosition.mReferences.empty() && mReferencePosition.mChangePosition)
    {
        mReferencePosition.InitRefPosition(*this);
    }
}

// The reference position is held as fractions of the parent's size. A computed x of 200 in a
// parent 800 wide is stored as 0.25 and multiplied back to 200; an explicit 0.25 in a parent 1000
// wide gives 250.
void ATopLevelComponent::PlaceInParent()
{
    ReferencePosition& position = mReferencePosition;
    if (!position.mReferences.empty() && mParent != nullptr)
    {
        const int pw = mParent->getWidth();
        const int ph = mParent->getHeight();
        // An unknown current reference keeps the fractions of the last placement.
        if (!position.mExplicitPosition && position.mReferences.count(position.mReferenceName) != 0)
        {
            position.ComputePosition(*this);
            // ComputePosition leaves pixels here; they become fractions before the multiplication
            // below. A parent without width or height yields 0 instead of a division by zero.
            position.mX = pw > 0 ? position.mX / static_cast<float>(pw) : 0.0f;
            position.mY = ph > 0 ? position.mY / static_cast<float>(ph) : 0.0f;
        }
        if (position.mChangePosition)
        {
            setBounds(static_cast<int>(static_cast<float>(pw) * position.mX),
                      static_cast<int>(static_cast<float>(ph) * position.mY), getWidth(), getHeight());
        }
        // A reference wins over center-on-opening, even when mChangePosition is false and the
        // bounds were left alone.
        return;
    }
    if (HasFlag(kCenterOnOpening) && mParent != nullptr)
    {
        // A panel larger than its parent gets a negative origin and overhangs both sides: 300
        // against 500 gives 150 - 250 = -100.
        setBounds(mParent->getWidth() / 2 - getWidth() / 2, mParent->getHeight() / 2 - getHeight() / 2, getWidth(),
                  getHeight());
        CoverParent();
    }
}

void ATopLevelComponent::CoverParent()
{
    if (mParent == nullptr)
    {
        return;
    }
    mTransparentPanel.setSize(mParent->getWidth(), mParent->getHeight());
}

// While showing, a new layout runs the whole opening again, which resizes the overlay and emits
// mOpenFinished once more.
void ATopLevelComponent::UpdateChildrenBounds()
{
    OpenGLRenderedSmartComponent::UpdateChildrenBounds();
    if (isShowing())
    {
        OpenComponent();
    }
    else
    {
        PlaceInParent();
    }
}

void ATopLevelComponent::OpenComponent()
{
    if (mParent == nullptr)
    {
        return;
    }
    // The focus holder must be noted before grabKeyboardFocus below replaces it. Excluding this
    // panel keeps a repeated opening from recording the panel as its own previous owner.
    if (auto* focused = dynamic_cast<SmartComponent*>(juce::Component::getCurrentlyFocusedComponent());
        focused != nullptr && focused != this)
    {
        // Unregisters from an owner noted by an earlier opening, so that one listener registration
        // matches one stored pointer.
        ForgetFocusOwner();
        mFocusOwner = focused;
        mFocusOwner->AddListener(this);
    }
    CoverParent();
    const juce::Colour overlay = HasFlag(kDarkeningParent) ? mDarkeningColour : kTransparentWhite;
    mTransparentPanel.SetOpenGLOverlayColour(overlay);
    mTransparentPanel.repaint();
    // With the overlay disabled, UpdateAfterChildrenLoading did not add it to the parent, so this
    // shows nothing.
    mTransparentPanel.setVisible(true);
    setVisible(true);
    PlaceInParent();
    // The overlay is raised first and this panel after it, which leaves the panel above the
    // overlay and clickable. Passing false keeps toFront from moving the focus.
    mTransparentPanel.toFront(false);
    setAlwaysOnTop(true);
    toFront(false); // always-on-top only brings it forward when the flag changes
    // JUCE gives focus to showing components, so this has to follow setVisible.
    grabKeyboardFocus();
    Emit(mOpenFinished);
}

void ATopLevelComponent::CloseComponent()
{
    mTransparentPanel.setVisible(false);
    setAlwaysOnTop(false);
    if (mFocusOwner != nullptr)
    {
        // ForgetFocusOwner nulls the member, so the pointer is copied first.
        SmartComponent* owner = mFocusOwner;
        ForgetFocusOwner();
        owner->grabKeyboardFocus();
    }
    else if (DeclarativeUI::IAccessibilityLayer* layer = GetKeyboardLayer())
    {
        if (SmartComponent* first = layer->GetFirstOrLastComponent(true))
        {
            first->grabKeyboardFocus();
        }
    }
    // Hidden after the focus has moved; hiding a focused component would make JUCE pick the next
    // holder itself.
    setVisible(false);
    // Undoes any SetReferencePosition, so the next opening starts from the declared reference.
    mReferencePosition = mDeclaredPosition;
}

void ATopLevelComponent::TransparentPanel::DrawComponent(juce::Graphics& g)
{
    if (GetOpenGLOverlayColour().getAlpha() != 0)
    {
        g.fillAll(GetOpenGLOverlayColour());
    }
}

void ATopLevelComponent::ForgetFocusOwner()
{
    if (mFocusOwner != nullptr)
    {
        mFocusOwner->RemoveListener(this);
    }
    mFocusOwner = nullptr;
}

// Plain Escape closes before the base class sees the key; Escape with Shift, Ctrl or Alt takes the
// normal path.
bool ATopLevelComponent::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys modifiers = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !modifiers.isShiftDown() && !modifiers.isCtrlDown() &&
        !modifiers.isAltDown() && HasFlag(kCloseOnEscape))
    {
        CloseComponent();
        return true;
    }
    // Called before the flag is tested, so the base still processes keys when all are captured.
    // Returning true then stops JUCE from offering the key to parent components.
    const bool handled = OpenGLRenderedSmartComponent::keyPressed(key);
    return HasFlag(kCaptureAllKeys) || handled;
}

bool ATopLevelComponent::CreateSignal(const std::string& name)
{
    if (name == "OpenFinished")
    {
        return RegisterOwnedSignal(name, mOpenFinished);
    }
    return OpenGLRenderedSmartComponent::CreateSignal(name);
}

bool ATopLevelComponent::CreateSlot(const std::string& name)
{
    if (name == "SetReferencePosition")
    {
        // The lambda captures this, so the slot must not be called once the panel is destroyed.
        RegisterSlot<void(const std::string&)>(
            name, std::function<void(const std::string&)>([this](const std::string& reference) { SetReferenceByName(reference); }));
        return true;
    }
    return OpenGLRenderedSmartComponent::CreateSlot(name);
}

void ATopLevelComponent::SetReferenceByName(const std::string& name)
{
    // A CException from positioning is logged here and does not reach whoever invoked the slot.
    try
    {
        // A name that is no resolved reference changes nothing: the last fractions stay.
        if (mReferencePosition.mReferences.count(name) != 0)
        {
            mReferencePosition.mReferenceName = name;
            mReferencePosition.InitRefPosition(*this);
        }
        PlaceInParent();
    }
    catch (const CException& error)
    {
        CLog::GetInstance().Log("[ATopLevelComponent]", CLog::kError, "Can not set the reference position: ",
                                error.what());
    }
}

void ATopLevelComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The parent and the focus owner are listened to as well; their clicks must not close the
    // panel.
    if (component != &mTransparentPanel)
    {
        return;
    }
    CLog::GetInstance().Log("gui", CLog::kInfo, "Click on transparent panel ", mTransparentPanel.getName().toStdString());
    if (HasFlag(kCloseOnClick))
    {
        CloseComponent();
    }
}

void ATopLevelComponent::onSmartComponentResized(SmartComponent* component)
{
    // Runs for a hidden panel too, so its position is up to date before it opens.
    if (component != nullptr && component == mParent)
    {
        PlaceInParent();
    }
}

// The two tests are independent because the parent can also be the focus owner, and then both
// pointers must be cleared.
void ATopLevelComponent::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == nullptr)
    {
        return;
    }
    if (component == mParent)
    {
        mParent = nullptr;
    }
    if (component == mFocusOwner)
    {
        mFocusOwner = nullptr;
    }
}


} // namespace Corvane::JuceCorvaneLib
