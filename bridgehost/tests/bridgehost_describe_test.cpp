// The description entry in process, on the harness's recording collection: the whole
// description, the collection's failures, and the lines on standard output.

#include "helpers/BridgeDescription.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "bridgehost/src/BridgeHost_BuildInfo.h"
#include "platform/aax/AAX_CHostServices.h"
#include "platform/aax/AcfEntry.h"
#include "tools/aaxhost/AaxHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace Corvane::BridgeHost::test;
namespace aax = platform::aax;

// The exact text of a registration that gets as far as the algorithm component: entry point,
// effect, component, in call order. A registration that fails earlier prints less of it.
constexpr const char* kPrintedLines = " Entry point on our plugin Tessaro3 \n"
                                      " BridgeHost_GetPlugInDescription Tessaro3 \n"
                                      " BridgeHost_DescribeAlgorithmComponent Tessaro3 \n";

/// One registration with the host services recording.
struct Registration
{
    // Registers as soon as it is constructed, so a test sets its failures first and then just
    // reads the results. The standard output capture surrounds the registration call alone, which
    // keeps other prints out of `printed`.
    explicit Registration(const CollectionFailures& failures = {}) : collection(failures)
    {
        aax::AAX_CHostServices::Set(&services);
        testing::internal::CaptureStdout();
        result = aax::GetEffectDescriptions(&collection);
        printed = testing::internal::GetCapturedStdout();
        // The host services pointer is global and `services` is a member of this object. It has to
        // be cleared here, or it would dangle once the object is gone and leak into the next test.
        aax::AAX_CHostServices::Set(nullptr);
    }

    RecordingCollection collection;
    RecordingHostServices services;
    aax::AAX_Result result = 0;
    std::string printed;
};

TEST(BridgeDescribe, TheWholeDescription)
{
    Registration registration;
    EXPECT_EQ(registration.result, aax::AAX_SUCCESS);
    ExpectBridgeDescription(registration.collection.GetDescription());
    EXPECT_TRUE(registration.services.assertions.empty());
    EXPECT_EQ(registration.printed, kPrintedLines);
}

// Compares the description with the constants themselves, where other tests use literal names, so
// the two cannot drift apart unnoticed.
TEST(BridgeDescribe, BuildConstants)
{
    // The description and its printed lines are made from the build's constants.
    using namespace Corvane::BridgeHost;
    Registration registration;
    const Description& description = registration.collection.GetDescription();
    EXPECT_EQ(description.manufacturer, kVendorName);
    EXPECT_EQ(description.packages, std::vector<std::string>{VST_PLUGIN_NAME});
    // The three size assertions come before the [0] accesses; they end the test instead of letting
    // it read past an empty vector.
    ASSERT_EQ(description.effects.size(), 1u);
    ASSERT_EQ(description.effects[0].components.size(), 1u);
    ASSERT_EQ(description.effects[0].components[0].processes.size(), 1u);
    const PropertyList& properties = description.effects[0].components[0].processes[0].properties;
    // Finds a property by its key in the recorded list and gives the first match. A missing key
    // reads as 0, which then fails the comparison with a nonzero constant.
    const auto property = [&](uint32_t key) {
        for (const auto& entry : properties)
            if (static_cast<uint32_t>(entry.first) == key)
                return static_cast<uint32_t>(entry.second);
        return 0u;
    };
    EXPECT_EQ(property(11), kManufacturerId);
    EXPECT_EQ(property(12), static_cast<uint32_t>(cWrapper_ProductID));
    EXPECT_EQ(property(13), static_cast<uint32_t>(cWrapper_ProductID));
    EXPECT_NE(registration.printed.find(std::string(" Entry point on our plugin ") + VST_PLUGIN_NAME + " \n"),
              std::string::npos);
}

// Each row makes one step of the registration fail and states how far the rest got: the result,
// the effects added, the assertions raised in order and whether the component step was reached.
TEST(BridgeDescribe, CollectionFailures)
{
    const std::string kFile = "bridgehost/src/BridgeHost_Describe";
    struct Case
    {
        const char* name;
        CollectionFailures failures;
        aax::AAX_Result result;
        size_t effects;
        std::vector<std::string> assertions;
        bool printsComponent;
    };
    // One flag per object, so that a row's outcome can be put down to a single failure.
    CollectionFailures noEffect;
    noEffect.noEffectDescriptor = true;
    CollectionFailures noComponent;
    noComponent.noComponentDescriptor = true;
    CollectionFailures noMap;
    noMap.noPropertyMap = true;
    CollectionFailures refusedEffect;
    refusedEffect.failAddEffect = true;
    // Only the missing property map is survivable: it raises an assertion, yet the result is
    // success and the effect is added. A missing descriptor gives AAX_ERROR_NULL_OBJECT, and a
    // refused AddEffect passes on the collection's own kRefused after the component was described.
    const Case cases[] = {
        {"no effect descriptor", noEffect, aax::AAX_ERROR_NULL_OBJECT, 0, {}, false},
        {"no component descriptor", noComponent, aax::AAX_ERROR_NULL_OBJECT, 0, {"result == AAX_SUCCESS"}, false},
        {"no property map", noMap, aax::AAX_SUCCESS, 1, {"properties"}, true},
        {"AddEffect fails", refusedEffect, kRefused, 0, {"result == AAX_SUCCESS"}, true},
    };
    for (const Case& row : cases)
    {
        Registration registration(row.failures);
        const Description& description = registration.collection.GetDescription();
        EXPECT_EQ(registration.result, row.result) << row.name;
        EXPECT_EQ(description.effects.size(), row.effects) << row.name;
        std::vector<std::string> notes;
        for (const AssertionRecord& assertion : registration.services.assertions)
        {
            notes.push_back(assertion.note);
            EXPECT_EQ(assertion.file, kFile) << row.name;
            EXPECT_GT(assertion.line, 0) << row.name;
        }
        // Compares the whole list, so an additional assertion fails the row just as a missing one
        // does.
        EXPECT_EQ(notes, row.assertions) << row.name;
        // Whatever failed, the collection names its maker, package and version.
        EXPECT_EQ(description.manufacturer, "Corvane") << row.name;
        EXPECT_EQ(description.packages, std::vector<std::string>{"Tessaro3"}) << row.name;
        EXPECT_EQ(description.packageVersion, 1u) << row.name;
        // Looks for the component line alone, because the lines before it are printed in failing
        // cases too.
        EXPECT_EQ(registration.printed.find("DescribeAlgorithmComponent") != std::string::npos, row.printsComponent) << row.name;
        if (row.failures.noPropertyMap)
        {
            const ComponentRecord& component = description.effects.at(0).components.at(0);
            EXPECT_EQ(component.fields, ExpectedFields()) << "the fields are still declared";
            EXPECT_TRUE(component.processes.empty()) << "no process procedure without properties";
        }
    }
}

// Repeats the registration once per expected field, refusing a different one each time. The
// remaining fields must stay in their order, the process procedure must keep its full properties,
// and exactly one assertion may be raised.
TEST(BridgeDescribe, OneRefusedFieldLeavesTheOthers)
{
    for (const FieldRecord& refused : ExpectedFields())
    {
        CollectionFailures failures;
        failures.refusedField = refused.field;
        Registration registration(failures);
        EXPECT_EQ(registration.result, aax::AAX_SUCCESS) << refused.field;
        const Description& description = registration.collection.GetDescription();
        ASSERT_EQ(description.effects.size(), 1u);
        const ComponentRecord& component = description.effects[0].components.at(0);
        std::vector<FieldRecord> expected;
        for (const FieldRecord& field : ExpectedFields())
            if (field.field != refused.field)
                expected.push_back(field);
        EXPECT_EQ(component.fields, expected) << refused.field;
        ASSERT_EQ(component.processes.size(), 1u) << refused.field;
        EXPECT_EQ(component.processes[0].properties, ExpectedProperties());
        ASSERT_EQ(registration.services.assertions.size(), 1u) << refused.field;
        EXPECT_EQ(registration.services.assertions[0].note, "err == AAX_SUCCESS");
        EXPECT_EQ(registration.services.assertions[0].file, "bridgehost/src/BridgeHost_Describe");
        EXPECT_GT(registration.services.assertions[0].line, 0);
    }
}

// A refused component, factory procedure or process procedure raises its own assertion; the rest of
// the description goes on.
TEST(BridgeDescribe, ARefusedRegistrationCallLeavesTheRest)
{
    struct Case
    {
        const char* name;
        CollectionFailures failures;
        size_t components;
        std::vector<int32_t> procIds;
        size_t processes;
    };
    // Each case is filled with default failures first and then gets its one flag. The expected
    // values show what survives: a refused component still leaves procedures 0 and 1, a refused
    // procedure 0 leaves {1}, and a refused process procedure leaves the component with no
    // process.
    std::vector<Case> cases(4);
    cases[0] = {"AddComponent", {}, 0, {0, 1}, 0};
    cases[0].failures.failAddComponent = true;
    cases[1] = {"AddProcPtr 0", {}, 1, {1}, 1};
    cases[1].failures.refusedProcPtr = 0;
    cases[2] = {"AddProcPtr 1", {}, 1, {0}, 1};
    cases[2].failures.refusedProcPtr = 1;
    cases[3] = {"AddProcessProc_Native", {}, 1, {0, 1}, 0};
    cases[3].failures.failProcessProc = true;
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        Registration registration(row.failures);
        EXPECT_EQ(registration.result, aax::AAX_SUCCESS);
        const Description& description = registration.collection.GetDescription();
        ASSERT_EQ(description.effects.size(), 1u);
        const EffectRecord& effect = description.effects[0];
        ASSERT_EQ(effect.components.size(), row.components);
        std::vector<int32_t> procIds;
        for (const auto& [id, proc] : effect.procPtrs)
            procIds.push_back(id);
        EXPECT_EQ(procIds, row.procIds);
        // The refused component case has nothing at index 0, so the component's contents are
        // looked at only when there is one.
        if (row.components > 0)
        {
            EXPECT_EQ(effect.components[0].fields, ExpectedFields());
            EXPECT_EQ(effect.components[0].processes.size(), row.processes);
        }
        ASSERT_EQ(registration.services.assertions.size(), 1u);
        EXPECT_EQ(registration.services.assertions[0].note, "err == AAX_SUCCESS");
        EXPECT_EQ(registration.services.assertions[0].file, "bridgehost/src/BridgeHost_Describe");
        EXPECT_GT(registration.services.assertions[0].line, 0);
    }
}

TEST(BridgeDescribe, ALogConfigurationFoundByTheResourceLookupIsReadFirst)
{
    // The product's data folder under a relocated ProgramData is one of the resource roots.
    TempTree tree;
    ScopedEnv relocation("TESSARO_KNOWN_FOLDERS_ROOT", tree.Root());
    const std::string product =
        tree.Root() + "/ProgramData/Corvane/" + Corvane::Resources::GetInstance().GetProductName() + "/";
    // The order matters: log.conf stays in the tree once written, so the run without it has to
    // come first.
    for (const bool configured : {false, true})
    {
        SCOPED_TRACE(configured);
        Corvane::LogCapture log({"description"});
        if (configured)
        {
            std::filesystem::create_directories(product);
            // The temporary stream closes at the end of this statement, so the file is complete on
            // disk before the registration looks for it.
            std::ofstream(product + "log.conf") << "LogInRelease 1\nLogOutputColors 0\ndescription debug\n";
        }
        Registration registration;
        EXPECT_EQ(registration.result, aax::AAX_SUCCESS);
        // The entry's first message shows whether the configuration had been read by then: it must
        // appear with the file and be absent without it. The later message below appears in both
        // runs.
        EXPECT_EQ(log.HasMessage("description", Corvane::CLog::kInfo, "GetEffectDescriptions"), configured);
        EXPECT_TRUE(log.HasMessage("description", Corvane::CLog::kInfo, "Private data added"));
        // The log writes to standard output too: the three lines are there in their order.
        const size_t entry = registration.printed.find(" Entry point on our plugin Tessaro3 \n");
        const size_t plugIn = registration.printed.find(" BridgeHost_GetPlugInDescription Tessaro3 \n");
        const size_t component =
            registration.printed.find(" BridgeHost_DescribeAlgorithmComponent Tessaro3 \n");
        // One check covers the three searches. npos is the largest size_t, so if either earlier
        // line were missing, its position could not be less than the one after it and a comparison
        // below would fail.
        ASSERT_NE(component, std::string::npos);
        EXPECT_LT(entry, plugIn);
        EXPECT_LT(plugIn, component);
    }
}

// A missing property map raises an assertion when services are set, as the failure table shows.
// Here the same failure runs with a null services pointer and must still end in success with its
// effect added.
TEST(BridgeDescribe, AssertionsAreSilentWithoutHostServices)
{
    CollectionFailures failures;
    failures.noPropertyMap = true;
    aax::AAX_CHostServices::Set(nullptr);
    RecordingCollection collection(failures);
    testing::internal::CaptureStdout();
    EXPECT_EQ(aax::GetEffectDescriptions(&collection), aax::AAX_SUCCESS);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(collection.GetDescription().effects.size(), 1u);
}

} // namespace
