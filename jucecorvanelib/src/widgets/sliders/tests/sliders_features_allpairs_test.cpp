// Every enabled bundle on every view: each pair builds from a fixture element carrying what its
// features require, paints without error, moves its main parameter by a drag in one
// begin/perform/end gesture, lists its features' entries after the view's in its description
// and is destroyed cleanly.

#include "jucecorvanelib/src/widgets/sliders/composer/SliderBundleTags.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderFeatureFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// The leading space matters: this text is appended straight after the closing quote of the
// previous attribute when the element is assembled.
const char* const kFaderAttributes = R"( fader-size="10" fader-color="ffff0000" jump-to-mouse="0")";
const char* const kMagnets = R"(<magnet-values norm-values="0.5"/>)";
const char* const kModAmount = R"(<multiple_params param="205" title="mod-amount"/>)";
const char* const kFeedback = R"(<multiple_params param="206" title="feedback"/>)";
const char* const kRegion = R"(<multiple_params param="203" title="highlighted-region"/>)";
// Held as a std::string, unlike its neighbours, so that kModAmount + kSecondary compiles. Two
// plain character pointers cannot be added, which is why the other combinations wrap their first
// operand in std::string.
const std::string kSecondary = R"(<multiple_params param="201" title="secondary"/>)";

/// What one bundle's element needs, and the entries its features add to the description.
struct BundleFixture
{
    // Must equal the mBundle of a row in kSliderBundleRows, because the pair test looks the row up
    // by this text. It is not the word written in the "type" attribute, which comes from the row's
    // mKeyword.
    const char* bundle;
    // Raw attribute text, either empty or starting with a space, placed inside the opening tag.
    std::string attributes;
    std::string children;
    // A selection of entry names that must be present, not the full list. GhostFader, for
    // instance, names "fader-size" but leaves out "fader-shape", which Fader checks. An empty list
    // only skips this check; the pair is still built, painted and dragged.
    std::vector<const char*> entries;
};

// The table is built on the first call and the same object is returned afterwards, so the
// references taken by the loops below stay valid.
const std::vector<BundleFixture>& Fixtures()
{
    // A title ties a child parameter to the role a feature looks for, and the ids keep the roles
    // apart: 201 and 202 for second parameters, 203 for the highlighted region, 205 for the
    // modulation amount and 206 for feedback. Ids 203 and 206 are also given data sizes by the
    // pair test, so changing either here means changing it there. A newly enabled bundle needs a
    // row here, and the first test's totals need updating.
    static const std::vector<BundleFixture> fixtures = {
        {"NoFeature", "", "", {}},
        {"Fader", kFaderAttributes, "", {"fader-size", "fader-shape", "jump-to-mouse", "fader-hit-box-expand"}},
        {"Double", "", R"(<multiple_params param="201" title="secondary"/>)",
         {"show-both-params", "secondary-color", "hide-secondary-tooltip"}},
        {"Ghost", "", "", {"ghost-color"}},
        {"GhostFader", kFaderAttributes, "", {"ghost-color", "fader-size", "steps", "apply-discretization-only-on"}},
        {"HiddenAndVarying", "", "",
         {"hidding-color", "min-alpha", "max-alpha", "alpha-origin", "positive-color", "neutral-color",
          "negative-color"}},
        {"MappedSensitivity", "", "", {"bipolar-sensitivity"}},
        {"Constrained", "", R"(<multiple_params param="201" title="constrain-upper"/>)",
         {"constrain-upper-margin", "constrain-lower-margin"}},
        {"CustomReset", "", "", {"custom-reset-value"}},
        {"CustomResetFader", kFaderAttributes, "", {"custom-reset-value", "fader-color"}},
        {"Switch", "", R"(<multiple_params param="201" title="Switch"/>)",
         {"switch-img", "switch-sensitivity", "switch-on-min", "switch-on-state", "tooltip-on", "tooltip-off"}},
        {"Discretized", "", "", {"steps", "apply-discretization-only-on"}},
        {"DiscretizedMappedSensitivity", "", "", {"steps", "bipolar-sensitivity"}},
        {"MouseUpNotifier", "", R"(<multiple_params param="201" title="secondary"/>)", {}},
        {"MouseDownParam", "", R"(<multiple_params param="201" title="mouse-down-param"/>)", {}},
        {"ConstrainedFader", kFaderAttributes, R"(<multiple_params param="201" title="constrain-lower"/>)",
         {"constrain-upper-margin", "fader-size"}},
        {"AutoFade", "", "", {"fade-in-time-ms", "idle-time-ms", "fade-out-time-ms", "hide-when-transparent"}},
        {"AutoFold", kFaderAttributes, "",
         {"fader-size", "fader-padding-fold-height", "fader-padding-fold-width", "fold-animation-duration-ms"}},
        {"Magnetic", "", kMagnets, {}},
        {"DoubleMagnetic", "", R"(<multiple_params param="201" title="secondary"/><magnet-values norm-values="0.5"/>)",
         {"show-both-params"}},
        {"MagneticFader", kFaderAttributes, kMagnets, {"fader-size"}},
        {"MagneticHiddenAndVarying", "", kMagnets, {"hidding-color", "positive-color"}},
        {"MagneticSwitch", "", R"(<multiple_params param="201" title="Switch"/><magnet-values norm-values="0.5"/>)",
         {"switch-img", "tooltip-off"}},
        {"MagneticFaderSwitch", kFaderAttributes,
         R"(<multiple_params param="201" title="Switch"/><magnet-values norm-values="0.5"/>)",
         {"fader-size", "switch-sensitivity"}},
        {"MagneticDiscretized", "", kMagnets, {"steps"}},
        {"RandomFader", kFaderAttributes, "", {"fader-size", "jump-to-mouse"}},
        {"MagneticRandomFader", kFaderAttributes, kMagnets, {"fader-size"}},
        {"RandomFaderAndTooltip", kFaderAttributes, "", {"fader-size"}},
        {"ParameterSum", "",
         R"(<multiple_params param="201" title="sum-base"/><multiple_params param="202" title="sum-offset"/>)", {}},
        {"Highlight", "", R"(<multiple_params param="203" title="highlighted-region"/>)",
         {"highlight-color", "highlight-edit-range", "highlight-display-extremities"}},
        {"MagneticConstrainedFader", kFaderAttributes,
         R"(<multiple_params param="201" title="constrain-lower"/><magnet-values norm-values="0.5"/>)",
         {"constrain-upper-margin", "fader-size"}},
        {"Modulation", "", kModAmount,
         {"feedback-hide-main-param", "feedback-color", "mod-color", "mod-assign-always-on"}},
        {"Feedback", "", kFeedback, {"feedback-color", "feedback-data-type", "hide-slider-if-not-assigned"}},
        {"FaderFeedback", kFaderAttributes, kFeedback, {"feedback-reverse", "fader-size"}},
        {"MagneticModulation", "", std::string(kMagnets) + kModAmount, {"mod-dead-zone"}},
        {"MagneticModFader", kFaderAttributes, std::string(kMagnets) + kModAmount, {"mod-reverse", "fader-size"}},
        {"DoubleAndModulation", "", kModAmount + kSecondary, {"mod-range-multiplier", "show-both-params"}},
        {"ModulationFader", kFaderAttributes, kModAmount, {"mod-base-click", "fader-shape"}},
        {"DoubleModulationFader", kFaderAttributes, kModAmount + kSecondary,
         {"mod-amount-click", "fader-size", "secondary-color"}},
        {"ModulationHighlight", "", std::string(kModAmount) + kRegion, {"mod-color", "highlight-color"}},
        {"ModulationHighlightDiscretized", "", std::string(kModAmount) + kRegion, {"show-empty-amount", "steps"}},
        {"MagneticModulationHighlightDiscretized", "", std::string(kModAmount) + kRegion + kMagnets,
         {"use-dest-index-as-feedback-offset", "highlight-edit-range", "steps"}},
        {"MagneticModulationHighlight", "", std::string(kMagnets) + kModAmount + kRegion,
         {"mod-inactive-color", "highlight-display-extremities"}},
        {"ModulationDiscretized", "", kModAmount, {"mod-no-amount-color", "apply-discretization-only-on"}},
        {"MagneticFeedback", "", std::string(kMagnets) + kFeedback, {"feedback-history-size"}},
        {"MagneticHiddenAndVaryingFeedback", "", std::string(kMagnets) + kFeedback,
         {"hidding-color", "positive-color", "feedback-smooth-window"}},
    };
    return fixtures;
}

/// What each view's element needs.
std::string ViewAttributes(std::string_view view)
{
    // These views name strip.png, which SetUp writes into the test tree. Any other view gets an
    // empty string, which adds nothing to the element.
    if (view == "imageslider" || view == "imagetextslider")
        return R"( image="strip.png" image-nb="1")";
    if (view == "softimageknob")
        return R"( center-image="strip.png")";
    return {};
}

class SliderFeaturePairs : public test::SliderFeatureFixture
{
protected:
    // Runs before each test body, so the image exists by the time an element that names it is
    // built.
    void SetUp() override
    {
        SliderFeatureFixture::SetUp();
        WritePng(mTree.Path("strip.png"), 40, 40, juce::Colours::grey);
    }
};

// Guards the table above in both directions: a bundle enabled without a fixture fails, and so does
// a fixture whose bundle is disabled or renamed.
TEST_F(SliderFeaturePairs, EveryEnabledBundleHasAFixtureAndEveryFixtureIsEnabled)
{
    // Sets make the comparison independent of the order of the rows and of the fixtures.
    std::set<std::string> enabled;
    for (const SliderBundleRow& row : kSliderBundleRows)
        if (row.mEnabled)
            enabled.emplace(row.mBundle);
    std::set<std::string> fixtures;
    for (const BundleFixture& f : Fixtures())
        fixtures.emplace(f.bundle);
    EXPECT_EQ(enabled, fixtures);
    // The totals are fixed on purpose, so that enabling or disabling a bundle or a view has to be
    // acknowledged here. With 46 bundles, 414 composed classes means 9 enabled views.
    EXPECT_EQ(enabled.size(), 46u);
    const auto views = std::count_if(kSliderViewRows.begin(), kSliderViewRows.end(),
                                     [](const SliderViewRow& row) { return row.mEnabled; });
    EXPECT_EQ(views * static_cast<long>(enabled.size()), 414) << "composed classes";
}

// Each turn of the inner loop builds a new slider for one view and one bundle. A failed ASSERT
// ends the whole test and leaves the later pairs untried, while a failed EXPECT lets the loop go
// on, so every message carries the pair's context.
TEST_F(SliderFeaturePairs, EachPairBuildsPaintsDragsItsParameterAndDescribesItsFeatures)
{
    // Indexes the rows by bundle name to get from a fixture to its keyword. The pointers refer
    // into kSliderBundleRows itself, so nothing is copied.
    std::map<std::string, const SliderBundleRow*> rows;
    for (const SliderBundleRow& row : kSliderBundleRows)
        rows[std::string(row.mBundle)] = &row;

    for (const SliderViewRow& view : kSliderViewRows)
        for (const BundleFixture& fixture : Fixtures())
        {
            // at() throws for a fixture whose bundle has no row, which fails the test instead of
            // building an element with a wrong type.
            const SliderBundleRow& row = *rows.at(fixture.bundle);
            const std::string context = std::string(view.mWord) + " / " + fixture.bundle;
            const std::string tag(view.mWord);
            // For "imageslider" with the Fader fixture this gives an opening tag with the common
            // attributes, the row's keyword as type, then image="strip.png" image-nb="1", then the
            // fader attributes. The children and the closing tag follow.
            const std::string element = "<" + tag + R"( title="s" x="10" y="10" w="40" h="200" param="200" )" +
                                        R"(unbounded-drag="0" type=")" + std::string(row.mKeyword) + "\"" +
                                        ViewAttributes(view.mWord) + fixture.attributes + ">" + fixture.children +
                                        "</" + tag + ">";
            // Gives sizes to the region parameter (203) and the feedback parameter (206), the ids
            // used by the fixtures. They are set for each pair, whether or not its bundle binds
            // those ids.
            const auto dataSizes = [](WidgetTestBuilder& builder) {
                builder.mParameters.mDataSizes[203] = 8;
                builder.mParameters.mDataSizes[206] = 16;
            };
            // Build answers with the error text, so an empty string means success. This is an
            // ASSERT because the rest of the turn works on the slider it built.
            ASSERT_EQ(Build(element, dataSizes), "") << context;
            ISlider& slider = Slider();
            EXPECT_EQ(slider.GetViewName(), view.mWord) << context;
            EXPECT_EQ(slider.GetTypeName(), row.mKeyword) << context;
            // Starts away from both ends so that the upward drag has room to change the value. The
            // Take that follows empties the journal, so that only the gesture's lines are read
            // later.
            SetValue(200, 0.25f);
            Take();

            const juce::Image image = Paint();
            EXPECT_TRUE(image.isValid()) << context;

            // The gesture is centred on the slider's actual size. At 40 by 200 it presses at (20,
            // 100) and drags to (20, 90) and then (20, 80).
            const float cx = static_cast<float>(slider.getWidth()) / 2.0f;
            const float cy = static_cast<float>(slider.getHeight()) / 2.0f;
            Gesture({cx, cy}, {{cx, cy - 10.0f}, {cx, cy - 20.0f}});
            const std::vector<std::string> journal = Take();
            const auto begin = std::find(journal.begin(), journal.end(), "begin 200");
            // rfind with position 0 matches only at the start of the line, so this finds the first
            // "set 200 " whatever value follows it.
            const auto set = std::find_if(journal.begin(), journal.end(),
                                          [](const std::string& line) { return line.rfind("set 200 ", 0) == 0; });
            const auto end = std::find(journal.begin(), journal.end(), "end 200");
            // Must hold before the order is compared: with no set line, the iterator would be the
            // end of the journal. A missing begin line also yields the end iterator, and then the
            // comparison of begin with set fails.
            ASSERT_NE(set, journal.end()) << context << ": the drag moves the main parameter";
            EXPECT_LT(begin, set) << context;
            EXPECT_LT(set, end) << context;
            // The drag has two moves, yet both must belong to one gesture, so a begin for each
            // move would fail here.
            EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin 200"), 1) << context;
            // Only a change from 0.25 is required, not an exact result, so the same check serves
            // bundles that add steps, magnets or their own sensitivity.
            EXPECT_NE(Param(200).mValue, 0.25f) << context;

            const AttributesDescription& description = slider.GetAttributesDescription();
            EXPECT_EQ(description.GetName(), view.mWord) << context;
            // The description reports the bundle's own keyword as the default of "type", so it
            // differs between bundles of the same view.
            EXPECT_EQ(description.GetAttributeInfo("type").mDefault.ToStringView(), row.mKeyword) << context;
            for (const char* entry : fixture.entries)
                EXPECT_EQ(description.GetAttributes().count(entry), 1u) << context << ": " << entry;
            // Compares addresses, not contents: a second call must return the same description
            // object, not one built anew.
            EXPECT_EQ(&description, &Slider().GetAttributesDescription()) << context;
        }
}

} // namespace
