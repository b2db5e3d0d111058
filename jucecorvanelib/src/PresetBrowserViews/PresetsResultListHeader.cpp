/*
 * Builds the columns of the preset header and turns clicks on its two toggles into listener calls.
 * SetColumns runs at construction and again in Create with the layout the element asks for; the
 * toggles are bound later, in UpdateAfterChildrenLoading, and stay null until then. From there the
 * header listens to both, passes their state on through the Notify methods and re-places them
 * after the base's layout pass. Counts take another way out, as signals carrying finished text. A
 * toggle may die before the header, so its pointer is cleared on deletion and tested before use.
 */
#include "jucecorvanelib/src/PresetBrowserViews/PresetsResultListHeader.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include <climits>
#include <set>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{

constexpr const char* kLoadLocation = "Corvane::JuceCorvaneLib::PresetsResultListHeader::UpdateAfterChildrenLoading";

struct ColumnShape
{
    float width;
    float inset;
    int justification;
};

void ShapeColumn(ResultListColumn& column, const ColumnShape& shape)
{
    column.mRelativeWidth = shape.width;
    column.mRelativeInset = shape.inset;
    column.mJustification = shape.justification;
}

} // namespace

PresetsResultListHeader::PresetsResultListHeader(const std::string& name, const ResultListAttributes& style)
    : ResultListHeader(name, style)
{
    RegisterSignal<void(const std::string&)>("NumSelectedText", &mNumSelectedText);
    RegisterSignal<void(const std::string&)>("NumSelectedShowResultsText", &mNumSelectedShowResultsText);
    SetColumns(false);
}

PresetsResultListHeader::~PresetsResultListHeader()
{
    // A toggle that was deleted earlier is already null here, so the header does not call into a
    // dead button.
    for (Button* button : {mFavoritesButton, mFeaturedButton})
        if (button != nullptr)
            button->RemoveListener(this);
}

// Replaces the columns with fresh ones, so labels, chosen options and sort button pointers set
// before the call are lost. Create therefore calls it before the header is handed to the builder.
void PresetsResultListHeader::SetColumns(bool twoColumns)
{
    mTwoColumns = twoColumns;
    mColumns.assign(twoColumns ? 2 : 3, ResultListColumn());
    mColumns[0].SetOptions({"NAME"});
    mColumns[1].SetOptions({"TYPE"});
    if (twoColumns)
    {
        ShapeColumn(mColumns[0], {0.61f, 0.07f, juce::Justification::centredLeft});
        ShapeColumn(mColumns[1], {0.42f, 0.08f, juce::Justification::centredRight});
        return;
    }
    mColumns[2].SetOptions(ThirdColumnTitles(kProductInstrumentId));
    ShapeColumn(mColumns[0], {0.36f, 0.067f, juce::Justification::centredLeft});
    ShapeColumn(mColumns[1], {0.30f, 0.021f, juce::Justification::centredLeft});
    ShapeColumn(mColumns[2], {0.30f, 0.046f, juce::Justification::centredLeft});
}

std::vector<std::string> PresetsResultListHeader::ThirdColumnTitles(std::int32_t productInstrumentId)
{
    if (IsEffectInstrument(productInstrumentId))
        return {"DESIGNER"};
    return {"DESIGNER", "BANK"};
}

// Changes the chosen option alone: the label stays as it was and nothing is repainted or
// announced. SetColumnTitle is the counterpart that changes what is seen.
void PresetsResultListHeader::SetColumnChoice(std::size_t column, std::size_t choice)
{
    if (column < mColumns.size())
        mColumns[column].mOptionIndex = choice;
}

void PresetsResultListHeader::SetColumnTitle(std::size_t column, const std::string& title)
{
    if (column >= mColumns.size())
        return;
    mColumns[column].mLabel = title;
    repaint();
}

// With -1 the third column keeps its option and title. With the titles DESIGNER and BANK, a choice
// of 1 selects and shows BANK; a choice outside the options falls back to index 0 and leaves the
// label alone.
void PresetsResultListHeader::ResetSort(int thirdColumnChoice)
{
    for (std::size_t k = 0; k < 2 && k < mColumns.size(); ++k)
    {
        ResultListColumn& column = mColumns[k];
        column.mOptionIndex = 0;
        if (!column.mOptions.empty())
            column.mLabel = column.mOptions.front();
        if (column.mSortButton != nullptr)
            column.mSortButton->SetToggleState(false);
    }
    if (thirdColumnChoice != -1)
    {
        if (mColumns.size() > 2)
        {
            ResultListColumn& third = mColumns[2];
            third.mOptionIndex = 0;
            const auto choice = static_cast<std::size_t>(thirdColumnChoice);
            if (thirdColumnChoice >= 0 && choice < third.mOptions.size())
            {
                third.mOptionIndex = choice;
                third.mLabel = third.mOptions[choice];
            }
        }
        // Iterates over a copy, because a listener may add or remove listeners while it is being
        // told.
        for (ResultListHeader::IListener* listener : std::set<ResultListHeader::IListener*>(mListeners))
            listener->OnColumnOptionChanged(2, thirdColumnChoice, false);
    }
    if (!mTwoColumns && mColumns.size() > 2 && mColumns[2].mSortButton != nullptr)
        mColumns[2].mSortButton->SetToggleState(false);
    SetSelectedColumn(0);
    repaint();
}

// One selected preset is not mentioned, since the suffix starts at two: 3 of 12 gives "12 presets
// ( 3 selected )", while 1 of 12 gives "12 presets". Zero results read "0 preset".
std::string PresetsResultListHeader::CountText(std::size_t selected, std::size_t results)
{
    std::string text = std::to_string(results) + " preset";
    if (results > 1)
        text += "s";
    if (selected > 1)
        text += " ( " + std::to_string(selected) + " selected )";
    return text;
}

void PresetsResultListHeader::SetCounts(std::size_t selected, std::size_t results)
{
    mNumSelectedText(CountText(selected, results));
    mNumSelectedShowResultsText("Show results (" + std::to_string(results) + ")");
    repaint();
}

void PresetsResultListHeader::NotifyFavoritesToggled(bool on, bool byUser)
{
    // The copied set keeps the loop valid if a callback changes the listeners. The cast picks out
    // the preset listeners; plain header listeners are passed over.
    for (ResultListHeader::IListener* listener : std::set<ResultListHeader::IListener*>(mListeners))
        if (auto* preset = dynamic_cast<IListener*>(listener))
            preset->OnFavoritesToggled(on, byUser);
}

void PresetsResultListHeader::NotifyFeaturedToggled(bool on, bool byUser)
{
    for (ResultListHeader::IListener* listener : std::set<ResultListHeader::IListener*>(mListeners))
        if (auto* preset = dynamic_cast<IListener*>(listener))
            preset->OnFeaturedToggled(on, byUser);
}

void PresetsResultListHeader::UpdateAfterChildrenLoading()
{
    ResultListHeader::UpdateAfterChildrenLoading();
    const std::string name = getName().toStdString();
    const auto required = [&](const std::string& suffix) {
        auto* button = dynamic_cast<Button*>(GetChild(name + suffix, true));
        if (button == nullptr)
            throw CException("PRL component is missing : " + name + suffix, kLoadLocation, __LINE__);
        // Listening starts before the pointer is stored. If the second button is missing, the
        // first is already in its member, so the destructor can still detach from it.
        button->AddListener(this);
        return button;
    };
    mFavoritesButton = required(" Favorites Button");
    mFeaturedButton = required(" Featured Button");
    mRandomButton = dynamic_cast<Button*>(GetChild(name + " Random", true));
    PlaceButtons();
}

void PresetsResultListHeader::UpdateChildrenBounds()
{
    ResultListHeader::UpdateChildrenBounds();
    PlaceButtons();
}

// Sets the horizontal position and keeps each button's own y. It reads the first column's width
// and text position as they stand, so it has to follow the base's layout pass.
void PresetsResultListHeader::PlaceButtons()
{
    if (mColumns.empty())
        return;
    const int padding = static_cast<int>(static_cast<float>(getWidth()) * mPaddingX);
    const ResultListColumn& first = mColumns.front();
    if (mFeaturedButton != nullptr)
        mFeaturedButton->setTopLeftPosition(first.mWidth + padding - mFeaturedButton->getWidth() / 2 -
                                                static_cast<int>(GetScale() * static_cast<float>(mFeaturedOffsetX)),
                                            mFeaturedButton->getY());
    if (mFavoritesButton != nullptr)
        mFavoritesButton->setTopLeftPosition((first.mTextX - first.mX) / 2 + padding - mFavoritesButton->getWidth() / 2,
                                             mFavoritesButton->getY());
}

void PresetsResultListHeader::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    // The null test is needed because a null component would equal a toggle pointer that is itself
    // null, and the branch would then dereference it.
    if (component != nullptr && component == mFavoritesButton)
        NotifyFavoritesToggled(mFavoritesButton->GetToggleState(), true);
    else if (component != nullptr && component == mFeaturedButton)
        NotifyFeaturedToggled(mFeaturedButton->GetToggleState(), true);
    else
        ResultListHeader::onSmartComponentClicked(component, event);
}

void PresetsResultListHeader::onSmartComponentDeleted(SmartComponent* component)
{
    if (component != nullptr && component == mFavoritesButton)
    {
        mFavoritesButton = nullptr;
    }
    if (component != nullptr && component == mFeaturedButton)
    {
        mFeaturedButton = nullptr;
    }
    ResultListHeader::onSmartComponentDeleted(component);
}

Button* PresetsResultListHeader::GetRandomButton() const noexcept
{
    // The safe pointer turns null when the button is deleted, and the cast passes that null on to
    // the caller.
    return dynamic_cast<Button*>(mRandomButton.getComponent());
}

PresetBrowserResultListHeader* PresetBrowserResultListHeader::Create(const XmlNode* element, const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    // The style is adjusted before construction because the constructor takes it as an argument.
    ResultListAttributes style = ReadResultListStyle(element, name, shared);
    style.mDisplayTitle = false;
    // The titles of the columns not sorted on are drawn in the grey of the secondary texts.
    style.mHeaderColour = style.mGreyTextColour;
    auto header = std::make_unique<PresetBrowserResultListHeader>(name, style);
    const XmlNode* styleNode = shared.GetStyleNode(element);
    header->SetColumns(GetOptionalBoolAttribute("display-only-two-columns", element, styleNode, false));
    header->SetFeaturedOffsetX(XMLUtils::GetAttributeInt("featured-icon-middle-offset-x", element, styleNode,
                                                         kDefaultFeaturedOffsetX, INT_MAX));
    // Ownership passes to the caller here; until then the unique_ptr frees the header if reading
    // an attribute throws.
    return header.release();
}

} // namespace Corvane::JuceCorvaneLib
