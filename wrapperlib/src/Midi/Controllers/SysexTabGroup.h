#pragma once

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Corvane::WrapperLib
{

using JuceCorvaneLib::DeclarativeUI::Signals;
using JuceCorvaneLib::DeclarativeUI::Slots;

class SysexShared;
class SysexComponent;
class SysexButton;

/// A non-visual element of the sysex user interface, registered under its title.
class ISysexAction : public Signals, public Slots
{
public:
    explicit ISysexAction(std::string title) : mTitle(std::move(title)) {}
    ~ISysexAction() override = default;

    virtual bool IsVisual() const { return false; }
    /// Called once every component and action of the description exists.
    virtual void OnUIBuilt(SysexShared&) {}

    const std::string& GetTitle() const noexcept { return mTitle; }

    bool CreateSignal(const std::string&) override { return false; }
    bool CreateSlot(const std::string&) override { return false; }

protected:
    std::string mTitle;
};

/// Sysex buttons as tabs, exactly one of them on; each tab shows its components while current.
class SysexTabGroup : public ISysexAction
{
public:
    explicit SysexTabGroup(std::string title);
    ~SysexTabGroup() override;

    /// "all-off-idx", then the "default" and "controller" children.
    void SetAttributes(const XmlNode* element, SysexShared& shared);
    void ParseControllerChild(const XmlNode* controller, SysexShared& shared);
    /// Selects tab `index`; force switches every other tab off and hides its components.
    void SetState(int64_t index, bool force, bool notify);
    void OnUIBuilt(SysexShared& shared) override;

    int64_t GetCurrentIndex() const noexcept { return mCurrent; }
    std::size_t GetTabCount() const noexcept { return mButtons.size(); }

private:
    struct TabRecord
    {
        std::set<SysexComponent*> components;
        std::unique_ptr<boost::signals2::signal<void(int)>> activated;
    };

    void Select(std::size_t index);
    static void Hide(SysexComponent& component);
    static void Show(SysexComponent& component);

    std::vector<SysexButton*> mButtons;
    std::map<SysexButton*, TabRecord> mTabs;
    int64_t mCurrent = -1;
    int64_t mDefault = 0;
    std::optional<uint64_t> mAllOff;
    boost::signals2::signal<void(int)> mStateChanged;
    std::vector<boost::signals2::scoped_connection> mButtonConnections;
};

} // namespace Corvane::WrapperLib
