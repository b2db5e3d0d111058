/*
 * Routes everything through mActiveIndex, an index into mBrowsers, which
 * UpdateAfterChildrenLoading fills with the child browsers in child order. Commands travel down: a
 * slot or key press goes to the browser that is active at that moment. Events travel up through
 * the listener calls, where text signals and close requests from any other browser are dropped,
 * while a click on one makes it active. The pointers in mBrowsers are not owned. An unset or
 * out-of-range index means that no browser is active, so each use of it checks both.
 */
#include "jucecorvanelib/src/MultiColumnBrowser/MCBDispatcher.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

namespace Corvane::JuceCorvaneLib
{

MCBDispatcher::MCBDispatcher(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
    : SmartComponent(name),
      IViewControlledWithParamList(shared.mParameterControllerGenerator, this,
                                   ReadMCBRoleParams(element, name, shared, {"selected-item"}))
{
    // These keys are the whole set of signals that can be passed on. A null entry is a known name
    // without a signal object; a name missing from the map is reported as an error in
    // OnBrowserSignal.
    for (const char* signal : {"ItemNameChanged", "ParentItemNameChanged", "FirstColumnItemNameChanged",
                               "ItemPathChanged"})
        mForwarded.emplace(signal, nullptr);
    mDefaultBrowser = shared.GetAttribute("default-browser", element, shared.GetStyleNode(element), {});
}

MCBDispatcher::~MCBDispatcher()
{
    // No browser may keep pointing at a dispatcher that is gone, but one that has since been given
    // another listener keeps that one.
    for (IMCBBrowser* browser : mBrowsers)
        if (browser->GetListener() == this)
            browser->SetListener(nullptr);
}

std::unique_ptr<MCBDispatcher> MCBDispatcher::Create(const XmlNode* element, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    return std::make_unique<MCBDispatcher>(element, name, shared);
}

IMCBBrowser* MCBDispatcher::GetActiveBrowser() const
{
    // The range check matters after a reload of the children, which refills mBrowsers but leaves
    // mActiveIndex as it was.
    if (mActiveIndex && *mActiveIndex < mBrowsers.size())
        return mBrowsers[*mActiveIndex];
    if (!mBrowsers.empty())
        CLog::GetInstance().Log("gui", CLog::kError, getName().toStdString(), " has no active browser.");
    return nullptr;
}

void MCBDispatcher::SetActiveBrowser(std::size_t index)
{
    // Choosing the browser that is already active neither reopens it nor emits
    // ActiveBrowserChanged.
    if ((mActiveIndex && *mActiveIndex == index) || index >= mBrowsers.size())
        return;
    // Set before the browser is opened, so that signals it sends while opening already pass the
    // active check in OnBrowserSignal.
    mActiveIndex = index;
    for (std::size_t i = 0; i < mBrowsers.size(); ++i)
        if (i != index)
            mBrowsers[i]->setVisible(false);
    mBrowsers[index]->OpenComponent();
    if (mActiveBrowserChanged)
        (*mActiveBrowserChanged)(static_cast<int>(index));
}

void MCBDispatcher::SetActiveBrowserByName(const std::string& name)
{
    for (std::size_t i = 0; i < mBrowsers.size(); ++i)
        if (mBrowsers[i]->getName().toStdString() == name)
            SetActiveBrowser(i);
}

void MCBDispatcher::ForActive(const std::function<void(IMCBBrowser&)>& action) const
{
    if (IMCBBrowser* active = GetActiveBrowser())
        action(*active);
}

void MCBDispatcher::OnBrowserSignal(IMCBBrowser& browser, const std::string& signal, const std::string& text)
{
    // Compared by address and not by name, since several browsers may share a name.
    if (!mActiveIndex || *mActiveIndex >= mBrowsers.size() || mBrowsers[*mActiveIndex] != &browser)
        return;
    const auto found = mForwarded.find(signal);
    if (found == mForwarded.end())
    {
        CLog::GetInstance().Log("gui", CLog::kError, "Signal not found for browser ", getName().toStdString(), " : ",
                                signal);
        return;
    }
    if (found->second)
        (*found->second)(text);
}

void MCBDispatcher::OnBrowserClicked(IMCBBrowser& browser)
{
    // A click inside the active browser ends here; a click on another one activates it by name.
    if (mActiveIndex && *mActiveIndex < mBrowsers.size() && mBrowsers[*mActiveIndex] == &browser)
        return;
    SetActiveBrowserByName(browser.getName().toStdString());
}

void MCBDispatcher::OnBrowserCloseRequested(IMCBBrowser& browser)
{
    // A close request from the active, visible browser closes the whole dispatcher, not just that
    // browser.
    if (mActiveIndex && *mActiveIndex < mBrowsers.size() && mBrowsers[*mActiveIndex] == &browser &&
        browser.isVisible())
    {
        CloseComponent();
    }
}

void MCBDispatcher::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The list is rebuilt from the direct children, so browsers nested deeper are not found and
    // indices follow the child order.
    mBrowsers.clear();
    for (int i = 0; i < getNumChildComponents(); ++i)
        if (auto* browser = dynamic_cast<IMCBBrowser*>(getChildComponent(i)))
            mBrowsers.push_back(browser);
    // The default is activated before the listeners are set, so on the first load nothing the
    // browser reports while opening comes back to this dispatcher.
    if (!mDefaultBrowser.empty())
        SetActiveBrowserByName(mDefaultBrowser);
    for (IMCBBrowser* browser : mBrowsers)
        browser->SetListener(this);
}

void MCBDispatcher::OpenComponent()
{
    setVisible(true);
    if (mActiveIndex && *mActiveIndex < mBrowsers.size())
    {
        mBrowsers[*mActiveIndex]->OpenComponent();
    }
    for (std::size_t i = 0; i < mBrowsers.size(); ++i)
    {
        if (!mActiveIndex || i != *mActiveIndex)
        {
            mBrowsers[i]->CloseComponent();
            // A browser of a dispatcher asks the dispatcher to close it, which only acts for the
            // active one: beside an active browser the others are hidden here as well, or they
            // would stay on screen. Without one they stay shown, to be clicked.
            if (mActiveIndex && *mActiveIndex < mBrowsers.size())
            {
                mBrowsers[i]->setVisible(false);
            }
        }
    }
}

void MCBDispatcher::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // A new layout while the dispatcher is on screen closes it; a hidden one just takes the new
    // bounds.
    if (isVisible() && isShowing())
    {
        CloseComponent();
    }
}

bool MCBDispatcher::keyPressed(const juce::KeyPress& key)
{
    IMCBBrowser* active = GetActiveBrowser();
    return active != nullptr && active->keyPressed(key);
}

void MCBDispatcher::UpdateViewFromModel(std::int32_t paramId)
{
    // The first role is "selected-item", the sole parameter handled here; a negative id means that
    // it is not bound.
    const std::int32_t own = GetRoleParamIds().front();
    if (own < 0 || paramId != own)
        return;
    const std::string path = GetParameterController(own).GetDataText();
    if (path.empty())
        return;
    for (std::size_t i = 0; i < mBrowsers.size(); ++i)
    {
        MCBTreeNode* root = mBrowsers[i]->GetRoot();
        // The path must equal a node's full path character for character. The first browser with a
        // match wins, and without a match the active browser stays as it is.
        if (root && root->AnyMatching([&path](const MCBTreeNode& node) { return node.GetFullPath(false) == path; }))
        {
            SetActiveBrowser(i);
            return;
        }
    }
}

bool MCBDispatcher::CreateSlot(const std::string& name)
{
    const std::map<std::string, std::function<void(IMCBBrowser&)>, std::less<>> forwarded{
        {"CloseBrowser", [](IMCBBrowser& b) { b.CloseComponent(); }},
        {"OpenBrowser", [](IMCBBrowser& b) { b.OpenComponent(); }},
        {"Previous", [](IMCBBrowser& b) { b.Previous(); }},
        {"Next", [](IMCBBrowser& b) { b.Next(); }},
        {"NavigateToPrevious", [](IMCBBrowser& b) { b.NavigateToPrevious(); }},
        {"NavigateToNext", [](IMCBBrowser& b) { b.NavigateToNext(); }},
        {"Validate", [](IMCBBrowser& b) { b.Validate(); }},
        {"Back", [](IMCBBrowser& b) { b.Back(); }},
        {"ToggleVisibleBrowser", [](IMCBBrowser& b) { b.ToggleVisibleBrowser(); }},
        {"SelectRandom", [](IMCBBrowser& b) { b.SelectRandomLeaf(); }},
        {"RefreshData", [](IMCBBrowser& b) { b.RefreshData(); }},
    };
    // The action is copied into the slot because the table lives only for this call. The slot
    // looks up the active browser each time it runs, so it follows later changes.
    if (const auto found = forwarded.find(name); found != forwarded.end())
    {
        RegisterSlot<void()>(name, [this, action = found->second] { ForActive(action); });
        return true;
    }
    if (name == "ChangeActiveBrowserIndex")
    {
        RegisterSlot<void(int)>(name, [this](int index) {
            // Negative values are dropped before the cast to an unsigned index; values past the
            // end are dropped by SetActiveBrowser.
            if (index >= 0)
                SetActiveBrowser(static_cast<std::size_t>(index));
        });
        return true;
    }
    if (name == "ChangeActiveBrowserString")
    {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) { SetActiveBrowserByName(text); });
        return true;
    }
    return SmartComponent::CreateSlot(name);
}

bool MCBDispatcher::CreateSignal(const std::string& name)
{
    // The registration gets the very map entry that OnBrowserSignal emits through.
    if (const auto found = mForwarded.find(name); found != mForwarded.end())
        return RegisterOwnedSignal(name, found->second);
    if (name == "ActiveBrowserChanged")
        return RegisterOwnedSignal(name, mActiveBrowserChanged);
    return SmartComponent::CreateSignal(name);
}

} // namespace Corvane::JuceCorvaneLib
