#pragma once

// The "tabbed_group" action: exclusive pages of components, each selected by its tab button.
// It follows clicks (or mouse entry) on the tab buttons, keeps their toggle states in step with
// the page shown, offers slots to show, hide and select pages, and tells the GUI through
// signals when the page changed. A group of one page switches between that page and an
// optional off component. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <functional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class ButtonBase;

class TabbedGroup : public DeclarativeUI::ISmartComponentListener,
                    public DeclarativeUI::Signals,
                    public DeclarativeUI::Slots
{
public:
    struct Page
    {
        ButtonBase* mButton = nullptr;
        std::vector<DeclarativeUI::SmartComponent*> mComponents;
    };

    explicit TabbedGroup(const std::string& title);
    ~TabbedGroup() override;

    /// Run when the builder checks parameters; nothing for a plain group.
    virtual void CheckParameters() {}
    /// Shows page `index` and hides the others; outside the pages throws CException
    /// "Idx <index> not valid for tabbed button group <name>".
    virtual void SetActive(int index, bool byClick);
    /// A tab button was clicked or entered.
    virtual void SelectFromButton(DeclarativeUI::SmartComponent* component);
    /// A group of one page: the page on, or the off component.
    virtual void SetSinglePageState(bool on);
    /// The group's own attributes.
    virtual void ReadAttributes(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared);

    /// Appends a page; the first one added is shown. After an off component was given, throws
    /// (the page is added all the same).
    void AddPage(ButtonBase* button, const std::vector<DeclarativeUI::SmartComponent*>& components,
                 DeclarativeUI::SmartComponent* offComponent);
    /// Shows the page's button and components without changing the selection or signalling.
    void ShowPage(int index);
    /// Hides the page's button and components.
    void HidePage(int index);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    /// Any watched component gone: the group forgets its pages and off component.
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    const std::vector<Page>& GetPages() const noexcept { return mPages; }
    int GetPageCount() const noexcept { return static_cast<int>(mPages.size()); }
    DeclarativeUI::SmartComponent* GetOffComponent() const noexcept { return mOffComponent; }
    int GetPreviousIndex() const noexcept { return mPreviousIndex; }
    int GetAllOffIndex() const noexcept { return mAllOffIndex; }
    bool IsSetActiveOnShow() const noexcept { return mSetActiveOnShow; }
    const std::string& GetName() const noexcept { return GetListenerName(); }

protected:
    /// The selection of a plain group, whatever a derived class makes of SetActive.
    void SelectPage(int index, bool byClick) { TabbedGroup::SetActive(index, byClick); }
    /// Runs the body of a slot, a click or a parameter change: an invalid page is logged on
    /// "gui" and changes nothing, so that it never reaches the message loop.
    void Guarded(const std::function<void()>& body) const;
    /// The page of which `button` is the tab button; -1 for none.
    int PageOfButton(const DeclarativeUI::SmartComponent* button) const;
    void EmitChangeFinished() { mChangeFinished(); }
    void EmitSwitchVisible(int index) { mSwitchVisible(index); }
    void EmitChangeFinishedForComponent(int index) { mChangeFinishedForComponent(index); }
    bool IsClosingInsteadOfOpening() const noexcept { return mCloseInsteadOfOpen; }
    void ForgetPages();

private:
    /// Shown as a selected page's component is: brought to front, closed or opened.
    void ShowSelected(DeclarativeUI::SmartComponent& component) const;
    void AddPageSlots(const std::string& suffix, int index);

    std::vector<Page> mPages;
    DeclarativeUI::SmartComponent* mOffComponent = nullptr;
    bool mSelectOnMouseEntry = false;
    int mAllOffIndex = -1;
    bool mSetActiveOnShow = true;
    bool mBringToFront = false;
    bool mBringControlsToFront = false;
    bool mCloseInsteadOfOpen = false;
    int mPreviousIndex = -1;

    boost::signals2::signal<void(int)> mSwitchVisible;
    boost::signals2::signal<void(int)> mSwitchVisibleByClick;
    boost::signals2::signal<void()> mChangeFinished;
    boost::signals2::signal<void(int)> mChangeFinishedForComponent;
};

} // namespace Corvane::JuceCorvaneLib
