/*
 * Keeps the sort and option state of a list header's columns and turns clicks on their child
 * components into listener calls. Loading looks the children up by name for the columns that
 * already exist, so a derived class has to fill the columns before that. Layout computes the
 * column positions that drawing then uses. A click is matched to its column by comparing child
 * pointers, changes that column's direction, option or selection, and is then passed on to the
 * listeners. The child pointers are not owned here and are cleared when a child reports its
 * deletion.
 */
#include "jucecorvanelib/src/widgets/lists/ResultListHeader.h"

#include "jucecorvanelib/src/graphics/IDrawable.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{

// Encodes one code point as UTF-8 bytes, the form the button's icon text takes: 0xF0D7 becomes the
// three bytes EF 83 97.
std::string Utf8(char32_t codePoint)
{
    return juce::String::charToString(static_cast<juce::juce_wchar>(codePoint)).toStdString();
}

// Copies the column's direction to its button. Without a button the direction still lives in the
// column and is still reported to listeners.
void ShowSortGlyph(ResultListColumn& column)
{
    if (column.mSortButton != nullptr)
    {
        column.mSortButton->SetIconText(Utf8(column.mDescending ? ResultListHeader::kSortDescendingGlyph
                                                                 : ResultListHeader::kSortAscendingGlyph));
    }
}

} // namespace

ResultListHeader::ResultListHeader(const std::string& name, const ResultListAttributes& style)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mDisplayTitle(style.mDisplayTitle),
      mTitleColour(style.mTitleColour), mHeaderColour(style.mHeaderColour), mBarColour(style.mBarColour),
      mActiveTextColour(style.mActiveTextColour), mGreyTextColour(style.mGreyTextColour),
      mTitleFont(style.mTitleFont), mFont(style.mFont), mTitleFontSize(style.mTitleFontSize),
      mFontSize(style.mFontSize), mScrollbarWidth(style.mScrollbarWidth), mPaddingX(style.mPaddingX)
{
    // Capturing the reference parameter binds the slot to the colour field itself, so it stays
    // valid after this helper has returned, for as long as the header exists.
    const auto colourSlot = [this](const char* slot, juce::Colour& member) {
        RegisterSlot<void(const std::string&)>(slot, [this, &member](const std::string& text) {
            member = ColourFromHexString(text);
            repaint();
        });
    };
    colourSlot("SetTitleColor", mTitleColour);
    colourSlot("SetTextActiveColor", mActiveTextColour);
}

ResultListHeader::~ResultListHeader()
{
    // Children may outlive the header and would otherwise call a destroyed listener. Those deleted
    // earlier are already null here, through onSmartComponentDeleted. The casts give the braced
    // list one common pointer type.
    for (ResultListColumn& column : mColumns)
        for (SmartComponent* child : {static_cast<SmartComponent*>(column.mSortButton),
                                      static_cast<SmartComponent*>(column.mSelectButton), column.mHeaderComponent})
            if (child != nullptr)
                child->RemoveListener(this);
}

void ResultListHeader::SetTitles(const std::string& title, const std::string& secondTitle)
{
    mTitle = title;
    mSecondTitle = secondTitle;
    repaint();
}

juce::Colour ResultListHeader::OwnTextColour() const
{
    // Read again at each use, so drawing follows a changed text colour, while the children keep
    // the colour they were last given.
    return Text().GetTextColour();
}

// ---- lifecycle ----------------------------------------------------------------------------------

void ResultListHeader::UpdateAfterChildrenLoading()
{
    mTitleFontSize.MakeRelative(getWidth());
    mFontSize.MakeRelative(getWidth());
    const std::string name = getName().toStdString();
    for (std::size_t i = 0; i < mColumns.size(); ++i)
    {
        ResultListColumn& column = mColumns[i];
        const std::string n = std::to_string(i + 1);
        // A child that is missing, or has this name but is not a Button, gives null and counts as
        // absent. For a header named "List", the second column looks for "List Sort Button 2".
        column.mSortButton = dynamic_cast<Button*>(GetChild(name + " Sort Button " + n, true));
        column.mSelectButton = dynamic_cast<Button*>(GetChild(name + " Sel Button " + n, true));
        column.mHeaderComponent = GetChild(name + " Header Component " + n, true);
        for (SmartComponent* child : {static_cast<SmartComponent*>(column.mSortButton),
                                      static_cast<SmartComponent*>(column.mSelectButton), column.mHeaderComponent})
            if (child != nullptr)
                child->AddListener(this);
    }
    // Has to follow the lookup above, because it colours the children and sets the visibility of
    // the sort buttons. With no columns it does nothing.
    SetSelectedColumn(0);
    mLoaded = true;
}

void ResultListHeader::InitAfterAllGUILoaded()
{
    mWidthAtLoad = static_cast<float>(getWidth());
}

void ResultListHeader::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    for (ResultListColumn& column : mColumns)
        for (Button* button : {column.mSortButton, column.mSelectButton})
            if (button != nullptr)
                button->UpdateChildrenBounds();
    // Before loading has finished the font sizes are left alone; their first conversion belongs to
    // UpdateAfterChildrenLoading.
    if (mLoaded)
    {
        mTitleFontSize.MakeRelative(getWidth());
        mFontSize.MakeRelative(getWidth());
    }
    // The padding is cut to whole pixels: width 410 with padding 0.025 gives 10, leaving 390 for
    // the columns. DrawComponent computes it the same way, which keeps title and columns aligned.
    const int pad = static_cast<int>(static_cast<float>(getWidth()) * mPaddingX);
    LayoutResultListColumns(mColumns, pad, getWidth() - 2 * pad);
}

// Recolours the children and repaints just those. Listeners are not told; callers that need it
// call NotifySortChanged themselves.
void ResultListHeader::SetSelectedColumn(std::size_t index)
{
    if (index >= mColumns.size())
        return;
    mSelectedColumn = index;
    const juce::Colour own = OwnTextColour();
    for (std::size_t k = 0; k < mColumns.size(); ++k)
    {
        ResultListColumn& column = mColumns[k];
        const juce::Colour c = k == mSelectedColumn ? own : mGreyTextColour;
        if (column.mSortButton != nullptr)
        {
            column.mSortButton->SetStateTextColours(c, c);
            // Where a component draws the label, the sort button shows only on the selected
            // column. Without such a component its visibility is left as it was.
            if (column.mHeaderComponent != nullptr)
                column.mSortButton->setVisible(k == mSelectedColumn);
            column.mSortButton->repaint();
        }
        if (column.mHeaderComponent != nullptr)
        {
            column.mHeaderComponent->SetTextColour(c);
            column.mHeaderComponent->repaint();
        }
    }
}

void ResultListHeader::SortByColumn(std::size_t index, bool descending)
{
    if (index >= mColumns.size())
        return;
    // The direction must be stored before the notification, which reads it back from the column.
    ResultListColumn& column = mColumns[index];
    column.mDescending = descending;
    ShowSortGlyph(column);
    SetSelectedColumn(index);
    NotifySortChanged(index);
    repaint();
}

// ---- drawing ------------------------------------------------------------------------------------

void ResultListHeader::DrawComponent(juce::Graphics& g)
{
    if (!mLoaded)
        return;
    const int w = getWidth();
    const int h = getHeight();
    const int pad = static_cast<int>(static_cast<float>(w) * mPaddingX);
    const int c = w - 2 * pad;
    // A title takes the second quarter of the height and the labels the lower half: height 40
    // gives l = 10 and m = 20. With an empty title both are 0 and the labels get the full height.
    const int l = mTitle.empty() ? 0 : h / 4;
    const int m = 2 * l;
    const juce::Colour background = Background().GetColour();

    g.setColour(background);
    g.fillRect(g.getClipBounds());
    if (mDisplayTitle && !mTitle.empty())
    {
        g.setFont(mTitleFont.Get().withPointHeight(mTitleFontSize.At(w)));
        g.setColour(mTitleColour);
        g.drawText(Utf8ToJuce(mTitle), juce::Rectangle<int>(pad, l, c, m - l), juce::Justification::centredLeft, false);
    }
    if (mDisplayTitle && !mSecondTitle.empty())
    {
        // The second text starts at a quarter of the content width, measured from the header's
        // left edge: c = 384 gives x = 96 and a width of 288.
        const int x2 = static_cast<int>(c * 0.25);
        g.setFont(mFont.Get().withPointHeight(mTitleFontSize.At(w)));
        g.setColour(mActiveTextColour);
        g.drawText(Utf8ToJuce(mSecondTitle), juce::Rectangle<int>(x2, l, c - x2, m - l), juce::Justification::centredLeft,
                   false);
    }

    g.setFont(mFont.Get().withPointHeight(mFontSize.At(w)));
    const juce::Colour own = OwnTextColour();
    for (std::size_t k = 0; k < mColumns.size(); ++k)
    {
        const ResultListColumn& column = mColumns[k];
        if (SmartComponent* label = column.mHeaderComponent)
        {
            // The component draws the label itself; set only on a change, so that painting
            // never asks for another paint.
            if (label->GetText() != column.mLabel)
                label->SetText(column.mLabel);
            continue;
        }
        g.setColour(k == mSelectedColumn ? own : mHeaderColour);
        g.drawText(Utf8ToJuce(column.mLabel), juce::Rectangle<int>(column.mTextX, m, column.mTextWidth, h - m),
                   juce::Justification(column.mJustification), false);
    }

    // One-pixel gaps in the background colour, painted after the labels so that they cut through
    // text reaching a column border. The first column has no left neighbour and gets none.
    g.setColour(background);
    if (m < h)
        for (std::size_t k = 1; k < mColumns.size(); ++k)
            g.fillRect(mColumns[k].mX, m, 1, h - m);
    if (pad < w)
    {
        g.setColour(mBarColour);
        g.fillRect(pad, static_cast<int>(static_cast<float>(h) - 4.0f * GetScale()), w - pad, 1);
        g.fillRect(pad, h, w - pad, 1);
    }
}

// ---- clicks -------------------------------------------------------------------------------------

void ResultListHeader::NotifyOptionChanged(std::size_t column, int option)
{
    // Iterates over a copy, so a listener may add or remove listeners during the call without
    // breaking the loop. One removed meanwhile is still told in this round.
    for (IListener* listener : std::set<IListener*>(mListeners))
        listener->OnColumnOptionChanged(static_cast<int>(column), option, true);
}

void ResultListHeader::NotifySortChanged(std::size_t column)
{
    // Option and direction are read once before the loop, so each listener gets the same values
    // even if an earlier one changes the column.
    const ResultListColumn& c = mColumns[column];
    const int option = static_cast<int>(c.mOptionIndex);
    const bool descending = c.mDescending;
    for (IListener* listener : std::set<IListener*>(mListeners))
        listener->OnSortChanged(static_cast<int>(column), option, descending);
}

void ResultListHeader::ToggleSortDirection(ResultListColumn& column)
{
    column.mDescending = !column.mDescending;
    ShowSortGlyph(column);
}

void ResultListHeader::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // Absent children are stored as null, so a null component would match the first column lacking
    // one.
    if (component == nullptr)
        return;
    for (std::size_t k = 0; k < mColumns.size(); ++k)
    {
        ResultListColumn& column = mColumns[k];
        const bool selected = k == mSelectedColumn;
        if (component == column.mSortButton)
        {
            // Only the selected column flips; every click shows the column's direction on its
            // button, whatever text the button was given.
            if (selected)
            {
                // A click on the selected column turns ascending into descending and back. On
                // another column the stored direction is kept and merely reported.
                column.mDescending = !column.mDescending;
            }
            ShowSortGlyph(column);
            NotifySortChanged(k);
            SetSelectedColumn(k);
            return;
        }
        if (component == column.mSelectButton)
        {
            // With fewer than two options there is nothing to choose, so no menu opens.
            if (column.mOptions.size() >= 2)
                ShowOptionMenu(k);
            return;
        }
        if (component == column.mHeaderComponent)
        {
            if (selected)
            {
                ToggleSortDirection(column);
            }
            else
            {
                SetSelectedColumn(k);
                // The column keeps what it shows: its current option is reported as the choice.
                NotifyOptionChanged(k, static_cast<int>(column.mOptionIndex));
            }
            NotifySortChanged(k);
            repaint();
            return;
        }
    }
}

void ResultListHeader::ShowOptionMenu(std::size_t index)
{
    const ResultListColumn& column = mColumns[index];
    juce::PopupMenu menu;
    // Ids start at 1 because JUCE returns 0 for a dismissed menu. Option 2 has id 3, and the
    // callback subtracts the 1 again.
    for (std::size_t k = 0; k < column.mOptions.size(); ++k)
        menu.addItem(static_cast<int>(k) + 1, Utf8ToJuce(column.mOptions[k]), true, k == column.mOptionIndex);
    Button* target = column.mSelectButton;
    MenuRunner::Show(
        menu, *this,
        [this, index](int result) {
            if (result < 1 || index >= mColumns.size())
                return;
            // Looked up again by index instead of captured as a reference, which would dangle if
            // the columns were reallocated while the menu was open.
            ResultListColumn& chosen = mColumns[index];
            const std::size_t option = static_cast<std::size_t>(result - 1);
            chosen.mOptionIndex = 0;
            if (option < chosen.mOptions.size())
            {
                chosen.mOptionIndex = option;
                chosen.mLabel = chosen.mOptions[option];
            }
            NotifyOptionChanged(index, result - 1);
            // A choice on the column already selected reports only the option. On another column
            // it also makes that the sort column, so the sort is reported too, after the option.
            if (index != mSelectedColumn)
            {
                SetSelectedColumn(index);
                NotifySortChanged(index);
            }
            repaint();
        },
        juce::PopupMenu::Options().withTargetComponent(target));
}

void ResultListHeader::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    for (ResultListColumn& column : mColumns)
        if (column.mHeaderComponent != nullptr && column.mHeaderComponent == component)
        {
            // Hovering previews the selected colour without changing the selection; the mouse exit
            // handler undoes it.
            component->SetTextColour(OwnTextColour());
            component->repaint();
        }
}

void ResultListHeader::onSmartComponentDeleted(SmartComponent* component)
{
    // Layout, clicks and the destructor all use these pointers after a mere null check, so each
    // one naming the deleted child must be cleared.
    for (ResultListColumn& column : mColumns)
    {
        if (column.mSortButton != nullptr && static_cast<SmartComponent*>(column.mSortButton) == component)
        {
            column.mSortButton = nullptr;
        }
        if (column.mSelectButton != nullptr && static_cast<SmartComponent*>(column.mSelectButton) == component)
        {
            column.mSelectButton = nullptr;
        }
        if (column.mHeaderComponent == component)
        {
            column.mHeaderComponent = nullptr;
        }
    }
}

void ResultListHeader::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&)
{
    for (std::size_t k = 0; k < mColumns.size(); ++k)
        if (mColumns[k].mHeaderComponent != nullptr && mColumns[k].mHeaderComponent == component)
        {
            // Decided from the current selection, since a click during the hover may have selected
            // this column, which then keeps the selected colour.
            component->SetTextColour(k == mSelectedColumn ? OwnTextColour() : mGreyTextColour);
            component->repaint();
        }
}

} // namespace Corvane::JuceCorvaneLib
