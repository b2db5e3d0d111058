// The store page.

#include "jucecorvanelib/src/SoundStore/views/SoundStore.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartSearchBar.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/SoundStore/SoundStoreController.h"
#include "jucecorvanelib/src/SoundStore/views/StoreViewParts.h"
#include "jucecorvanelib/src/SoundStore/views/StoreResultList.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::SShared;

namespace
{
constexpr const char* kSoundStoreSource = "jucecorvanelib/src/SoundStore/SoundStore";

// Entry i names the page kept in mPages[i]: BindStoreParts fills by this index and
// IsSubPageVisible looks up by it. The length 4 is repeated in both loops and in the mPages
// declaration, so a new page name means changing all of them.
constexpr const char* kPageNames[4] = {"Store Home Page", "Store Browse Page", "Store Library Page", "Store Pack Page"};

// Gives null for a name the GUI does not have. Optional parts are looked up this way, and the code
// that uses them tests for null.
SmartComponent* SharedComponent(const SShared& shared, const std::string& name)
{
    const auto found = shared.mComponents.find(name);
    return found != shared.mComponents.end() ? found->second : nullptr;
}

// Expects a statement whose first column is a number, such as a COUNT. The result stays 0 when no
// row arrives or the value is NULL; with several rows the last one wins.
std::int64_t CountRows(Database& db, const std::string& statement)
{
    std::int64_t count = 0;
    // The lambda captures nothing, so the address of `count` travels in as the context pointer and
    // is cast back inside.
    db.execute(SqlFragment(statement),
               [](void* context, int columns, char** texts, char**) {
                   if (columns > 0 && texts[0] != nullptr)
                       *static_cast<std::int64_t*>(context) = std::atoll(texts[0]);
                   return 0;
               },
               &count);
    return count;
}

} // namespace

// Only a reference to the store is kept, and the destructor still calls it, so the store must
// outlive the page.
SoundStore::SoundStore(const std::string& name, SoundStoreController& store)
    : SmartComponent(name), DeclarativeUI::ISmartComponentListener(name + "_Listener"), mStore(store)
{
}

// Undoes what BindStoreParts set up. A page that never bound has null parts here, so the listener
// removals are skipped.
SoundStore::~SoundStore()
{
    // The page has several listener bases, so the cast names the one that was registered with this
    // part.
    if (mResultList != nullptr)
        mResultList->RemoveListener(static_cast<ResultList::IListener*>(this));
    if (mHeader != nullptr)
        mHeader->RemoveListener(static_cast<ResultListHeader::IListener*>(this));
    // A badge that died before the page was already set to null by onSmartComponentDeleted, so
    // this loop does not touch a dangling pointer.
    for (SmartComponent* badge : {mNewPacksBadge, mNewFreePacksBadge, mToolbarNewPacksBadge})
        if (badge != nullptr)
            badge->RemoveListener(static_cast<DeclarativeUI::ISmartComponentListener*>(this));
    if (mStore.IsStoreOpen())
        mStore.ClearNewFlags();
    // The page that was bound takes its binding with it, so that the next page binds again.
    if (mStore.GetStorePage() == this)
        mStore.ForgetStoreViews();
}

// The store is checked before anything is allocated. The page is returned as a plain new object
// for the caller to take over. mShared is set only here; a page made with the constructor alone
// keeps it null and InitAfterAllGUILoaded then binds nothing.
SoundStore* SoundStore::Create(const XmlNode*, const std::string& name, SShared& shared, IPresetManager* presetManager)
{
    auto* store = StoreControllerOf(presetManager);
    if (store == nullptr)
        throw CException(kMissingStore, kSoundStoreSource, __LINE__);
    auto* page = new SoundStore(name, *store);
    page->mShared = &shared;
    return page;
}

// Matches the name against three groups, one for each signal signature: int, no argument, text.
// For example, "CartCount" is found in the fifth row of the first table and registered on
// mCartCountSignal. A name found nowhere goes to the base class, so the signals common to all
// components keep working.
bool SoundStore::CreateSignal(const std::string& name)
{
    // The tables hold pointers to the member holders, not signals, so registration works on the
    // page's own member.
    const std::pair<const char*, std::unique_ptr<IntSignal>*> ints[] = {
        {"PackDownloading", &mPackDownloading}, {"StoreInitializing", &mStoreInitializing},
        {"ShowPromos", &mShowPromos},           {"ShowCollection", &mShowCollection},
        {"CartCount", &mCartCountSignal},       {"ShowNoResults", &mShowNoResults}};
    for (const auto& [signal, holder] : ints)
        if (name == signal)
            return RegisterOwnedSignal(name, *holder);
    const std::pair<const char*, std::unique_ptr<Trigger>*> triggers[] = {{"ShowPackPage", &mShowPackPage},
                                                                          {"ClosePackPage", &mClosePackPage},
                                                                          {"OpenStore", &mOpenStore},
                                                                          {"CloseStore", &mCloseStore}};
    for (const auto& [signal, holder] : triggers)
        if (name == signal)
            return RegisterOwnedSignal(name, *holder);
    if (name == "CollectionTitle")
        return RegisterOwnedSignal(name, mCollectionTitle);
    if (name == "NoResultsMessage")
        return RegisterOwnedSignal(name, mNoResultsMessage);
    return SmartComponent::CreateSignal(name);
}

// Each slot is a lambda that captures the page, so it must not be called after the page is gone.
// As with signals, an unknown name is left to the base class.
bool SoundStore::CreateSlot(const std::string& name)
{
    if (name == "SoundStoreOpened")
    {
        // Opening the store hides the two general badges before the controller is told. The
        // free-packs badge stays until "SoundStoreFreeTabOpened" arrives, since its packs are
        // shown on that tab.
        RegisterSlot<void(int)>(name, [this](int v) {
            if (v != 0)
                for (SmartComponent* badge : {mNewPacksBadge, mToolbarNewPacksBadge})
                    if (badge != nullptr && badge->isVisible())
                        badge->setVisible(false);
            mStore.SetStoreOpened(v != 0);
        });
        return true;
    }
    if (name == "SoundStoreFreeTabOpened")
    {
        RegisterSlot<void()>(name, [this] {
            if (mNewFreePacksBadge != nullptr && mNewFreePacksBadge->isVisible())
                mNewFreePacksBadge->setVisible(false);
        });
        return true;
    }
    if (name == "FilterBanks")
    {
        // The text has to be stored before the refresh, which would otherwise rebuild the lists
        // with the previous search.
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) {
            mStore.SetSearchText(text);
            mStore.RefreshStoreLists(false);
        });
        return true;
    }
    if (name == "OpenPackPage")
    {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& pack) { mStore.SelectPackByName(pack); });
        return true;
    }
    if (name == "StopPlayingAudioDemo")
    {
        RegisterSlot<void()>(name, [this] {
            if (IPresetManager* manager = mStore.GetPresetManager())
                manager->StopDemoSong();
        });
        return true;
    }
    return SmartComponent::CreateSlot(name);
}

// The popup is fetched even when BindStoreParts returned early, so a second page for the same
// store still gets its MessagePopup although it is not bound.
void SoundStore::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    if (mShared == nullptr)
        return;
    BindStoreParts(*mShared);
    mMessagePopup = mShared->GetRequiredComponentAs<MessagePopup>("MessagePopup", "SoundStore", "");
}

// Parts inside the page come from GetChild, while parts that may sit anywhere in the GUI, such as
// badges and the search bar, come from the shared map. A part that is missing or of another type
// leaves its pointer null, and the methods that use it then skip that step.
void SoundStore::BindStoreParts(SShared& shared)
{
    // A second page for the same store finds nothing while the first one is bound.
    if (mBound || mStore.HasStorePage())
        return;
    mBound = true;
    mViewer = GetChild("Pack Info Viewer", true);
    if (auto* viewer = dynamic_cast<IPackInfoViewer*>(mViewer))
        mStore.setPackViewer(viewer);
    for (int i = 0; i < 4; ++i)
        mPages[i] = GetChild(kPageNames[i], true);
    mLeftPanelButton = dynamic_cast<Button*>(SharedComponent(shared, "Left_Panel_SoundStore"));
    mNewPacksBadge = SharedComponent(shared, "Left_Panel_SoundStore_New_Packs");
    mNewFreePacksBadge = SharedComponent(shared, "Store_New_Free_Packs");
    mToolbarNewPacksBadge = SharedComponent(shared, "Toolbar_New_Packs");
    // The badges belong to the wider GUI and can be deleted before the page. Listening to them
    // lets onSmartComponentDeleted drop the pointer in time.
    for (SmartComponent* badge : {mNewPacksBadge, mNewFreePacksBadge, mToolbarNewPacksBadge})
        if (badge != nullptr)
            badge->AddListener(static_cast<DeclarativeUI::ISmartComponentListener*>(this));
    mSearchBar = dynamic_cast<SmartSearchBar*>(SharedComponent(shared, "SearchBar SoundStore"));
    mCommentsContainer = GetChild("Sound Store Comments Container", true);
    mComments = GetChild("Sound Store Preset Comments", true);
    mOfflinePopup = SharedComponent(shared, "Offline Popup");
    mResultList = dynamic_cast<StoreResultList*>(GetChild("Store PRL Body", true));
    if (mResultList != nullptr)
        mResultList->AddListener(static_cast<ResultList::IListener*>(this));
    mHeader = dynamic_cast<StoreResultListHeader*>(GetChild("Store PRL Header", true));
    if (mHeader != nullptr)
        mHeader->AddListener(static_cast<ResultListHeader::IListener*>(this));
    mViewport = dynamic_cast<ZoomableComponent*>(GetChild("Sound Banks Viewport", true));
    if (mViewport == nullptr)
        CLOG("browser", CLog::kWarning, "No ZoomableComponent named 'Sound Banks Viewport' found");
    mCartPopup = SharedComponent(shared, "Store Cart Popup");
    if (mCartPopup != nullptr)
    {
        mCartList = dynamic_cast<SmartFilledComponent*>(mCartPopup->GetChild("Store Cart List", true));
        mCartCount = mCartPopup->GetChild("Store Cart Nb Banks", true);
        mCartTotal = mCartPopup->GetChild("Store Cart Total", true);
    }
    // Registration comes last, when the part pointers are filled, so a call the controller makes
    // through IStorePage finds a finished page.
    mStore.setStoreComponent(this);
}

// ---- display --------------------------------------------------------------------------------------

void SoundStore::ShowCartTotals(std::int32_t count, const std::string& total)
{
    // The singular also covers zero: 0 gives "0 bank", 1 gives "1 bank" and 2 gives "2 banks". The
    // bare number goes out separately as a signal.
    SetStorePartText(mCartCount, std::to_string(count) + (count < 2 ? " bank" : " banks"));
    Emit(mCartCountSignal, static_cast<int>(count));
    SetStorePartText(mCartTotal, total);
}

// The title is sent even when the collection is being hidden, so it is already right when the
// collection appears again.
void SoundStore::ShowCollectionState(bool show, bool search)
{
    Emit(mShowCollection, show ? 1 : 0);
    Emit(mCollectionTitle, std::string(search ? "SEARCH RESULTS" : "LATEST BANKS"));
}

// Resets the preset list and the comment first and emits "ShowPackPage" last, so the page does not
// open with the previous pack's selection.
void SoundStore::PreparePackPage()
{
    if (mResultList != nullptr)
        mResultList->SelectOnly(-1, true);
    // The header tells its listeners, this page among them, which re-sorts the list.
    if (mHeader != nullptr)
        mHeader->SortByColumn(0, false);
    // The comment must be cleared by hand: deselecting reports an empty selection, which
    // OnSelectionChanged ignores.
    ShowPresetComment({});
    Emit(mShowPackPage);
}

void SoundStore::SelectFirstStorePreset()
{
    if (mResultList == nullptr)
        return;
    // JUCE expects a component to be on screen when it takes the keyboard focus.
    if (mResultList->isShowing())
        mResultList->grabKeyboardFocus();
    if (mResultList->GetRowCount() > 0)
    {
        mResultList->SelectOnly(0, true);
        // OnSelectionChanged loads only what the user selects, so the preset is loaded by this
        // call. Without it the row would be highlighted but not loaded.
        ShowPresetDetails(0, true);
    }
}

// The comparison is exact and the first match wins when names repeat. If no row matches, the
// present selection stays as it is.
void SoundStore::SelectStorePresetByName(const std::string& name)
{
    if (mResultList == nullptr)
        return;
    for (std::int32_t row = 0; row < mResultList->GetRowCount(); ++row)
        if (mResultList->GetRow(row).presetName == name)
        {
            mResultList->SelectOnly(row, true);
            ShowPresetDetails(row, true);
            return;
        }
}

void SoundStore::ShowPresetComment(const std::string& text)
{
    SetStorePartText(mComments, text);
    if (mCommentsContainer != nullptr)
        mCommentsContainer->setVisible(!text.empty());
}

// With `selected` false nothing happens; OnSelectionChanged uses this to pass on whether the user
// made the selection. A row without a file path loads nothing, but the comment is still updated.
void SoundStore::ShowPresetDetails(int row, bool selected)
{
    if (mResultList == nullptr || !selected)
        return;
    const std::string path = mResultList->GetRow(row).filePath;
    if (!path.empty())
        mStore.LoadPresetFromPath(false, 0, path, 0);
    if (mComments != nullptr)
        ShowPresetComment(mStore.GetPresetComment(path));
}

// The number is written to a child named after the badge: "Toolbar_New_Packs" needs a child
// "Toolbar_New_Packs_Count". Without that child the badge's visibility is left alone too.
void SoundStore::ShowBadgeCount(SmartComponent* badge, std::int64_t count)
{
    if (badge == nullptr)
        return;
    SmartComponent* label = badge->GetChild(badge->ADrawable::GetName() + "_Count", false);
    if (label == nullptr)
        return;
    // Two digits are the limit: 99 shows as "99" and 100 as "99+". A count of 0 hides the badge on
    // the next line.
    SetStorePartText(label, count < 100 ? std::to_string(count) : std::string("99+"));
    badge->setVisible(count > 0);
}

// Only the page the controller is bound to may update the badges; for another page this does
// nothing.
void SoundStore::RefreshNewBadges()
{
    if (mStore.GetStorePage() != this)
        return;
    Database& db = mStore.GetModel().GetDatabase();
    // DISTINCT counts a product once however many rows it has: new rows for products 7, 7 and 9
    // give 2. The statement must end inside its WHERE clause, because the free count below appends
    // another condition to it.
    const std::string statement = "SELECT COUNT(DISTINCT pp.product_id) FROM Purchasable_Packs pp WHERE pp.is_new=1";
    const std::int64_t fresh = CountRows(db, statement);
    ShowBadgeCount(mNewPacksBadge, fresh);
    ShowBadgeCount(mToolbarNewPacksBadge, fresh);
    ShowBadgeCount(mNewFreePacksBadge, CountRows(db, statement + " AND pp.is_free=1"));
}

void SoundStore::CloseOnEscape()
{
    if (mOfflinePopup != nullptr)
        mOfflinePopup->CloseComponent();
    Emit(mClosePackPage);
    Emit(mCloseStore);
}

// ---- page seam ------------------------------------------------------------------------------------

ISmartFilledView* SoundStore::FindList(const std::string& name)
{
    // The cast to null of a missing child is null again, so one result covers both "no such child"
    // and "not a list".
    return dynamic_cast<ISmartFilledView*>(GetChild(name, true));
}

ISmartFilledView* SoundStore::GetCartList()
{
    return mCartList;
}

IStoreResultList* SoundStore::GetResultList()
{
    return mResultList;
}

// `value` matters only to the five int signals. The other four carry no argument, so
// "ShowPackPage" with false still opens the page. Unknown names are ignored, and "CartCount" is
// sent by ShowCartTotals, since it needs a number instead of a bool.
void SoundStore::EmitSignal(const std::string& name, bool value)
{
    const int v = value ? 1 : 0;
    if (name == "PackDownloading")
        Emit(mPackDownloading, v);
    else if (name == "StoreInitializing")
        Emit(mStoreInitializing, v);
    else if (name == "ShowPromos")
        Emit(mShowPromos, v);
    else if (name == "ShowCollection")
        Emit(mShowCollection, v);
    else if (name == "ShowNoResults")
        Emit(mShowNoResults, v);
    else if (name == "ShowPackPage")
        Emit(mShowPackPage);
    else if (name == "ClosePackPage")
        Emit(mClosePackPage);
    else if (name == "OpenStore")
        Emit(mOpenStore);
    else if (name == "CloseStore")
        Emit(mCloseStore);
}

void SoundStore::EmitText(const std::string& name, const std::string& text)
{
    if (name == "CollectionTitle")
        Emit(mCollectionTitle, text);
    else if (name == "NoResultsMessage")
        Emit(mNoResultsMessage, text);
}

bool SoundStore::ClearSearchBar()
{
    if (mSearchBar == nullptr)
        return false;
    mSearchBar->ClearSearchBar();
    return true;
}

// Row -1 means no particular row and falls back to the first selected one. With row 2 selected,
// row 5 shows the comment of 5, and -1 then brings back that of 2. With no selection the comment
// is hidden.
void SoundStore::ShowRowComment(std::int32_t row)
{
    if (mComments == nullptr || mResultList == nullptr)
        return;
    if (row == -1)
    {
        const std::vector<std::int32_t> selected = mResultList->GetSelectedRows();
        ShowPresetComment(selected.empty() ? std::string()
                                           : mStore.GetPresetComment(mResultList->GetRow(selected.front()).filePath));
        return;
    }
    ShowPresetComment(mStore.GetPresetComment(mResultList->GetRow(row).filePath));
}

// Gives false for an unknown name, for a page the GUI lacks and before binding. It reads the
// page's own visible flag, so a page inside a hidden parent can still count as visible.
bool SoundStore::IsSubPageVisible(const std::string& name) const
{
    for (int i = 0; i < 4; ++i)
        if (name == kPageNames[i])
            return mPages[i] != nullptr && mPages[i]->isVisible();
    return false;
}

// ---- listeners ------------------------------------------------------------------------------------

void SoundStore::OnSelectionChanged(const std::vector<int>& selection)
{
    // A selection the program makes loads through its own caller, not a second time here.
    if (!selection.empty() && mResultList != nullptr)
        ShowPresetDetails(selection.front(), mResultList->IsSelectionByUser());
}

void SoundStore::OnHoveredRowChanged(int row)
{
    ShowRowComment(row);
}

void SoundStore::OnSortChanged(int column, int, bool descending)
{
    // The header tells the direction as "descending"; the store keeps it as "ascending".
    mStore.SetPresetListSort(column, !descending);
    // The refresh must follow the new sort setting to show it. A header report of column 2 with
    // descending true is stored as column 2 with ascending false.
    mStore.RefreshStorePresetList();
}

// Only addresses are compared and the component itself is not used, as it is already being
// destroyed.
void SoundStore::onSmartComponentDeleted(SmartComponent* component)
{
    for (SmartComponent** badge : {&mNewPacksBadge, &mNewFreePacksBadge, &mToolbarNewPacksBadge})
        if (*badge == component)
            *badge = nullptr;
}

} // namespace Corvane::JuceCorvaneLib
