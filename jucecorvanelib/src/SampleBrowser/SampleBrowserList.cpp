/*
 * Builds and drives the rows of a scrolling browser list, with one variant for banks and one for
 * samples. Populate is the centre: it drops the old rows, lets the variant create new ones in
 * FillItems, then has LayoutItems place them and return the height the list takes. A style read
 * from the list's own text, border and background is pushed onto the rows at each layout, so the
 * attributes and child components must be loaded before the first Populate. Row clicks and arrow
 * keys meet in ItemClicked, and a confirmed deletion ends in RemoveItem. Both hand the real work
 * to the owner, which is optional.
 */
#include "jucecorvanelib/src/SampleBrowser/SampleBrowserList.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/SampleBrowser/SampleBrowserFiles.h"
#include "jucecorvanelib/src/SampleBrowser/SampleRowLook.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/sounddesign/SoundDesignModes.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/files/MiniFileBrowser.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{

constexpr const char* kMessagePopupName = "MessagePopup";
using SampleRowLook::kFaintAlpha;
using SampleRowLook::kSelectedGlyphAlpha;
using SampleRowLook::ClampedBorder;
using SampleRowLook::IconFont;
using SampleRowLook::ReadColour;

std::filesystem::path ToPath(const std::string& text)
{
    return SampleBrowserFiles::PathOf(text);
}

std::string FileNameOf(const std::string& path, bool withExtension)
{
    return SampleBrowserFiles::SampleNameOf(path, withExtension);
}

bool IsNoColour(juce::Colour colour) noexcept
{
    return SampleRowLook::IsUnset(colour);
}

} // namespace

// ---- rows ---------------------------------------------------------------------------------------

SampleBrowserItem::SampleBrowserItem(const std::string& name, bool notRemovable, bool factory,
                                     const SampleBrowserItemStyle& style, bool clear, bool soundDesignMode)
    : SmartComponent(name), MouseEnterGroup(static_cast<juce::Component&>(*this)), mName(name),
      mNotRemovable(notRemovable), mClear(clear)
{
    SetText(FileNameOf(name, style.mShowExtension));
    // A removable row gets a remove glyph; in sound design mode the other rows get one too. The
    // logo below needs a factory row that is not removable, so a row carries both only in sound
    // design mode.
    if (!notRemovable || soundDesignMode)
    {
        mRemoveGlyph = std::make_unique<Button>(name + "_Remove", false);
        mRemoveGlyph->SetTextFont(IconFont(), false);
        mRemoveGlyph->SetAlphaHitTest(false);
        mRemoveGlyph->SetText(Glyphs::GlyphText(Glyphs::kDelete));
        mRemoveGlyph->AddListener(this);
        // Added hidden, unlike the logo: MouseEnteredGroup shows it and MouseExitedGroup hides it
        // again.
        addChildComponent(mRemoveGlyph.get());
    }
    if (notRemovable && factory)
    {
        mLogo = std::make_unique<SmartComponent>(name + "_Logo");
        mLogo->SetTextFont(IconFont(), false);
        mLogo->SetText(Glyphs::GlyphText(Glyphs::kFeatured));
        // Clicks on the logo fall through to the row, so they select it like clicks on the text.
        mLogo->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(mLogo.get());
    }
}

SampleBrowserItem::~SampleBrowserItem()
{
    if (mRemoveGlyph)
        mRemoveGlyph->RemoveListener(this);
}

// Must run after setBounds, because the text area is computed from the row's current size.
// LayoutItems keeps that order.
void SampleBrowserItem::ApplyListStyle(const SampleBrowserItemStyle& style)
{
    SetTextColour(style.mTextColour);
    SetTextFont(style.mFont, true);
    SampleRowLook::ApplyJustification(*this, style.mJustification);
    // An unset colour clears the row's background rather than painting it, so a colour from an
    // earlier style does not linger.
    if (IsNoColour(style.mBackgroundColour))
        Background().ResetColour();
    else
        SetBackgroundColour(style.mBackgroundColour);
    SampleRowLook::ApplyBorderAndCorners(*this, style.mBorderThickness, style.mCornerSize);
    if (mRemoveGlyph)
    {
        mRemoveGlyph->SetStateTextColours(style.mTextColour, style.mTextColour.withAlpha(kFaintAlpha));
        mRemoveGlyph->SetHoverTextColour(style.mTextColour);
    }
    if (mLogo)
        mLogo->SetTextColour(style.mTextColour);
    // The text gets what is left between the logo on the left and the glyph on the right. A row of
    // 200 x 35 with inset 4, a logo and no glyph has logoWidth 31 (0.9 * 35 truncated), so the
    // text starts at 35 and is 165 wide. The maximum with 0 keeps very narrow rows from getting a
    // negative width.
    const float height = static_cast<float>(getHeight());
    const float logoWidth = mLogo ? std::trunc(0.9f * height) : 0.0f;
    const float glyphWidth = mRemoveGlyph ? height : 0.0f;
    const float width = std::max(0.0f, static_cast<float>(getWidth()) - style.mTextInset - logoWidth - glyphWidth);
    Text().SetBounds({style.mTextInset + logoWidth, 0.0f, width, height});
}

// Changes colours only, so selecting or deselecting a row needs no new layout. The glyph's second
// state colour uses another alpha here than in ApplyListStyle.
void SampleBrowserItem::SetItemColours(juce::Colour text, juce::Colour border)
{
    SetTextColour(text);
    if (mLogo)
        mLogo->SetTextColour(text);
    if (mRemoveGlyph)
    {
        mRemoveGlyph->SetStateTextColours(text, text.withAlpha(kSelectedGlyphAlpha));
        mRemoveGlyph->SetHoverTextColour(text);
    }
    SetBorderColour(border);
}

void SampleBrowserItem::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int h = getHeight();
    // The icons scale with the row: each sits in a square of the row's height with a font of 0.6
    // times that, so a row 30 high gives 18. The font is therefore set again on each bounds
    // update.
    const juce::Font font = IconFont().withHeight(0.6f * static_cast<float>(h));
    if (mRemoveGlyph)
    {
        mRemoveGlyph->setBounds(getWidth() - h, 0, h, h);
        mRemoveGlyph->SetTextFont(font, true);
    }
    if (mLogo)
    {
        mLogo->setBounds(0, 0, h, h);
        mLogo->SetTextFont(font, true);
    }
}

void SampleBrowserItem::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The container is set after construction with SetContainer; in a row without one the glyph
    // does nothing.
    if (component == mRemoveGlyph.get() && mContainer != nullptr)
        mContainer->RequestRemove(*this);
}

// The glyph is already being destroyed when this arrives, so the pointer is given up without
// deleting. Otherwise the row's destructor would use it and delete it a second time.
void SampleBrowserItem::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == mRemoveGlyph.get())
        mRemoveGlyph.release();
}

// Hovering moves the keyboard focus to the row. The previous focus wish is saved here and put back
// in focusLost, not when the mouse leaves, so the row keeps the focus until something else takes
// it.
void SampleBrowserItem::MouseEnteredGroup(const juce::MouseEvent&)
{
    if (mRemoveGlyph)
        mRemoveGlyph->setVisible(true);
    mHovered = true;
    repaint();
    mSavedWantsFocus = getWantsKeyboardFocus();
    setWantsKeyboardFocus(true);
    if (isShowing())
        grabKeyboardFocus();
}

void SampleBrowserItem::MouseExitedGroup(const juce::MouseEvent&)
{
    if (mRemoveGlyph)
        mRemoveGlyph->setVisible(false);
    mHovered = false;
    repaint();
}

void SampleBrowserItem::focusLost(FocusChangeType cause)
{
    setWantsKeyboardFocus(mSavedWantsFocus);
    SmartComponent::focusLost(cause);
}

// ---- the shared list ----------------------------------------------------------------------------

SampleBrowserList::SampleBrowserList(const std::string& name) : SmartComponent(name)
{
    // Read once here: a later change of the mode does not reach an existing list.
    mSoundDesignMode = ReadSoundDesignModes().soundDesignMode;
}

// Rows are destroyed with the members, after this body has run, so they must stop reporting to the
// list first.
SampleBrowserList::~SampleBrowserList()
{
    for (const auto& item : mItems)
        item->RemoveListener(this);
}

void SampleBrowserList::ReadListAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    // Kept for InitAfterAllGUILoaded, which looks up the popup through it, so the shared object
    // must live at least that long.
    mShared = &shared;
    const XmlNode* style = shared.GetStyleNode(element);
    mSampleType = shared.GetAttribute("sample-type", element, nullptr, "sample");
    mStyle.mSelectedTextColour = ReadColour("text-color-selected", element, style, shared, juce::Colour(0xffffffffu));
    mStyle.mSelectedBorderColour = ReadColour("border-color-selected", element, style, shared, juce::Colour(0x00ffffffu));
}

void SampleBrowserList::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The list's own look, as loaded from its description, becomes the look of its unselected
    // rows. A justification of 0 counts as unset and is replaced by 36.
    mStyle.mTextColour = Text().GetTextColour();
    mStyle.mJustification = Text().GetJustification() != 0 ? Text().GetJustification() : 36;
    mStyle.mBackgroundColour = Background().HasOwnColour() ? Background().GetColour() : juce::Colour(0x00ffffffu);
    mStyle.mBorderColour = Border().GetColour();
    ReadSizedStyle();
}

// Holds the parts of the style that can change with the list's size, which is why
// UpdateChildrenBounds reads them again while the colours stay as loaded.
void SampleBrowserList::ReadSizedStyle()
{
    mStyle.mFont = Text().GetFont();
    const auto& area = Text().GetOwnArea();
    mStyle.mTextInset = area.IsSet() ? area.Get().getX() : 0.0f;
    mStyle.mBorderThickness = GetBorderFlag() ? ClampedBorder(Border().GetThickness()) : 0.0f;
    mStyle.mCornerSize = GetRoundedCornersSize();
}

// The popup and the zoomable parent are other components, so they are looked up only once the
// whole GUI exists.
void SampleBrowserList::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    if (mShared != nullptr)
        mPopup = mShared->GetRequiredComponentAs<MessagePopup>(kMessagePopupName, "", "");
    mZoomable = &SampleRowLook::RequireZoomableParent(*this);
}

// A folder that does not exist leaves the current rows and folder untouched. The same folder is
// skipped unless forced, so after a file or bank was added or deleted the caller must pass force
// to see it. What a and b mean is up to FillItems: the sample list takes them as "not removable"
// and "with default row", the bank list ignores them.
void SampleBrowserList::Populate(const std::string& folder, bool force, bool a, bool b)
{
    std::error_code error;
    if (!std::filesystem::exists(ToPath(folder), error))
        return;
    if (folder == mFolder && !force)
        return;
    mFolder = folder;
    for (const auto& item : mItems)
    {
        item->RemoveListener(this);
        removeChildComponent(item.get());
    }
    mItems.clear();
    FillItems(a, b);
    // The flag makes UpdateChildrenBounds stop after its base call, so the resize to the new
    // height does not lay out the rows a second time.
    mPopulating = true;
    const int height = LayoutItems();
    setSize(getWidth(), height);
    mPopulating = false;
}

SampleBrowserItem& SampleBrowserList::AddItem(std::unique_ptr<SampleBrowserItem> item, std::size_t at)
{
    return SampleRowLook::AddRow(*this, *this, mItems, std::move(item), at);
}

void SampleBrowserList::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (mPopulating)
        return;
    ReadSizedStyle();
    LayoutItems();
}

// The text a selection is compared with, not the full item name: "/d/User/Bank/kick.wav" gives
// "kick", or "kick.wav" when extensions are shown.
std::string SampleBrowserList::KeyOf(const SampleBrowserItem& item) const
{
    return FileNameOf(item.GetItemName(), mStyle.mShowExtension);
}

void SampleBrowserList::SelectByName(const std::string& name)
{
    if (name.empty())
    {
        ClearSelection();
        return;
    }
    mSelectedName.clear();
    mSelectedIndex = kNoSelection;
    // The loop does not stop at a match, because each other row must get its normal colours back.
    // With keys "Kick", "Snare", "Kick", selecting "Kick" highlights rows 0 and 2 and leaves the
    // index at 2. Without a match nothing stays selected.
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        SampleBrowserItem& item = *mItems[i];
        if (KeyOf(item) == name)
        {
            item.SetItemColours(mStyle.mSelectedTextColour, mStyle.mSelectedBorderColour);
            mSelectedName = name;
            mSelectedIndex = i;
        }
        else
            item.SetItemColours(mStyle.mTextColour, mStyle.mBorderColour);
        item.repaint();
    }
}

void SampleBrowserList::ClearSelection()
{
    if (SampleBrowserItem* item = GetItem(mSelectedIndex))
        item->SetItemColours(mStyle.mTextColour, mStyle.mBorderColour);
    mSelectedIndex = kNoSelection;
    mSelectedName.clear();
    repaint();
}

void SampleBrowserList::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    auto* item = dynamic_cast<SampleBrowserItem*>(component);
    if (item == nullptr || item->GetItemName() == mSelectedName)
        return;
    // Sent before the click is handled: 1 for the additional element, 0 for another row. Keyboard
    // activation goes straight to ItemClicked and does not send it.
    if (!item->GetItemName().empty() && mAdditionalElementClick)
        (*mAdditionalElementClick)(item->GetItemName() == mAdditionalElementName ? 1 : 0);
    ItemClicked(*item);
}

bool SampleBrowserList::CreateSignal(const std::string& name)
{
    if (name == "IsAdditionalElementClick")
        return RegisterOwnedSignal(name, mAdditionalElementClick);
    return SmartComponent::CreateSignal(name);
}

void SampleBrowserList::ActivateFromKey(std::size_t index)
{
    if (SampleBrowserItem* item = GetItem(index))
    {
        ItemClicked(*item);
        // Set after ItemClicked, since that may select by name and land on a later row with the
        // same name, or not touch the index at all, as in the sample list. The next arrow key then
        // continues from the row just activated.
        mSelectedIndex = index;
    }
}

bool SampleBrowserList::keyPressed(const juce::KeyPress& key)
{
    const std::size_t n = mItems.size();
    if (key == juce::KeyPress::upKey)
    {
        if (n == 0)
            return true;
        // Up stops at the first row and does not wrap. With no selection, or an index beyond a
        // list that has become shorter, it starts at row 0.
        if (mSelectedIndex == kNoSelection || mSelectedIndex >= n)
            ActivateFromKey(0);
        else if (mSelectedIndex != 0)
            ActivateFromKey(mSelectedIndex - 1);
        return true;
    }
    if (key == juce::KeyPress::downKey)
    {
        if (n == 0)
            return true;
        // Down wraps: with 3 rows, index 2 leads to (2 + 1) % 3 = 0. The modulo also brings an
        // index from a longer list back into range.
        ActivateFromKey(mSelectedIndex == kNoSelection ? 0 : (mSelectedIndex + 1) % n);
        return true;
    }
    return HandleSideKey(key);
}

void SampleBrowserList::TakeFocus()
{
    mSavedWantsFocus = getWantsKeyboardFocus();
    setWantsKeyboardFocus(true);
    if (isShowing())
        grabKeyboardFocus();
}

void SampleBrowserList::focusLost(FocusChangeType cause)
{
    setWantsKeyboardFocus(mSavedWantsFocus);
    SmartComponent::focusLost(cause);
}

void SampleBrowserList::RevealAndFocus(SampleBrowserItem& item)
{
    SampleRowLook::RevealRow(mZoomable, item, getHeight());
    TakeFocus();
}

void SampleBrowserList::RequestRemove(SampleBrowserItem& item)
{
    // The name is copied because the answer may come after the row has been destroyed by a new
    // Populate.
    const std::string name = item.GetItemName();
    SampleRowLook::AskToRemove(mPopup, GetRemoveConfirmationText(name), [this, name] { RemoveItem(name); });
}

// ---- bank list ----------------------------------------------------------------------------------

SampleBankList::SampleBankList(const std::string& name) : SampleBrowserList(name) {}

SampleBankList* SampleBankList::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    // The unique_ptr frees the list if reading an attribute throws; on success the caller takes
    // over the raw pointer.
    auto list = std::make_unique<SampleBankList>(name);
    list->ReadListAttributes(element, shared);
    list->mIgnored = SampleBrowserFiles::ParseIgnoredBanks(shared.GetAttribute("ignore-banks", element, nullptr, ""));
    list->mAdditionalElementName = shared.GetAttribute("additional-element-name", element, nullptr, "");
    return list.release();
}

void SampleBankList::FillItems(bool, bool)
{
    if (mShowFactory)
    {
        std::error_code error;
        std::vector<std::string> names = SampleBrowserFiles::ListBankFolders(
            SampleBrowserFiles::BankKindFolder(ToPath(GetFolder()), "Factory", mBankSubfolder), mIgnored, error);
        // The additional element is not a folder on disk. It is put in front of the sorted banks
        // and becomes an ordinary factory row.
        if (!mAdditionalElementName.empty())
            names.insert(names.begin(), mAdditionalElementName);
        for (const std::string& bank : names)
            AddItem(std::make_unique<SampleBrowserItem>(bank, true, true, mStyle, false, mSoundDesignMode));
    }
    if (mShowUser)
    {
        // Counted before user rows are added, so it is the index right behind the factory rows,
        // where the default user bank goes. That bank cannot be removed by the user but is no
        // factory bank, so it shows no logo.
        const std::size_t factoryRows = GetItems().size();
        for (const SampleBrowserFiles::BankRow& row : SampleBrowserFiles::ListBankRows(
                 ToPath(GetFolder()), mBankSubfolder, mDefaultUserBank, mIgnored, false, true))
        {
            const bool isDefault = row.name == mDefaultUserBank;
            SampleBrowserItem& item = AddItem(
                std::make_unique<SampleBrowserItem>(row.name, isDefault, false, mStyle, false, mSoundDesignMode),
                isDefault ? factoryRows : static_cast<std::size_t>(-1));
            item.SetContainer(this);
        }
    }
}

int SampleBankList::LayoutItems()
{
    const int w = getWidth();
    const int h = static_cast<int>(std::trunc(0.17 * w));
    // The inner term is negative, so subtracting it adds a gap. A list 200 wide gives h = 34 and
    // pitch = 34 + 6 = 40, with rows 183 wide.
    const int pitch = h - static_cast<int>(std::trunc(h * -0.2));
    const int rowWidth = static_cast<int>(std::trunc(0.916 * w));
    int i = 0;
    for (const auto& item : GetItems())
    {
        item->setBounds(0, pitch * i++, rowWidth, h);
        item->ApplyListStyle(mStyle);
    }
    // After the loop i equals the number of rows, so the height has room for one more: 3 rows at
    // pitch 40 give 160. An empty list still gets one pitch.
    return pitch * (i + 1);
}

void SampleBankList::ItemClicked(SampleBrowserItem& item)
{
    const std::string name = item.GetItemName();
    // The row is still used after this call, so BankSelected must not rebuild this list.
    if (mOwner)
        mOwner->BankSelected(name);
    SelectByName(name);
    RevealAndFocus(item);
}

void SampleBankList::RemoveItem(const std::string& name)
{
    // The list deletes nothing itself; the row stays until the owner populates the list again.
    if (mOwner)
        mOwner->RemoveBank(name);
}

std::string SampleBankList::GetRemoveConfirmationText(const std::string& name) const
{
    const std::string& t = mSampleType;
    return "Are you sure you want to delete bank " + name + " ? All presets using " + t +
           "s coming from this bank will be affected.\nIf any " + t +
           "s of this bank were used in the current preset, they will be removed from their slots.";
}

bool SampleBankList::HandleSideKey(const juce::KeyPress& key)
{
    if (key != juce::KeyPress::rightKey)
        return false;
    if (mOwner)
        mOwner->MoveToSampleList();
    return true;
}

// ---- sample list --------------------------------------------------------------------------------

SampleList::SampleList(const std::string& name) : SampleBrowserList(name) {}

SampleList* SampleList::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    auto list = std::make_unique<SampleList>(name);
    list->ReadListAttributes(element, shared);
    const XmlNode* style = shared.GetStyleNode(element);
    list->mRowHeight = static_cast<float>(
        GetDoubleAttribute("item-height", element, style, 30.0, shared.mDoubleConstants, 1.0e6));
    list->mExtensions = ParseWildcardExtensions(shared.GetAttribute("wildcard", element, nullptr, "*.wav"));
    return list.release();
}

std::vector<std::string> SampleList::GetRowPaths() const
{
    std::vector<std::string> paths;
    // The default row is left out, as its name is not the path of a file in the folder.
    for (const auto& item : GetItems())
        if (!item->IsClear())
            paths.push_back(item->GetItemName());
    return paths;
}

void SampleList::FillItems(bool notRemovable, bool defaultRow)
{
    // The default row comes first and is flagged as clear, which LoadSample receives so that the
    // owner can tell it from a file.
    if (defaultRow)
        AddItem(std::make_unique<SampleBrowserItem>(mDefaultSampleName, true, false, mStyle, true, mSoundDesignMode));
    for (const std::string& path : SampleBrowserFiles::ListSampleFiles(ToPath(GetFolder()), mExtensions))
        AddItem(std::make_unique<SampleBrowserItem>(path, notRemovable, false, mStyle, false, mSoundDesignMode))
            .SetContainer(this);
}

int SampleList::LayoutItems()
{
    // From here on KeyOf yields names without extension, so SelectByName must be given such names.
    mStyle.mShowExtension = false;
    const int h = static_cast<int>(std::trunc(GetScale() * mRowHeight));
    const int rowWidth = static_cast<int>(std::trunc(0.969 * getWidth()));
    int i = 0;
    for (const auto& item : GetItems())
    {
        item->setBounds(0, h * i++, rowWidth, h);
        item->ApplyListStyle(mStyle);
    }
    return h * (i + 1);
}

// Unlike the bank list, this does not mark the row as selected; after a mouse click the highlight
// changes only when SelectByName is called.
void SampleList::ItemClicked(SampleBrowserItem& item)
{
    if (mOwner)
        mOwner->LoadSample(item.GetItemName(), item.IsClear());
    RevealAndFocus(item);
}

void SampleList::RemoveItem(const std::string& name)
{
    if (mOwner)
        mOwner->RemoveSample(name);
}

std::string SampleList::GetRemoveConfirmationText(const std::string& name) const
{
    const std::string& t = mSampleType;
    return "Are you sure you want to delete " + t + " " + FileNameOf(name, false) +
           " ? This will affect all presets using this " + t + ".\nIf this " + t +
           " was used in the current preset, it will be removed as well.";
}

bool SampleList::HandleSideKey(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::leftKey)
    {
        if (mOwner)
            mOwner->FocusBankList();
        return true;
    }
    // Return is consumed even without a selection, but closes the browser only when a row is
    // selected.
    if (key == juce::KeyPress::returnKey)
    {
        if (mOwner && GetSelectedIndex() != kNoSelection)
            mOwner->CloseBrowser();
        return true;
    }
    return false;
}

void SampleList::onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (dynamic_cast<SampleBrowserItem*>(component) != nullptr && mOwner)
        mOwner->CloseBrowser();
}

void SampleList::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    const auto& items = GetItems();
    if (items.empty())
        return;
    const int t = static_cast<int>(GetBorderFlag() ? ClampedBorder(Border().GetThickness()) : 0.0f);
    const juce::Colour faint = mStyle.mTextColour.withAlpha(kFaintAlpha);
    const std::size_t selected = GetSelectedIndex();
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        // Each row draws only its upper line, so a selected row is framed by its own line and that
        // of the next row. With 4 rows and row 1 selected, the lines above rows 1 and 2 are
        // highlighted.
        const bool highlighted = selected != kNoSelection && (i == selected || i == selected + 1);
        g.setColour(highlighted ? mStyle.mSelectedTextColour : faint);
        const SampleBrowserItem& row = *items[i];
        g.fillRect(row.getX(), row.getY(), row.getWidth(), t);
    }
    const SampleBrowserItem& last = *items.back();
    // The last row has no successor to draw its lower edge, so the closing line is drawn here,
    // highlighted when that row is selected.
    g.setColour(selected == items.size() - 1 ? mStyle.mSelectedTextColour : faint);
    g.fillRect(last.getX(), last.getY() + last.getHeight(), last.getWidth(), t);
}

} // namespace Corvane::JuceCorvaneLib
