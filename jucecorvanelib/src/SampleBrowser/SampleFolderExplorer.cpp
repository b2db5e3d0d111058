/*
 * Shows a folder tree as a flat list of rows, where the depth stored in a row tells which folder
 * it lies in. A click or key on a folder row sets a request flag on it, and ApplyExpandCollapse
 * then inserts or deletes the rows right below. The names of the folders last opened are kept
 * apart from the rows, so FillItems can open them again after it has listed the top level. The
 * keyboard cursor is an index into the same rows and moves with clicks as well as keys.
 */
#include "jucecorvanelib/src/SampleBrowser/SampleFolderExplorer.h"

#include "basictools/common/NumberConversion.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/SampleBrowser/SampleBrowserFiles.h"
#include "jucecorvanelib/src/SampleBrowser/SampleRowLook.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace Files = SampleBrowserFiles;

SampleFolderExplorer::SampleFolderExplorer(const std::string& name, float folderOffset)
    : NewSampleList(name), mFolderOffset(folderOffset)
{
}

SampleFolderExplorer* SampleFolderExplorer::Create(const XmlNode* element, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const double offset = GetDoubleAttribute("folder-item-offsetx", element, nullptr, 20.0, shared.mDoubleConstants,
                                             std::numeric_limits<double>::max());
    const std::string wildcard = shared.GetAttribute("wildcard", element, nullptr, "*.wav");
    // The indent is kept as a float: a larger offset stops at the largest float instead of
    // overflowing the conversion.
    const double largestFloat = std::numeric_limits<float>::max();
    const float indent = static_cast<float>(std::clamp(offset, -largestFloat, largestFloat));
    auto explorer = std::make_unique<SampleFolderExplorer>(name, indent);
    // The unique_ptr still owns the explorer while its attributes are read, so an exception there
    // frees it; afterwards the caller receives a raw pointer that it must own.
    explorer->ReadSampleListAttributes(element, shared, wildcard);
    return explorer.release();
}

void SampleFolderExplorer::FillItems(bool locked, bool)
{
    ListFolder(GetFolder(), 0, 0, locked);
    ReExpandPath();
}

// Lists one level only. `at` moves on with each insertion, which keeps the entries in order: from
// start 3, two folders and four files take rows 3 to 4 and 5 to 8.
void SampleFolderExplorer::ListFolder(const std::string& folder, std::size_t start, std::int64_t depth, bool locked)
{
    const Files::FolderEntries entries = Files::ListFolderEntries(Files::PathOf(folder), mExtensions);
    std::size_t at = start;
    const auto insert = [&](const std::string& path, bool isFolder) {
        auto row = std::make_unique<NewSampleBrowserItem>(path, locked, !mExplorer, mStyle, false, isFolder, mExplorer,
                                                          mSoundDesignMode);
        row->SetDepth(depth);
        AddItem(std::move(row), at++).SetContainer(this);
    };
    for (const std::string& path : entries.folders)
        insert(path, true);
    for (const std::string& path : entries.files)
        insert(path, false);
}

void SampleFolderExplorer::SetFolderIcon(NewSampleBrowserItem& row, bool open)
{
    if (DeclarativeUI::SmartComponent* icon = row.GetFolderIcon())
    {
        icon->SetText(Glyphs::GlyphText(open ? Glyphs::kFolderOpened : Glyphs::kFolderClosed));
        row.repaint();
    }
}

// Keeps the part of the row's key below the list's folder, split into names. With folder
// "/Samples" and key "/Samples/Drums/Kicks" the rest is "/Drums/Kicks", and the result is "Drums",
// "Kicks"; the leading separator is an element of one character and is skipped. A key no longer
// than the folder leaves the path empty.
void SampleFolderExplorer::RecordExpandedPath(const NewSampleBrowserItem& row)
{
    mExpandedPath.clear();
    const std::string& name = row.GetKey();
    const std::string rest = name.size() > GetFolder().size() ? name.substr(GetFolder().size()) : std::string();
    for (const auto& element : Files::PathOf(rest))
    {
        const std::string text = Files::TextOf(element);
        if (text.size() > 1)
            mExpandedPath.push_back(text);
    }
}

// Rows are matched by key, not by address, and the first match wins.
std::size_t SampleFolderExplorer::IndexOf(const NewSampleBrowserItem& row) const
{
    const auto& items = GetItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->GetKey() == row.GetKey())
            return i;
    return kNone;
}

// File rows go on to the base class; folder rows are toggled here, whatever `main` says.
void SampleFolderExplorer::ItemClicked(NewSampleBrowserItem* item, bool main)
{
    if (item == nullptr)
        return;
    if (const std::size_t index = IndexOf(*item); index != kNone)
        mCurrentIndex = index;
    if (!item->IsFolder())
    {
        NewSampleList::ItemClicked(item, main);
        return;
    }
    RecordExpandedPath(*item);
    if (item->mExpanded)
    {
        // Closing a folder leaves its parent as the last open one: a click on the open "Kicks"
        // records "Drums", "Kicks" and then drops "Kicks".
        item->mCollapseRequested = true;
        if (!mExpandedPath.empty())
            mExpandedPath.pop_back();
    }
    else
        item->mExpandRequested = true;
    ApplyExpandCollapse();
    FitToRows();
    if (!hasKeyboardFocus(false))
    {
        // JUCE expects a component to be showing when it grabs the focus, hence the check.
        setWantsKeyboardFocus(true);
        if (isShowing())
            grabKeyboardFocus();
    }
}

void SampleFolderExplorer::ApplyExpandCollapse()
{
    // The size is read again on each pass because the body adds and deletes rows.
    for (std::size_t i = 0; i < GetItems().size(); ++i)
    {
        NewSampleBrowserItem& row = *GetItems()[i];
        if (row.mExpandRequested)
        {
            // The content goes in directly below its folder, one level deeper. The list holds its
            // rows through pointers, so `row` stays valid while others are inserted.
            ListFolder(row.GetKey(), i + 1, row.GetDepth() + 1, false);
            row.mExpandRequested = false;
            row.mExpanded = true;
            SetFolderIcon(row, true);
        }
        else if (row.mCollapseRequested)
        {
            // Deletes the whole subtree, including folders opened inside it, and stops at the
            // first row that is no deeper than this one. For a folder at depth 1 followed by
            // depths 2, 3, 2, 1, three rows go. The index stays at i + 1 because the rest move up.
            while (i + 1 < GetItems().size() && GetItems()[i + 1]->GetDepth() >= row.GetDepth() + 1)
                DeleteItemAt(i + 1);
            row.mCollapseRequested = false;
            row.mExpanded = false;
            SetFolderIcon(row, false);
        }
    }
}

// Walks down the list once, with `e` as the next name to open. If "Drums" is found at row 2, its
// content starts at row 3, which is where the search for "Kicks" goes on. A name that is not found
// keeps `e` in place, so the names after it are not opened either.
void SampleFolderExplorer::ReExpandPath()
{
    std::size_t e = 0;
    for (std::size_t j = 0; j < GetItems().size() && e < mExpandedPath.size(); ++j)
    {
        NewSampleBrowserItem& row = *GetItems()[j];
        if (!row.IsFolder() || Files::SampleNameOf(row.GetKey(), true) != mExpandedPath[e])
            continue;
        row.mExpanded = true;
        SetFolderIcon(row, true);
        ListFolder(row.GetKey(), j + 1, row.GetDepth() + 1, false);
        ++e;
    }
}

// Depth times offset, cut towards zero: depth 2 with an offset of 20 gives 40 pixels, with 7.6 it
// gives 15.
int SampleFolderExplorer::RowIndent(const NewSampleBrowserItem& row) const
{
    // The offset may be any finite value: the indent is held within the pixel range.
    return SaturateToInt32(std::trunc(static_cast<double>(static_cast<float>(row.GetDepth()) * mFolderOffset)));
}

std::size_t SampleFolderExplorer::ActivatePreSelected(bool main)
{
    std::size_t target = GetSelectedIndex(false);
    if (target == kNone)
        target = 0;
    // This also moves the cursor to the activated row when its key is found, and returns the index
    // for the caller to select.
    ItemClicked(GetItem(target), main);
    return target;
}

bool SampleFolderExplorer::keyPressed(const juce::KeyPress& key)
{
    const std::size_t n = GetItems().size();
    const std::size_t before = mCurrentIndex;
    // There is no cursor until a row has been clicked, and a refill may leave it past the end.
    // Returning false lets JUCE offer the key to the parent component.
    if (before == kNone || before >= n)
        return false;
    NewSampleBrowserItem& row = *GetItem(before);
    // Only file rows are cued; the cursor passes over folders without a cue.
    const auto cue = [this] {
        NewSampleBrowserItem* current = GetItem(mCurrentIndex);
        if (current != nullptr && !current->IsFolder() && mOwner != nullptr)
            mOwner->CueSample(current->GetKey(), current->GetDepth());
    };
    if (key == juce::KeyPress::returnKey)
    {
        if (row.IsFolder())
            ItemClicked(&row, true);
        else
            SetSelectedIndex(ActivatePreSelected(true), true);
    }
    else if (key == juce::KeyPress::leftKey)
    {
        // At the top level Left leaves for the bank list, even from an open folder; deeper down it
        // closes an open folder and otherwise does nothing.
        if (row.GetDepth() == 0)
        {
            if (mOwner != nullptr)
                mOwner->FocusBankList();
        }
        else if (row.mExpanded)
            ItemClicked(&row, true);
    }
    else if (key == juce::KeyPress::rightKey)
    {
        if (!row.IsFolder())
            SetSelectedIndex(ActivatePreSelected(false), false);
        else if (!row.mExpanded)
            ItemClicked(&row, true);
    }
    else if (key == juce::KeyPress::upKey)
    {
        if (mCurrentIndex > 0)
        {
            --mCurrentIndex;
            cue();
        }
    }
    else if (key == juce::KeyPress::downKey)
    {
        if (mCurrentIndex + 1 < n)
        {
            ++mCurrentIndex;
            cue();
        }
    }
    else
        return false;
    // The border follows the cursor, so it is redrawn only when the index has changed. Both rows
    // are looked up again since the key may have changed the list.
    if (mCurrentIndex != before)
    {
        if (NewSampleBrowserItem* previous = GetItem(before))
        {
            previous->SetBorderColour(mStyle.mBorderColour);
            previous->repaint();
        }
        if (NewSampleBrowserItem* current = GetItem(mCurrentIndex))
            current->SetBorderColour(mStyle.mSelectedBorderColour);
    }
    if (NewSampleBrowserItem* current = GetItem(mCurrentIndex))
    {
        // Runs for each handled key, moved cursor or not, because opening or closing a folder
        // changes the list's height.
        SampleRowLook::RevealRow(mZoomable, *current, getHeight());
        current->repaint();
    }
    return true;
}

} // namespace Corvane::JuceCorvaneLib
