// The product's editor GUI reaches the whole instrument: built from the bundle over the
// instrument's own description, every automatable host parameter is bound by some widget, but
// for the few that no widget should show (each with its reason).

#include "product/RivozUIBuilder.h"

#include "helpers/ActionsTestHarness.h"
#include "helpers/ProductBuilderFixture.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/builder/ViewComp.h"
#include "platform/linux/KnownFolders.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

using namespace Corvane;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;
namespace fs = std::filesystem;

namespace
{
using Corvane::Product::test::kBundleData;
using Corvane::Product::test::kNoDisplay;
constexpr uint32_t kTessaro = 73;

/// The host parameters no widget binds, by their kind, and why. Every other automatable host
/// parameter must be bound by some widget of some page.
const std::map<int32_t, std::string> kUnboundKinds{
    {HostFlags::kMidiCCHelper, "the MIDI controller helpers: the host's controller messages, played, not set"},
    {HostFlags::kProgramChange, "the program change: the host's program list, not a setting"},
    {HostFlags::kMeterValue, "the meters: read-only outputs of the sound processor"},
    {HostFlags::kReadOnly, "declared not automatable: the controller keyboard's browsing and hardware controls, the "
                            "MIDI controller type and name, the soft-connect switches, and description parameters "
                            "marked not automatable"},
    {HostFlags::kNone, "no host parameter"},
};

/// The parameters the widgets under `component` bind, in the built tree.
void CollectBound(juce::Component& component, std::set<ParamId>& bound)
{
    if (auto* widget = dynamic_cast<UI::IViewControlled*>(&component))
        for (const UI::ParamControllerEntry& entry : widget->GetEntries())
            if (entry.mController != nullptr)
                bound.insert(entry.mParamId);
    for (juce::Component* child : component.getChildren())
        CollectBound(*child, bound);
}

using ProductGuiCoverage = Product::test::ProductBuilderFixture;
} // namespace

TEST_F(ProductGuiCoverage, EveryAutomatableHostParameterIsBoundByAWidget)
{
    ASSERT_TRUE(mBuilder.BuildUI(kBundleData + "strikefront_gui.xml", "", "", false, nullptr)) << mBuilder.GetLastError();
    const InstrumentParamDesc* table = GetInstrumentParamDesc(kTessaro);
    ASSERT_NE(table, nullptr);
    std::set<ParamId> bound;
    CollectBound(mView, bound);
    std::vector<std::string> unbound;
    size_t automatable = 0;
    for (uint32_t index = 0; index < table->GetNbVstParams(); ++index)
    {
        const ParamId id = static_cast<ParamId>(index);
        const ParamDescriptor& descriptor = mParams.GetParamDescriptor(id);
        if (kUnboundKinds.count(descriptor.mHostFlags) != 0)
            continue;
        ++automatable;
        if (bound.count(id) == 0)
            unbound.push_back(descriptor.mName + " (" + descriptor.mDisplayName + ")");
    }
    EXPECT_GT(automatable, 100u) << "the description's host parameters were walked";
    EXPECT_TRUE(unbound.empty()) << "no widget binds " << ::testing::PrintToString(unbound);
}
