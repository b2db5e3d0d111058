/*
 * Builds the clickable tutorial menu and passes clicks on it, and on the text box's navigation
 * buttons, to the tutorial player. InitAfterAllGUILoaded finds the player and the text box,
 * SetCategory creates the rows, and LayoutList measures and stacks them from top to bottom. A
 * single Listener serves the rows and the navigation buttons, and OnClicked tells them apart by
 * pointer, then by component name. Binding has to come before filling: without a player, rows show
 * their raw names, headers get no text and layout does nothing.
 */
#include "jucecorvanelib/src/Tutorials/TutoListComponent.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Tutorials/TutoFormat.h"
#include "jucecorvanelib/src/Tutorials/TutorialAction.h"
#include "jucecorvanelib/src/graphics/TextDrawable.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cctype>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::SShared;

namespace
{
constexpr const char* kTutoListComponentSource = "jucecorvanelib/src/Tutorials/TutoListComponent";

constexpr int kLeftJustified = 1;

// Rounds toward zero, so 12.9 becomes 12. LayoutList truncates each height and gap separately
// before adding, which keeps rows on whole pixels.
int Trunc(float value)
{
    return static_cast<int>(value);
}

// The font itself keeps the unscaled point height; the GUI scale enters only through SetFontSize.
void StyleText(SmartComponent& component, const TutoTextStyle& style, float scale)
{
    TextDrawable& text = component.Text();
    text.SetFont(style.mFont.withPointHeight(style.mFontSize));
    text.SetCaseMode(style.mUppercase ? TextDrawable::kUpperCase : TextDrawable::kCaseNone);
    text.SetTextColour(style.mColour);
    text.SetFontSize(scale * style.mFontSize);
}

/// The height of a line styled so, laid out in `width` unscaled pixels, times the scale.
float LineHeight(const std::string& text, const TutoTextStyle& style, float width, float scale)
{
    // Measures at scale 1 and multiplies afterwards, so line breaks do not depend on the GUI
    // scale: a line measuring 15.5 takes 31 pixels at scale 2.
    return scale * MeasureTutoText(text, style.mFont.withPointHeight(style.mFontSize), width,
                                   juce::Justification::left);
}

} // namespace

TutoListComponent* TutoListComponent::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    return new TutoListComponent(name, shared, ReadTutoTextStyles(element, shared, true));
}

TutoListComponent::TutoListComponent(const std::string& name, SShared& shared, TutoTextStyles styles)
    : SmartComponent(name), mListener(name, *this), mStyles(std::move(styles)), mShared(shared)
{
}

TutoListComponent::~TutoListComponent()
{
    // The rows die with this object, but the three navigation buttons belong to the text box and
    // may outlive it, so each must forget mListener before it is destroyed. Those already deleted
    // were set to null by onSmartComponentDeleted.
    for (Category& category : mCategories)
        for (const auto& button : category.mButtons)
            button->RemoveListener(&mListener);
    for (SmartComponent* button : {mNextButton, mPrevButton, mCloseButton})
        if (button != nullptr)
            button->RemoveListener(&mListener);
}

void TutoListComponent::InitAfterAllGUILoaded()
{
    const auto action = mShared.mActions.find(TutorialAction::kDefaultName);
    // An absent entry, a null one and an action of another class all end as null. That case is
    // only logged and leaves the menu inert, while a missing part of the text box below throws.
    mAction = action == mShared.mActions.end() ? nullptr : dynamic_cast<TutorialAction*>(action->second);
    if (mAction == nullptr)
    {
        CLog::GetInstance().Log("gui", CLog::kWarning, "Tutorial not found");
        return;
    }
    mTextBox = mShared.GetRequiredComponent("tuto_TextBox", "", "gui-tuto.xml");
    mStepsLabel = mTextBox->GetChild("tuto_TextBox_Steps", true);
    if (mStepsLabel == nullptr)
        throw CException("tuto_TextBox_Steps in gui-tuto.xml not found .", kTutoListComponentSource,
                         __LINE__);
    // Looks up a required button and registers the listener on it. The error text is built from
    // the name: "tuto_TextBox_Next" is reported as "mTuto_TextBox_Next". The cast to unsigned char
    // is there because toupper is undefined for negative values.
    const auto watch = [&](const char* name) -> SmartComponent*
    {
        SmartComponent* part = mTextBox->GetChild(name, true);
        if (part == nullptr)
            throw CException(std::string("m") +
                                 static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))) +
                                 (name + 1) + " in gui-tuto.xml not found .",
                             kTutoListComponentSource, __LINE__);
        part->AddListener(&mListener);
        return part;
    };
    mCloseButton = watch("tuto_TextBox_Close");
    mNextButton = watch("tuto_TextBox_Next");
    mPrevButton = watch("tuto_TextBox_Prev");
    // A copy taken at binding time, so GetNextLabel still gives the original text after the
    // button's own text changes.
    mNextLabel = mNextButton->GetText();
}

void TutoListComponent::DeleteButtons(Category& category)
{
    for (const auto& button : category.mButtons)
        button->RemoveListener(&mListener);
    category.mButtons.clear();
}

// The component keeps `name` as its identity while the visible text may be a display title;
// OnClicked launches by that name, so the two must not be swapped.
void TutoListComponent::AddButton(Category& category, const std::string& name)
{
    auto button = std::make_unique<Button>(name, true);
    button->SetText(mAction == nullptr ? name : mAction->GetTutoDisplayTitle(name));
    button->AddListener(&mListener);
    const juce::Colour background = Background().GetColour();
    button->SetOnColour(background);
    button->SetOffColour(background);
    button->Text().SetJustification(kLeftJustified);
    addAndMakeVisible(*button);
    // Moving the unique_ptr does not move the button, so the parent's child entry made above stays
    // valid. The category is the owner; addAndMakeVisible takes no ownership.
    category.mButtons.push_back(std::move(button));
}

void TutoListComponent::SetCategory(const std::string& title, const std::vector<std::string>& names)
{
    // Matches on the header's component name, which is set even when categories are not displayed
    // and the header has no text.
    auto entry = std::find_if(mCategories.begin(), mCategories.end(), [&](const Category& category)
                              { return category.mHeader->getName().toStdString() == title; });
    if (entry == mCategories.end())
    {
        Category category;
        category.mHeader = std::make_unique<SmartComponent>(title);
        mCategories.push_back(std::move(category));
        // push_back may reallocate and invalidate iterators, so the position is taken again. New
        // categories go to the end; a refilled one keeps its place and header.
        entry = std::prev(mCategories.end());
    }
    else
        DeleteButtons(*entry);
    if (mAction != nullptr && mAction->GetCategoriesUsed())
    {
        entry->mHeader->SetText(title);
        entry->mHeader->Text().SetJustification(kLeftJustified);
        addAndMakeVisible(*entry->mHeader);
    }
    if (title != TutorialAction::kRoutingHelpCategory)
    {
        for (const std::string& name : names)
            AddButton(*entry, name);
        return;
    }
    const std::string host = mAction == nullptr ? std::string() : mAction->GetHostName();
    // Tries the host first and the fallback second, and stops at the first one listed in `names`,
    // so at most one button is made. An empty host name is skipped.
    for (const std::string& wanted : {host, std::string(TutorialAction::kUnknownHost)})
        if (!wanted.empty() && std::find(names.begin(), names.end(), wanted) != names.end())
        {
            AddButton(*entry, wanted);
            return;
        }
    // The entry has no buttons here, being either new or just emptied by DeleteButtons, so only
    // the header goes and no listener has to be removed.
    mCategories.erase(entry);
}

void TutoListComponent::LayoutList()
{
    if (mAction == nullptr)
        return;
    const float s = GetScale();
    const int width = getWidth();
    // The list's width in unscaled pixels, as LineHeight expects: 600 pixels at scale 2 give 300.
    // A scale of zero gives 0 instead of a division by zero.
    const float u = s > 0.0f ? static_cast<float>(width) / s : 0.0f;
    const TutoTextStyle& mainTitle = mStyles[kTutoTextMainTitle];
    const TutoTextStyle& header = mStyles[kTutoTextHeader];
    const TutoTextStyle& body = mStyles[kTutoTextBody];

    const std::string& titleText = mAction->GetListTitle();
    // Each layout replaces the title and deletes the previous one, so a pointer from GetTitle must
    // not be kept across a layout.
    mTitle = std::make_unique<SmartComponent>(titleText);
    // In the list before it is styled: its text size is kept at the list's GUI scale.
    addAndMakeVisible(*mTitle);
    mTitle->SetText(titleText);
    StyleText(*mTitle, mainTitle, s);
    mTitle->Text().SetJustification(kLeftJustified);
    const float titleHeight = LineHeight(titleText, mainTitle, u, s);
    PlaceTutoText(*mTitle, {Trunc(s * mainTitle.mTextX), 0, width, Trunc(titleHeight)});
    // `y` is the top of the next row. At scale 2, a title 41 pixels high with an mTextY of 5.5
    // puts it at 41 + 11 = 52.
    int y = Trunc(titleHeight) + Trunc(s * mainTitle.mTextY);

    const bool categories = mAction->GetCategoriesUsed();
    for (Category& category : mCategories)
    {
        if (categories)
        {
            StyleText(*category.mHeader, header, s);
            const int height = Trunc(LineHeight(category.mHeader->GetText(), header, u, s));
            PlaceTutoText(*category.mHeader, {Trunc(s * header.mTextX), y, width, height});
            y += Trunc(s * header.mTextY) + height;
        }
        for (const auto& button : category.mButtons)
        {
            // 204 of 255 is 80 % opacity. The cast selects the 8-bit overload of withAlpha; a
            // plain int would be ambiguous with the float one.
            button->SetStateTextColours(body.mColour.withAlpha(static_cast<juce::uint8>(204)), body.mColour);
            StyleText(*button, body, s);
            const int height = Trunc(LineHeight(button->GetText(), body, u, s));
            PlaceTutoText(*button, {Trunc(s * body.mTextX), y, width, height});
            y += height + Trunc(s * body.mTextY);
        }
        // Added after every category, the last one and those without a visible header included, so
        // the final height contains it: an mTextY of 4 at scale 1.5 adds 12 pixels.
        y += Trunc(2.0f * header.mTextY * s);
    }
    SetHeight(std::max(y, 1));
}

void TutoListComponent::UpdateChildrenBounds()
{
    LayoutList();
}

void TutoListComponent::OnClicked(SmartComponent* component)
{
    if (mAction == nullptr || component == nullptr)
        return;
    // A click arrives from the toolkit: nothing may leave here.
    try
    {
        // The navigation buttons are compared first because any other component is taken for a
        // tutorial row. One that was deleted is null here and cannot match, since `component` is
        // not null.
        if (component == mCloseButton)
            mAction->CloseTuto();
        else if (component == mNextButton)
            mAction->ChangeStep(true);
        else if (component == mPrevButton)
            mAction->ChangeStep(false);
        else
            mAction->LaunchTutoFromName(component->getName().toStdString());
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "Tutorials - ", error.what());
    }
}

void TutoListComponent::Listener::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    mOwner.OnClicked(component);
}

// Keeps the destructor and OnClicked from using a dead navigation button. Tutorial rows match none
// of the three and are left to mCategories, which owns them.
void TutoListComponent::Listener::onSmartComponentDeleted(SmartComponent* component)
{
    for (SmartComponent** part : {&mOwner.mNextButton, &mOwner.mPrevButton, &mOwner.mCloseButton})
        if (*part == component)
            *part = nullptr;
}

} // namespace Corvane::JuceCorvaneLib
