#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <juce_graphics/juce_graphics.h>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{

struct KindLook
{
    const char* mTitle;
    char32_t mGlyph;
};

KindLook LookOfKind(int kind)
{
    switch (kind)
    {
    case IMessagePopup::kSave:
        return {"Save", 0xEA1C};
    case IMessagePopup::kDelete:
        return {"Delete", 0xEA0A};
    case IMessagePopup::kError:
        return {"Error", 0xE90E};
    case IMessagePopup::kWarning:
        return {"Warning", 0xE90E};
    default:
        return {"Info", 0xE90E};
    }
}

const char* const kButtonNames[IMessagePopup::kButtonCount] = {"Buttons 1", "Buttons 2", "Buttons 3"};

void ShowButton(SmartComponent& button)
{
    button.OpenComponent();
    button.setVisible(true);
}

} // namespace

IMessagePopup::IMessagePopup() = default;

IMessagePopup::~IMessagePopup() = default;

SmartComponent* IMessagePopup::GetOwnerComponent()
{
    return dynamic_cast<SmartComponent*>(this);
}

const SmartComponent* IMessagePopup::GetOwnerComponent() const
{
    return dynamic_cast<const SmartComponent*>(this);
}

std::string IMessagePopup::GetIconText(char32_t codePoint) const
{
    return juce::String::charToString(static_cast<juce::juce_wchar>(codePoint)).toStdString();
}

SmartComponent* IMessagePopup::FindPopupChild(const std::string& suffix) const
{
    auto* owner = const_cast<SmartComponent*>(GetOwnerComponent());
    return owner->GetChild(owner->getName().toStdString() + " " + suffix, true);
}

void IMessagePopup::FindChildren()
{
    SmartComponent* owner = GetOwnerComponent();
    const std::string name = owner->getName().toStdString();
    const std::string type = GetTypeName();
    if (name.find(type) == std::string::npos)
        THROW_CEXCEPTION("Popup title must have the format \"<some optional string> " + type + "\"");
    mTitle = FindPopupChild("Title");
    mTitleIcon = FindPopupChild("Title Icon");
    mMessage = FindPopupChild("Message");
    if (mTitle == nullptr || mMessage == nullptr)
        THROW_CEXCEPTION("Missing mandatory component in IMessagePopup");
    mSeparator = FindPopupChild("Separator");
    UpdateMargin();
    mCheckboxContainer = FindPopupChild("Checkbox Container");
    mCheckboxText = mCheckboxContainer != nullptr ? FindPopupChild("Checkbox Text") : nullptr;
    for (int i = 0; i < kButtonCount; ++i)
    {
        SmartComponent* child = FindPopupChild(kButtonNames[i]);
        mButtons[static_cast<std::size_t>(i)].mButton =
            child != nullptr && IsButtonComponent(*child) ? child : nullptr;
    }
    for (ButtonSlot& slot : mButtons)
        if (slot.mButton != nullptr)
            slot.mButton->AddListener(&mClickRelay);
    SetType(kInfo);
}

void IMessagePopup::UpdateMargin()
{
    const SmartComponent* owner = GetOwnerComponent();
    mMargin = owner->getHeight() - (mMessage != nullptr ? mMessage->getHeight() : 0);
}

void IMessagePopup::SetType(int kind)
{
    const KindLook look = LookOfKind(kind);
    if (mTitle != nullptr)
    {
        mTitle->SetText(look.mTitle);
        if (mTitleIcon != nullptr)
            mTitleIcon->SetText(GetIconText(look.mGlyph));
    }
    if (mMessage != nullptr)
    {
        mMessage->setVisible(false);
        mMessage->SetText({});
    }
    FitToMessage({});
    for (int i = 0; i < kButtonCount; ++i)
        SetButton(i, i == 0 ? "Ok" : "", true, {}, true);
    if (mCheckboxContainer != nullptr)
        mCheckboxContainer->setVisible(false);
    if (mCheckboxText != nullptr)
        mCheckboxText->SetText({});
    mKeepOpenOnOutsideClick = false;
    bool first = true;
    for (ButtonSlot& slot : mButtons)
    {
        if (slot.mButton == nullptr)
            continue;
        if (!first)
            slot.mButton->CloseComponent();
        first = false;
    }
}

void IMessagePopup::SetTitle(const std::string& title)
{
    if (mTitle != nullptr)
        mTitle->SetText(title);
}

void IMessagePopup::SetTitleIcon(const std::string& text)
{
    if (mTitleIcon != nullptr)
        mTitleIcon->SetText(text);
}

void IMessagePopup::SetMessage(const std::string& text)
{
    if (mMessage == nullptr)
        return;
    mMessage->setVisible(!text.empty());
    mMessage->SetText(text);
    FitToMessage(text);
}

void IMessagePopup::SetButton(int index, const std::string& text, bool shown, ButtonAction action,
                              bool closeAfterAction)
{
    if (index < 0 || index >= kButtonCount)
        return;
    ButtonSlot& slot = mButtons[static_cast<std::size_t>(index)];
    if (slot.mButton == nullptr)
        return;
    slot.mButton->SetText(text);
    if (shown)
        ShowButton(*slot.mButton);
    else
        slot.mButton->CloseComponent();
    slot.mAction = std::move(action);
    slot.mClosesPopup = closeAfterAction;
}

void IMessagePopup::SetCloseOnOutsideClick(bool close)
{
    mKeepOpenOnOutsideClick = !close;
}

std::string IMessagePopup::GetTitle() const
{
    return mTitle != nullptr ? mTitle->Text().GetText() : std::string();
}

void IMessagePopup::OpenPopup()
{
    GetOwnerComponent()->OpenComponent();
}

void IMessagePopup::ClosePopup()
{
    GetOwnerComponent()->CloseComponent();
}

void IMessagePopup::UpdatePopupLayout()
{
    GetOwnerComponent()->UpdateChildrenBounds();
}

float IMessagePopup::GetTextHeight(const std::string& text) const
{
    if (mMessage == nullptr)
        return 0.0f;
    juce::AttributedString layoutText;
    layoutText.setText(Utf8ToJuce(text));
    layoutText.setFont(mMessage->Text().GetFont());
    layoutText.setJustification(juce::Justification(mMessage->Text().GetJustification()));
    layoutText.setWordWrap(juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout(layoutText, static_cast<float>(mMessage->getWidth()));
    return layout.getHeight();
}

void IMessagePopup::FitToMessage(const std::string& text)
{
    if (!mAutoResize || mMessage == nullptr)
        return;
    SmartComponent* owner = GetOwnerComponent();
    mFitting = true;
    const float textHeight = GetTextHeight(text);
    const int messageHeight = static_cast<int>(static_cast<float>(mMargin) * kEmptyMessageShare + textHeight);
    mMessage->SetHeight(messageHeight);
    mMessage->SetTextFont(mMessage->Text().GetFontObject(), false);

    std::array<int, kButtonCount> fromBottom{};
    for (int i = 0; i < kButtonCount; ++i)
        if (const SmartComponent* button = mButtons[static_cast<std::size_t>(i)].mButton)
            fromBottom[static_cast<std::size_t>(i)] = owner->getHeight() - button->getY();

    owner->SetHeight(messageHeight + mMargin);
    owner->SaveBoundsInParent();
    owner->UpdateDrawableBounds();
    for (SmartComponent* child : {mTitle, mSeparator, mMessage})
        if (child != nullptr)
            child->SaveBoundsInParent();
    for (int i = 0; i < kButtonCount; ++i)
        if (SmartComponent* button = mButtons[static_cast<std::size_t>(i)].mButton)
        {
            button->setTopLeftPosition(button->getX(), owner->getHeight() - fromBottom[static_cast<std::size_t>(i)]);
            button->SaveBoundsInParent();
        }
    mFitting = false;
    owner->repaint();
}

void IMessagePopup::UpdateChildrenBoundsUnlessFitting(const std::function<void()>& layOut)
{
    if (mFitting)
        return;
    layOut();
    UpdateMargin();
}

void IMessagePopup::OnButtonClicked(SmartComponent* component)
{
    for (ButtonSlot& slot : mButtons)
    {
        if (slot.mButton == nullptr || slot.mButton != component)
            continue;
        // The action may refill the popup (a new SetButton): decide on what it answered and on
        // the close flag it was given with.
        const bool closes = slot.mClosesPopup;
        const ButtonAction action = slot.mAction;
        // An action may rebuild the GUI, which deletes the popup.
        const juce::Component::SafePointer<SmartComponent> owner(GetOwnerComponent());
        const bool result = action ? action() : true;
        if (closes && result && owner != nullptr)
            owner->CloseComponent();
        return;
    }
}

void ShowInfoPopup(IMessagePopup& popup, const std::string& title, const std::string& message)
{
    popup.SetType(IMessagePopup::kInfo);
    popup.SetTitle(title);
    popup.SetMessage(message);
    popup.SetButton(0, "Ok", true, [] { return true; }, true);
    popup.OpenPopup();
}

void ShowErrorInSharedPopup(IMessagePopup*& cached, SmartComponent* root, const std::string& message)
{
    if (cached == nullptr && root != nullptr)
        cached = dynamic_cast<IMessagePopup*>(root->GetChild("MessagePopup", true));
    if (cached == nullptr)
        return;
    cached->SetType(IMessagePopup::kError);
    cached->SetMessage(message);
    cached->OpenPopup();
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
