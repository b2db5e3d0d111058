#pragma once

// The message-popup face of a popup element, and the behaviour every message-like popup shares:
// the popup finds its children by name (the popup's name, a blank and a fixed suffix: "Title",
// "Title Icon", "Message", "Separator", "Checkbox Container", "Checkbox Text", "Buttons 1" to
// "Buttons 3"), fills in their texts, shows up to three buttons with their own callbacks and
// fits its height to the message. Its look is entirely that of those children. Callers reset the
// popup for a kind, fill it and open it; the root views and the controller use it through this
// class. The popup widgets derive from it next to their component base. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <array>
#include <functional>
#include <string>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class IMessagePopup
{
public:
    /// Popup kinds (SetType): the title is "Save", "Delete", "Error", "Warning" or else "Info".
    enum Kind : int
    {
        kSave = 0,
        kDelete = 1,
        kError = 4,
        kWarning = 5,
        kInfo = 6
    };

    /// A button's action: true closes the popup afterwards (with the button's close flag).
    using ButtonAction = std::function<bool()>;

    static constexpr int kButtonCount = 3;
    /// The share of the margin that an empty message still takes.
    static constexpr float kEmptyMessageShare = 0.15f;

    IMessagePopup();
    IMessagePopup(const IMessagePopup&) = delete;
    IMessagePopup& operator=(const IMessagePopup&) = delete;
    virtual ~IMessagePopup();

    /// The popup component that embeds this mix-in (by default the object's SmartComponent part).
    virtual SmartComponent* GetOwnerComponent();
    virtual const SmartComponent* GetOwnerComponent() const;

    /// Resets the popup for `kind`: its title word and icon glyph, message emptied and hidden,
    /// checkbox area hidden, buttons reset so that only the first present one shows, with "Ok"
    /// and an action that closes.
    virtual void SetType(int kind);
    /// Finds the children (once the popup's own children are built) and resets for kInfo.
    /// Throws CException when the popup's name lacks its type name or "Title" or "Message" is
    /// missing.
    virtual void FindChildren();
    /// The class name that the popup's name must contain ("MessagePopup" for the plain popup).
    virtual std::string GetTypeName() const { return "MessagePopup"; }

    /// Replaces the title that SetType chose.
    virtual void SetTitle(const std::string& title);
    /// The title icon's text (one glyph); nothing without an icon.
    virtual void SetTitleIcon(const std::string& text);
    /// Shows the message when `text` is not empty (hides it otherwise), sets it and fits the
    /// popup to it.
    virtual void SetMessage(const std::string& text);
    /// Configures button `index` (0 to 2) when the popup has it: its text, shown or closed, its
    /// action (empty: none, the button just closes) and whether the popup closes after it.
    virtual void SetButton(int index, const std::string& text, bool shown, ButtonAction action,
                           bool closeAfterAction);
    /// Whether clicks outside the buttons close the popup. They never do for a message popup;
    /// the setting is kept for callers that ask.
    virtual void SetCloseOnOutsideClick(bool close);
    /// The title's text (empty without a title).
    virtual std::string GetTitle() const;
    /// Shows the popup (the owner's OpenComponent).
    virtual void OpenPopup();
    /// Hides the popup (the owner's CloseComponent).
    virtual void ClosePopup();
    /// Lays the popup's children out again.
    virtual void UpdatePopupLayout();

    /// Resizes the popup to `text` when auto-resize is on: the message takes the text's height
    /// plus 15 % of the margin, the popup the message plus the margin, and each button keeps
    /// its distance from the bottom edge.
    void FitToMessage(const std::string& text);
    /// The height of `text` laid out in the message's font, at its width and justification,
    /// word-wrapped; 0 without a message.
    float GetTextHeight(const std::string& text) const;
    /// A click on `component`: a button runs its action and closes the popup when both its
    /// action and its close flag say so; anything else does nothing.
    void OnButtonClicked(SmartComponent* component);

    bool IsKeptOpenOnOutsideClick() const noexcept { return mKeepOpenOnOutsideClick; }
    bool IsAutoResize() const noexcept { return mAutoResize; }
    void SetAutoResize(bool on) noexcept { mAutoResize = on; }
    int GetMargin() const noexcept { return mMargin; }
    SmartComponent* GetTitleComponent() const noexcept { return mTitle; }
    SmartComponent* GetTitleIconComponent() const noexcept { return mTitleIcon; }
    SmartComponent* GetMessageComponent() const noexcept { return mMessage; }
    SmartComponent* GetSeparatorComponent() const noexcept { return mSeparator; }
    SmartComponent* GetCheckboxContainer() const noexcept { return mCheckboxContainer; }
    SmartComponent* GetButtonComponent(int index) const noexcept
    {
        return index >= 0 && index < kButtonCount ? mButtons[static_cast<std::size_t>(index)].mButton : nullptr;
    }
    /// Whether button `index` holds an action (an empty one only closes the popup).
    bool HasButtonAction(int index) const noexcept
    {
        return index >= 0 && index < kButtonCount && static_cast<bool>(mButtons[static_cast<std::size_t>(index)].mAction);
    }

protected:
    /// Whether a child found under a button's name is a button; the widget popups answer for
    /// their button class.
    virtual bool IsButtonComponent(SmartComponent& /*child*/) const { return true; }
    /// The text that shows the icon glyph `codePoint` in the skin's icon font.
    virtual std::string GetIconText(char32_t codePoint) const;
    /// The popup's own child-layout step: nothing while FitToMessage moves the children, else
    /// `layOut` (the base layout) and the margin taken again.
    void UpdateChildrenBoundsUnlessFitting(const std::function<void()>& layOut);
    /// The child named "<popup name> <suffix>", searched among all declared descendants.
    SmartComponent* FindPopupChild(const std::string& suffix) const;

private:
    struct ButtonSlot
    {
        SmartComponent* mButton = nullptr;
        ButtonAction mAction;
        bool mClosesPopup = true;
    };

    /// Forwards the watched buttons' clicks.
    class ClickRelay : public ISmartComponentListener
    {
    public:
        explicit ClickRelay(IMessagePopup& popup) : ISmartComponentListener("MessagePopup_Buttons"), mPopup(popup) {}
        void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&) override
        {
            mPopup.OnButtonClicked(component);
        }

    private:
        IMessagePopup& mPopup;
    };

    void UpdateMargin();

    SmartComponent* mTitle = nullptr;
    SmartComponent* mTitleIcon = nullptr;
    SmartComponent* mMessage = nullptr;
    SmartComponent* mSeparator = nullptr;
    std::array<ButtonSlot, kButtonCount> mButtons;
    SmartComponent* mCheckboxContainer = nullptr;
    SmartComponent* mCheckboxText = nullptr;
    bool mFitting = false;
    int mMargin = 0;
    bool mKeepOpenOnOutsideClick = false;
    bool mAutoResize = true;
    ClickRelay mClickRelay{*this};
};

/// Opens `popup` as an information: `title`, `message` (hidden when empty) and one "Ok" button
/// that closes it.
void ShowInfoPopup(IMessagePopup& popup, const std::string& title, const std::string& message);

/// Opens the GUI's shared popup ("MessagePopup", found below `root` once and kept in `cached`)
/// as an error showing `message`; nothing without a root or such a popup.
void ShowErrorInSharedPopup(IMessagePopup*& cached, SmartComponent* root, const std::string& message);

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
