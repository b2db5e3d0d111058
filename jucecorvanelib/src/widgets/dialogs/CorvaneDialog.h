#pragma once

// Real dialog windows for questions that need a name or a confirmation: the content (a
// description, named one-line text fields with labels, a row of buttons with callbacks) is an
// element of the GUI, shown in a JUCE dialog window that exists only while it is shown, modally
// (the caller waits in a nested loop for the result) or not. A transparent panel covers the
// dialog's parent meanwhile. The fields' texts are kept when it closes.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

class CorvaneDialog : public DeclarativeUI::SmartComponent,
                      public juce::TextEditor::Listener,
                      public juce::Button::Listener,
                      public juce::ComponentListener,
                      public juce::MessageListener
{
public:
    /// A button's or field's callback; a button's true ends a modal dialog with its index.
    using Callback = std::function<bool(CorvaneDialog&)>;

    /// The window the content is shown in while shown; its close button closes the dialog.
    class TempDialog : public juce::DialogWindow
    {
    public:
        TempDialog(CorvaneDialog& dialog, juce::Colour background);
        void closeButtonPressed() override;
        void paint(juce::Graphics& g) override;

    private:
        CorvaneDialog& mDialog;
    };

    /// Posted by a non-modal dialog to itself: its window goes away outside its own callbacks.
    /// It names the window it was posted for, so that it leaves a window opened since alone.
    class CloseNonModalMessage : public juce::Message
    {
    public:
        explicit CloseNonModalMessage(std::uint64_t window) : mWindow(window) {}
        const std::uint64_t mWindow;
    };

    CorvaneDialog(const std::string& name, int width, int height, juce::Component* referenceComponent,
                  bool alwaysOnTop);
    ~CorvaneDialog() override;

    /// "dialog": "window-title" (required), "padding-w", "edit-length", "darkening-parent",
    /// "modal"; its XML children are its content.
    static CorvaneDialog* Create(const XmlNode* element, const std::string& name, DeclarativeUI::UIBuilder& builder);

    virtual void SetDescription(const std::string& text, int height);
    /// The text in bold red in place of the description.
    virtual void ShowError(const std::string& text, bool enableOk);
    /// A text field changed (text, Return or Escape): its callback runs.
    virtual void OnFieldChanged(juce::TextEditor& field);

    void AddButton(const std::string& label, Callback callback);
    void AddTextEditor(const std::string& name, const std::string& label, const std::string& initialText, int height,
                       int maxLength, Callback callback);

    /// Shows the dialog in its window and waits; the index of the button whose callback
    /// answered true, -1 when it was closed. The dialog may be deleted during the wait (the
    /// editor closing): the caller checks it afterwards.
    int ShowModal();
    /// Stands in for the window and nested loop of ShowModal (the test seam): gets the dialog,
    /// answers its result. Empty restores the real window; returns the previous one.
    using ModalShower = std::function<int(CorvaneDialog&)>;
    static ModalShower SetModalShower(ModalShower shower);
    void ShowNonModal();
    /// ShowModal when modal, else ShowNonModal.
    void OpenComponent() override;
    /// Emits "ButtonClosePressed" and closes the window (modal: result -1).
    void CloseComponent() override;
    /// Every field's text under its name.
    void CollectValues();
    /// The kept text of a field; an unknown name logs an error and gives an empty text.
    std::string GetAttributeValue(const std::string& name) const;

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    /// Held while its window takes the dialog as content: the dialog is shown (and emits
    /// "IsVisible") once the window is up.
    void setVisible(bool shouldBeVisible) override;

    void SetModal(bool modal) noexcept { mModal = modal; }
    bool IsModal() const noexcept { return mModal; }
    bool IsAlwaysOnTop() const noexcept { return mAlwaysOnTop; }
    void SetWindowTitle(std::string title) { mWindowTitle = std::move(title); }
    const std::string& GetWindowTitle() const noexcept { return mWindowTitle; }
    void SetFieldInset(int inset) noexcept { mFieldInset = inset; }
    int GetFieldInset() const noexcept { return mFieldInset; }
    void SetMaxTextLength(int length) noexcept { mMaxTextLength = length; }
    int GetMaxTextLength() const noexcept { return mMaxTextLength; }

    juce::Label& GetDescription() noexcept { return mDescription; }
    int GetNumButtons() const noexcept { return static_cast<int>(mButtons.size()); }
    juce::TextButton* GetButton(int index) const;
    juce::TextEditor* GetField(const std::string& name) const;
    DeclarativeUI::SmartComponent& GetOverlay() noexcept { return *mOverlay; }
    TempDialog* GetWindow() const noexcept { return mWindow.get(); }

    // The listener parts.
    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& field) override;
    void textEditorReturnKeyPressed(juce::TextEditor& field) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& field) override;
    void componentVisibilityChanged(juce::Component& component) override;
    void handleMessage(const juce::Message& message) override;

protected:
    /// The normal handling of a click on button `index`: its callback; true ends a modal loop.
    void HandleButton(int index);
    const std::vector<juce::TextEditor*>& GetFieldOrder() const noexcept { return mFieldOrder; }

private:
    struct ButtonEntry
    {
        std::unique_ptr<juce::TextButton> mButton;
        Callback mCallback;
    };
    struct FieldEntry
    {
        std::unique_ptr<juce::TextEditor> mEditor;
        Callback mCallback;
    };

    /// The window is created and shows the content; steps common to both ways of showing.
    void OpenWindow(juce::Colour background);
    enum class TakeDown
    {
        kBackToParent, ///< the content returns, hidden, to its parent; "IsNotVisible" after the window went
        kDestroying    ///< the dialog is being deleted: quiet
    };
    /// The window leaves the desktop, lets the content go and is deleted; overlay and dialog
    /// hidden.
    void TakeDownWindow(TakeDown how);

    int mMarginX = 10;
    int mButtonSpacing = 20;
    int mFieldInset = 100;
    int mMarginY = 5;
    int mButtonAreaHeight = 32;
    bool mModal = true;
    std::string mWindowTitle;
    int mWidth;
    int mExtraHeight;
    std::vector<ButtonEntry> mButtons;
    juce::Label mDescription{"DialogDescription"};
    int mMaxTextLength = 128;
    std::vector<FieldEntry> mFields;
    std::vector<std::unique_ptr<juce::Label>> mFieldLabels;
    juce::Component::SafePointer<juce::Component> mReferenceComponent;
    std::vector<juce::TextEditor*> mFieldOrder;
    std::map<std::string, std::string> mValues;
    std::unique_ptr<TempDialog> mWindow;
    std::uint64_t mWindowNumber = 0; ///< counts the windows opened, naming the current one
    DeclarativeUI::SmartComponent* mParentComponent = nullptr;
    std::unique_ptr<DeclarativeUI::SmartComponent> mOverlay;
    bool mAlwaysOnTop;
    bool mShownNonModal = false;
    bool mHoldVisibility = false;
    bool mHiddenByClose = false; ///< hidden by CloseComponent while its window was up
    int mModalResult = 0;        ///< the result the modal state was last ended with
    std::unique_ptr<boost::signals2::signal<void()>> mClosePressed;
};

/// The ready-made form with "Ok" and "Cancel" (and a hidden "Don't show this again") whose Ok
/// validates the names typed in its fields.
class OkCancelDialog : public CorvaneDialog
{
public:
    enum ButtonIndex : int
    {
        kToggleButton = 0,
        kCancelButton = 1,
        kOkButton = 2
    };

    /// Empty labels give "Ok", "Cancel" and "Don't show this again".
    OkCancelDialog(const std::string& name, const std::string& description, Callback okCallback,
                   const std::string& okLabel = {}, const std::string& cancelLabel = {},
                   Callback toggleCallback = {}, const std::string& toggleLabel = {});

    /// "okcanceldialog": "label" as description, "window-title" (required).
    static OkCancelDialog* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// Height always 50; then the fields are inset by 20.
    void SetDescription(const std::string& text, int height) override;
    void ShowError(const std::string& text, bool enableOk) override;
    /// A name field: height 25, at most 32 characters.
    virtual void AddNameField(const std::string& name, const std::string& label, const std::string& initialText);

    /// The first failure of a name: too long, empty, or a character outside the allowed set;
    /// empty when the name passes.
    static std::string ValidateName(const juce::String& name, int maxLength);

    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& field) override;
    void textEditorReturnKeyPressed(juce::TextEditor& field) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& field) override;
};

/// The dialog family's rows: "dialog", "okcanceldialog", the message popup, the input popups
/// and the missing-sample popup.
void AddDialogsWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
