#include "wrapperlib/src/VST3/nks/NksMetadata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace nks::metadata::v1;
using parameter_descriptive_info::Attributes;
using namespace parameter_navigation;

namespace {

Metadata WithPerformanceSection(uint32_t id = 5, std::string name = "Cutoff")
{
    Metadata metadata;
    metadata.parameter_navigation.performance_mode.push_back({"Main", {{id, std::move(name)}}});
    return metadata;
}

std::vector<std::string> ValueNames(int count)
{
    std::vector<std::string> values;
    for (int i = 0; i < count; ++i)
        values.push_back("v" + std::to_string(i));
    return values;
}

void Append(std::vector<uint8_t>& bytes, std::initializer_list<int> values)
{
    for (int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
}

void AppendText(std::vector<uint8_t>& bytes, const std::string& text)
{
    bytes.push_back(static_cast<uint8_t>(0xA0 | text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

} // namespace

TEST(NksDescriptiveRules, EachRuleGivesItsCode)
{
    struct Case
    {
        const char* what;
        Attributes attributes;
        int32_t code;
    };
    const Case cases[] = {
        {"style 0 and 2 pass with any type", {0, 2, 0, {}}, 0},
        {"type 2 with style 3", {2, 3, 0, {}}, 0},
        {"type 2 with style 4", {2, 4, 0, {}}, 0},
        {"type 2 with style 1", {2, 1, 0, {}}, 2},
        {"type 4 allows no extra style", {4, 5, 3, ValueNames(3)}, 2},
        {"style 6 on type 0: rule 1 first", {0, 6, 0, {}}, 2},
        {"discrete without count or values", {3, 0, 0, {}}, 3},
        {"count differs from values", {3, 0, 5, ValueNames(4)}, 4},
        {"two values as a discrete list", {3, 0, 2, {"Off", "On"}}, 5},
        {"two values as a toggle", {2, 0, 2, {"Off", "On"}}, 0},
        {"129 values", {3, 0, 129, ValueNames(129)}, 6},
        {"style 6 without values: rule 2 first", {3, 6, 0, {}}, 3},
        {"style 6 with a count but no values", {3, 6, 3, {}}, 7},
        {"count 0 with three values passes", {4, 0, 0, ValueNames(3)}, 0},
        {"type 5 passes validation", {5, 0, 0, {}}, 0},
    };
    for (const auto& c : cases)
    {
        Metadata metadata = WithPerformanceSection();
        metadata.parameter_descriptive_info[7] = c.attributes;
        EXPECT_EQ(ValidateDescriptiveInfo(metadata).code, c.code) << c.what;
    }

    Metadata metadata = WithPerformanceSection();
    metadata.parameter_descriptive_info[42] = {2, 1, 0, {}};
    EXPECT_EQ(ValidateDescriptiveInfo(metadata).message,
              "Parameter Descriptive Information: Attributes for parameter id '42' define an incompatible "
              "style '1' for the given parameter type '2'");
}

TEST(NksDescriptiveRules, RuleOrderBeatsEntryOrder)
{
    Metadata metadata = WithPerformanceSection();
    for (uint32_t id = 0; id < 20; ++id)
        metadata.parameter_descriptive_info[id] = {3, 0, 129, ValueNames(129)};  // rule 5
    metadata.parameter_descriptive_info[99] = {3, 0, 5, ValueNames(4)};           // rule 3
    const Result result = ValidateDescriptiveInfo(metadata);
    EXPECT_EQ(result.code, 4);
    EXPECT_EQ(result.message,
              "Parameter Descriptive Information: Attributes for parameter id '99' define a 'value count' "
              "'5' that does not match the defined 'display values' size '4'");
}

TEST(NksNavigationRules, FirstFailureInTheFixedOrder)
{
    struct Case
    {
        const char* what;
        Navigation navigation;
        int32_t code;
        std::string message;
    };
    const Section valid{"Main", {{5, "Cutoff"}}};
    const Case cases[] = {
        {"no performance mode, groups present", {{}, {{"", {}}}}, 9,
         "Parameter navigation: The Performance Mode is undefined"},
        {"unnamed group beats unnamed section", {{{"", {}}}, {{"A", {valid}}, {"", {}}}}, 10,
         "Parameter navigation: Undefined name for group at index '1' (0-based)"},
        {"unnamed performance section", {{valid, {"", {}}}, {}}, 11,
         "Parameter navigation: Undefined name for section at index '1' (0-based) in Performance Mode"},
        {"only the empty parameter", {{{"Main", {kNoParameter}}}, {}}, 12,
         "Parameter navigation: Section 'Main' in Performance Mode does not define any parameter with a valid id"},
        {"unnamed group section", {{valid}, {{"Filter", {valid, {"", {}}}}}}, 11,
         "Parameter navigation: Undefined name for section at index '1' (0-based) of group 'Filter'"},
        {"group section without parameters", {{valid}, {{"Filter", {{"Env", {}}}}}}, 12,
         "Parameter navigation: Section 'Env' in group 'Filter' does not define any parameter with a valid id"},
        {"valid", {{valid}, {{"Filter", {valid}}}}, 0, ""},
    };
    for (const auto& c : cases)
    {
        const Result result = ValidateNavigation(c.navigation);
        EXPECT_EQ(result.code, c.code) << c.what;
        EXPECT_EQ(result.message, c.message) << c.what;
    }
}

TEST(NksMetadataEncoding, ExampleDocumentByteForByte)
{
    std::vector<uint8_t> expected;
    Append(expected, {0x83});
    AppendText(expected, "version");
    Append(expected, {0x01});
    expected.push_back(0xBA);
    const std::string descriptive = "parameter_descriptive_info";
    expected.insert(expected.end(), descriptive.begin(), descriptive.end());
    Append(expected, {0x80});
    AppendText(expected, "parameter_navigation");
    Append(expected, {0x82});
    AppendText(expected, "performance_mode");
    Append(expected, {0x91, 0x82});
    AppendText(expected, "name");
    AppendText(expected, "Main");
    AppendText(expected, "parameters");
    Append(expected, {0x91, 0x82});
    AppendText(expected, "id");
    Append(expected, {0x05});
    AppendText(expected, "name");
    AppendText(expected, "Cutoff");
    AppendText(expected, "groups");
    Append(expected, {0x90});

    std::vector<uint8_t> out;
    const Result result = WriteMetadata(WithPerformanceSection(), out);
    EXPECT_EQ(result.code, 0);
    EXPECT_TRUE(result.message.empty());
    EXPECT_EQ(out, expected);
}

TEST(NksMetadataEncoding, IntegersAndAttributesUseTheSmallestForms)
{
    for (const auto& [id, bytes] : std::vector<std::pair<uint32_t, std::vector<uint8_t>>>{
             {200, {0xCC, 0xC8}}, {70000, {0xCE, 0x00, 0x01, 0x11, 0x70}}})
    {
        const auto packed = PackMetadata(WithPerformanceSection(id));
        EXPECT_NE(std::search(packed.begin(), packed.end(), bytes.begin(), bytes.end()), packed.end()) << id;
    }

    Metadata metadata = WithPerformanceSection();
    metadata.parameter_descriptive_info[9] = {3, 6, 3, {"Sine", "Saw", "Square"}};
    const auto packed = PackMetadata(metadata);
    std::vector<uint8_t> attributes{0x09, 0x84};
    AppendText(attributes, "type");
    attributes.push_back(0x03);
    AppendText(attributes, "style");
    attributes.push_back(0x06);
    AppendText(attributes, "value_count");
    attributes.push_back(0x03);
    AppendText(attributes, "display_values");
    attributes.push_back(0x93);
    for (const char* text : {"Sine", "Saw", "Square"})
        AppendText(attributes, text);
    EXPECT_NE(std::search(packed.begin(), packed.end(), attributes.begin(), attributes.end()), packed.end());
}

TEST(NksMetadataEncoding, FailureLeavesTheCallersBytesUntouched)
{
    const std::vector<uint8_t> previous{1, 2, 3};

    Metadata badType = WithPerformanceSection();
    badType.parameter_descriptive_info[1] = {5, 0, 0, {}};
    std::vector<uint8_t> out = previous;
    const Result encoding = WriteMetadata(badType, out);
    EXPECT_EQ(encoding.code, 8);
    EXPECT_EQ(encoding.message, "Error on writing metadata: bad cast");
    EXPECT_EQ(out, previous);

    Metadata badRule = WithPerformanceSection();
    badRule.parameter_descriptive_info[1] = {3, 0, 0, {}};
    EXPECT_EQ(WriteMetadata(badRule, out).code, 3);
    EXPECT_EQ(out, previous);

    Metadata noPages;
    EXPECT_EQ(WriteMetadata(noPages, out).code, 9);
    EXPECT_EQ(out, previous);
}
