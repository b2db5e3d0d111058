// Every bundle's participant lists, as the composer finds them from its features' hooks, equal
// the bundle table in the data file; and an element of each bundle carrying none of its
// requirements fails with the text of its first feature that requires something, or builds
// when none does.

#include "jucecorvanelib/src/widgets/sliders/composer/SliderComposer.h"
#include "jucecorvanelib/src/widgets/sliders/features/SliderFeatures.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

using Names = std::vector<std::string>;

/// The folds in the data file's column order.
const Names kFolds = {"hit test",     "draw",         "mouse",        "wheel",         "drag sensitivity",
                      "adjust value", "model update", "tooltip rows", "ghost repaint", "description"};

// The common shape of both sides of the comparison. Entry i belongs to kFolds[i], so whoever fills
// it must push one list per fold, empty ones included, in that order.
struct BundleParticipation
{
    std::vector<Names> mFolds; ///< feature class names per fold, in kFolds order
};

// Turns a fold's positions into names, keeping their order: positions 0 and 2 of A, B, C give A,
// C. at() throws on a position beyond the list, so a text that doesn't match the composed features
// can't pass unnoticed.
template <std::size_t N> Names NamesAt(const std::array<std::size_t, N>& positions, const Names& features)
{
    Names names;
    for (const std::size_t position : positions)
        names.push_back(features.at(position));
    return names;
}

// Cuts at commas and strips leading spaces only, which suits a stringized argument list: "A, B"
// gives "A" and "B". An empty list gives no names.
Names SplitFeatures(std::string_view list)
{
    Names names;
    std::istringstream in{std::string(list)};
    std::string name;
    while (std::getline(in, name, ','))
    {
        name.erase(0, name.find_first_not_of(' '));
        names.push_back(name);
    }
    return names;
}

// The text must list the features in the same order as Composed's template arguments, because the
// participant arrays hold positions in that order. The initialisers below follow kFolds; swapping
// two would compare the wrong folds.
template <class Composed> BundleParticipation ParticipationOf(std::string_view featureList)
{
    const Names features = SplitFeatures(featureList);
    return {
        {NamesAt(Composed::kHitTestParticipants, features), NamesAt(Composed::kDrawParticipants, features),
         NamesAt(Composed::kMouseEventParticipants, features),
         NamesAt(Composed::kMouseWheelParticipants, features),
         NamesAt(Composed::kDragSensitivityParticipants, features),
         NamesAt(Composed::kAdjustValueParticipants, features),
         NamesAt(Composed::kUpdateParticipants, features), NamesAt(Composed::kTooltipParticipants, features),
         NamesAt(Composed::kGhostRepaintParticipants, features),
         NamesAt(Composed::kDescribeParticipants, features)}};
}

/// What the composer makes of each bundle (the view plays no part in who takes part).
std::map<std::string, BundleParticipation> ComposedParticipation()
{
    std::map<std::string, BundleParticipation> result;
// Defined just before the include, so that each enabled row of the .def file expands to one
// assignment here. #Bundle becomes the map key, and #__VA_ARGS__ gives the same features as text
// that the composer receives as types. Two rows with the same Bundle would share a key and leave
// the map short of the row count.
#define SLIDER_BUNDLE_ON(keyword, Bundle, ...)                                                               \
    result[#Bundle] =                                                                                        \
        ParticipationOf<SliderComposer<ISlider, SliderBundles::Bundle, __VA_ARGS__>>(#__VA_ARGS__);
#include "jucecorvanelib/src/widgets/sliders/composer/SliderBundles.def"
    return result;
}

// Strips spaces only, at both ends, and gives an empty string for a text of nothing but spaces.
// For "  a b " the first kept index is 2 and the last 4, so 3 characters remain.
std::string Trim(std::string text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// One line of the table. An empty mBareError means that the bare element is expected to build.
struct BundleRow
{
    BundleParticipation mParticipation;
    std::string mBareError;
};

/// The data file's rows by bundle, the short names resolved to feature class names.
std::map<std::string, BundleRow> ExpectedRows()
{
    std::ifstream in(std::string(TESSARO_TEST_DATA_DIR) + "/sliders/bundle_participation.txt");
    // EXPECT rather than ASSERT, because a gtest ASSERT can't be used in a function that returns a
    // value. A missing file therefore fails here and yields an empty map.
    EXPECT_TRUE(in.good()) << "the bundle table is missing";
    std::map<std::string, std::string> aliases;
    std::map<std::string, BundleRow> rows;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        // Aliases are resolved while reading, so an alias line has to stand above the rows that
        // use it. substr(6) skips "alias " with its space.
        if (line.rfind("alias ", 0) == 0)
        {
            std::istringstream words(line.substr(6));
            std::string alias;
            std::string name;
            words >> alias >> name;
            aliases[alias] = name;
            continue;
        }
        std::vector<std::string> cells;
        std::istringstream in2(line);
        std::string cell;
        while (std::getline(in2, cell, '|'))
            cells.push_back(Trim(cell));
        // getline reports no empty piece after a final '|', so the last cell is added by hand.
        // Without it a row with an empty error would have 11 cells instead of the 12 expected:
        // bundle, ten folds, error.
        if (line.back() == '|')
            cells.emplace_back();
        EXPECT_EQ(cells.size(), kFolds.size() + 2) << line;
        // The EXPECT above records the failure but goes on; skipping the row keeps cells[fold + 1]
        // within range.
        if (cells.size() != kFolds.size() + 2)
            continue;
        BundleRow row;
        for (std::size_t fold = 0; fold < kFolds.size(); ++fold)
        {
            Names names;
            // Cell 0 is the bundle, hence the shift by one. A "-" marks a fold without
            // participants and leaves the list empty.
            std::istringstream words(cells[fold + 1]);
            std::string word;
            while (words >> word)
                if (word != "-")
                {
                    EXPECT_EQ(aliases.count(word), 1u) << "unknown feature " << word << " in " << line;
                    names.push_back(aliases[word]);
                }
            row.mParticipation.mFolds.push_back(names);
        }
        row.mBareError = cells.back();
        rows[cells[0]] = row;
    }
    return rows;
}

// Order counts in the joined text, so the same features in another order differ. An empty list
// reads "-", as in the table.
std::string Join(const Names& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "-" : text;
}

TEST(SliderBundleParticipation, EveryBundleTakesPartAsTheTableSays)
{
    const std::map<std::string, BundleRow> expected = ExpectedRows();
    const std::map<std::string, BundleParticipation> composed = ComposedParticipation();
    // Both maps must have as many entries as there are bundle rows. With equal sizes, finding each
    // composed bundle in the table also proves that the table names no others.
    ASSERT_EQ(expected.size(), kSliderBundleRows.size());
    ASSERT_EQ(composed.size(), kSliderBundleRows.size()) << "every bundle is enabled";
    for (const auto& [bundle, participation] : composed)
    {
        ASSERT_EQ(expected.count(bundle), 1u) << bundle;
        const BundleParticipation& want = expected.at(bundle).mParticipation;
        for (std::size_t fold = 0; fold < kFolds.size(); ++fold)
            EXPECT_EQ(Join(participation.mFolds[fold]), Join(want.mFolds[fold]))
                << bundle << ", " << kFolds[fold];
    }
}

// Derived only to give these tests a suite name of their own.
class SliderBundleRequirements : public test::SliderFeatureFixture
{
};

TEST_F(SliderBundleRequirements, ABareElementFailsWithItsFirstRequirementOrBuilds)
{
    for (const auto& [bundle, row] : ExpectedRows())
    {
        const auto found = std::find_if(kSliderBundleRows.begin(), kSliderBundleRows.end(),
                                        [&](const SliderBundleRow& r) { return r.mBundle == bundle; });
        ASSERT_NE(found, kSliderBundleRows.end()) << bundle;
        // A bundle without a keyword is requested as type "slider".
        const std::string keyword = found->mKeyword.empty() ? "slider" : std::string(found->mKeyword);
        const std::string error = Build(R"(<softbar title="s" param="200" type=")" + keyword + R"("/>)");
        // The empty case needs its own branch: searching for an empty text succeeds at position 0
        // of any error, so the check below would accept every failure. For the others the table
        // may hold just a part of the message.
        if (row.mBareError.empty())
            EXPECT_EQ(error, "") << bundle;
        else
            EXPECT_NE(error.find(row.mBareError), std::string::npos) << bundle << ": " << error;
    }
}

} // namespace
