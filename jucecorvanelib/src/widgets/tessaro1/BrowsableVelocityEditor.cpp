/*
 * Offers the velocity curve files of a factory and a user folder in a popup menu, loads the chosen
 * one into a child curve editor and saves the current curve under a new name. A click on the list
 * button rescans the folders and builds a VelocityCurvePopup, whose entries carry ids from 1 in
 * list order. The menu answers later through OnPopupResult, which deletes a curve and shows the
 * same popup again, opens the save dialog, or loads the entry. Both child components must have
 * been found by UpdateAfterChildrenLoading first; until then clicks, loading and saving do
 * nothing.
 */
#include "jucecorvanelib/src/widgets/tessaro1/BrowsableVelocityEditor.h"

#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/VelocityProfiles.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/dialogs/CorvaneDialog.h"
#include "jucecorvanelib/src/graphics/OnColour.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/tessaro1/DeprecatedCurveEditors.h"

#include "basictools/common/CException.h"
#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/AtomicFileWrite.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <cmath>
#include <system_error>
#include <utility>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace fs = std::filesystem;

namespace
{

constexpr const char* kLogCategory = "gui";
/// The name remembered before any curve was loaded; never shown.
constexpr const char* kNoCurveLoaded = "\xFF";
// Height of a menu entry at the size the editor has when its children are loaded; it is turned
// into a ratio there, so entries scale with the editor afterwards.
constexpr float kReferenceItemHeight = 52.0f;

/// Each of red, green and blue moved a sixth of the way to white, truncated; alpha kept.
juce::Colour Lightened(juce::Colour colour)
{
    // Works on the distance to 255, so 255 stays 255 and no channel can overflow. For example 0
    // gives 42.5, stored as 42, and 120 gives 142.5, stored as 142.
    const auto channel = [](juce::uint8 c) {
        return static_cast<juce::uint8>(255.0 - (255.0 - c) * 0.8333333);
    };
    return juce::Colour(channel(colour.getRed()), channel(colour.getGreen()), channel(colour.getBlue()),
                        colour.getAlpha());
}

} // namespace

// An empty mFactory means that no resources folder is known; RefreshCurveList and LoadProfile both
// test for it before they touch the disk.
VelocityCurveFolders GetVelocityCurveFolders()
{
    VelocityCurveFolders folders;
    const std::string resources = Resources::GetInstance().GetResourcesFolder();
    if (!resources.empty())
        folders.mFactory = fs::path(GetFolderFromPath(resources)) / "resources" / "vel_profiles" / "Factory";
    folders.mUser = GetVelocityProfileFolders().UserFolder();
    return folders;
}

// ---- one entry of the menu -------------------------------------------------------------------

VelocityCurvePopupItem::VelocityCurvePopupItem(const std::string& name, bool isUser, bool isCurrent,
                                               VelocityCurvePopup& owner)
    : SmartComponent(name), mGlyphFont(Glyphs::IconFont()), mIsUser(isUser),
      mIsCurrent(isCurrent), mOwner(owner)
{
}

// JUCE wraps a plain component added to a menu in a CustomComponent of its own, so the highlight
// state sits on the parent. Outside an open menu the cast gives null and the entry counts as not
// highlighted.
bool VelocityCurvePopupItem::IsMenuHighlighted() const
{
    const auto* entry = dynamic_cast<const juce::PopupMenu::CustomComponent*>(getParentComponent());
    return entry != nullptr && entry->isItemHighlighted();
}

juce::Colour VelocityCurvePopupItem::GetNameColour() const
{
    return IsMenuHighlighted() || mIsCurrent ? mHighlightTextColour : Text().GetTextColour();
}

// The base class paints first so that the name and the delete glyph land on top of the background.
// All measures are fractions of the size the menu assigned: at a width of 200 the name starts at
// 18 and the glyph column covers 180 to 200.
void VelocityCurvePopupItem::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    const int w = getWidth();
    const int h = getHeight();
    g.setColour(GetNameColour());
    g.setFont(Text().GetFontObject().withHeight(0.55f * static_cast<float>(h)));
    g.drawText(getName(), juce::Rectangle<int>(static_cast<int>(0.09 * w), 0, static_cast<int>(0.9 * w), h),
               juce::Justification::centredLeft, true);
    // Factory curves cannot be deleted, so they get no glyph; mouseDown makes the same
    // distinction.
    if (!mIsUser)
        return;
    g.setFont(mGlyphFont.withHeight(0.7f * static_cast<float>(h)));
    g.drawText(Utf8ToJuce(Glyphs::GlyphText(Glyphs::kClose)),
               juce::Rectangle<int>(static_cast<int>(0.9 * w), 0, static_cast<int>(0.1 * w), h),
               juce::Justification::centred, false);
}

// Only files the request; the file is removed in OnPopupResult, once the menu reports this entry
// as its result. The active zone begins a little inside the glyph column: at a width of 200 a
// press at 187 asks for deletion, one at 185 simply picks the curve.
void VelocityCurvePopupItem::mouseDown(const juce::MouseEvent& event)
{
    if (mIsUser && juce::roundToInt(event.position.x) > 0.93 * getWidth())
        mOwner.RequestDelete(*this);
}

// ---- the menu of one click -------------------------------------------------------------------

VelocityCurvePopup::VelocityCurvePopup(fs::path userFolder, const juce::Font& font, juce::Colour textColour,
                                       juce::Colour hoverColour, juce::Colour highlightTextColour, int itemHeight)
    : mUserFolder(std::move(userFolder)), mFont(font), mHoverColour(hoverColour), mTextColour(textColour),
      mHighlightTextColour(highlightTextColour), mItemHeight(itemHeight)
{
}

// Translates a 1-based menu id into a slot of mItems. Null for 0, which JUCE reports for a
// dismissed menu, and for ids past the curves, such as that of an added command.
VelocityCurvePopupItem* VelocityCurvePopup::GetItem(int id) const
{
    return id >= 1 && id <= GetNumItems() ? mItems[static_cast<std::size_t>(id - 1)].get() : nullptr;
}

// True only when the menu's result is the very entry whose glyph was pressed. A press on one glyph
// that ends on another entry, or a dismissed menu, therefore deletes nothing.
bool VelocityCurvePopup::IsDeleteOf(int id) const
{
    return mDeleteRequested && id != 0 && GetItem(id) != nullptr && GetItem(id) == mDeleteRequester;
}

void VelocityCurvePopup::AddCurveItem(int id, const std::string& name, bool isUser, bool isCurrent)
{
    // Id 0 is JUCE's value for no choice and cannot belong to an entry.
    if (id < 1)
        return;
    auto item = std::make_unique<VelocityCurvePopupItem>(name, isUser, isCurrent, *this);
    // Left unsized: the menu gives it its width and the item height. Its drawables cover it
    // whatever size that is.
    item->UpdateDrawableBounds();
    item->ADrawable::SetBounds(item->getLocalBounds().toFloat());
    item->Text().SetFont(mFont);
    item->Text().SetFontSize(mFont.getHeightInPoints());
    // Without a hover colour the entry keeps its default hover look and is not repainted for mouse
    // movement.
    if (mHoverColour.getARGB() != kUnsetColourArgb)
    {
        item->HoverDrawable().SetBackgroundColour(mHoverColour);
        item->SetRepaintOnMouseActivity(true);
    }
    item->Text().SetTextColour(mTextColour);
    item->SetHighlightTextColour(mHighlightTextColour);
    if (isCurrent)
        item->SetBackgroundColour(Lightened(mHoverColour));
    const auto index = static_cast<std::size_t>(id - 1);
    // Grows the list up to the id, leaving null slots for ids not added yet. RebuildMenu
    // dereferences every slot, so the ids must end up without gaps; ShowCurveMenu hands them out
    // as 1, 2, 3 and so on.
    if (index >= mItems.size())
        mItems.resize(index + 1);
    // The list takes ownership before the menu sees the entry, because the menu keeps only a
    // reference to it.
    mItems[index] = std::move(item);
    AddMenuItem(id, *mItems[index]);
}

void VelocityCurvePopup::AddMenuItem(int id, VelocityCurvePopupItem& item)
{
    // The true lets a click on the entry close the menu with its id, which is also how a delete
    // press reaches OnPopupResult. The name is passed separately since a custom component gives
    // the menu no text.
    mMenu.addCustomItem(id, item, item.getWidth(), mItemHeight, true, nullptr, item.getName());
}

void VelocityCurvePopup::AddTail()
{
    mMenu.addSeparator();
    mMenu.addItem(GetSaveAsId(), kSaveAs, true, false);
}

// Numbers the entries afresh from their positions in mItems, which is needed after a deletion has
// moved the later ones up. The entry objects are reused, so their colours and current mark stay as
// they were.
void VelocityCurvePopup::RebuildMenu()
{
    mMenu.clear();
    mMenu.addSectionHeader(kHeader);
    for (int id = 1; id <= GetNumItems(); ++id)
        AddMenuItem(id, *GetItem(id));
    AddTail();
}

void VelocityCurvePopup::DeleteUserCurve(int id)
{
    // A stale id or a factory entry ends here, before any file is touched.
    VelocityCurvePopupItem* item = GetItem(id);
    if (item == nullptr || !item->IsUser())
        return;
    const std::string name = item->getName().toStdString();
    // Only the listed file, and only inside the user's folder.
    const std::optional<fs::path> file =
        JoinUnderRoot(mUserFolder, {name + "." + std::string(kVelocityCurveExtension)});
    std::error_code error;
    // When the file is already gone or is not a regular file, the entry stays listed.
    if (!file || !fs::is_regular_file(*file, error))
        return;
    fs::remove(*file, error);
    // Destroys the entry and shifts the later ones: after deleting id 3 of 5, the former id 4 is
    // id 3. The menu still has the old numbering, so RebuildMenu must run before it is shown
    // again.
    mItems.erase(mItems.begin() + (id - 1));
}

// ---- the editor ------------------------------------------------------------------------------

BrowsableVelocityEditor::BrowsableVelocityEditor(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name)
{
}

BrowsableVelocityEditor::~BrowsableVelocityEditor() = default;

// Builds the editor from its XML element. A colour attribute that is not found leaves the member's
// default in place. The caller takes ownership of the returned pointer; until the release, the
// unique_ptr frees the editor if reading a colour throws.
SmartComponent* BrowsableVelocityEditor::Create(const XmlNode* element, const std::string& title, SShared& shared)
{
    const XmlNode* style =
        GetPredefinedStyleNode(FindAttribute("predefined-style", element, nullptr), shared.mPredefinedStyles);
    auto editor = std::make_unique<BrowsableVelocityEditor>(title);
    if (const XmlAttribute* colour = FindAttribute("browser-text-color", element, style))
        editor->SetBrowserTextColour(GetColourFromAttribute(colour, shared));
    if (const XmlAttribute* colour = FindAttribute("browser-hover-color", element, style))
        editor->SetBrowserHoverColour(GetColourFromAttribute(colour, shared));
    return editor.release();
}

// Finds the two children by names derived from the editor's own: an editor called "Vel" needs "Vel
// Editor" and "Vel List Button". The pointers are set together or not at all, and both absences
// are logged before returning.
void BrowsableVelocityEditor::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    auto* curveEditor = dynamic_cast<DeprecatedVelocityCurveEditor*>(GetChild(name + " Editor", false));
    auto* listButton = dynamic_cast<Button*>(GetChild(name + " List Button", false));
    if (curveEditor == nullptr)
        CLOG(kLogCategory, CLog::kError, "browsablevelocityeditor ", name, ": no velocitycurveeditor child \"", name,
             " Editor\"; the curve list is off");
    if (listButton == nullptr)
        CLOG(kLogCategory, CLog::kError, "browsablevelocityeditor ", name, ": no button child \"", name,
             " List Button\"; the curve list is off");
    if (curveEditor == nullptr || listButton == nullptr)
        return;
    mCurveEditor = curveEditor;
    mListButton = listButton;
    mListButton->AddListener(this);
    RefreshCurveList();
    mCurrentCurveName = kNoCurveLoaded;
    // Fixes the proportion once, at the loaded size. With a height of 416 the ratio is 0.125, so
    // an editor later enlarged to 832 gets entries 104 high. A zero height gives ratio 0 instead
    // of a division by zero.
    mItemHeightRatio = getHeight() > 0 ? kReferenceItemHeight / static_cast<float>(getHeight()) : 0.0f;
}

void BrowsableVelocityEditor::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The null test keeps a null component from matching a list button that was never set.
    if (component != nullptr && component == mListButton)
        ShowCurveMenu();
}

// The two vectors run in parallel, one flag per name, so entries are added only in pairs.
void BrowsableVelocityEditor::AddCurveEntry(const std::string& name, bool isUser)
{
    mCurveNames.push_back(name);
    mIsUserCurve.push_back(isUser);
}

// Rebuilds the list from disk, factory curves first and user curves after them. Within a folder
// the order is whatever the file system delivers, and subfolders are not entered.
void BrowsableVelocityEditor::RefreshCurveList()
{
    mCurveNames.clear();
    mIsUserCurve.clear();
    const VelocityCurveFolders folders = GetVelocityCurveFolders();
    const std::string extension = "." + mExtension;
    const auto scan = [&](const fs::path& folder, bool isUser) {
        std::error_code error;
        fs::directory_iterator it(folder, error);
        // The error_code overloads do not throw on file system errors; a folder that cannot be
        // read just ends the loop, keeping the names found so far.
        for (; !error && it != fs::directory_iterator(); it.increment(error))
        {
            std::error_code statusError;
            if (it->is_regular_file(statusError) && it->path().extension().string() == extension)
                AddCurveEntry(it->path().stem().string(), isUser);
        }
    };
    std::error_code error;
    // Without the factory folder the list stays empty, user curves included.
    if (folders.mFactory.empty() || !fs::is_directory(folders.mFactory, error))
        return;
    scan(folders.mFactory, false);
    if (fs::is_directory(folders.mUser, error))
        scan(folders.mUser, true);
}

void BrowsableVelocityEditor::ShowCurveMenu()
{
    if (mCurveEditor == nullptr || mListButton == nullptr)
        return;
    RefreshCurveList();
    const int itemHeight = static_cast<int>(static_cast<float>(getHeight()) * mItemHeightRatio);
    auto popup = std::make_shared<VelocityCurvePopup>(GetVelocityCurveFolders().mUser,
                                                      mListButton->Text().GetFontObject(),
                                                      mListButton->Text().GetTextColour(), mBrowserHoverColour,
                                                      mBrowserTextColour, itemHeight);
    popup->mMenu.addSectionHeader(VelocityCurvePopup::kHeader);
    // Once the curve has been edited it no longer matches any file, so no entry is marked as
    // current.
    const bool marked = !mCurveEditor->IsModifiedSinceLoad();
    // Ids are one higher than the list index, while mSelectedIndex counts from 0 like the list.
    for (std::size_t i = 0; i < mCurveNames.size(); ++i)
        popup->AddCurveItem(static_cast<int>(i) + 1, mCurveNames[i], mIsUserCurve[i],
                            marked && static_cast<int>(i) == mSelectedIndex);
    popup->AddTail();
    ShowPopup(popup);
}

void BrowsableVelocityEditor::ShowPopup(const std::shared_ptr<VelocityCurvePopup>& popup)
{
    // The menu answers later; the popup lives in the callback until then.
    MenuRunner::Show(
        popup->GetMenu(), *this, [this, popup](int result) { OnPopupResult(popup, result); },
        juce::PopupMenu::Options().withTargetComponent(mListButton));
}

// Deletion is tested first, because a press on the glyph also yields the id of its entry and would
// otherwise load the curve being deleted.
void BrowsableVelocityEditor::OnPopupResult(const std::shared_ptr<VelocityCurvePopup>& popup, int result)
{
    if (popup->IsDeleteOf(result))
    {
        popup->DeleteUserCurve(result);
        popup->RebuildMenu();
        // The requester points to an entry that may just have been destroyed, so the request has
        // to be dropped before the popup is shown again.
        popup->ClearDeleteRequest();
        ShowPopup(popup);
        return;
    }
    popup->ClearDeleteRequest();
    RefreshCurveList();
    if (result == popup->GetSaveAsId())
    {
        OpenSaveAsDialog();
        return;
    }
    // The entry as it was shown, whatever the folders hold by now.
    if (const VelocityCurvePopupItem* item = popup->GetItem(result))
        LoadProfile(item->getName().toStdString(), item->IsUser(), result - 1);
}

// Looks for a regular file whose stem and extension both match exactly, case included. Gives an
// empty path when the folder cannot be read or holds no such file.
fs::path BrowsableVelocityEditor::FindCurveFile(const fs::path& folder, const std::string& name)
{
    const std::string extension = "." + std::string(kVelocityCurveExtension);
    fs::path found;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error))
    {
        std::error_code statusError;
        const fs::path& path = it->path();
        if (it->is_regular_file(statusError) && path.stem().string() == name && path.extension().string() == extension)
            found = path;
    }
    return found;
}

// Replaces the curve in the editor by the named file. The file is searched again here, so a curve
// removed while the menu was open is ignored and the current one stays.
void BrowsableVelocityEditor::LoadProfile(const std::string& name, bool isUser, int index)
{
    if (mCurveEditor == nullptr)
        return;
    const VelocityCurveFolders folders = GetVelocityCurveFolders();
    const fs::path& folder = isUser ? folders.mUser : folders.mFactory;
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error))
        return;
    const fs::path file = FindCurveFile(folder, name);
    if (file.empty())
        return;
    try
    {
        const std::optional<VelocityCurvePoints> points = ReadVelocityCurveFile(file);
        if (!points)
            return;
        // Both size checks come before ClearPoints, so a refused file leaves the present curve
        // untouched. The exceptions are caught below, giving them the same log line as errors
        // thrown while reading.
        if (static_cast<int>(points->size()) > mCurveEditor->GetMaxPoints())
            THROW_CEXCEPTION("Velocity curve editor - Trying to load too many points");
        // The curve editor's end points need a neighbour each.
        if (points->size() < 2)
            THROW_CEXCEPTION("Velocity curve editor - A curve needs at least two points, the file has " +
                             std::to_string(points->size()));
        // The vertical axis is flipped on the way in: a file value of 0.25 is added as 0.75.
        // Constraining and writing the parameters wait until all points are present.
        mCurveEditor->ClearPoints();
        for (const auto& [x, y] : *points)
            mCurveEditor->AddPoint(x, 1.0 - y);
        mCurveEditor->ConstrainAllPoints();
        mCurveEditor->WritePointsToParameters();
    }
    catch (const std::exception& e)
    {
        CLOG(kLogCategory, CLog::kError, "Velocity curve file ", file.string(), ": ", e.what());
        return;
    }
    // Reached only after a complete load. The flag and the index let ShowCurveMenu mark the entry,
    // and the name becomes the suggestion in the save dialog.
    mCurveEditor->SetModifiedSinceLoad(false);
    mCurrentCurveName = name;
    mSelectedIndex = index;
}

// Called by the save dialog with itself as argument; true only when the file has been written.
bool BrowsableVelocityEditor::SaveVelocityCurveFile(CorvaneDialog& dialog)
{
    if (mCurveEditor == nullptr)
        return false;
    const std::string name = dialog.GetAttributeValue(kNameField);
    const fs::path userFolder = GetVelocityCurveFolders().mUser;
    // The name becomes one file in the user's folder, never a path.
    const std::optional<fs::path> file =
        IsSafePathComponent(name) ? JoinUnderRoot(userFolder, {name + "." + mExtension}) : std::nullopt;
    if (!file)
    {
        CLOG(kLogCategory, CLog::kError, "Velocity curve name refused (separators, \"..\" or control characters): \"",
             name, "\"");
        dialog.ShowError("Please choose a name without \"/\", \"\\\" or \"..\"", true);
        return false;
    }
    std::error_code error;
    // A missing user folder is created on the first save, along with its missing parents.
    if (!fs::is_directory(userFolder, error) && !fs::create_directories(userFolder, error))
    {
        CLOG(kLogCategory, CLog::kError, "Cannot create the velocity curve folder ", userFolder.string(), ": ",
             error.message());
        return false;
    }
    if (!WriteFileAtomically(file->string(), VelocityCurveToText(mCurveEditor->GetPoints())))
    {
        CLOG(kLogCategory, CLog::kError, "Cannot write the velocity curve file ", file->string());
        return false;
    }
    return true;
}

void BrowsableVelocityEditor::OpenSaveAsDialog()
{
    if (mCurveEditor == nullptr)
        return;
    // The dialog's callback may run after the editor is gone; the SafePointer then reads as null
    // and the save reports failure instead of using a dead object.
    const juce::Component::SafePointer<BrowsableVelocityEditor> self(this);
    auto dialog = std::make_unique<OkCancelDialog>(
        getName().toStdString() + " Save As", "Please choose a new name \nfor this velocity curve",
        [self](CorvaneDialog& shown) { return self != nullptr && self->SaveVelocityCurveFile(shown); });
    dialog->SetWindowTitle("Save current velocity curve");
    // The marker for no loaded curve must not appear in the text field, so the field starts empty
    // in that case.
    const std::string initial = mCurrentCurveName == kNoCurveLoaded ? std::string() : mCurrentCurveName;
    dialog->AddTextEditor(kNameField, "", initial, 25, kNameLength, {});
    dialog->ShowModal();
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
