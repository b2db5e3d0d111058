/*
 * Builds dialogs whose content sits hidden in the GUI's tree and moves into a temporary window
 * while it is shown. OpenWindow takes the content out and TakeDownWindow hands it back to the
 * parent that UpdateAfterChildrenLoading remembered. A modal dialog ends its nested loop with a
 * button index or -1, and ShowModal then removes the window; a non-modal one hides its window,
 * which leads to a posted message that removes it. Field texts are copied to mValues on the way,
 * for GetAttributeValue to read later. Slots and callbacks run in between may delete the dialog,
 * hence the SafePointers.
 */
#include "jucecorvanelib/src/widgets/dialogs/CorvaneDialog.h"

#include "jucecorvanelib/src/Preset/TextValidation.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/dialogs/InputPopups.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/dialogs/SampleMissingPopup.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{

// Opaque dark grey in ARGB order for modal windows; ShowNonModal takes its background from AColour
// instead.
constexpr juce::uint32 kModalBackground = 0xFF27272Du;

// As a button's callback this just ends the modal loop with that button's index. An empty callback
// would not do, since HandleButton counts it as false and leaves the dialog open.
bool AlwaysTrue(CorvaneDialog&)
{
    return true;
}

// One shower for the whole program, built on first use. Returning a reference lets SetModalShower
// swap it in place.
CorvaneDialog::ModalShower& CurrentModalShower()
{
    static CorvaneDialog::ModalShower shower;
    return shower;
}

std::string RequiredWindowTitle(const XmlNode* element)
{
    return GetStringAttribute("window-title", element, nullptr, "");
}

// Hands on the whole builder because Create needs its root component, which the window is centred
// on, besides the shared constants. The caller owns the returned dialog.
DeclarativeUI::SmartComponent* CreateDialog(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                            const std::string& title, bool&)
{
    return CorvaneDialog::Create(element, title, builder);
}

DeclarativeUI::SmartComponent* CreateOkCancelDialog(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                    const std::string& title, bool&)
{
    return OkCancelDialog::Create(element, title, builder.GetShared());
}

} // namespace

// ---- the window ------------------------------------------------------------------------------

CorvaneDialog::TempDialog::TempDialog(CorvaneDialog& dialog, juce::Colour background)
    : juce::DialogWindow({}, background, true, true, 1.0f), mDialog(dialog)
{
    // Just a close button, and on the right because of the false. The window has no name yet;
    // OpenWindow sets it once the content is in.
    setTitleBarButtonsRequired(juce::DocumentWindow::closeButton, false);
}

void CorvaneDialog::TempDialog::closeButtonPressed()
{
    // Goes through the dialog instead of hiding the window here, so that "ButtonClosePressed" is
    // emitted and a modal loop ends with -1. The window itself is deleted later, in
    // TakeDownWindow.
    mDialog.CloseComponent();
}

void CorvaneDialog::TempDialog::paint(juce::Graphics& g)
{
    // Calls the grandparent's paint on purpose: DocumentWindow's own would draw its title bar,
    // which the code below replaces.
    juce::ResizableWindow::paint(g);
    // The title bar inside the window's border, its text on the left.
    const juce::Rectangle<int> titleBar = getTitleBarArea();
    const juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(titleBar);
    g.setOrigin(titleBar.getPosition());
    // The text starts 6 pixels in and keeps 6 free at the far end: a bar 300 wide leaves 288 for
    // it. The lower bound of 1 keeps the width positive in a very narrow window.
    getLookAndFeel().drawDocumentWindowTitleBar(*this, g, titleBar.getWidth(), titleBar.getHeight(), 6,
                                                std::max(titleBar.getWidth() - 12, 1), nullptr, true);
}

// ---- the dialog ------------------------------------------------------------------------------

CorvaneDialog::CorvaneDialog(const std::string& name, int width, int height, juce::Component* referenceComponent,
                             bool alwaysOnTop)
    : SmartComponent(name), mWidth(width), mExtraHeight(height), mReferenceComponent(referenceComponent),
      mOverlay(std::make_unique<DeclarativeUI::SmartComponent>(name + "_TransparentPanel")),
      mAlwaysOnTop(alwaysOnTop), mClosePressed(std::make_unique<boost::signals2::signal<void()>>())
{
    setBounds(getX(), getY(), width, height);
    addAndMakeVisible(mDescription);
    mOverlay->setVisible(false);
    // RegisterSignal gets a raw pointer while the member keeps ownership, so mClosePressed must
    // not be replaced after this.
    RegisterSignal("ButtonClosePressed", mClosePressed.get());
}

CorvaneDialog::~CorvaneDialog()
{
    // The window refers to this dialog as its content and its listener, so it goes before anything
    // else. kDestroying keeps the visibility signals quiet while the object is being destroyed.
    TakeDownWindow(TakeDown::kDestroying);
    // The overlay is a child of the dialog's parent, not of the dialog. Its own parent pointer is
    // asked, which is null if UpdateAfterChildrenLoading never ran.
    if (auto* overlayParent = mOverlay->getParentComponent())
        overlayParent->removeChildComponent(mOverlay.get());
    for (ButtonEntry& entry : mButtons)
        entry.mButton->removeListener(this);
    for (FieldEntry& entry : mFields)
        entry.mEditor->removeListener(this);
}

CorvaneDialog* CorvaneDialog::Create(const XmlNode* element, const std::string& name, DeclarativeUI::UIBuilder& builder)
{
    DeclarativeUI::SShared& shared = builder.GetShared();
    const std::string windowTitle = RequiredWindowTitle(element);
    // On top of the host's windows, except in our own standalone host.
    auto dialog = std::make_unique<CorvaneDialog>(name, 0, 0, builder.GetRootComponent(), !shared.mIsStandalone);
    dialog->SetWindowTitle(windowTitle);
    // An absent attribute leaves the member's default in place: an inset of 100 here, a text
    // length of 128 and modal true further down.
    if (FindAttribute("padding-w", element, nullptr) != nullptr)
        dialog->SetFieldInset(XMLUtils::GetAttributeInt("padding-w", element, nullptr, 0, shared.mDoubleConstants,
                                                        std::numeric_limits<int32_t>::max()));
    if (FindAttribute("edit-length", element, nullptr) != nullptr)
        dialog->SetMaxTextLength(XMLUtils::GetAttributeInt("edit-length", element, nullptr, 0, shared.mDoubleConstants,
                                                           std::numeric_limits<int32_t>::max()));
    const std::string nodeName(XmlName(element));
    // Half-transparent black darkens the parent, while the other colour has zero alpha, so the
    // panel still covers the parent but cannot be seen.
    if (const XmlAttribute* darkening = FindAttribute("darkening-parent", element, nullptr))
        dialog->GetOverlay().SetBackgroundColour(GetBoolAttributeOrConstant(darkening, nodeName, shared.mDoubleConstants)
                                                     ? juce::Colour(0x80000000u)
                                                     : juce::Colour(0x00FFFFFFu));
    if (const XmlAttribute* modal = FindAttribute("modal", element, nullptr))
        dialog->SetModal(GetBoolAttributeOrConstant(modal, nodeName, shared.mDoubleConstants));
    // Until here the unique_ptr frees the dialog if reading an attribute throws; now the caller
    // owns it.
    return dialog.release();
}

void CorvaneDialog::SetDescription(const std::string& text, int height)
{
    mDescription.setText(Utf8ToJuce(text), juce::dontSendNotification);
    // -1 stands for the height the button row leaves over: a dialog 130 high gives 130 - 32 - 5 =
    // 93.
    if (height == -1)
        height = getHeight() - mButtonAreaHeight - mMarginY;
    // An empty text shrinks the label to nothing, so that the fields below move up into its place.
    if (text.empty())
        mDescription.setBounds(mMarginX, mMarginY, 0, 0);
    else
        mDescription.setBounds(mMarginX, mMarginY, getWidth() - 2 * mMarginX, height);
    UpdateChildrenBounds();
}

void CorvaneDialog::ShowError(const std::string& text, bool)
{
    // A virtual call: in an OkCancelDialog its override runs and turns the 30 into 50.
    SetDescription(text, 30);
    mDescription.setFont(mDescription.getFont().boldened());
    mDescription.setColour(juce::Label::textColourId, juce::Colour(0xFFFF0000u));
    mDescription.setVisible(true);
}

void CorvaneDialog::OnFieldChanged(juce::TextEditor& field)
{
    // The field is found by address, so fields sharing a name still get their own callbacks. The
    // callback's answer is ignored, and nothing is touched after it, as it may have changed the
    // list being walked.
    for (FieldEntry& entry : mFields)
        if (entry.mEditor.get() == &field)
        {
            if (entry.mCallback)
                entry.mCallback(*this);
            return;
        }
}

void CorvaneDialog::AddButton(const std::string& label, Callback callback)
{
    auto button = std::make_unique<juce::TextButton>(Utf8ToJuce(label));
    button->addListener(this);
    addAndMakeVisible(*button);
    // The position in mButtons is the button's index and so its modal result, which makes the
    // order of the AddButton calls significant.
    mButtons.push_back({std::move(button), std::move(callback)});
    UpdateChildrenBounds();
}

void CorvaneDialog::AddTextEditor(const std::string& name, const std::string& label, const std::string& initialText,
                                  int height, int maxLength, Callback callback)
{
    auto editor = std::make_unique<juce::TextEditor>(Utf8ToJuce(name));
    addAndMakeVisible(*editor);
    editor->setWantsKeyboardFocus(true);
    editor->setSelectAllWhenFocused(true);
    // One limit serves the whole dialog: the field added last sets it, replacing a value from
    // "edit-length".
    mMaxTextLength = maxLength;
    editor->setInputRestrictions(maxLength);
    // The listener is in place before setText, whose true asks for a change notification for the
    // initial text as well.
    editor->addListener(this);
    editor->setText(Utf8ToJuce(initialText), true);
    // The height has to be set here, because UpdateChildrenBounds changes position and width but
    // keeps the height it finds.
    editor->setBounds(editor->getX(), editor->getY(), getWidth() - 2 * mFieldInset, height);
    const juce::String labelText = Utf8ToJuce(label);
    auto fieldLabel = std::make_unique<juce::Label>(labelText, labelText);
    // An attached label follows its editor on the left, within the space of the field inset, so
    // the layout code moves just the editors.
    fieldLabel->attachToComponent(editor.get(), true);
    addAndMakeVisible(*fieldLabel);
    // The raw pointer is taken before the next line moves the unique_ptr away. It stays valid,
    // since the editor itself does not move.
    mFieldOrder.push_back(editor.get());
    mFields.push_back({std::move(editor), std::move(callback)});
    mFieldLabels.push_back(std::move(fieldLabel));
    UpdateChildrenBounds();
}

juce::TextButton* CorvaneDialog::GetButton(int index) const
{
    return index >= 0 && index < GetNumButtons() ? mButtons[static_cast<std::size_t>(index)].mButton.get() : nullptr;
}

juce::TextEditor* CorvaneDialog::GetField(const std::string& name) const
{
    for (const FieldEntry& entry : mFields)
        if (entry.mEditor->getName().toStdString() == name)
            return entry.mEditor.get();
    return nullptr;
}

void CorvaneDialog::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int w = getWidth();
    const int h = getHeight();
    const int n = GetNumButtons();
    if (n > 0)
    {
        // Buttons are 80 wide unless the row gets too tight. Three buttons need (20 + 80) * 3 =
        // 300, so in a width of 240 each one gets 240 / 3 - 20 = 60.
        int buttonWidth = 80;
        if (w < (mButtonSpacing + 80) * n)
            buttonWidth = w / n - mButtonSpacing;
        // The row is aligned to the right, with one spacing left after the last button: at width
        // 600 three buttons start at 300, 400 and 500, and the last ends at 580. At height 130
        // they start at 103 and are 22 high.
        for (int i = 0; i < n; ++i)
            mButtons[static_cast<std::size_t>(i)].mButton->setBounds(w - (buttonWidth + mButtonSpacing) * (n - i),
                                                                     h + mMarginY - mButtonAreaHeight, buttonWidth,
                                                                     mButtonAreaHeight - 2 * mMarginY);
    }
    // Fields are stacked below the description. With the label at 5 and 50 high, the first field
    // starts at 5 + 5 + 50 = 60; if it is 25 high, the next one starts at 90.
    int y = mMarginY + mDescription.getY() + mDescription.getHeight();
    for (juce::TextEditor* field : mFieldOrder)
    {
        field->setBounds(mFieldInset, y, w - 2 * mFieldInset, field->getHeight());
        y += field->getHeight() + mMarginY;
    }
    // Centred in the editor; inside its window the window places it.
    juce::Component* parent = getParentComponent();
    if (parent != nullptr && parent != mWindow.get())
        setCentrePosition(juce::roundToInt(parent->getWidth() * 0.5), juce::roundToInt(parent->getHeight() * 0.5));
}

void CorvaneDialog::UpdateAfterChildrenLoading()
{
    // While the dialog is shown its parent is the window, so its place in the GUI has to be
    // remembered now for OpenWindow and TakeDownWindow.
    mParentComponent = dynamic_cast<DeclarativeUI::SmartComponent*>(getParentComponent());
    if (mParentComponent == nullptr)
        throw CException("The parent component of toplevel " + getName().toStdString() + " should be a smartcomponent",
                         "CorvaneDialog", __LINE__);
    mParentComponent->addChildComponent(mOverlay.get());
    // Hidden until shown in its window.
    juce::Component::setVisible(false);
}

void CorvaneDialog::OpenWindow(juce::Colour background)
{
    if (mParentComponent != nullptr)
    {
        mOverlay->setBounds(mParentComponent->getLocalBounds());
        mOverlay->setVisible(true);
        mOverlay->toFront(false);
    }
    // A dialog has one window at a time: one still up gives the content back before the new one
    // takes it. With none up this does nothing.
    TakeDownWindow(TakeDown::kBackToParent);
    mWindow = std::make_unique<TempDialog>(*this, background);
    // Makes a close message still queued for the previous window stale: handleMessage compares the
    // numbers.
    ++mWindowNumber;
    if (mAlwaysOnTop)
    {
        mWindow->setAlwaysOnTop(true);
    }
    mWindow->addComponentListener(this);
    {
        // The window would show its content now; the dialog becomes visible (and says so) only
        // once the window is up.
        const juce::ScopedValueSetter<bool> hold(mHoldVisibility, true);
        // Non-owned, so deleting the window leaves the dialog alive. The true fits the window to
        // the content, and the centring below needs that size.
        mWindow->setContentNonOwned(this, true);
    }
    mWindow->setName(Utf8ToJuce(mWindowTitle));
    // The reference may have been deleted since construction; the SafePointer then gives null.
    if (juce::Component* reference = mReferenceComponent.getComponent())
    {
        mWindow->centreAroundComponent(reference, mWindow->getWidth(), mWindow->getHeight());
    }
    else
    {
        // JUCE would centre on whichever window is active: without a reference, the desktop.
        mWindow->centreWithSize(mWindow->getWidth(), mWindow->getHeight());
    }
}

void CorvaneDialog::TakeDownWindow(TakeDown how)
{
    if (mWindow == nullptr)
    {
        return;
    }
    // The member is emptied first, so that whatever runs during the teardown sees no window and a
    // nested call returns at once.
    std::unique_ptr<TempDialog> window = std::move(mWindow);
    // Without this, the window's disappearance could be taken for the user closing a non-modal
    // dialog.
    window->removeComponentListener(this);
    window->removeFromDesktop();
    window->clearContentComponent();
    mOverlay->setVisible(false);
    if (how == TakeDown::kDestroying)
    {
        // The base class call skips the signals, and the early return leaves the parent alone.
        juce::Component::setVisible(false);
        window.reset();
        return;
    }
    window.reset();
    // The content goes back where the GUI placed it, and is hidden (saying so) once the window
    // is gone. A close hid it quietly already: it still says that it went from shown to hidden.
    if (mParentComponent != nullptr)
    {
        mParentComponent->addChildComponent(this);
    }
    // The flag is cleared before slots run, so that one close is reported once.
    const bool hiddenByClose = std::exchange(mHiddenByClose, false);
    const juce::Component::SafePointer<juce::Component> alive(this);
    setVisible(false);
    if (hiddenByClose && alive != nullptr)
    {
        DeclarativeUI::SignalSlotEntry switched;
        // An unregistered signal is skipped. The value has to hold exactly this pointer type,
        // otherwise any_cast throws.
        if (GetSignal("SwitchToNotVisible", switched) && !switched.value.empty())
        {
            (*boost::any_cast<boost::signals2::signal<void()>*>(switched.value))();
        }
    }
}

void CorvaneDialog::setVisible(bool shouldBeVisible)
{
    // The call is dropped, not put off: ShowModal and ShowNonModal call setVisible(true)
    // themselves once the window is up.
    if (mHoldVisibility)
    {
        return;
    }
    SmartComponent::setVisible(shouldBeVisible);
}

CorvaneDialog::ModalShower CorvaneDialog::SetModalShower(ModalShower shower)
{
    return std::exchange(CurrentModalShower(), std::move(shower));
}

int CorvaneDialog::ShowModal()
{
    // Keeps componentVisibilityChanged from treating the end of this showing as a non-modal close
    // and posting a message.
    mShownNonModal = false;
    if (const ModalShower& shower = CurrentModalShower())
    {
        const juce::Component::SafePointer<juce::Component> alive(this);
        const int result = shower(*this);
        // The values are collected as after a real showing, so GetAttributeValue works the same
        // with a shower in place.
        if (alive != nullptr)
            CollectValues();
        return result;
    }
    OpenWindow(juce::Colour(kModalBackground));
    mWindow->setVisible(true);
    // Clears the result of an earlier showing. The window becomes modal before the dialog is made
    // visible, so that a slot of "IsVisible" that closes it takes the modal branch of
    // CloseComponent.
    mModalResult = 0;
    mWindow->enterModalState(true);
    // A slot of "IsVisible", or the nested loop, may close or rebuild the GUI, deleting this dialog.
    const juce::Component::SafePointer<juce::Component> alive(this);
    setVisible(true);
    if (alive == nullptr)
    {
        return 0;
    }
    if (mWindow == nullptr)
    {
        return 0; // a slot of "IsVisible" took the window down
    }
    if (!mFieldOrder.empty())
    {
        mFieldOrder.front()->grabKeyboardFocus();
    }

    // A slot of "IsVisible" may have closed the dialog already; the loop would make the window
    // modal again and wait for a second close.
    const int result = mWindow->isCurrentlyModal() ? mWindow->runModalLoop() : mModalResult;
    // The result is a local, so it can still be returned when the dialog is gone.
    if (alive == nullptr)
        return result;
    if (mWindow != nullptr)
    {
        if (mWindow->isCurrentlyModal())
            mWindow->exitModalState(0);
        // Collected before the take-down, whose signals may lead a slot to read the values or to
        // delete the dialog.
        CollectValues();
        TakeDownWindow(TakeDown::kBackToParent);
    }
    return result;
}

void CorvaneDialog::ShowNonModal()
{
    OpenWindow(AColour::Instance().GetColour(kColourWindowBg));
    // From here on, hiding this window counts as a close in componentVisibilityChanged.
    mShownNonModal = true;
    mWindow->setVisible(true);
    mWindow->toFront(true);
    // Non-modal windows stay on top whatever mAlwaysOnTop says.
    mWindow->setAlwaysOnTop(true);
    const juce::Component::SafePointer<juce::Component> alive(this);
    setVisible(true);
    if (alive != nullptr && mWindow != nullptr && !mFieldOrder.empty())
    {
        mFieldOrder.front()->grabKeyboardFocus();
    }
}

void CorvaneDialog::OpenComponent()
{
    // The modal result is dropped here; a caller that needs the button's index has to use
    // ShowModal itself.
    if (mModal)
        ShowModal();
    else
        ShowNonModal();
}

void CorvaneDialog::CloseComponent()
{
    const juce::Component::SafePointer<juce::Component> alive(this);
    (*mClosePressed)();
    if (alive == nullptr)
        return;
    if (mWindow == nullptr)
    {
        setVisible(false);
        return;
    }
    // Shown: the dialog is hidden now; it says so once its window is taken down.
    mHiddenByClose = mHiddenByClose || juce::Component::isVisible();
    // The flag above is set before this line because it reads isVisible, which turns false here;
    // its "or" keeps it set through a second close.
    juce::Component::setVisible(false);
    // Ending the modal state lets ShowModal return and take the window down. Hiding a non-modal
    // window reaches componentVisibilityChanged, which collects the values and posts the
    // take-down.
    if (mWindow->isCurrentlyModal())
    {
        // Kept as well as passed on, because a close from a slot of "IsVisible" comes before the
        // loop starts, and ShowModal then returns this member.
        mModalResult = -1;
        mWindow->exitModalState(-1);
    }
    else
    {
        mWindow->setVisible(false);
    }
}

void CorvaneDialog::CollectValues()
{
    // Older entries are overwritten. If two fields share a name the later one's text stays,
    // whereas GetField finds the first.
    for (const FieldEntry& entry : mFields)
        mValues[entry.mEditor->getName().toStdString()] = entry.mEditor->getText().toStdString();
}

std::string CorvaneDialog::GetAttributeValue(const std::string& name) const
{
    // Gives the text as of the last CollectValues, not what the field shows now; before the first
    // collection even an existing field counts as unknown.
    const auto it = mValues.find(name);
    if (it != mValues.end())
        return it->second;
    CLOG("gui", CLog::kError, "Attribute ", name, " not found for dialog ", getName().toStdString());
    return {};
}

void CorvaneDialog::HandleButton(int index)
{
    if (index < 0 || index >= GetNumButtons())
        return;
    const Callback& callback = mButtons[static_cast<std::size_t>(index)].mCallback;
    const juce::Component::SafePointer<juce::Component> alive(this);
    const bool done = callback ? callback(*this) : false;
    // True has an effect just while the window is modal: Ok in an OkCancelDialog then gives 2. A
    // non-modal dialog stays open unless the callback closes it.
    if (done && alive != nullptr && mWindow != nullptr && mWindow->isCurrentlyModal())
    {
        mModalResult = index;
        mWindow->exitModalState(index);
    }
}

void CorvaneDialog::buttonClicked(juce::Button* button)
{
    for (int i = 0; i < GetNumButtons(); ++i)
        if (mButtons[static_cast<std::size_t>(i)].mButton.get() == button)
        {
            // The callback may have deleted the dialog, so the loop must not go on to read its
            // members.
            HandleButton(i);
            return;
        }
}

void CorvaneDialog::textEditorTextChanged(juce::TextEditor& field)
{
    OnFieldChanged(field);
}

// Return and Escape count as changes here and press no button; OkCancelDialog overrides both.
void CorvaneDialog::textEditorReturnKeyPressed(juce::TextEditor& field)
{
    OnFieldChanged(field);
}

void CorvaneDialog::textEditorEscapeKeyPressed(juce::TextEditor& field)
{
    OnFieldChanged(field);
}

void CorvaneDialog::componentVisibilityChanged(juce::Component& component)
{
    if (&component != mWindow.get() || !mShownNonModal || component.isVisible())
        return;
    // Cleared first, so that one close posts one message.
    mShownNonModal = false;
    CollectValues();
    // This runs inside the window's own notification, so the window cannot be deleted yet. JUCE
    // owns the posted message and drops it if the dialog is deleted before delivery.
    postMessage(new CloseNonModalMessage(mWindowNumber));
}

void CorvaneDialog::handleMessage(const juce::Message& message)
{
    const auto* close = dynamic_cast<const CloseNonModalMessage*>(&message);
    // If window 1 was closed and window 2 opened before the message arrived, 1 does not match 2
    // and the new window stays.
    if (close != nullptr && close->mWindow == mWindowNumber)
    {
        TakeDownWindow(TakeDown::kBackToParent);
    }
}

// ---- Ok / Cancel -----------------------------------------------------------------------------

OkCancelDialog::OkCancelDialog(const std::string& name, const std::string& description, Callback okCallback,
                               const std::string& okLabel, const std::string& cancelLabel, Callback toggleCallback,
                               const std::string& toggleLabel)
    : CorvaneDialog(name, 600, 130, nullptr, true)
{
    // Inside this constructor the call reaches OkCancelDialog's own override, so the height
    // becomes 50 and the -1 is not used.
    SetDescription(description, -1);
    // The three calls have to keep the order of ButtonIndex, as the other methods look the buttons
    // up by those numbers.
    AddButton(toggleLabel.empty() ? "Don't show this again" : toggleLabel, std::move(toggleCallback));
    AddButton(cancelLabel.empty() ? "Cancel" : cancelLabel, &AlwaysTrue);
    AddButton(okLabel.empty() ? "Ok" : okLabel, std::move(okCallback));
    // The hidden button keeps its slot at the left of the row, so Cancel and Ok stay where they
    // are if it is shown.
    GetButton(kToggleButton)->setVisible(false);
}

OkCancelDialog* OkCancelDialog::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared&)
{
    const std::string description(AttributeText(FindAttribute("label", element, nullptr)));
    const std::string windowTitle = RequiredWindowTitle(element);
    auto dialog = std::make_unique<OkCancelDialog>(name, description, &AlwaysTrue, "", "", &AlwaysTrue, "");
    dialog->SetWindowTitle(windowTitle);
    return dialog.release();
}

void OkCancelDialog::SetDescription(const std::string& text, int)
{
    CorvaneDialog::SetDescription(text, 50);
    SetFieldInset(20);
}

void OkCancelDialog::ShowError(const std::string& text, bool enableOk)
{
    // With false, Ok stays disabled until a field's text changes to something not empty or Return
    // is pressed in a filled field.
    GetButton(kOkButton)->setEnabled(enableOk);
    CorvaneDialog::ShowError(text, enableOk);
}

void OkCancelDialog::AddNameField(const std::string& name, const std::string& label, const std::string& initialText)
{
    // The 32 also becomes the dialog's text limit, which buttonClicked passes to ValidateName.
    AddTextEditor(name, label, initialText, 25, 32, {});
}

std::string OkCancelDialog::ValidateName(const juce::String& name, int maxLength)
{
    // A name of exactly maxLength characters passes: with 32, the 33rd is the first too many.
    if (name.length() > maxLength)
        return "The name's length cannot exceed " + std::to_string(maxLength) + " characters";
    if (name.isEmpty())
        return "Please enter a name for this config";
    // containsOnly is true for an empty string, so emptiness needs the check above. The constant
    // is passed without its length and has to be null-terminated.
    if (!name.containsOnly(kAllowedNameCharacters.data()))
        return "Please use alphanumeric characters or any of ' _-.&(){}[]'";
    return {};
}

void OkCancelDialog::buttonClicked(juce::Button* button)
{
    if (button == GetButton(kOkButton))
    {
        // Collected before the checks, so that the Ok callback can read the names through
        // GetAttributeValue while the dialog is still open.
        CollectValues();
        for (juce::TextEditor* field : GetFieldOrder())
        {
            const std::string failure = ValidateName(field->getText(), GetMaxTextLength());
            if (!failure.empty())
            {
                // The first failing field ends the click: the callback does not run and the dialog
                // stays open.
                ShowError(failure, false);
                return;
            }
        }
    }
    CorvaneDialog::buttonClicked(button);
}

void OkCancelDialog::textEditorTextChanged(juce::TextEditor& field)
{
    // Typing lifts the block that a failed check put on Ok; the name is checked again at the next
    // click.
    if (field.getText().isNotEmpty())
        GetButton(kOkButton)->setEnabled(true);
}

void OkCancelDialog::textEditorReturnKeyPressed(juce::TextEditor& field)
{
    if (field.getText().isEmpty())
        return;
    // A disabled button ignores triggerClick, so after a failed check Return would do nothing
    // without this. The click still goes through the validation in buttonClicked.
    GetButton(kOkButton)->setEnabled(true);
    GetButton(kOkButton)->triggerClick();
}

void OkCancelDialog::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    // Escape counts as Cancel, so a modal dialog returns 1 here, not the -1 of the close button.
    GetButton(kCancelButton)->triggerClick();
}

void AddDialogsWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    // Element names are mapped to the wrappers above, which give both dialogs the same creator
    // signature; the popups register their own below.
    builder.AddWidgetCreators({{"dialog", &CreateDialog}, {"okcanceldialog", &CreateOkCancelDialog}});
    AddMessagePopupWidgetCreators(builder);
    AddInputPopupWidgetCreators(builder);
    AddSampleMissingPopupWidgetCreators(builder);
}

} // namespace Corvane::JuceCorvaneLib
