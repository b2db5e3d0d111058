/*
 * Builds a piano keyboard from folders of key pictures and turns mouse presses and glides into
 * note velocities. Create reads the XML attributes, the constructor scans the folders into mKeys,
 * and InitAsynchronouslyAtTheEnd later makes the key components from those records inside
 * mTransformed. A record holds paths, sizes and x offsets by position slot, and UpdateKeyPositions
 * picks the slot from the upper part of the key. Mouse callbacks look the key up with KeyOf,
 * derive a velocity from the pointer's height on it, and keep in mHeldNotes which note sounds for
 * the key first pressed.
 */
#include "jucecorvanelib/src/widgets/keyboards/EightPositionsKeyboard.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/widgets/keyboards/EightPositionsKeyboardKey.h"
#include "jucecorvanelib/src/widgets/keyboards/KeyboardKey.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kLocation = "Corvane::JuceCorvaneLib::EightPositionsKeyboard::FillMapKeysInfos";
constexpr const char* kNameMessage =
    "EightPositionsKeyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND ";
constexpr const char* kInfoFile = "info.txt";

int RequiredInt(std::string_view name, const XmlNode* element, DeclarativeUI::SShared& shared)
{
    return XMLUtils::GetRequiredAttributeInt(name, element, nullptr, shared.mDoubleConstants, INT_MAX);
}
} // namespace

// Gathers picture paths and offsets only; the key components are created later, so GetKey returns
// null until InitAsynchronouslyAtTheEnd has run.
EightPositionsKeyboard::EightPositionsKeyboard(const std::string& name, const std::string& folder,
                                               std::int32_t firstParamId, int firstNote, int keyCount,
                                               DeclarativeUI::IParameterControllerGenerator* generator, float zoom,
                                               bool transparency)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mGenerator(generator),
      mFirstParamId(firstParamId), mFirstNote(firstNote), mTransparency(transparency), mZoom(zoom),
      mTransformed(name + "_Transformed")
{
    const std::string resolved = ReplaceAll(folder, kImageSizeConstant, CurrentImageSizeFolder());
    std::string root;
    std::string marker = resolved;
    // The empty test must come first, because back() on an empty string is undefined. "keys"
    // becomes "keys/info.txt", while an empty folder gives plain "info.txt" and not a path from
    // the root.
    if (!marker.empty() && marker.back() != '/')
        marker += '/';
    marker += kInfoFile;
    // Without its marker file there is no folder to scan: the keyboard cannot be built.
    if (!Resources::GetInstance().FindFile(marker, root))
        throw CException("EightPositionsKeyboard: info.txt not found in " + resolved,
                         "Corvane::JuceCorvaneLib::EightPositionsKeyboard::EightPositionsKeyboard", __LINE__);
    FillMapKeysInfos(std::filesystem::path(root + marker).parent_path().string(), firstNote, keyCount);
    // An empty map has no first element to read, so 0 is passed as its lowest note.
    CheckKeyRecords(keyCount, static_cast<int>(mKeys.size()), mFirstNote, mKeys.empty() ? 0 : mKeys.begin()->first,
                    "Corvane::JuceCorvaneLib::EightPositionsKeyboard::EightPositionsKeyboard");
    SetLayoutMode(kLayoutScaled);
}

// Listeners are removed while the keys still exist; deleting the children first would leave
// UnregisterKeys calling through dangling pointers.
EightPositionsKeyboard::~EightPositionsKeyboard()
{
    UnregisterKeys();
    mTransformed.DeleteAllChildren();
}

std::unique_ptr<EightPositionsKeyboard> EightPositionsKeyboard::Create(const XmlNode* element,
                                                                       const std::string& title,
                                                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    const std::string folder = shared.SubstituteConstants(GetStringAttribute("img-path", element, nullptr, ""));
    const int firstNote = RequiredInt("midi-first", element, shared);
    const int keyCount = RequiredInt("nb-keys", element, shared);
    const float zoom = XMLUtils::GetFloatAttributeWithMax("scale-keys-pos-x", element, nullptr, 1.0f,
                                                          shared.mDoubleConstants, 1e6f);
    // Zero and negative values both mean no transparency, as does a missing attribute through the
    // default of 0.
    const bool transparency =
        XMLUtils::GetAttributeInt("transparency", element, nullptr, 0, shared.mDoubleConstants, INT_MAX) > 0;
    auto keyboard = std::make_unique<EightPositionsKeyboard>(title, folder, parameters.mParamId, firstNote, keyCount,
                                                             shared.mParameterControllerGenerator, zoom, transparency);
    if (FindAttribute("black-key-height", element, nullptr) != nullptr)
    {
        const int height =
            XMLUtils::GetAttributeInt("black-key-height", element, nullptr, 0, shared.mDoubleConstants, INT_MAX);
        // No ratio can be taken from it: the pictures' own is measured instead.
        if (height <= 0)
            CLOG("gui", CLog::kError, "EightPositionsKeyboard ", title, ": black-key-height must be above 0, got ",
                 height, "; the black-key ratio is measured from the pictures");
        // A height of 0 or less is passed on as well, but UpdateAfterChildrenLoading ignores it,
        // so the first click on a black key still measures the ratio.
        keyboard->SetBlackKeyHeight(height);
    }
    return keyboard;
}

// Fills mKeys from subfolders such as key_60, whose pictures are named like pos_3_x_120 or
// lower_pos_3_x_120. A badly named key folder or picture raises an exception, whereas a folder
// that cannot be opened just leaves the map empty for the constructor's check.
void EightPositionsKeyboard::FillMapKeysInfos(const std::string& folder, int firstNote, int keyCount)
{
    mKeys.clear();
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return;
    // The map is emptied before throwing so that no half-read set of keys remains. This never
    // returns, which is why the code after each call can dereference the optionals.
    const auto fail = [this](const std::string& path) {
        mKeys.clear();
        throw CException(kNameMessage + path, kLocation, __LINE__);
    };
    for (const std::filesystem::directory_entry& entry : entries)
    {
        if (!entry.is_directory(error))
            continue;
        const std::string folderName = entry.path().filename().string();
        const std::vector<std::string> pieces = SplitString(folderName, "_");
        if (!pieces.empty() && pieces[0] != "key")
        {
            CLOG("gui", CLog::kError, "Folder found in EightPositionsKeyboard path is not a key : ", folderName);
            break;
        }
        const std::optional<int> note = pieces.size() >= 2 ? ParseKeyNameNumber(pieces[1]) : std::nullopt;
        if (!note)
            fail(entry.path().string());
        // With firstNote 36 and keyCount 25, notes 36 to 60 are kept and 61 is passed over without
        // an error.
        if (*note < firstNote || *note >= firstNote + keyCount)
            continue;
        // The record is created before its pictures are read, so a key folder without pictures
        // still counts as a key.
        KeyRecord& record = mKeys[*note];
        for (const std::filesystem::directory_entry& file : std::filesystem::directory_iterator(entry.path(), error))
        {
            if (file.is_directory(error))
                continue;
            // The extension is dropped before splitting. "lower_pos_3_x_120" gives five parts,
            // hence position 3, x 120 and the lower picture; "pos_3_x_120" gives four and is an
            // upper picture.
            const std::vector<std::string> parts = SplitString(file.path().stem().string(), "_");
            std::optional<int> position, x;
            bool lower = false;
            if (parts.size() >= 5 && parts[1] == "pos" && parts[3] == "x")
            {
                position = ParseKeyNameNumber(parts[2]);
                x = ParseKeyNameNumber(parts[4]);
                lower = parts[0] == "lower";
            }
            else if (parts.size() >= 4 && parts[0] == "pos" && parts[2] == "x")
            {
                position = ParseKeyNameNumber(parts[1]);
                x = ParseKeyNameNumber(parts[3]);
            }
            // A position outside 1..8 has no slot to go to.
            if (!position || !x || *position < 1 || *position > kPositions)
                fail(file.path().string());
            // Names count positions from 1 and the arrays from 0, so position 3 goes to slot 2.
            const std::size_t slot = static_cast<std::size_t>(*position - 1);
            (lower ? record.mLowerPaths : record.mUpperPaths)[slot] = file.path().string();
            // Upper and lower pictures of a position share this one offset, so their file names
            // are expected to carry the same x.
            record.mX[slot] = *x;
        }
    }
}

// Detaches this object from the keys and forgets the pointers, but keeps the records with their
// paths, so that InitAsynchronouslyAtTheEnd can build the keys again. Call it before the children
// of mTransformed are deleted.
void EightPositionsKeyboard::UnregisterKeys()
{
    for (auto& [note, record] : mKeys)
    {
        for (EightPositionsKeyboardKey* key : {record.mUpper, record.mLower})
            if (key != nullptr)
                key->RemoveListener(this);
        record.mUpper = record.mLower = nullptr;
    }
}

// Turns the configured black-key height into a share of the keyboard height: 80 on a height of 200
// gives 0.4. Setting the measured flag keeps a later click from replacing that value with one
// taken from the pictures.
void EightPositionsKeyboard::UpdateAfterChildrenLoading()
{
    if (mBlackKeyHeight > 0 && getHeight() > 0)
    {
        mBlackKeyRatio = static_cast<float>(mBlackKeyHeight) / static_cast<float>(getHeight());
        mBlackKeyRatioMeasured = true;
    }
}

// Can run again on the same records: it first drops the old keys, held notes and content width.
// One pass then creates the keys and reads picture sizes, and a second attaches and places them.
void EightPositionsKeyboard::InitAsynchronouslyAtTheEnd()
{
    UnregisterKeys();
    mTransformed.DeleteAllChildren();
    removeChildComponent(&mTransformed);
    mHeldNotes.Clear();
    mContentWidth = 0;
    const std::string name = getName().toStdString();
    CorvaneImageManager& images = CorvaneImageManager::GetInstance();
    int i = 0;
    for (auto& [note, record] : mKeys)
    {
        const std::string keyName = name + "_" + std::to_string(note) + "_";
        // Only a white key with a lower picture for position 1 gets a separate lower part. Both
        // parts receive the same parameter id, which follows the record's rank and not its note:
        // with a first id of 100, the third record uses 102.
        if (!IsBlackKey(note) && !record.mLowerPaths[0].empty())
            record.mLower = new EightPositionsKeyboardKey(keyName + "Lower", note, mGenerator, mFirstParamId + i);
        record.mUpper = new EightPositionsKeyboardKey(keyName + "Upper", note, mGenerator, mFirstParamId + i);
        // Stops at the first slot without an upper picture. Paths are appended in order and read
        // back by slot number, so skipping a gap would shift the later ones.
        for (std::size_t s = 0; s < kPositions && !record.mUpperPaths[s].empty(); ++s)
        {
            const int slot = static_cast<int>(s);
            record.mUpper->AppendPositionPath(record.mUpperPaths[s]);
            int w = 0, h = 0;
            if (images.GetImageSize(record.mUpper->GetKeyPositionImagePath(slot), w, h, true))
            {
                record.mUpperWidth[s] = w;
                record.mUpperHeight[s] = h;
            }
            // The content is as wide as the rightmost picture edge over the loaded positions, so a
            // change of position does not push a key past it: x 120 with width 30 needs 150.
            mContentWidth = std::max(mContentWidth, record.mX[s] + record.mUpperWidth[s]);
            if (record.mLower != nullptr && !record.mLowerPaths[s].empty())
            {
                record.mLower->AppendPositionPath(record.mLowerPaths[s]);
                if (images.GetImageSize(record.mLower->GetKeyPositionImagePath(slot), w, h, true))
                {
                    record.mUpperWidth[s] = w;
                    record.mLowerHeight[s] = h;
                }
            }
        }
        ++i;
    }
    addAndMakeVisible(mTransformed);
    const int count = static_cast<int>(mKeys.size());
    i = 0;
    for (auto& [note, record] : mKeys)
    {
        for (EightPositionsKeyboardKey* key : {record.mUpper, record.mLower})
        {
            if (key == nullptr)
                continue;
            key->AddListener(this);
            // In JUCE, -1 inserts a child in front of its siblings and 0 behind them. With
            // transparency and four records, the first two each go in front and the last two
            // behind; without it, each new key goes behind the earlier ones.
            mTransformed.addAndMakeVisible(key, mTransparency && i < count / 2 ? -1 : 0);
            UpdateKeyPositions(note);
            mTransformed.AddChild(key);
            key->UpdateViewFromAllParams();
        }
        ++i;
    }
    mTransformed.setBounds(0, 0, mContentWidth, static_cast<int>(static_cast<float>(getHeight()) / GetScale()));
    Layout();
    FixSplitKeyStacking(mFirstNote, count, [this](int note, bool lower) -> juce::Component* {
        const auto it = mKeys.find(note);
        if (it == mKeys.end())
            return nullptr;
        return lower ? it->second.mLower : it->second.mUpper;
    });
    SetLayoutMode(kLayoutRelative);
}

void EightPositionsKeyboard::UpdateChildrenBounds()
{
    Layout();
}

void EightPositionsKeyboard::RefreshLayout()
{
    Layout();
}

// Fits the content to the component's width. A content 1200 wide in a component 600 wide gives a
// ratio of 0.5, and a zoom of 1.2 makes the final scale 0.6, applied to both axes.
void EightPositionsKeyboard::Layout()
{
    // Nothing has been measured yet or no picture had a width; going on would divide by zero.
    if (mContentWidth <= 0)
        return;
    for (auto& [note, record] : mKeys)
    {
        // Positions are refreshed before the pictures are loaded, since the picture to show
        // depends on the position.
        UpdateKeyPositions(note);
        for (EightPositionsKeyboardKey* key : {record.mUpper, record.mLower})
            if (key != nullptr)
                key->LoadPositionImage();
    }
    mFitRatio = static_cast<float>(getWidth()) / static_cast<float>(mContentWidth);
    const float s = mFitRatio * mZoom;
    mTransformed.setTransform(juce::AffineTransform::scale(s, s));
    mTransformed.repaint();
    repaint();
}

// Places a key in unscaled content coordinates; the transform on mTransformed does the scaling.
// Does nothing for an unknown note or before the components exist.
void EightPositionsKeyboard::UpdateKeyPositions(int note)
{
    const auto it = mKeys.find(note);
    if (it == mKeys.end() || it->second.mUpper == nullptr)
        return;
    KeyRecord& record = it->second;
    record.mUpper->RefreshPosition();
    if (record.mLower != nullptr)
        record.mLower->RefreshPosition();
    // Read after RefreshPosition, otherwise the bounds would come from the previous slot. The
    // lower part uses the upper part's slot too, so both stay aligned.
    const std::size_t p = static_cast<std::size_t>(record.mUpper->GetPosition());
    record.mUpper->setBounds(record.mX[p], 0, record.mUpperWidth[p], record.mUpperHeight[p]);
    if (record.mLower != nullptr)
        record.mLower->setBounds(record.mX[p], 0, record.mUpperWidth[p], record.mLowerHeight[p]);
}

void EightPositionsKeyboard::onSmartComponentToggled(DeclarativeUI::SmartComponent* component)
{
    EightPositionsKeyboardKey* key = KeyOf(component);
    if (key == nullptr)
        return;
    const int note = key->GetNote();
    const bool pressed = key->GetToggleState();
    key->RefreshPosition();
    UpdateKeyPositions(note);
    // The next key up shows which of the keys below it is pressed.
    int above = note + 1;
    if (!IsBlackKey(note) && IsBlackKey(above))
        ++above;
    const auto next = mKeys.find(above);
    if (next == mKeys.end())
        return;
    for (EightPositionsKeyboardKey* neighbour : {next->second.mUpper, next->second.mLower})
    {
        if (neighbour == nullptr)
            continue;
        if (IsBlackKey(note))
            neighbour->SetBlackBelowPressed(pressed);
        else
            neighbour->SetWhiteBelowPressed(pressed);
        // The pressed flags must be set before this, as they feed the position that
        // UpdateKeyPositions then uses for the bounds.
        neighbour->RefreshPosition();
    }
    UpdateKeyPositions(above);
}

// Matches by pointer as well as by note, so a key that is no longer in the records, or that
// belongs to another keyboard, yields null even if its note exists here.
EightPositionsKeyboardKey* EightPositionsKeyboard::KeyOf(DeclarativeUI::SmartComponent* component) const
{
    auto* key = dynamic_cast<EightPositionsKeyboardKey*>(component);
    if (key == nullptr)
        return nullptr;
    const auto it = mKeys.find(key->GetNote());
    return it != mKeys.end() && (it->second.mUpper == key || it->second.mLower == key) ? key : nullptr;
}

EightPositionsKeyboardKey* EightPositionsKeyboard::GetKey(int note) const
{
    const auto it = mKeys.find(note);
    return it == mKeys.end() ? nullptr : it->second.mUpper;
}

EightPositionsKeyboardKey* EightPositionsKeyboard::GetLowerKey(int note) const
{
    const auto it = mKeys.find(note);
    return it == mKeys.end() ? nullptr : it->second.mLower;
}

int EightPositionsKeyboard::GetSoundingNote(int parentKey) const
{
    return mHeldNotes.SoundingNote(parentKey);
}

// Converts a height on the key into a velocity. A black key's picture may end above the bottom of
// its image, so the ratio is stretched: y 60 of 200 is 0.3, and with a black-key ratio of 0.6 it
// becomes 0.5. A height of zero counts as the bottom edge.
int EightPositionsKeyboard::VelocityFromPosition(bool blackKey, bool noAdjustment, int y, int height)
{
    const float ratio = height > 0 ? static_cast<float>(y) / static_cast<float>(height) : 1.0f;
    if (!blackKey || noAdjustment || !(mBlackKeyRatio > 0.0f))
        return DeclarativeUI::VelocityFromRatio(ratio);
    return DeclarativeUI::VelocityFromRatio(ratio / mBlackKeyRatio);
}

// Finds where the visible part of a black key ends, as a share of the image height. The result
// serves the black keys in general, not just this one.
void EightPositionsKeyboard::MeasureBlackKeyRatio(const EightPositionsKeyboardKey& key)
{
    // Set before the checks, so an invalid image is not measured again on the next click and the
    // ratio stays at 1, meaning no adjustment.
    mBlackKeyRatioMeasured = true;
    mBlackKeyRatio = 1.0f;
    const juce::Image& image = key.GetCurrentImage();
    if (!image.isValid())
        return;
    bool opaqueSeen = false;
    for (int row = 10; row < image.getHeight(); ++row)
    {
        bool opaque = false;
        for (int x = 0; x < image.getWidth() && !opaque; ++x)
            opaque = image.getPixelAt(x, row).getAlpha() > 0;
        // The first fully transparent row after a visible one marks the end of the key: row 120 in
        // an image of 200 gives 0.6. A key that reaches the bottom never gets here and keeps 1.
        if (opaque)
            opaqueSeen = true;
        else if (opaqueSeen)
        {
            mBlackKeyRatio = static_cast<float>(row) / static_cast<float>(image.getHeight());
            return;
        }
    }
}

int EightPositionsKeyboard::VelocityIn(const EightPositionsKeyboardKey& key, int y)
{
    return VelocityFromPosition(IsBlackKey(key.GetNote()), false, y, key.getHeight());
}

// parentKey is the key the mouse went down on and note the one to sound; they differ after a
// glide. An unknown note is logged and leaves the held entry untouched.
void EightPositionsKeyboard::NoteOnMouse(int note, int velocity, int parentKey)
{
    const auto it = mKeys.find(note);
    if (it == mKeys.end() || it->second.mUpper == nullptr)
    {
        CLOG("midi", CLog::kError, "Midi Note sent not enabled on EightPositionsKeyboard");
        CLOG("midi", CLog::kError, "[LOG] ## ", "inKeyNum", " = ", note);
        CLOG("midi", CLog::kError, "[LOG] ## ", "inParentKey", " = ", parentKey);
        return;
    }
    mHeldNotes.At(parentKey).mSounding = note;
    it->second.mUpper->SetVelocity(velocity);
}

// Looks up the sounding note through the parent key, and leaves the held entry in place because a
// glide goes on using it.
void EightPositionsKeyboard::NoteOffMouse(int parentKey)
{
    const int note = mHeldNotes.SoundingNote(parentKey);
    const auto it = mKeys.find(note);
    if (it == mKeys.end() || it->second.mUpper == nullptr)
    {
        CLOG("midi", CLog::kError, "Midi Note sent not enabled on EightPositionsKeyboard");
        CLOG("midi", CLog::kError, "[LOG] ## ", "key", " = ", note);
        return;
    }
    it->second.mUpper->SetVelocity(0);
}

void EightPositionsKeyboard::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                     const juce::MouseEvent& event)
{
    EightPositionsKeyboardKey* key = KeyOf(component);
    if (key == nullptr)
        return;
    const int note = key->GetNote();
    // Must precede VelocityIn, so that the first click on a black key already uses the measured
    // ratio.
    if (IsBlackKey(note) && !mBlackKeyRatioMeasured)
        MeasureBlackKeyRatio(*key);
    NoteOnMouse(note, VelocityIn(*key, event.y), note);
    if (MouseHeldNotes::Held* held = mHeldNotes.Find(note))
    {
        held->mLastX = key->getX() + event.x;
        held->mLastY = key->getY() + event.y;
    }
}

void EightPositionsKeyboard::onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    EightPositionsKeyboardKey* key = KeyOf(component);
    if (key == nullptr)
        return;
    NoteOffMouse(key->GetNote());
    // Released after NoteOffMouse, which needs the entry to know which note to stop.
    mHeldNotes.Release(key->GetNote());
}

// JUCE sends drags to the component that was pressed, so component remains the parent key while
// the pointer moves over others.
void EightPositionsKeyboard::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                                       const juce::MouseEvent& event)
{
    EightPositionsKeyboardKey* key = KeyOf(component);
    if (key == nullptr)
        return;
    const int parent = key->GetNote();
    const float s = mFitRatio * mZoom;
    // getComponentAt expects scaled keyboard coordinates, while keys live in content coordinates:
    // a key at x 300 with the pointer 40 inside it and a scale of 0.5 gives 170.
    const juce::Point<int> inKeyboard(static_cast<int>(static_cast<float>(event.x + key->getX()) * s),
                                      static_cast<int>(static_cast<float>(event.y + key->getY()) * s));
    auto* target = dynamic_cast<EightPositionsKeyboardKey*>(getComponentAt(inKeyboard));
    MouseHeldNotes::Held* held = mHeldNotes.Find(parent);
    if (target == nullptr || held == nullptr)
        return;
    const int c = held->mSounding;
    const int d = target->GetNote();
    const int pointerX = event.x + key->getX();
    const int yInTarget = key->getY() + event.y - target->getY();
    if (!SplitKeyGlideRetriggers(c, d, pointerX, held->mLastX, yInTarget, held->mLastY, 0))
        return;
    // The reference point moves only when a note is retriggered, so small drags in between are
    // measured from the same place.
    held->mLastX = pointerX;
    held->mLastY = key->getY() + event.y;
    CLOG("gui_event", CLog::kNotice, "Drag kbd - release note ", c);
    // The old note must stop before NoteOnMouse overwrites the sounding note. Pressing 60 and
    // gliding to 62 stops 60 and starts 62 under parent 60, so releasing the mouse later stops 62.
    NoteOffMouse(parent);
    const int velocity = VelocityIn(*target, yInTarget);
    CLOG("gui_event", CLog::kNotice, "Drag event from ", parent, " to ", d, "(velo:", velocity, ")");
    NoteOnMouse(d, velocity, parent);
}

} // namespace Corvane::JuceCorvaneLib
