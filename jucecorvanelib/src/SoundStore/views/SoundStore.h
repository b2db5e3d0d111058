/*
 * Declares a page that is at once a GUI component, the IStorePage the controller talks to and a
 * listener of the parts it finds. Create remembers the shared registry, InitAfterAllGUILoaded
 * passes it to BindStoreParts, and from then on the part pointers are filled. User actions travel
 * through slots and list callbacks to the controller, which answers through the page seam; the
 * page turns those answers into texts, visibility and signals. The parts are borrowed, while the
 * signals are owned by the page.
 */
#pragma once

// The store page: it finds its named parts once the whole GUI is loaded, hands them to the store
// controller, carries the store's signals and slots for the GUI description, and shows what the
// controller reports (cart totals, collection title, new-pack badges, the preset list's selection
// and the preset comment). It listens to the store preset list and its header. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/SoundStore/views/IStoreViews.h"
#include "jucecorvanelib/src/widgets/lists/ResultList.h"
#include "jucecorvanelib/src/widgets/lists/ResultListHeader.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class IPresetManager;
class MessagePopup;
class SmartFilledComponent;
class SmartSearchBar;
class SoundStoreController;
class StoreResultList;
class StoreResultListHeader;
class ZoomableComponent;

namespace DeclarativeUI
{
class SShared;
}

// Objects register this page under one specific listener base, so code that adds or removes it
// casts to that base.
class SoundStore : public DeclarativeUI::SmartComponent,
                   public DeclarativeUI::ISmartComponentListener,
                   public ResultList::IListener,
                   public ResultListHeader::IListener,
                   public IStorePage
{
public:
    static constexpr const char* kMissingStore = "Can't use the SoundStore if there's no SoundStoreController !";

    SoundStore(const std::string& name, SoundStoreController& store);
    ~SoundStore() override;

    /// The page element. Throws CException without a store controller.
    static SoundStore* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                              IPresetManager* presetManager);

    void InitAfterAllGUILoaded() override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    // Takes effect at most once per page, and not at all while the store has another page. It
    // needs the whole GUI loaded, because parts are searched by name at that moment and not again
    // later.
    void BindStoreParts(DeclarativeUI::SShared& shared);
    void ShowCartTotals(std::int32_t count, const std::string& total);
    void ShowCollectionState(bool show, bool search);
    void SelectStorePresetByName(const std::string& name) override;
    void ShowPresetComment(const std::string& text);
    // Loads the row's preset through the controller and shows its comment; `selected` false turns
    // the call into a no-op.
    void ShowPresetDetails(int row, bool selected);
    /// The Escape key of the editor: closes "Offline Popup", then "ClosePackPage" and "CloseStore".
    void CloseOnEscape() override;

    // ---- page seam ----
    ISmartFilledView* FindList(const std::string& name) override;
    ISmartFilledView* GetCartList() override;
    IStoreResultList* GetResultList() override;
    void EmitSignal(const std::string& name, bool value) override;
    void EmitText(const std::string& name, const std::string& text) override;
    // JUCE's isShowing also takes the parents into account, unlike the own flag IsSubPageVisible
    // reads.
    bool IsShowing() const override { return isShowing(); }
    // Returns false when the GUI has no search bar, so the caller can tell that nothing was
    // cleared.
    bool ClearSearchBar() override;
    void ShowRowComment(std::int32_t row) override;
    void RefreshNewBadges() override;
    void ShowCollection(bool show, bool searchTitle) override { ShowCollectionState(show, searchTitle); }
    void SetCartTotal(std::int32_t count, const std::string& total) override { ShowCartTotals(count, total); }
    void PreparePackPage() override;
    void SelectFirstStorePreset() override;
    bool IsSubPageVisible(const std::string& name) const override;

    // ---- listeners ----
    void OnSelectionChanged(const std::vector<int>& selection) override;
    void OnHoveredRowChanged(int row) override;
    void OnSortChanged(int column, int option, bool descending) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // Stays false on a second page created while another one holds the store.
    bool IsBound() const noexcept { return mBound; }
    // Null until InitAfterAllGUILoaded has run with a shared registry.
    MessagePopup* GetMessagePopup() const noexcept { return mMessagePopup; }

private:
    using Trigger = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int)>;
    using TextSignal = boost::signals2::signal<void(const std::string&)>;

    void ShowBadgeCount(DeclarativeUI::SmartComponent* badge, std::int64_t count);

    SoundStoreController& mStore;
    // Borrowed from the builder's side and read once the GUI is loaded, so it has to live at least
    // that long.
    DeclarativeUI::SShared* mShared = nullptr;
    // Set before the parts are searched and never reset, so a page does not register its listeners
    // twice.
    bool mBound = false;

    // From here to mMessagePopup the pointers are borrowed. Null means not bound yet or absent
    // from the GUI description, so test before use.
    DeclarativeUI::SmartComponent* mViewer = nullptr;
    // Same order as the page names in the source file.
    DeclarativeUI::SmartComponent* mPages[4] = {};
    DeclarativeUI::SmartComponent* mLeftPanelButton = nullptr;
    // The three badges are the only parts whose pointers are reset when the component is deleted,
    // through onSmartComponentDeleted.
    DeclarativeUI::SmartComponent* mNewPacksBadge = nullptr;
    DeclarativeUI::SmartComponent* mNewFreePacksBadge = nullptr;
    DeclarativeUI::SmartComponent* mToolbarNewPacksBadge = nullptr;
    SmartSearchBar* mSearchBar = nullptr;
    DeclarativeUI::SmartComponent* mCommentsContainer = nullptr;
    DeclarativeUI::SmartComponent* mComments = nullptr;
    DeclarativeUI::SmartComponent* mOfflinePopup = nullptr;
    StoreResultList* mResultList = nullptr;
    StoreResultListHeader* mHeader = nullptr;
    ZoomableComponent* mViewport = nullptr;
    DeclarativeUI::SmartComponent* mCartPopup = nullptr;
    // The list, count and total are searched inside mCartPopup, so all three stay null when there
    // is no popup.
    SmartFilledComponent* mCartList = nullptr;
    DeclarativeUI::SmartComponent* mCartCount = nullptr;
    DeclarativeUI::SmartComponent* mCartTotal = nullptr;
    MessagePopup* mMessagePopup = nullptr;

    // The page owns its signals. CreateSignal registers a holder only when its name is asked for.
    std::unique_ptr<IntSignal> mPackDownloading, mStoreInitializing, mShowPromos, mShowCollection, mCartCountSignal,
        mShowNoResults;
    std::unique_ptr<Trigger> mShowPackPage, mClosePackPage, mOpenStore, mCloseStore;
    std::unique_ptr<TextSignal> mCollectionTitle, mNoResultsMessage;
};

} // namespace Corvane::JuceCorvaneLib
