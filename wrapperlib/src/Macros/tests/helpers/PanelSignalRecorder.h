/*
 * Subscribes to three named signals of a panel and keeps one text line per emission, in order of
 * arrival. The constructor connects the slots, an emission appends to the list, and Take hands the
 * list over and leaves it empty. The slots hold a pointer to the recorder, so the destructor cuts
 * the connections.
 */
#pragma once
// Records what the macro panel's named signals emit, as a GUI description's connections would
// receive it: "OpenEditViewPanel 2", "OpenMacroPanel", "CloseMacroPanel".

#include "jucecorvanelib/src/DeclarativeUI/Signals.h"

#include <gtest/gtest.h>

#include <boost/signals2.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::WrapperLib::MacroEngineTesting
{

class PanelSignalRecorder
{
public:
    explicit PanelSignalRecorder(JuceCorvaneLib::DeclarativeUI::Signals& panel)
    {
        Connect<void()>(panel, "OpenMacroPanel", [this] { mEmitted.emplace_back("OpenMacroPanel"); });
        Connect<void()>(panel, "CloseMacroPanel", [this] { mEmitted.emplace_back("CloseMacroPanel"); });
        Connect<void(int)>(panel, "OpenEditViewPanel",
                           [this](int slot) { mEmitted.push_back("OpenEditViewPanel " + std::to_string(slot)); });
    }
    ~PanelSignalRecorder()
    {
        for (boost::signals2::connection& connection : mConnections)
            connection.disconnect();
    }
    // A copy would share the connections while the slots still wrote to the first recorder.
    PanelSignalRecorder(const PanelSignalRecorder&) = delete;
    PanelSignalRecorder& operator=(const PanelSignalRecorder&) = delete;

    /// What was emitted since the last call, in order.
    std::vector<std::string> Take() { return std::exchange(mEmitted, {}); }

private:
    template <class Signature>
    void Connect(JuceCorvaneLib::DeclarativeUI::Signals& panel, const std::string& name, std::function<Signature> slot)
    {
        JuceCorvaneLib::DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(panel.GetSignal(name, entry)) << name;
        // The pointer form of any_cast gives null on a type mismatch instead of throwing, so
        // Signature must match the stored signal's exactly.
        auto* const* signal = boost::any_cast<boost::signals2::signal<Signature>*>(&entry.value);
        ASSERT_NE(signal, nullptr) << name;
        mConnections.push_back((*signal)->connect(slot));
    }

    std::vector<std::string> mEmitted;
    std::vector<boost::signals2::connection> mConnections;
};

} // namespace Corvane::WrapperLib::MacroEngineTesting
