#pragma once

// A case that plays the host over the product's controller whose GUI (the test's own document)
// is built with every standard widget row: undo recording on, the host's calls recorded, and
// the checks the widget-gesture tests share.

#include "helpers/StandardWidgetsBuilder.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/controller/RecordingComponentHandler.h"

#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace Corvane::WrapperLib::ControllerTesting
{

class StandardWidgetsGuiTest : public HostedTest
{
protected:
    using Kind = RecordingComponentHandler::Kind;

    /// Writes `gui` as the product's GUI document and builds the editor's GUI from it.
    void BuildProductGui(const std::string& gui)
    {
        ProductTree::Get().Tree().Touch("strikefront_gui.xml", gui);
        mController = ControllerPtr(new StandardWidgetsController());
        mController->FindDescriptionFiles("strikefront.so");
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
        mController->setComponentHandler(&mHandler);
        mController->SetUndoRecording(true, false);
        const platform::vst3::HostCallLock lock;
        ASSERT_TRUE(mController->BuildGui(false)) << mController->GetMainUIBuilder()->GetLastError();
        mHandler.Clear();
    }
    void TearDown() override
    {
        if (!mController)
            return;
        mController->setComponentHandler(nullptr);
        mController->terminate();
    }
    template <class T> T& Find(const std::string& name)
    {
        auto* widget = dynamic_cast<T*>(mController->GetMainUIBuilder()->FindComponent(name));
        if (widget == nullptr)
            throw std::runtime_error("no widget " + name);
        return *widget;
    }
    template <class T> T& Action(const std::string& name)
    {
        auto* action = dynamic_cast<T*>(mController->GetMainUIBuilder()->FindAction(name));
        if (action == nullptr)
            throw std::runtime_error("no action " + name);
        return *action;
    }
    /// The host sets a parameter.
    void Host(const std::string& name, double value)
    {
        ASSERT_EQ(mController->setParamNormalized(Tag(name), value), Steinberg::kResultOk);
    }
    /// Past the undo system's grouping window, as a hand's next action would be.
    static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }
    static Steinberg::Vst::ParamID Tag(const std::string& name)
    {
        return static_cast<Steinberg::Vst::ParamID>(ProductParamId(name));
    }
    /// What the host sees of one parameter: a single begin, performs, a single end.
    void ExpectOneGesture(const std::string& name)
    {
        const std::vector<Kind> kinds = mHandler.KindsOf(Tag(name));
        ASSERT_GE(kinds.size(), 3u) << name;
        EXPECT_EQ(kinds.front(), Kind::kBegin) << name;
        EXPECT_EQ(kinds.back(), Kind::kEnd) << name;
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Kind::kBegin), 1) << name;
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Kind::kEnd), 1) << name;
    }
    float Value(const std::string& name) { return mController->GetParamValue(ProductParamId(name)); }
    /// The current MIDI configuration without assignments.
    void ClearMidiAssignments()
    {
        IMidiAssignmentManager& manager = *mController->GetMidiAssignmentManager();
        const MidiAssignmentConfig& config = manager.GetCurrentMidiConfig(false);
        std::vector<int> ids;
        for (int channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
            for (int cc = 0; cc < MidiAssignmentConfig::kNbControllersPerChannel; ++cc)
                if (config.IsCCAssigned(cc, channel))
                    ids.push_back(config.GetParamOfCC(cc, channel));
        for (int id : ids)
            manager.SetMIDICCAssigned(id, -1, -1, false, false);
    }
    /// The bytes of a data parameter (empty when it has none).
    std::vector<uint8_t> DataOf(const std::string& name)
    {
        const std::optional<std::span<const uint8_t>> data = mController->FindParamData(ProductParamId(name));
        return data ? std::vector<uint8_t>(data->begin(), data->end()) : std::vector<uint8_t>{};
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    RecordingComponentHandler mHandler;
    ControllerPtr mController;
};

} // namespace Corvane::WrapperLib::ControllerTesting
#endif
