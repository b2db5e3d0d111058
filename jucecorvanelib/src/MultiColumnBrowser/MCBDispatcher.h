#pragma once

// The "MCBDispatcher" element: holds several multi-column browsers as children and shows one at
// a time, the active one. It offers the browsers' slots once, for the active browser, re-emits
// the active browser's selection signals under its own name, and activates the browser whose
// tree holds the item its parameter names. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/MultiColumnBrowser/IMCBBrowser.h"

#include <boost/signals2.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class MCBDispatcher : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlledWithParamList,
                      public IMCBBrowser::Listener
{
public:
    static constexpr const char* kTag = "MCBDispatcher";

    MCBDispatcher(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    ~MCBDispatcher() override;

    static std::unique_ptr<MCBDispatcher> Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    /// The active browser; null (logged while the dispatcher holds browsers) without one.
    IMCBBrowser* GetActiveBrowser() const;
    void SetActiveBrowser(std::size_t index);
    /// Every browser of that name in turn, so the last one wins.
    void SetActiveBrowserByName(const std::string& name);
    const std::vector<IMCBBrowser*>& GetBrowsers() const noexcept { return mBrowsers; }
    const std::optional<std::size_t>& GetActiveIndex() const noexcept { return mActiveIndex; }

    // ---- IMCBBrowser::Listener ----
    void OnBrowserSignal(IMCBBrowser& browser, const std::string& signal, const std::string& text) override;
    void OnBrowserClicked(IMCBBrowser& browser) override;
    void OnBrowserCloseRequested(IMCBBrowser& browser) override;

    // ---- component and element ----
    void UpdateAfterChildrenLoading() override;
    void OpenComponent() override;
    void UpdateChildrenBounds() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    bool CreateSlot(const std::string& name) override;
    bool CreateSignal(const std::string& name) override;

private:
    using TextSignal = boost::signals2::signal<void(const std::string&)>;
    using IntSignal = boost::signals2::signal<void(int)>;

    /// Runs `action` on the active browser; nothing without one.
    void ForActive(const std::function<void(IMCBBrowser&)>& action) const;

    std::map<std::string, std::unique_ptr<TextSignal>, std::less<>> mForwarded;
    std::unique_ptr<IntSignal> mActiveBrowserChanged;
    std::vector<IMCBBrowser*> mBrowsers;
    std::string mDefaultBrowser;
    std::optional<std::size_t> mActiveIndex;
};

} // namespace Corvane::JuceCorvaneLib
