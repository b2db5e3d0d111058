/*
 * Builds the rows and the two lists, banks and samples, on one shared list base. Populate drops
 * the old rows, lets the derived list's FillItems make new ones from disk, and FitToRows then
 * places them and takes over the height LayoutItems returns. Clicks, arrow keys and steps all end
 * in ItemClicked, which reports to the owner; the highlight is painted by SelectByName, which
 * looks for a row with the given key. A removal runs from the row's glyph through RequestRemove
 * and a confirmation popup to RemoveItem, which passes the name to the owner. The attributes and
 * the list's own look must be read into mStyle before rows are made, because each row is built and
 * laid out from it.
 */
#include "jucecorvanelib/src/SampleBrowser/NewSampleBrowserList.h"

#include "jucecorvanelib/src/SampleBrowser/SampleBrowserFiles.h"
#include "jucecorvanelib/src/SampleBrowser/SampleRowLook.h"
#include "jucecorvanelib/src/sounddesign/SoundDesignModes.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/files/MiniFileBrowser.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;
namespace Files = SampleBrowserFiles;
namespace Look = SampleRowLook;

namespace
{

std::unique_ptr<SmartComponent> MakeIcon(const std::string& name, const std::string& text)
{
    auto icon = std::make_unique<SmartComponent>(name);
    icon->SetTextFont(Look::IconFont(), false);
    icon->SetText(text);
    // The icon takes no mouse events, so a press on it reaches the row underneath and counts as a
    // click on the row.
    icon->setInterceptsMouseClicks(false, false);
    return icon;
}

double ReadNumber(const char* name, const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared,
                  double fallback)
{
    return GetDoubleAttribute(name, element, style, fallback, shared.mDoubleConstants, 1.0e300);
}

bool ReadBool(const char* name, const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared,
              bool fallback)
{
    return GetOptionalBoolAttributeOrConstant(name, element, style, fallback, shared.mDoubleConstants);
}

} // namespace

// ---- rows ---------------------------------------------------------------------------------------

NewSampleBrowserItem::NewSampleBrowserItem(const std::string& name, bool locked, bool folderGlyph,
                                           const RowStyle& style, bool clear, bool folder, bool explorer,
                                           bool soundDesignMode)
    : SmartComponent(name), MouseEnterGroup(static_cast<juce::Component&>(*this)), mName(name), mLocked(locked),
      mClear(clear), mFolder(folder)
{
    Text().SetEllipsize(true);
    SetText(Files::SampleNameOf(name, style.mShowFullName));
    // An unlocked row gets a remove glyph, and in sound design mode a locked one does too;
    // explorer rows get none. Code that touches mRemoveGlyph therefore has to test it for null.
    if ((!locked || soundDesignMode) && !explorer)
    {
        mRemoveGlyph = std::make_unique<Button>(name + "_Remove", false);
        mRemoveGlyph->SetTextFont(Look::IconFont(), false);
        mRemoveGlyph->SetAlphaHitTest(false);
        mRemoveGlyph->SetText(Glyphs::GlyphText(Glyphs::kDelete));
        mRemoveGlyph->AddListener(this);
        // Added as a hidden child: MouseEnteredGroup shows it and MouseExitedGroup hides it again.
        addChildComponent(mRemoveGlyph.get());
    }
    // Without icons all three icon pointers stay null, and ApplyListStyle then starts the text at
    // the inset alone.
    if (!style.mDisplayIcon)
        return;
    if (explorer)
    {
        mExplorerIcon = MakeIcon(name + "_ExplorerIcon", folder ? style.mFolderGlyph : style.mSampleGlyph);
        mFolderIcon = MakeIcon(name + "_FolderIcon", folder ? Glyphs::GlyphText(Glyphs::kFolderClosed) : std::string());
        addAndMakeVisible(mExplorerIcon.get());
        addAndMakeVisible(mFolderIcon.get());
        return;
    }
    // A file row shows the sample glyph. A folder row shows the style's folder glyph, unless
    // folderGlyph is set: then a locked row shows the featured glyph and an unlocked one the user
    // bank glyph.
    std::string logo = style.mSampleGlyph;
    if (folder)
        logo = !folderGlyph ? style.mFolderGlyph
                            : Glyphs::GlyphText(locked ? Glyphs::kFeatured : Glyphs::kUserBank);
    mLogo = MakeIcon(name + "_Logo", logo);
    addAndMakeVisible(mLogo.get());
}

NewSampleBrowserItem::~NewSampleBrowserItem()
{
    // The row is a listener of its own glyph and has to leave it while both still exist. The
    // pointer may already be null if the glyph was deleted first, see onSmartComponentDeleted.
    if (mRemoveGlyph)
        mRemoveGlyph->RemoveListener(this);
}

// Call this after the row has its bounds: the text area is worked out from the current row size
// and the width of the remove glyph. Both LayoutItems methods call setBounds first for that
// reason.
void NewSampleBrowserItem::ApplyListStyle(const RowStyle& style)
{
    SetBackgroundColour(style.mBackgroundColour);
    SetTextColour(style.mTextColour);
    SetTextFont(style.mFont, false);
    Text().SetFontSize(style.mFontSize * style.mUIScale);
    Look::ApplyJustification(*this, style.mJustification);
    // An unset hover colour is skipped, so the hover drawable keeps the colour it has.
    if (!Look::IsUnset(style.mHoverBackgroundColour))
        HoverDrawable().SetBackgroundColour(style.mHoverBackgroundColour);
    Look::ApplyBorderAndCorners(*this, style.mBorderThickness, style.mCornerSize);
    if (mRemoveGlyph)
    {
        mRemoveGlyph->SetStateTextColours(style.mTextColour, style.mTextColour.withAlpha(Look::kFaintAlpha));
        mRemoveGlyph->SetHoverTextColour(style.mTextColour);
    }
    for (SmartComponent* icon : {mLogo.get(), mExplorerIcon.get(), mFolderIcon.get()})
        if (icon)
            icon->SetTextColour(style.mTextColour);
    const int h = getHeight();
    int offset = 0;
    // The text starts to the right of the icon, by a share of the row height. In a row 200 wide
    // and 30 high, a folder logo shifts it by 27; with an inset of 5 and a glyph 30 wide, 200 - 27
    // - 30 - 5 leaves 138 for the text. A file logo shifts it by only 12.
    if (mFolderIcon)
        offset = static_cast<int>(std::trunc(h * (mFolder ? 0.8 : 0.4)));
    else if (mLogo)
        offset = static_cast<int>(std::trunc(h * (mFolder ? 0.9 : 0.4)));
    const int glyph = mRemoveGlyph ? mRemoveGlyph->getWidth() : 0;
    // Clamped at zero because a narrow row may have less room than the icon, glyph and inset take
    // together.
    const int width = std::max(0, getWidth() - offset - glyph - style.mTextInset);
    Text().SetBounds(juce::Rectangle<float>(static_cast<float>(style.mTextInset + offset), 0.0f,
                                          static_cast<float>(width), static_cast<float>(h)));
}

void NewSampleBrowserItem::SetItemTextColour(juce::Colour colour)
{
    SetTextColour(colour);
    for (SmartComponent* icon : {mLogo.get(), mExplorerIcon.get()})
        if (icon)
            icon->SetTextColour(colour);
    if (mRemoveGlyph)
    {
        mRemoveGlyph->SetStateTextColours(colour, colour.withAlpha(Look::kSelectedGlyphAlpha));
        mRemoveGlyph->SetHoverTextColour(colour);
    }
}

void NewSampleBrowserItem::SetItemColours(juce::Colour text, juce::Colour border, juce::Colour background,
                                          juce::Colour hover)
{
    SetItemTextColour(text);
    SetBorderColour(border);
    SetBackgroundColour(background);
    if (!Look::IsUnset(hover))
        HoverDrawable().SetBackgroundColour(hover);
}

void NewSampleBrowserItem::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int h = getHeight();
    // Children are squares as high as the row, with a font size tied to that height. In a row of
    // 200 by 30 the remove glyph lands at x 170 with font size 18, and a folder's explorer icon at
    // x 15, half over the folder icon at x 0.
    const auto place = [h](SmartComponent* child, int x, float size) {
        if (child == nullptr)
            return;
        child->setBounds(x, 0, h, h);
        child->Text().SetFontSize(size * static_cast<float>(h));
    };
    place(mRemoveGlyph.get(), getWidth() - h, 0.6f);
    place(mLogo.get(), 0, 0.6f);
    place(mExplorerIcon.get(), mFolder ? h / 2 : 0, 0.6f);
    place(mFolderIcon.get(), 0, 0.4f);
}

void NewSampleBrowserItem::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The row never deletes itself; it asks its container, which first has the user confirm. A row
    // that was given no container ignores the click.
    if (component == mRemoveGlyph.get() && mContainer != nullptr)
        mContainer->RequestRemove(*this);
}

void NewSampleBrowserItem::onSmartComponentDeleted(SmartComponent* component)
{
    // The glyph is already being destroyed by someone else here, so the unique_ptr only lets go of
    // it; a reset would delete it a second time.
    if (component == mRemoveGlyph.get())
        mRemoveGlyph.release();
}

void NewSampleBrowserItem::MouseEnteredGroup(const juce::MouseEvent&)
{
    if (mRemoveGlyph)
        mRemoveGlyph->setVisible(true);
    mHovered = true;
    repaint();
}

void NewSampleBrowserItem::MouseExitedGroup(const juce::MouseEvent&)
{
    if (mRemoveGlyph)
        mRemoveGlyph->setVisible(false);
    mHovered = false;
    repaint();
}

// ---- the shared list ----------------------------------------------------------------------------

NewSampleBrowserList::NewSampleBrowserList(const std::string& name) : SmartComponent(name)
{
    // Read once per list and handed to every row it creates, so a later change of the mode does
    // not reach a list that already exists.
    mSoundDesignMode = ReadSoundDesignModes().soundDesignMode;
    mStyle.mSampleGlyph = Glyphs::GlyphText(Glyphs::kSampleFile);
    mStyle.mFolderGlyph = Glyphs::GlyphText(Glyphs::kFolder);
}

NewSampleBrowserList::~NewSampleBrowserList()
{
    // Rows hold this list as a listener, so the link is cut before the member vector destroys
    // them.
    for (const auto& item : mItems)
        item->RemoveListener(this);
}

void NewSampleBrowserList::ReadListAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    // Kept for the colour slots registered below, which parse their text long after this call; the
    // shared object must outlive the list.
    mShared = &shared;
    const XmlNode* style = shared.GetStyleNode(element);
    mStyle.mSelectedTextColour = Look::ReadColour("text-color-selected", element, style, shared, juce::Colour(0xffffffffu));
    mStyle.mSelectedBorderColour = Look::ReadColour("border-color-selected", element, style, shared, juce::Colour(RowStyle::kUnset));
    mStyle.mSelectedBackgroundColour = Look::ReadColour("bg-color-selected", element, style, shared, juce::Colour(RowStyle::kUnset));
    mStyle.mItemHeight = static_cast<float>(ReadNumber("item-height", element, style, shared, 0.0));
    // Margin and gap default to -1, which marks them as not given. LayoutItems then derives its
    // own value, whereas an explicit 0 really means no space.
    mStyle.mRowMargin = static_cast<float>(ReadNumber("item-padding-x", element, style, shared, -1.0));
    mStyle.mRowGap = static_cast<float>(ReadNumber("item-padding-y", element, style, shared, -1.0));
    mStyle.mDisplayIcon = ReadBool("display-icon", element, style, shared, true);
    mStyle.mFontSize = static_cast<float>(ReadNumber("fontsize", element, style, shared, 14.0));
    if (const XmlAttribute* glyph = FindAttribute("sample-icon", element, style))
        mStyle.mSampleGlyph = shared.ExpandConstants(AttributeText(glyph));
    if (const XmlAttribute* glyph = FindAttribute("folder-icon", element, style))
        mStyle.mFolderGlyph = shared.ExpandConstants(AttributeText(glyph));
    // Each slot stores its colour in the style and repaints nothing; rows take it over at the next
    // SelectByName. Text that does not parse is logged and the former colour stays, since the
    // assignment comes after the parse. The slot name is captured as a bare pointer, so pass
    // string literals.
    const auto colourSlot = [this](const char* slot, juce::Colour RowStyle::*field) {
        RegisterSlot<void(const std::string&)>(slot, [this, field, slot](const std::string& text) {
            try
            {
                mStyle.*field = ParseColour(*mShared, text);
            }
            catch (const CException& error)
            {
                CLOG("gui", CLog::kError, std::string(slot) + ": " + error.what());
            }
        });
    };
    colourSlot("SetTextColorSelected", &RowStyle::mSelectedTextColour);
    colourSlot("SetBorderColorSelected", &RowStyle::mSelectedBorderColour);
    colourSlot("SetBgColorSelected", &RowStyle::mSelectedBackgroundColour);
}

// Copies the list's own look into mStyle, from where the rows take it. A colour the list does not
// set itself is stored as kUnset, so that later code can tell "not given" from a real colour. The
// base class runs first.
void NewSampleBrowserList::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    mStyle.mTextColour = Text().GetTextColour();
    mStyle.mJustification = Text().GetJustification() != 0 ? Text().GetJustification() : 36;
    mStyle.mHoverBackgroundColour = HoverDrawable().Background().HasOwnColour() ? HoverDrawable().Background().GetColour()
                                                                                : juce::Colour(RowStyle::kUnset);
    mStyle.mBorderColour = Border().HasOwnColour() ? Border().GetColour() : juce::Colour(RowStyle::kUnset);
    mStyle.mBackgroundColour = Background().HasOwnColour() ? Background().GetColour() : juce::Colour(RowStyle::kUnset);
    ReadSizedStyle();
}

// Holds the part of the style that is read again at each outside resize: font, inset, border,
// corners and scale. Colours and justification are read just once, in UpdateAfterChildrenLoading.
void NewSampleBrowserList::ReadSizedStyle()
{
    mStyle.mFont = Text().GetFont();
    const auto& area = Text().GetOwnArea();
    mStyle.mTextInset = area.IsSet() ? static_cast<int>(area.Get().getX()) : 0;
    mStyle.mBorderThickness = GetBorderFlag() ? Look::ClampedBorder(Border().GetThickness()) : 0.0f;
    mStyle.mCornerSize = GetRoundedCornersSize();
    mStyle.mUIScale = GetScale();
}

void NewSampleBrowserList::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    // Looked up here and not in the constructor, because finding the zoomable parent needs the
    // list to be in its parent tree already.
    mPopup = &SampleRowLook::RequireMessagePopup(mShared);
    mZoomable = &SampleRowLook::RequireZoomableParent(*this);
}

// Shows the content of a folder. The same folder is not read again unless force is set, so a
// caller that changed files on disk, or created a folder that was absent before, must force. A
// missing or unreadable folder leaves the list without rows.
void NewSampleBrowserList::Populate(const std::string& folder, bool force, bool locked, bool defaultRow)
{
    if (folder == mFolder && !force)
        return;
    mFolder = folder;
    for (const auto& item : mItems)
    {
        // Comes before mItems.clear(), while the row is still alive, so a derived list can drop a
        // raw pointer to it. The listener and the parent link are undone for the same reason.
        ForgetItem(*item);
        item->RemoveListener(this);
        removeChildComponent(item.get());
    }
    mItems.clear();
    std::error_code error;
    // The error_code overload reports a failed lookup in its argument instead of throwing into the
    // GUI code.
    const auto status = std::filesystem::status(Files::PathOf(folder), error);
    if (error || status.type() == std::filesystem::file_type::not_found)
        return;
    FillItems(locked, defaultRow);
    FitToRows();
}

void NewSampleBrowserList::FitToRows()
{
    // setBounds can call back into UpdateChildrenBounds. The flag makes that call return early,
    // because LayoutItems has just placed the rows while working out the height, and a second pass
    // would repeat it.
    mLayingOut = true;
    setBounds(getX(), getY(), getWidth(), LayoutItems());
    mLayingOut = false;
}

// Destroys one row and ignores an index past the end. The rows behind it move up one index but
// keep their old positions on screen until the list is laid out again, for example by FitToRows.
void NewSampleBrowserList::DeleteItemAt(std::size_t index)
{
    if (index >= mItems.size())
        return;
    NewSampleBrowserItem& item = *mItems[index];
    ForgetItem(item);
    item.RemoveListener(this);
    removeChildComponent(&item);
    // Has to be last: the reference taken above points into this entry and dangles afterwards.
    mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(index));
}

NewSampleBrowserItem& NewSampleBrowserList::AddItem(std::unique_ptr<NewSampleBrowserItem> item, std::size_t at)
{
    return SampleRowLook::AddRow(*this, *this, mItems, std::move(item), at);
}

void NewSampleBrowserList::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (mLayingOut)
        return;
    ReadSizedStyle();
    // On a resize from outside the returned height is dropped: the rows adapt to the new width,
    // but the list keeps the size it was given.
    LayoutItems();
}

void NewSampleBrowserList::ShowingStateChanged(bool showing)
{
    // Besides an empty list, this rules out an index that lies beyond the present rows, such as
    // one left from a longer list.
    if (mZoomable != nullptr && !mItems.empty() && mSelectedIndex < mItems.size())
    {
        const int h = mItems.front()->getHeight();
        mZoomable->AutoScroll(0, h * static_cast<int>(mSelectedIndex), 3 * h, INT_MAX);
    }
    SmartComponent::ShowingStateChanged(showing);
}

// Makes the row whose key equals the name exactly the selected one and repaints all others in
// normal colours. A name without a row leaves nothing selected; an empty name just clears the
// selection. The base list has no pre-selection, so the second argument is unused.
void NewSampleBrowserList::SelectByName(const std::string& name, bool)
{
    if (name.empty())
    {
        ClearSelection();
        return;
    }
    mSelectedName.clear();
    mSelectedIndex = kNone;
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        NewSampleBrowserItem& item = *mItems[i];
        if (item.GetKey() == name)
        {
            mSelectedName = name;
            mSelectedIndex = i;
            // The selected background doubles as hover colour, so the selected row keeps its look
            // under the mouse.
            item.SetItemColours(mStyle.mSelectedTextColour, mStyle.mSelectedBorderColour,
                                mStyle.mSelectedBackgroundColour, mStyle.mSelectedBackgroundColour);
        }
        else
            item.SetItemColours(mStyle.mTextColour, mStyle.mBorderColour, mStyle.mBackgroundColour,
                                mStyle.mHoverBackgroundColour);
        item.repaint();
    }
}

void NewSampleBrowserList::ClearSelection()
{
    // The old index is needed to find the row to repaint, so this comes before the index is reset.
    if (NewSampleBrowserItem* item = GetItem(mSelectedIndex))
        item->SetItemColours(mStyle.mTextColour, mStyle.mBorderColour, mStyle.mBackgroundColour,
                             mStyle.mHoverBackgroundColour);
    mSelectedIndex = kNone;
    mSelectedName.clear();
    repaint();
}

// Steps from the index picked by "which" and activates the target as "main" says. With no
// selection, step 1 goes to row 0, step 3 to row 2 and a negative step to row 0. From row 0 the
// step is the target itself, so -1 does nothing. From other rows it wraps: with 5 rows, row 4 plus
// 1 gives 0, and row 1 minus 2 gives ((1 - 2) % 5 + 5) % 5 = 4.
void NewSampleBrowserList::SelectByStep(long step, bool main, bool which)
{
    const long n = static_cast<long>(mItems.size());
    const std::size_t s = GetSelectedIndex(which);
    long target = 0;
    if (s == kNone)
        target = step > 0 ? step - 1 : 0;
    else if (s == 0)
        target = step == n ? n - 1 : step;
    else if (n > 0)
        target = ((static_cast<long>(s) + step) % n + n) % n;
    if (target < 0 || target >= n)
        return;
    // ItemClicked stores no index, so the index is set afterwards; the next step starts from it.
    ItemClicked(mItems[static_cast<std::size_t>(target)].get(), main);
    SetSelectedIndex(static_cast<std::size_t>(target), main);
}

void NewSampleBrowserList::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    auto* item = dynamic_cast<NewSampleBrowserItem*>(component);
    // A click on the row that is already selected is dropped, so it does not load again. Passing
    // false as "main" is what lets a sample list with a cue item cue on a single click.
    if (item != nullptr && item->GetKey() != mSelectedName)
        ItemClicked(item, false);
}

void NewSampleBrowserList::RevealAndFocus(NewSampleBrowserItem& item)
{
    SampleRowLook::RevealRow(mZoomable, item, getHeight());
    TakeKeyboardFocus();
}

void NewSampleBrowserList::TakeKeyboardFocus()
{
    // Must return before the flag is saved: while the list has focus its flag was turned on below,
    // and saving that value would lose the original one that focusLost restores.
    if (hasKeyboardFocus(false))
        return;
    mSavedWantsFocus = getWantsKeyboardFocus() && isEnabled();
    // Set before the grab, since JUCE gives focus only to a component that wants it; the grab also
    // requires the component to be on screen.
    setWantsKeyboardFocus(true);
    if (isShowing())
        grabKeyboardFocus();
}

void NewSampleBrowserList::focusLost(FocusChangeType cause)
{
    setWantsKeyboardFocus(mSavedWantsFocus);
    SmartComponent::focusLost(cause);
}

void NewSampleBrowserList::RequestRemove(NewSampleBrowserItem& item)
{
    // The answer may come after the list was filled again and this row destroyed, so the callback
    // holds a copy of the name and not the row.
    const std::string name = item.GetKey();
    SampleRowLook::AskToRemove(mPopup, GetRemoveConfirmationText(name), [this, name] { RemoveItem(name); });
}

// ---- the sample list ----------------------------------------------------------------------------

NewSampleList::NewSampleList(const std::string& name) : NewSampleBrowserList(name) {}

NewSampleList* NewSampleList::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const std::string wildcard = shared.GetAttribute("wildcard", element, nullptr, "*.wav");
    // The unique_ptr frees the list if reading an attribute throws. After release() the caller
    // owns the returned pointer.
    auto list = std::make_unique<NewSampleList>(name);
    list->ReadSampleListAttributes(element, shared, wildcard);
    return list.release();
}

void NewSampleList::ReadSampleListAttributes(const XmlNode* element, DeclarativeUI::SShared& shared,
                                             const std::string& wildcard)
{
    const XmlNode* style = shared.GetStyleNode(element);
    mUseCueItem = ReadBool("use-cue-item", element, style, shared, false);
    mHighlightLastLine = ReadBool("highlight-last-line", element, style, shared, true);
    mCloseOnDoubleClick = ReadBool("close-on-item-double-click", element, style, shared, false);
    ReadListAttributes(element, shared);
    // Replaces a height of zero or NaN by 30. NaN needs its own test because it compares unequal
    // to 0. ReadListAttributes must have run first, as it writes this field.
    if (!(mStyle.mItemHeight != 0.0f) || std::isnan(mStyle.mItemHeight))
        mStyle.mItemHeight = 30.0f;
    mExtensions = ParseWildcardExtensions(wildcard);
    mSampleType = shared.GetAttribute("sample-type", element, nullptr, "sample");
}

// Gives the sample paths in row order and leaves out the clear row, whose key is a label and not a
// path.
std::vector<std::string> NewSampleList::GetRowPaths() const
{
    std::vector<std::string> paths;
    for (const auto& item : GetItems())
        if (!item->IsClear())
            paths.push_back(item->GetKey());
    return paths;
}

// This list keeps two positions: the main one (true) in the base class, and a pre-selected one
// (false) that the arrow keys move. SetSelectedIndex splits them the same way.
std::size_t NewSampleList::GetSelectedIndex(bool which) const
{
    return which ? NewSampleBrowserList::GetSelectedIndex(true) : mPreSelectedIndex;
}

void NewSampleList::SetSelectedIndex(std::size_t index, bool which)
{
    if (which)
        NewSampleBrowserList::SetSelectedIndex(index, true);
    else
        mPreSelectedIndex = index;
}

// With preSelect set only the border and the pre-selected position change; otherwise text,
// background and the main selection do. The main selection is cleared first, so a name without a
// row leaves none.
void NewSampleList::SelectByName(const std::string& name, bool preSelect)
{
    if (name.empty())
    {
        ClearSelection();
        return;
    }
    if (!preSelect)
        SetSelection(kNone, {});
    const auto& items = GetItems();
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        NewSampleBrowserItem& item = *items[i];
        std::string key = item.GetKey();
        // Works on a copy, so the row keeps its key. Only the key is converted: a row "C:\a\b.wav"
        // is found by "C:/a/b.wav", and callers must pass the name with forward slashes.
        std::replace(key.begin(), key.end(), '\\', '/');
        const bool match = key == name;
        if (preSelect)
        {
            if (match)
            {
                mPreSelectedName = name;
                mPreSelectedIndex = i;
            }
            item.SetBorderColour(match ? mStyle.mSelectedBorderColour : mStyle.mBorderColour);
        }
        else
        {
            if (match)
                SetSelection(i, name);
            item.SetItemTextColour(match ? mStyle.mSelectedTextColour : mStyle.mTextColour);
            item.SetBackgroundColour(match ? mStyle.mSelectedBackgroundColour : mStyle.mBackgroundColour);
            const juce::Colour hover = match ? mStyle.mSelectedBackgroundColour : mStyle.mHoverBackgroundColour;
            if (!Look::IsUnset(hover))
                item.HoverDrawable().SetBackgroundColour(hover);
            // With a cue item the border marks the pre-selected row, so the main selection must
            // leave it alone.
            if (!mUseCueItem)
                item.SetBorderColour(match ? mStyle.mSelectedBorderColour : mStyle.mBorderColour);
        }
        item.repaint();
    }
}

void NewSampleList::ItemClicked(NewSampleBrowserItem* item, bool main)
{
    if (item == nullptr || item->IsFolder())
        return;
    if (mOwner != nullptr)
    {
        // With a cue item, a plain click or arrow key cues the sample and only a "main" activation
        // loads it. Without one, both load. The clear flag tells the owner that the default row
        // was picked.
        if (mUseCueItem && !main)
            mOwner->CueSample(item->GetKey(), item->GetDepth());
        else
            mOwner->LoadSample(item->GetKey(), item->IsClear(), item->GetDepth());
    }
    // The row is used again after the owner has returned, so an owner must not destroy this row
    // inside CueSample or LoadSample.
    RevealAndFocus(*item);
}

bool NewSampleList::keyPressed(const juce::KeyPress& key)
{
    const std::size_t n = GetItems().size();
    const std::size_t p = mPreSelectedIndex;
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey)
    {
        std::size_t target = kNone;
        // Up stops at the first row, while down wraps: with 4 rows, row 3 goes to row 0. Without a
        // pre-selected row both start at row 0. The key counts as handled even if nothing moves.
        if (key == juce::KeyPress::upKey)
            target = p == kNone ? 0 : (p == 0 ? kNone : p - 1);
        else if (n > 0)
            target = p == kNone ? 0 : (p == 0 ? (n == 1 ? 0 : 1) : (p + 1) % n);
        if (NewSampleBrowserItem* item = GetItem(target))
        {
            ItemClicked(item, false);
            mPreSelectedIndex = target;
        }
        return true;
    }
    if (key == juce::KeyPress::leftKey)
    {
        if (mOwner != nullptr)
            mOwner->FocusBankList();
        return true;
    }
    if (key == juce::KeyPress::returnKey)
    {
        if (mOwner != nullptr && NewSampleBrowserList::GetSelectedIndex(true) != kNone)
            mOwner->LoadSample(GetSelectedName(), false, 0);
        return true;
    }
    return false;
}

void NewSampleList::onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent&)
{
    auto* item = dynamic_cast<NewSampleBrowserItem*>(component);
    if (item == nullptr || mOwner == nullptr)
        return;
    // With a cue item the single click has only cued, so the double click loads and then closes.
    // Without one the click has already loaded the row, and all that is left is to close, if the
    // attribute allows it.
    if (mUseCueItem)
    {
        if (item->IsFolder())
            return;
        mOwner->LoadSample(item->GetKey(), item->IsClear(), item->GetDepth());
        mOwner->CloseBrowser(item->GetKey());
    }
    else if (mCloseOnDoubleClick)
        mOwner->CloseBrowser(item->GetKey());
}

void NewSampleList::FillItems(bool locked, bool defaultRow)
{
    // The default row comes first and is flagged clear, so choosing it passes clear as true to
    // LoadSample.
    if (defaultRow)
        AddItem(std::make_unique<NewSampleBrowserItem>(mDefaultSampleName, true, false, mStyle, true, false, false,
                                                       mSoundDesignMode));
    for (const std::string& path : Files::ListSampleFiles(Files::PathOf(GetFolder()), mExtensions))
        AddItem(std::make_unique<NewSampleBrowserItem>(path, locked, false, mStyle, false, false, false,
                                                       mSoundDesignMode))
            .SetContainer(this);
}

// Stacks the rows and returns the list height. For width 400, scale 1, item height 30 and neither
// margin nor gap given, the margin is trunc(12.4) = 12 and the gap 0. The third row sits at y 60,
// 388 wide less its indent; three rows give 30 * 4 = 120, one row height to spare at the bottom.
int NewSampleList::LayoutItems()
{
    mStyle.mShowFullName = false;
    const float s = mStyle.mUIScale;
    const int w = getWidth();
    const int h = static_cast<int>(std::trunc(s * mStyle.mItemHeight));
    const int px = mStyle.mRowMargin < 0.0f ? static_cast<int>(std::trunc(w * 0.031))
                                            : static_cast<int>(std::trunc(s * mStyle.mRowMargin));
    const int g = mStyle.mRowGap < 0.0f ? 0 : static_cast<int>(std::trunc(s * mStyle.mRowGap));
    int i = 0;
    for (const auto& item : GetItems())
    {
        const int x = RowIndent(*item);
        // Computed in double and saturated so that a large indent cannot overflow an int; the
        // lower clamp keeps the width from going negative.
        item->setBounds(x, (h + g) * i++, std::max(0, SaturateToInt32(static_cast<double>(w) - x - px)), h);
        item->ApplyListStyle(mStyle);
    }
    return h * (i + 1);
}

void NewSampleList::RemoveItem(const std::string& name)
{
    if (mOwner != nullptr)
        mOwner->RemoveSample(name);
}

std::string NewSampleList::GetRemoveConfirmationText(const std::string& name) const
{
    const std::string& t = mSampleType;
    return "Are you sure you want to delete " + t + " " + Files::SampleNameOf(name, false) +
           "? This will affect all presets using this " + t + ".\nIf this " + t +
           " was used in the current preset, it will be removed as well.";
}

void NewSampleList::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    const auto& items = GetItems();
    if (items.empty())
        return;
    const int t = static_cast<int>(GetBorderFlag() ? Look::ClampedBorder(Border().GetThickness()) : 0.0f);
    const juce::Colour faint = mStyle.mTextColour.withAlpha(Look::kFaintAlpha);
    g.setColour(faint);
    // Each row gets a line along its top edge only, so the bottom edge of the last row is drawn
    // separately below. With the border off the thickness is 0 and nothing is filled.
    for (const auto& row : items)
        g.fillRect(row->getX(), row->getY(), row->getWidth(), t);
    const NewSampleBrowserItem& last = *items.back();
    // The closing line takes the selected text colour when the main selection is the last row,
    // provided the attribute asks for it.
    const bool lastSelected = NewSampleBrowserList::GetSelectedIndex(true) == items.size() - 1;
    g.setColour(mHighlightLastLine && lastSelected ? mStyle.mSelectedTextColour : faint);
    g.fillRect(last.getX(), last.getY() + last.getHeight(), last.getWidth(), t);
}

// ---- the bank list ------------------------------------------------------------------------------

NewSampleBankList::NewSampleBankList(const std::string& name) : NewSampleBrowserList(name) {}

NewSampleBankList* NewSampleBankList::Create(const XmlNode* element, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    auto list = std::make_unique<NewSampleBankList>(name);
    list->ReadListAttributes(element, shared);
    list->mIgnored = Files::ParseIgnoredBanks(shared.GetAttribute("ignore-banks", element, nullptr, ""));
    list->mSampleType = shared.GetAttribute("sample-type", element, nullptr, "sample");
    return list.release();
}

// Both arguments are ignored, as the lock state comes from each bank. A list that is not the
// factory list shows registered folders, with the folder string itself as row key.
void NewSampleBankList::FillItems(bool, bool)
{
    if (!mFactoryList)
    {
        for (const std::string& folder : Files::LoadUserFolders(GetFolder()))
            AddItem(std::make_unique<NewSampleBrowserItem>(folder, false, false, mStyle, false, true, false,
                                                           mSoundDesignMode))
                .SetContainer(this);
        return;
    }
    std::size_t factoryRows = 0;
    for (const Files::BankRow& row :
         Files::ListBankRows(Files::PathOf(GetFolder()), mBankSubfolder, mDefaultUserBank, mIgnored, true, true))
    {
        // The default user bank is inserted straight after the factory rows counted so far: for
        // F1, F2, U1 and then the default bank it goes in at index 2, ahead of U1. This relies on
        // ListBankRows naming the factory banks before it.
        const bool isDefault = !row.factory && row.name == mDefaultUserBank;
        NewSampleBrowserItem& item =
            AddItem(std::make_unique<NewSampleBrowserItem>(row.name, row.factory, true, mStyle, isDefault, true, false,
                                                           mSoundDesignMode),
                    isDefault ? factoryRows : kNone);
        if (row.factory)
            ++factoryRows;
        else
            item.SetContainer(this);
    }
}

// Sizes that were not given come from the width. For width 200 the row height is 34, the margin
// trunc(16.8) = 16 and the gap trunc(6.8) = 6. Rows are then 184 wide and 40 apart, and three of
// them give a height of 40 * 4 = 160. The height must be known before the gap, which is a fifth of
// it.
int NewSampleBankList::LayoutItems()
{
    const float s = mStyle.mUIScale;
    const int w = getWidth();
    const int h = static_cast<int>(mStyle.mItemHeight != 0.0f ? std::trunc(s * mStyle.mItemHeight) : std::trunc(w * 0.17));
    const int m = static_cast<int>(mStyle.mRowMargin >= 0.0f ? std::trunc(s * mStyle.mRowMargin) : std::trunc(w * 0.084));
    const int g = static_cast<int>(mStyle.mRowGap >= 0.0f ? std::trunc(s * mStyle.mRowGap) : std::trunc(h * 0.2));
    int i = 0;
    for (const auto& item : GetItems())
    {
        item->setBounds(0, (h + g) * i++, w - m, h);
        item->ApplyListStyle(mStyle);
    }
    return (h + g) * (i + 1);
}

void NewSampleBankList::SelectByName(const std::string& name, bool preSelect)
{
    NewSampleBrowserList::SelectByName(name, preSelect);
    if (NewSampleBrowserItem* item = GetItem(GetSelectedIndex(true)))
        mSelectedRow = item;
}

// mSelectedRow is a raw pointer into the rows. Populate and DeleteItemAt call this before they
// destroy a row, which keeps the pointer from dangling.
void NewSampleBankList::ForgetItem(NewSampleBrowserItem& item)
{
    if (&item == mSelectedRow)
        mSelectedRow = nullptr;
}

void NewSampleBankList::ItemClicked(NewSampleBrowserItem* item, bool)
{
    if (item == nullptr)
        return;
    mSelectedRow = item;
    // The second argument says whether it is a factory bank: true only for a locked row that is
    // not the default user bank. Registered folders are unlocked and so always give false. As in
    // the sample list, the row must survive this call, since it is revealed next.
    if (mOwner != nullptr)
        mOwner->BankSelected(item->GetKey(), item->IsLocked() && item->GetKey() != mDefaultUserBank);
    RevealAndFocus(*item);
}

bool NewSampleBankList::keyPressed(const juce::KeyPress& key)
{
    const std::size_t n = GetItems().size();
    const std::size_t selected = GetSelectedIndex(true);
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey)
    {
        std::size_t target = kNone;
        // No selection, or an index beyond the present rows, starts again at row 0. Otherwise up
        // stops at the top and down wraps from the last row to the first. In an empty list GetItem
        // finds no row and the key is merely consumed.
        if (selected == kNone || selected >= n)
            target = 0;
        else if (key == juce::KeyPress::upKey)
            target = selected == 0 ? kNone : selected - 1;
        else
            target = selected + 1 >= n ? 0 : selected + 1;
        if (NewSampleBrowserItem* item = GetItem(target))
        {
            ItemClicked(item, true);
            SetSelectedIndex(target, true);
        }
        return true;
    }
    if (key == juce::KeyPress::rightKey)
    {
        if (mOwner != nullptr)
            mOwner->MoveToSampleList();
        return true;
    }
    return false;
}

// Runs only once the popup was confirmed. The list leaves its own rows as they are; the owner does
// the removal.
void NewSampleBankList::RemoveItem(const std::string& name)
{
    if (mOwner != nullptr)
        mOwner->RemoveBank(name);
}

std::string NewSampleBankList::GetRemoveConfirmationText(const std::string& name) const
{
    const std::string& word = mSampleType;
    return "Are you sure you want to delete bank " + name + "? All presets using " + word +
           "s coming from this bank will be affected.\nIf any " + word +
           "s of this bank were used in the current preset, they will be removed from their slots.";
}

} // namespace Corvane::JuceCorvaneLib
