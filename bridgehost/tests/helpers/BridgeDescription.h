/*
 * Holds the reference copy of what a successful registration must look like and checks a recorded
 * description against it. ExpectBridgeDescription walks from the package down to the one effect
 * and its one component, and compares the field and property lists as whole vectors, so a changed
 * value, a missing entry or a different order each fails.
 */
#pragma once

// The description the bridge gives, as the harness records it: what the suites compare with.

#include "tools/aaxhost/Description.h"

#include <gtest/gtest.h>

#include <vector>

namespace Corvane::BridgeHost::test
{

using namespace Corvane::Tools::AaxHost;

/// The eleven fields in declaration order.
inline std::vector<FieldRecord> ExpectedFields()
{
    // The first argument is the field index, and the list is not sorted by it: index 5 comes first
    // and index 10 last. BlockContext in ProbeHost.h fills its slots by these same indices, so a
    // renumbering has to be made in both places.
    return {MakeField(5, FieldKind::AudioIn),
            MakeField(6, FieldKind::AudioOut),
            MakeField(7, FieldKind::PrivateData, 8, 0),
            MakeField(9, FieldKind::PrivateData, 8, 0),
            MakeField(8, FieldKind::AudioBufferLength),
            MakeField(2, FieldKind::MidiNode, 0, 0, "Tessaro3", 0xFFFF),
            MakeField(3, FieldKind::MidiNode, 0, 1, "Tessaro3", 0xFFFF),
            MakeField(4, FieldKind::MidiNode, 0, 3, "Tessaro3", 0xFFFF),
            MakeField(1, FieldKind::SampleRate),
            MakeField(0, FieldKind::DataInPort, 4, 1),
            MakeField(10, FieldKind::PrivateData, 8, 0)};
}

/// The nine properties in order.
inline PropertyList ExpectedProperties()
{
    return {{11, 0x436F7276}, {12, 0x54657333}, {60, 1},          {151, 0},         {51, 0x10002},
            {52, 0x10002},    {13, 0x54657333}, {116, 0},         {58, 2147483647}};
}

/// Checks the whole description of a successful registration.
inline void ExpectBridgeDescription(const Description& description)
{
    EXPECT_EQ(description.manufacturer, "Corvane");
    EXPECT_EQ(description.packages, std::vector<std::string>{"Tessaro3"});
    EXPECT_TRUE(description.packageVersionSet);
    EXPECT_EQ(description.packageVersion, 1u);
    // A fatal check, because front() on an empty vector is undefined. It leaves only this helper;
    // the calling test carries on.
    ASSERT_EQ(description.effects.size(), 1u);
    const EffectRecord& effect = description.effects.front();
    EXPECT_EQ(effect.id, "example.corvane.aax.Tessaro3");
    EXPECT_EQ(effect.names, std::vector<std::string>{"Tessaro3"});
    EXPECT_EQ(effect.categories, std::vector<uint32_t>{0x800});
    ASSERT_EQ(effect.procPtrs.size(), 2u);
    // Only the first member of each pair is compared, not the pointer stored with it.
    EXPECT_EQ(effect.procPtrs[0].first, 0);
    EXPECT_EQ(effect.procPtrs[1].first, 1);
    ASSERT_EQ(effect.components.size(), 1u);
    const ComponentRecord& component = effect.components.front();
    EXPECT_EQ(component.fields, ExpectedFields());
    ASSERT_EQ(component.processes.size(), 1u);
    EXPECT_NE(component.processes[0].proc, nullptr);
    EXPECT_FALSE(component.processes[0].hasInitProc);
    EXPECT_FALSE(component.processes[0].hasBackgroundProc);
    EXPECT_EQ(component.processes[0].properties, ExpectedProperties());
}

} // namespace Corvane::BridgeHost::test
