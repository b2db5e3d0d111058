/*
 * Holds one open tutorial twice, as an XML document and as a list of steps pointing at its screen
 * elements, and keeps both in the same order. A third copy, the zone overlay's, carries the zones
 * being edited: it is stored into the current step before another step is shown and before a save.
 * Clicks on the instrument's GUI change the current step's component and signal names according to
 * the mode, and the selection is rebuilt from those names when the current step changes. Saving
 * goes from overlay to steps to document to file. Observers are told after changes and read the
 * state back themselves.
 */
#include "jucecorvanelib/src/Tutorials/Editor/TutoEditorController.h"
#include "basictools/common/Paths.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Tutorials/TutoFormat.h"
#include "jucecorvanelib/src/Tutorials/TutoZoneSelection.h"
#include "jucecorvanelib/src/Tutorials/TutorialAction.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/resources/WritableFolder.h"
#include "basictools/xml/AtomicFileWrite.h"
#include "basictools/xml/XmlPrinter.h"
#include "ziptool/src/ZipFile.h"

#include <hunspell.hxx>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace Corvane::JuceCorvaneLib::TutoEditor
{

namespace fs = std::filesystem;

namespace
{

void LogError(const std::string& text)
{
    CLog::GetInstance().Log("gui", CLog::kError, text);
}

} // namespace

// The end iterator of mSteps stands for "no current step" throughout the class, and a std::list
// keeps it valid across insertions, erasures and splices. It can be taken here because mSteps is
// declared before mCurrent, and members are built in declaration order.
TutoEditorController::TutoEditorController(IPresetManager* presetManager, TutorialAction* action,
                                           TutoZoneSelection* zoneSelection, DeclarativeUI::SShared& shared,
                                           bool migration)
    : ISmartComponentListener("Tuto Editor Listener"),
      SmartComponent("Tuto Editor"),
      mPresetManager(presetManager),
      mDocument(std::make_unique<XmlDom>()),
      mAction(action),
      mZoneSelection(zoneSelection),
      mCurrent(mSteps.end()),
      mStepPresetFolder(JuceCorvaneLib::GetStepPresetFolder(GetPresetsFolder())),
      mShared(shared),
      mMigration(migration),
      mClock([] { return std::time(nullptr); }),
      mSpell(SoundDesignManager::LoadSpellChecker())
{
    if (mZoneSelection != nullptr)
        mZoneSelection->AddListener(this);
}

// Highlights go off while the selection still holds its pointers; once the lists are cleared
// nothing here could reach those components. The overlay outlives the controller, so it must lose
// this listener and be hidden. It is null here if it was deleted first.
TutoEditorController::~TutoEditorController()
{
    SetHighlight(kSelectedKind, false);
    SetHighlight(kSignalKind, false);
    mSelected.clear();
    mSignalSlots.clear();
    if (mZoneSelection != nullptr)
    {
        mZoneSelection->RemoveListener(this);
        mZoneSelection->setVisible(false);
    }
    mSteps.clear();
}

// Drops the raw pointers kept to a component that goes away, comparing addresses without calling
// into it. The step's own name lists are not touched, so the tutorial still refers to the
// component by name.
void TutoEditorController::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == mZoneSelection)
        mZoneSelection = nullptr;
    for (auto it = mSignalSlots.begin(); it != mSignalSlots.end();)
        it = it->second.mComponent == component ? mSignalSlots.erase(it) : std::next(it);
    mSelected.erase(std::remove(mSelected.begin(), mSelected.end(), component), mSelected.end());
    for (DeclarativeUI::SmartComponent** anchor : {&mRootView, &mTopBar, &mMainView, &mBottomBar})
        if (*anchor == component)
            *anchor = nullptr;
}

// ---- picking ----

void TutoEditorController::InitAfterAllGUILoaded()
{
    mRootView = mShared.mRootComponent;
    const auto find = [this](const char* name) -> DeclarativeUI::SmartComponent*
    {
        // A lookup with find keeps the shared registry unchanged when the name is absent, where
        // operator[] on a standard map would insert an entry.
        const auto it = mShared.mComponents.find(name);
        return it == mShared.mComponents.end() ? nullptr : it->second;
    };
    mTopBar = find("Toolbar_Container");
    mMainView = find("Main Viewport");
    mBottomBar = find("Toolbar_bottom_BG");
}

// Needs an open tutorial with a current step, since a pick is written straight into that step.
// What is stored is the component's name; the pointer is kept beside it for highlighting.
void TutoEditorController::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (!mLoaded || mCurrent == mSteps.end() || component == nullptr)
        return;
    StepController& step = *mCurrent;
    const std::string name = component->getName().toStdString();
    const auto contains = [&name](const std::vector<std::string>& names)
    { return std::find(names.begin(), names.end(), name) != names.end(); };
    if (mMode == kModeComponents)
    {
        const auto selected = std::find(mSelected.begin(), mSelected.end(), component);
        if (selected != mSelected.end())
        {
            // The highlight goes off before the pointer leaves mSelected, because UpdateHighlights
            // below reaches components through that list alone. The name is erased from both
            // lists, as a selected component may have come from either.
            component->SetSelectionHighlight(false);
            for (std::vector<std::string>* names : {&step.mComponents, &step.mListeners})
                names->erase(std::remove(names->begin(), names->end(), name), names->end());
            mSelected.erase(selected);
        }
        else
        {
            component->SetSelectionHighlight(true);
            // A name already among the listeners is not added to the components as well, so a pick
            // does not list a component twice.
            if (!contains(step.mComponents) && !contains(step.mListeners))
                step.mComponents.push_back(name);
            mSelected.push_back(component);
        }
    }
    else if (mMode == kModeSignals && dynamic_cast<Button*>(component) != nullptr)
    {
        // Three outcomes for the active slot: a click on the button it holds empties it, a click
        // on a button no slot holds puts that one in, and a click on a button held by another slot
        // changes no assignment. Without the removed flag, the button just dropped would be picked
        // again at once.
        bool removed = false;
        if (const auto slot = mSignalSlots.find(mSignalSlot);
            slot != mSignalSlots.end() && slot->second.mComponent != nullptr)
        {
            slot->second.mComponent->SetSelectionHighlight(false);
            if (slot->second.mComponent == component)
            {
                mSignalSlots.erase(slot);
                step.mSignals.erase(name);
                removed = true;
            }
        }
        const bool elsewhere = std::any_of(mSignalSlots.begin(), mSignalSlots.end(),
                                           [component](const auto& entry) { return entry.second.mComponent == component; });
        if (!removed && !elsewhere)
        {
            // The map key is the position among the step's signal slots, while mSlot is the number
            // written into the step for that name. A button picked into slot 4 has key 4 and
            // number 1. The entry goes in first, then SetSignalValue records the number in the
            // step.
            mSignalSlots[mSignalSlot] = SignalSlot{name, kSwitchOn, component};
            SetSignalValue(name, kSwitchOn);
        }
    }
    UpdateHighlights();
    NotifyObservers();
}

// Rebuilds the pointers from the current step's names and leaves highlights as they are. A name
// without a registered component is skipped but stays in the step. A component named in both lists
// is selected once.
void TutoEditorController::RefreshStepSelection()
{
    if (mCurrent == mSteps.end())
        return;
    const auto find = [this](const std::string& name) -> DeclarativeUI::SmartComponent*
    {
        const auto it = mShared.mComponents.find(name);
        return it == mShared.mComponents.end() ? nullptr : it->second;
    };
    mSelected.clear();
    for (const std::vector<std::string>* names : {&mCurrent->mComponents, &mCurrent->mListeners})
        for (const std::string& name : *names)
            if (DeclarativeUI::SmartComponent* component = find(name);
                component != nullptr && std::find(mSelected.begin(), mSelected.end(), component) == mSelected.end())
                mSelected.push_back(component);
    mSignalSlots.clear();
    // Slots are numbered by name order among the components found, not by the order of picking.
    // With B picked into slot 0 and then A into slot 1, a refresh gives A slot 0 and B slot 1. An
    // unregistered name uses up no slot.
    std::int32_t slot = 0;
    for (const auto& [name, number] : mCurrent->mSignals) // in name order
    {
        if (slot >= kMaxSignalSlots)
            break;
        if (DeclarativeUI::SmartComponent* component = find(name))
            mSignalSlots[slot++] = SignalSlot{name, number, component};
    }
}

// Works on whatever mSelected and mSignalSlots hold at the moment, so switching off must come
// before those are cleared or rebuilt. A kind other than the two constants does nothing.
void TutoEditorController::SetHighlight(int kind, bool value)
{
    if (kind == kSelectedKind)
        for (DeclarativeUI::SmartComponent* component : mSelected)
            component->SetSelectionHighlight(value);
    else if (kind == kSignalKind)
        for (const auto& [index, slot] : mSignalSlots)
            if (slot.mComponent != nullptr)
                slot.mComponent->SetSelectionHighlight(value);
}

void TutoEditorController::UpdateHighlights()
{
    const auto overlay = [this](bool shown)
    {
        if (mZoneSelection != nullptr)
            mZoneSelection->setVisible(shown);
    };
    switch (mMode)
    {
    case kModeNone:
        SetHighlight(kSelectedKind, false);
        SetHighlight(kSignalKind, false);
        overlay(false);
        break;
    case kModeComponents:
        SetHighlight(kSelectedKind, true);
        SetHighlight(kSignalKind, false);
        overlay(false);
        break;
    case kModeZones:
        overlay(true);
        SetHighlight(kSelectedKind, false);
        SetHighlight(kSignalKind, false);
        break;
    case kModeSignals:
        // Lights the active slot's button alone: with slot 2 active, the buttons in slots 0 and 1
        // are switched off in the same pass.
        for (const auto& [index, slot] : mSignalSlots)
            if (slot.mComponent != nullptr)
                slot.mComponent->SetSelectionHighlight(index == mSignalSlot);
        SetHighlight(kSelectedKind, false);
        overlay(false);
        break;
    default: break;
    }
}

// Writes the number in two places, the slot entry the GUI shows and the current step that gets
// saved. The step is updated even when no slot carries the name, for instance a signal beyond the
// sixth.
void TutoEditorController::SetSignalValue(const std::string& name, std::int32_t slot)
{
    for (auto& [index, entry] : mSignalSlots)
        if (entry.mName == name)
            entry.mSlot = slot;
    if (mLoaded && mCurrent != mSteps.end())
        mCurrent->mSignals[name] = slot;
}

DeclarativeUI::SmartComponent* TutoEditorController::GetSignalComponent(std::int32_t slotIndex) const
{
    const auto it = mSignalSlots.find(slotIndex);
    return it == mSignalSlots.end() ? nullptr : it->second.mComponent;
}

// Zones that already have a parent component keep it and their offset. For the others an explicit
// parentId wins, and if it is not found the zone stays unattached instead of falling back to a
// bar, to be tried again at the next call.
void TutoEditorController::AttachZonesToParents()
{
    if (mZoneSelection != nullptr && mRootView != nullptr)
    {
        const double s = mRootView->GetScale();
        const double margin = 10.0 * s;
        for (TutoZone& zone : mZoneSelection->mZones)
        {
            if (zone.parentComponent != nullptr)
                continue;
            const TutoZone::Rect& r = zone.scaledBounds;
            DeclarativeUI::SmartComponent* parent = nullptr;
            // With a top bar at y 0 and height 60, a zone whose top is at 30 or less belongs to
            // it. With scale 1, a root view from 0 to 800 and a bottom bar 40 high, the margin is
            // 10: a zone at most 50 high whose bottom edge is at 750 or lower on the screen
            // belongs to the bottom bar. The rest go to the main view.
            if (!zone.parentId.empty())
                parent = mRootView->GetChild(zone.parentId, true);
            else if (mTopBar != nullptr && r.getY() <= 0.5 * (mTopBar->getY() + mTopBar->getHeight()))
                parent = mTopBar;
            else if (mBottomBar != nullptr && r.getHeight() <= mBottomBar->getHeight() + margin &&
                     r.getBottom() >= (mRootView->getY() + mRootView->getHeight()) - (mBottomBar->getHeight() + margin))
                parent = mBottomBar;
            else
                parent = mMainView;
            if (parent == nullptr)
                continue;
            zone.parentComponent = parent;
            const juce::Point<int> p = mRootView->getLocalPoint(parent, parent->getPosition());
            // The offset is stored without the GUI scale and cut toward zero: a distance of 100 at
            // scale 1.5 gives 66, and -100 gives -66. A scale of zero gives 0 instead of a
            // division by zero.
            zone.offsetY = s > 0.0 ? static_cast<std::int32_t>(std::trunc(static_cast<double>(r.getY() - p.y) / s)) : 0;
        }
    }
    StoreOverlay();
}

// ---- opening ----

void TutoEditorController::LoadTutoFromName(const std::string& name)
{
    if (mAction == nullptr)
    {
        LogError("[LoadTutoFromName] mTutoAction is null");
        return;
    }
    const std::vector<TutoInfo>& catalogue = mAction->GetCatalogue();
    const int id = mAction->GetTutoIdFromName(name);
    const int previous = mCatalogueIndex;
    // Provisional: a successful load sets the index again from the path. This value stands when
    // the catalogue is empty or the file does not exist.
    mCatalogueIndex = id;
    if (catalogue.empty())
        return;
    // An unknown name or an id out of range opens the first entry. With id -1 the index ends up as
    // 0, because the load finds that entry's path in the catalogue.
    const std::size_t entry = id < 0 || static_cast<std::size_t>(id) >= catalogue.size() ? 0u : static_cast<std::size_t>(id);
    const std::string path = catalogue[entry].mPath;
    LoadTutoFromPath(path);
    // A file that does not parse left the open tutorial open: the index stays that one's, so that
    // an export or a run does not take the open file for the chosen one.
    if (mCurrentPath != path)
        mCatalogueIndex = previous;
}

void TutoEditorController::LoadTutoFromPath(const std::string& path)
{
    std::error_code error;
    if (!fs::exists(path, error))
    {
        mCurrentPath = path;
        return;
    }
    // Read into a document of its own first: a file that does not parse leaves the open one.
    // The document's names point into the text it parsed: both move in together, the text on the
    // heap (a moved short string would leave them in the dead local).
    auto document = std::make_unique<XmlDom>();
    auto text = std::make_unique<std::string>();
    XmlNode* root = nullptr;
    std::string reason = "no rootnode";
    try
    {
        root = LoadXmlRootNode(path, *document, *text);
    }
    catch (const std::exception& failure)
    {
        reason = failure.what();
    }
    if (root == nullptr)
    {
        LogError("Tutorials - [LoadTutoFromPath] Couldn't read the tutorial " + path + " : " + reason);
        return;
    }
    mCurrentPath = path;
    // The steps point at elements of the old document, so they go before it is replaced, and
    // clearing them invalidates mCurrent, which is reset at once. The old document in turn goes
    // before the text its names point into. Moving the unique_ptrs leaves the heap objects where
    // they are, so root stays valid.
    mSteps.clear();
    mCurrent = mSteps.end();
    mDocument = std::move(document);
    mText = std::move(text);
    mRoot = root;

    mCatalogueIndex = kNotInCatalogue;
    if (mAction != nullptr)
    {
        const std::vector<TutoInfo>& catalogue = mAction->GetCatalogue();
        for (std::size_t i = 0; i < catalogue.size(); ++i)
            if (catalogue[i].mPath == path)
            {
                mCatalogueIndex = static_cast<int>(i);
                break;
            }
    }

    // Counts screen elements, including those whose step could not be built. If the second of
    // three screens throws, the steps carry indexes 0 and 2, and the failed element stays under
    // mRoot in the document.
    std::int32_t index = 0;
    for (XmlNode* element = mRoot->first_node(); element != nullptr; element = element->next_sibling())
    {
        if (element->type() != rapidxml::node_element || XmlName(element) != "screen")
            continue;
        try
        {
            mSteps.emplace_back(index, element, mZoneSelection);
        }
        catch (const std::exception& failure)
        {
            LogError("[LoadTutoFromPath] Failed to load tutorial" + path + " : " + failure.what());
        }
        ++index;
    }
    mLoaded = true;
    // For a tutorial without screens begin equals end, so it counts as loaded with no current
    // step.
    mCurrent = mSteps.begin();
    if (mCurrent != mSteps.end())
        LoadOverlay(*mCurrent);
    else if (mZoneSelection != nullptr)
        mZoneSelection->repaint();
    // The selection is rebuilt before the observers are told, so one that reads it during the call
    // sees the new step's components.
    RefreshStepSelection();
    NotifyObservers();
}

// ---- steps ----

void TutoEditorController::StoreOverlay()
{
    if (mZoneSelection != nullptr && mCurrent != mSteps.end())
        mCurrent->mZones = mZoneSelection->mZones;
}

// Replaces the overlay's zones outright, so edits not yet stored with StoreOverlay are lost.
void TutoEditorController::LoadOverlay(const StepController& step)
{
    if (mZoneSelection == nullptr)
        return;
    mZoneSelection->mZones = step.mZones;
    mZoneSelection->repaint();
}

void TutoEditorController::NotifyObservers()
{
    // An observer may leave while it is told.
    const std::vector<TutoCompObserver*> observers = mObservers;
    for (TutoCompObserver* observer : observers)
        observer->OnTutoChanged();
}

void TutoEditorController::AddObserver(TutoCompObserver* observer)
{
    if (observer != nullptr && std::find(mObservers.begin(), mObservers.end(), observer) == mObservers.end())
        mObservers.push_back(observer);
}

void TutoEditorController::RemoveObserver(TutoCompObserver* observer)
{
    mObservers.erase(std::remove(mObservers.begin(), mObservers.end(), observer), mObservers.end());
}

// Looks up a step by its identity, not its place: moving steps leaves mIndex unchanged, so index 0
// may be the third step. Gives the end iterator when there is none.
TutoEditorController::StepList::iterator TutoEditorController::FindStep(std::int32_t index)
{
    return std::find_if(mSteps.begin(), mSteps.end(), [index](const StepController& step) { return step.mIndex == index; });
}

void TutoEditorController::AddStep()
{
    if (!mLoaded || mRoot == nullptr)
        return;
    StoreOverlay();
    // One above the highest index in use, so gaps are not filled: with 0 and 2 the new step gets
    // 3, and without steps it gets 0.
    std::int32_t index = 0;
    for (const StepController& step : mSteps)
        index = std::max(index, step.mIndex + 1);
    const StepList::iterator before = mCurrent == mSteps.end() ? mSteps.begin() : std::next(mCurrent);
    mCurrent = mSteps.emplace(before, index, *mDocument, mZoneSelection);
    // The new element goes directly before the following step's element, which keeps the document
    // in list order. Saving prints the document, so an element left out here would be missing from
    // the file.
    const StepList::iterator following = std::next(mCurrent);
    if (following != mSteps.end())
        mRoot->insert_node(following->mElement, mCurrent->mElement);
    else
        mRoot->append_node(mCurrent->mElement);
    LoadOverlay(*mCurrent);
    NotifyObservers();
    RefreshStepSelection();
}

// An unknown index changes nothing. The overlay is stored before mCurrent moves and loaded after
// it, so selecting the step already shown keeps its edits.
void TutoEditorController::SelectStep(std::int32_t index)
{
    const StepList::iterator step = FindStep(index);
    if (step == mSteps.end())
        return;
    StoreOverlay();
    mCurrent = step;
    LoadOverlay(*mCurrent);
    RefreshStepSelection();
    NotifyObservers();
}

void TutoEditorController::RemoveStep(std::int32_t index)
{
    const StepList::iterator step = FindStep(index);
    if (step == mSteps.end())
        return;
    const bool current = step == mCurrent;
    // The overlay is reloaded from the current step at the end, so when another step is removed
    // its edits have to be stored first or that reload would undo them. When the current step
    // itself goes, its zones go with it.
    if (!current)
        StoreOverlay();
    // rapidxml requires the node to be a child of the one it is removed from. Its memory stays in
    // the document's pool until the document is destroyed.
    if (mRoot != nullptr && step->mElement != nullptr && step->mElement->parent() == mRoot)
        mRoot->remove_node(step->mElement);
    // The neighbour is chosen before the erase, which invalidates the removed step's iterator.
    // Removing the first of three makes the second current, removing the third makes the second
    // current, and removing a sole step leaves mCurrent at the end.
    if (current)
        mCurrent = step == mSteps.begin() ? std::next(step) : std::prev(step);
    mSteps.erase(step);
    NotifyObservers();
    RefreshStepSelection();
    if (mCurrent != mSteps.end())
        LoadOverlay(*mCurrent);
    else if (mZoneSelection != nullptr)
        mZoneSelection->repaint();
}

// Moves the previous step below the current one instead of moving the current one. From A B C with
// B current, A is unlinked and put before C, giving B A C in the document, and the splice does the
// same in the list. A splice keeps iterators valid, so mCurrent still means B and the overlay
// needs no reload.
void TutoEditorController::MoveStepUp()
{
    if (mCurrent == mSteps.end() || mCurrent == mSteps.begin() || mRoot == nullptr)
        return;
    const StepList::iterator previous = std::prev(mCurrent);
    mRoot->remove_node(previous->mElement);
    if (XmlNode* after = mCurrent->mElement->next_sibling())
        mRoot->insert_node(after, previous->mElement);
    else
        mRoot->append_node(previous->mElement);
    mSteps.splice(std::next(mCurrent), mSteps, previous);
    NotifyObservers();
    RefreshStepSelection();
}

void TutoEditorController::MoveStepDown()
{
    if (mCurrent == mSteps.end() || std::next(mCurrent) == mSteps.end() || mRoot == nullptr)
        return;
    // The mirror of MoveStepUp, but here the current step moves: from A B C with B current, B goes
    // after C in document and list. The sibling is looked up after the removal, when next's
    // neighbours are settled.
    const StepList::iterator next = std::next(mCurrent);
    mRoot->remove_node(mCurrent->mElement);
    if (XmlNode* after = next->mElement->next_sibling())
        mRoot->insert_node(after, mCurrent->mElement);
    else
        mRoot->append_node(mCurrent->mElement);
    mSteps.splice(std::next(next), mSteps, mCurrent);
    NotifyObservers();
    RefreshStepSelection();
}

// ---- files ----

bool TutoEditorController::CanWriteTutorials() const
{
    return IsResourcesFolderWritable();
}

// Returns false so that a writing operation can log and refuse in one return statement.
bool TutoEditorController::RefuseWrite(const char* operation) const
{
    CLog::GetInstance().Log("gui", CLog::kWarning, "Tutorials - [", operation,
                            "] the tutorials folder is not beside writable resources: nothing is written");
    return false;
}

std::string TutoEditorController::TutorialsFolder() const
{
    std::string folder = mAction != nullptr ? mAction->GetTutorialsFolder() : GetTutorialsFolder();
    // "/res/tutos/" becomes "/res/tutos", while a lone "/" is kept. BackupTutorials relies on
    // this: parent_path of a path ending in a separator is the folder itself, so the backup would
    // land inside it.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool TutoEditorController::SaveTutorial()
{
    if (!CanWriteTutorials())
        return RefuseWrite("SaveTutorial");
    std::error_code error;
    if (mCurrentPath.empty() || !fs::exists(mCurrentPath, error))
        return false;
    // The order matters: the overlay's zones go into the current step, the steps write themselves
    // into the document, and then the document is printed.
    AttachZonesToParents();
    for (StepController& step : mSteps)
        step.WriteComponentsAndListeners(*mDocument);
    try
    {
        return SaveXmlFile(mCurrentPath, mDocument.get());
    }
    catch (const std::exception& failure) // text the printer refuses (not UTF-8): the file stays
    {
        LogError("Tutorials - [SaveTutorial] Couldn't save " + mCurrentPath + " : " + failure.what());
        return false;
    }
}

bool TutoEditorController::CreateTutorial(const std::string& name, bool duplicate)
{
    if (!CanWriteTutorials())
        return RefuseWrite("CreateTutorial");
    // The name is typed by the author: it names a file of the folder, never another folder.
    if (name.find('/') != std::string::npos)
    {
        LogError("Tutorials - [CreateTutorial] A tutorial's name holds no path: " + name);
        return false;
    }
    const std::string folder = TutorialsFolder();
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return false;
    const std::string file = JoinPath({folder, name}) + ".xml";
    if (fs::exists(file, error))
        return false;
    if (duplicate && mLoaded)
    {
        // The copy is taken from disk, so the open tutorial is saved first to bring its edits into
        // the duplicate. The copy itself throws on a file-system error.
        SaveTutorial();
        fs::copy_file(mCurrentPath, file, fs::copy_options::none);
    }
    else if (!WriteFileAtomically(file, kNewTutorialText))
    {
        LogError("Tutorials - [CreateTutorial] Couldn't write " + file);
        return false;
    }
    // Loading the new file below discards the open document, so its edits are written now. The
    // catalogue is reloaded before that load because the load looks the path up there; otherwise
    // the new tutorial would get kNotInCatalogue.
    SaveTutorial();
    if (mAction != nullptr)
        mAction->ReloadTutos(mShared);
    LoadTutoFromPath(file);
    return true;
}

bool TutoEditorController::DeleteTutorial()
{
    if (!CanWriteTutorials())
        return RefuseWrite("DeleteTutorial");
    std::error_code error;
    // remove gives false without an error when the file is already gone, and that counts as
    // deleted. A real error returns before anything is closed, so the tutorial stays open.
    if (!mCurrentPath.empty() && !fs::remove(mCurrentPath, error) && error)
    {
        LogError("Tutorials - [DeleteTutorial] Couldn't delete " + mCurrentPath + " : " + error.message());
        return false;
    }
    mSteps.clear();
    mCurrent = mSteps.end();
    SetHighlight(kSelectedKind, false);
    SetHighlight(kSignalKind, false);
    mSelected.clear();
    mSignalSlots.clear();
    mCurrentPath.clear();
    mCatalogueIndex = 0;
    // A fresh empty document instead of null, because GetDocument dereferences the pointer without
    // a test.
    mDocument = std::make_unique<XmlDom>();
    mText.reset();
    mRoot = nullptr;
    mLoaded = false;
    NotifyObservers();
    return true;
}

bool TutoEditorController::BackupTutorials()
{
    if (!CanWriteTutorials())
        return RefuseWrite("BackupTutorials");
    const fs::path folder(TutorialsFolder());
    std::error_code error;
    if (!fs::is_directory(folder, error))
    {
        fs::create_directory(folder);
        return true;
    }
    bool tutorials = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        tutorials = tutorials || (entry.is_regular_file() && IsTutoFilePath(entry.path().string()));
    if (!tutorials)
        return true;
    // Copies the regular files of the folder whether or not they are tutorials, but no subfolders.
    // The name is precise to the second: a second backup within it meets the existing files, and
    // the copy throws instead of overwriting them.
    const fs::path backup = folder.parent_path() / GetTutoBackupFolderName(GetTimestampString());
    fs::create_directory(backup);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (!entry.is_directory())
            fs::copy_file(entry.path(), backup / entry.path().filename(), fs::copy_options::none);
    return true;
}

bool TutoEditorController::SaveStepPreset()
{
    if (mCurrent == mSteps.end() || mPresetManager == nullptr)
        return false;
    fs::path saved;
    if (!mPresetManager->SaveParametersToPresetFile(saved))
    {
        LogError("Tutorials - [SaveStepPreset] Couldn't save the current sound");
        return false;
    }
    std::error_code error;
    fs::create_directory(mStepPresetFolder, error);
    // The position counts from 1 in list order and is unrelated to mIndex. The third step of
    // "intro.xml" gives stem "intro" and position 3, so "intro_Step3".
    const int position = static_cast<int>(std::distance(mSteps.begin(), mCurrent)) + 1;
    const std::string stem = fs::path(mCurrentPath).stem().string();
    const fs::path target = fs::path(mStepPresetFolder) / GetStepPresetName(stem, position);
    // One rename replaces the old file; across volumes a copy beside it is renamed over it.
    fs::rename(saved, target, error);
    // A rename cannot cross volumes, so the file is first copied next to the target, and the last
    // rename then stays within one volume. Until that moment the old preset is intact.
    if (error == std::errc::cross_device_link)
    {
        const fs::path beside = target.string() + ".new";
        error.clear();
        fs::copy_file(saved, beside, fs::copy_options::overwrite_existing, error);
        if (!error)
            fs::rename(beside, target, error);
        // Cleans up the partial copy on failure or the source on success. A separate error code
        // keeps the failure reason for the test and the log below.
        std::error_code ignored;
        fs::remove(error ? beside : saved, ignored);
    }
    if (error)
    {
        LogError("Tutorials - [SaveStepPreset] Couldn't move " + saved.string() + " to " + target.string() + " : " +
                 error.message());
        return false;
    }
    mCurrent->SetPreset(GetStepPresetValue(stem, position), *mDocument);
    return true;
}

bool TutoEditorController::ExportTutorials(const std::string& destination, bool all)
{
    // The export copies files from disk, so edits are written first. The result is not tested:
    // where the tutorials folder is read-only, the export goes on with the files as they are.
    SaveTutorial();
    if (!all)
    {
        if (mAction == nullptr || mCatalogueIndex < 0 ||
            static_cast<std::size_t>(mCatalogueIndex) >= mAction->GetCatalogue().size())
            return true;
        const std::string name = mAction->GetTutoNames()[static_cast<std::size_t>(mCatalogueIndex)];
        fs::copy_file(mCurrentPath, fs::path(destination) / (name + ".xml"), fs::copy_options::overwrite_existing);
        return true;
    }
    const fs::path folder = fs::path(destination) / GetTutoExportFolderName(GetTimestampString());
    fs::create_directory(folder);
    fs::create_directory(folder / kTutoExportPresetsSubfolder);
    if (mAction != nullptr)
        for (const TutoInfo& tutorial : mAction->GetCatalogue())
            fs::copy_file(tutorial.mPath, folder / (tutorial.mName + ".xml"), fs::copy_options::overwrite_existing);
    std::error_code error;
    // A missing step-preset folder is no failure; the export's preset subfolder then stays empty.
    if (fs::is_directory(mStepPresetFolder, error))
        for (const fs::directory_entry& entry : fs::directory_iterator(mStepPresetFolder))
            if (!entry.is_directory())
                fs::copy_file(entry.path(), folder / kTutoExportPresetsSubfolder / entry.path().filename(),
                              fs::copy_options::none);

    zip::ZipFile archiveFile;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    {
        // Directories are passed over, so an empty subfolder does not appear in the archive. Entry
        // names are relative to the export folder with forward slashes, as zip expects:
        // "/out/x/intro.xml" in "/out/x" becomes "intro.xml".
        if (!entry.is_regular_file())
            continue;
        std::ifstream content(entry.path(), std::ios::binary);
        if (!archiveFile.AddFile(entry.path().lexically_relative(folder).generic_string(), content))
        {
            LogError("Tutorials - [ExportTutorials] Couldn't add " + entry.path().string() + " to the archive");
            return false;
        }
    }
    // The archive is built whole in memory, so its size is bounded by memory, and then written in
    // one atomic step.
    std::ostringstream archive;
    archiveFile.Write(archive);
    if (!WriteFileAtomically(GetTutoExportZipPath(folder.string()), archive.str()))
    {
        LogError("Tutorials - [ExportTutorials] Couldn't write " + GetTutoExportZipPath(folder.string()));
        return false;
    }
    return true;
}

// Warnings add up over calls until ClearSpellWarnings. A word "teh" with suggestions "the" and
// "ten" gives "teh -> the ten ", trailing space included.
void TutoEditorController::SpellCheckText(const std::string& text)
{
    if (mSpell == nullptr)
        return;
    std::istringstream words(text);
    for (const SoundDesignManager::MisspelledWord& word : SoundDesignManager::CollectMisspelledWords(*mSpell, words))
    {
        std::string line = word.word + " -> ";
        for (const std::string& suggestion : word.suggestions)
            line += suggestion + " ";
        mSpellWarnings.push_back(std::move(line));
    }
}

std::string TutoEditorController::GetTimestampString() const
{
    // The clock can be replaced through SetClock; an empty function there would make this call
    // throw std::bad_function_call. localtime_r fills the local struct instead of the buffer
    // localtime shares.
    const std::time_t now = mClock();
    std::tm local{};
    localtime_r(&now, &local);
    return FormatTutoTimestamp(local);
}

} // namespace Corvane::JuceCorvaneLib::TutoEditor
