// The slider tables, the (view word, type word) dispatch with its two errors and the used
// components, and the composed factory's steps: parameters with the main one first, the order
// of the set-up, and a slider whose set-up fails is destroyed, not leaked or handed out.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/Sliders.h"
#include "jucecorvanelib/src/widgets/sliders/composer/SliderBundleTags.h"
#include "jucecorvanelib/src/widgets/sliders/composer/SliderComposer.h"
#include "jucecorvanelib/src/widgets/sliders/composer/SliderRegistry.h"
#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithNoFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include "basictools/common/CException.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{
// Journal shared by the probe feature and the logging view. Steps are only appended, so a test
// that runs several cases must clear it between them, or the steps of earlier cases stay in the
// comparison.
std::vector<std::string> gSteps;

/// A feature that records its set-up, the parameters it was handed and its updates.
class SetupProbe : public SliderFeature
{
public:
    // Records the call and copies the ids and titles before it may throw, so a set-up that fails
    // still leaves its "init" step in the journal. The failure test relies on that to show that
    // the set-up was reached. The copies are kept in the feature, which the composed slider
    // exposes as its own members.
    void InitFromXml(const XmlNode*, const std::string& name, SShared&, ParametersAttributes& parameters)
    {
        gSteps.push_back("init " + name);
        mIds = parameters.mParamIds;
        mTitles = parameters.mParamNames;
        if (mFail)
            THROW_CEXCEPTION("(" + name + ") probe set-up failed");
    }
    // Writes the id it is given, so the journal shows both that the first update ran and which
    // parameter it was for: "update 10" for param="10", "update -1" for a slider without a
    // parameter.
    void UpdateViewFromModel(std::int32_t paramId) { gSteps.push_back("update " + std::to_string(paramId)); }
    std::vector<std::int32_t> mIds;
    std::vector<std::string> mTitles;
    // Static because the set-up runs inside Create, before a test has an object on which it could
    // set the flag. It therefore outlives a test and has to be reset by the fixture.
    static inline bool mFail = false;
};

// The least a bundle needs here: a keyword. "setup" is not in the table of bundles, so a slider
// composed with it is built through its own Create and cannot be reached by a type word.
struct SetupBundle
{
    // Returns a reference to a function-local static, which is built on the first call and stays
    // valid after it returns.
    static const std::string& Keyword() noexcept
    {
        static const std::string keyword = "setup";
        return keyword;
    }
};

using SetupSlider = SliderComposer<ISlider, SetupBundle, SetupProbe>;

/// A view that records when it reads its own attributes and what the bindings left by then.
class LoggingView : public ISlider
{
public:
    using ISlider::ISlider;
    // Reads the tooltip name at the moment of the call, so the journal shows whether the parameter
    // bindings had already been applied. Had they not been, the step would not carry the name
    // given in the XML.
    void SetViewAttributes(const XmlNode*, SShared&) override
    {
        gSteps.push_back("view tooltip '" + GetTooltipNameSetting() + "'");
    }
};
} // namespace

// A specialisation has to stand in a namespace that encloses the template, so the unnamed
// namespace is closed before it and reopened after it. It also has to come before the first use of
// the composed class that would instantiate the word for LoggingView.
template <>
struct Corvane::JuceCorvaneLib::SliderViewWord<LoggingView>
{
    static constexpr std::string_view kWord = "loggingview";
};

namespace
{
using LoggingViewSlider = SliderComposer<LoggingView, SetupBundle, SetupProbe>;

// Supplies the shared state that the factory takes. GoogleTest constructs a new fixture for each
// test, so a test may change mShared freely; only the journal and the probe's fail flag live
// outside it.
class SliderFactoryFixture : public ::testing::Test
{
protected:
    SliderFactoryFixture()
    {
        mShared.mParameterControllerGenerator = &mGenerator;
        // Parameter ids in these tests are plain numbers: param="10" resolves to 10. Text that
        // does not start with a number makes std::stoi throw, so the XML must use numeric ids.
        mShared.mParamIdResolver = [](const std::string&, const std::string& text, bool&) { return std::stoi(text); };
    }
    // Resets the two globals that a new fixture object does not renew. Without it, a test that
    // sets mFail would make the probe fail in the tests after it.
    void SetUp() override
    {
        gSteps.clear();
        SetupProbe::mFail = false;
    }
    // Declared first, so JUCE is initialised before the other members are built and shut down
    // after they are destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    RecordingGenerator mGenerator;
    // Holds a pointer to mGenerator. Being declared after it, it is destroyed first and the
    // pointer does not outlive its target.
    SShared mShared;
};
} // namespace

TEST(SliderTables, ViewsAndBundlesAreTheTablesInDispatchOrder)
{
    std::vector<std::string_view> views;
    for (const SliderViewRow& row : kSliderViewRows)
        views.push_back(row.mWord);
    // Vectors are compared element by element, so a row that is missing, added or moved fails the
    // test. A new view needs its word here at the matching position.
    EXPECT_EQ(views, (std::vector<std::string_view>{"slider", "softbar", "softknob", "softimageknob", "slidingknob",
                                                    "imageslider", "textslider", "imagetextslider",
                                                    "curveslopeslider"}));

    std::vector<std::string_view> keywords;
    // The set drops repeated keywords while the vector keeps them. Its size therefore equals the
    // number of rows only if no keyword occurs twice, which matters because a type word has to
    // select one bundle.
    std::set<std::string_view> distinct;
    for (const SliderBundleRow& row : kSliderBundleRows)
    {
        keywords.push_back(row.mKeyword);
        distinct.insert(row.mKeyword);
    }
    EXPECT_EQ(keywords,
              (std::vector<std::string_view>{"",
                                             "fader",
                                             "double",
                                             "modulation",
                                             "feedback",
                                             "faderfeedback",
                                             "ghost",
                                             "ghostfader",
                                             "magnetic",
                                             "doublemagnetic",
                                             "magneticfader",
                                             "magneticmodulation",
                                             "magneticmodfader",
                                             "hiddenandvarying",
                                             "magnetichiddenandvarying",
                                             "mapped_sensitivity",
                                             "doubleandmod",
                                             "modfader",
                                             "doublemodfader",
                                             "constrained",
                                             "customreset",
                                             "customresetfader",
                                             "switch",
                                             "discretized",
                                             "discretizedmappedsensitivity",
                                             "highlight",
                                             "modulationhighlight",
                                             "modulationhighlightdiscretized",
                                             "magneticmodulationhighlightdiscretized",
                                             "magneticmodulationhighlight",
                                             "mouseupnotifier",
                                             "magneticswitch",
                                             "magneticfaderswitch",
                                             "modulationdiscretized",
                                             "mousedownparam",
                                             "randomfader",
                                             "magneticrandomfader",
                                             "radomfaderandtooltip",
                                             "parametersum",
                                             "magneticdiscretized",
                                             "magneticfeedback",
                                             "magnetichiddenandvaryingfeedback",
                                             "constrainedfader",
                                             "magneticconstrainedfader",
                                             "autofade",
                                             "autofold"}));
    EXPECT_EQ(distinct.size(), kSliderBundleRows.size());

    // Base order is the table's, not the keyword's word order.
    struct Row
    {
        std::string_view keyword, bundle, features;
    };
    // Rows where the order cannot be read off the keyword:
    // "magneticmodulationhighlightdiscretized" begins with the magnetic part, yet WithMagnetism
    // comes last, and "doublemodfader" ends with WithSecondaryParam. "ghostfader" also brings
    // WithDiscretization, which its keyword does not mention.
    for (const Row expected : {Row{"", "NoFeature", "WithNoFeature"},
                               Row{"ghostfader", "GhostFader", "WithGhost, WithFader, WithDiscretization"},
                               Row{"magneticmodulationhighlightdiscretized", "MagneticModulationHighlightDiscretized",
                                   "WithModulationDisplay, WithHighlightedRegion, WithDiscretization, WithMagnetism"},
                               Row{"doublemodfader", "DoubleModulationFader",
                                   "WithModulationDisplay, WithFader, WithSecondaryParam"},
                               Row{"radomfaderandtooltip", "RandomFaderAndTooltip", "WithFaderRandomAndTooltip"}})
    {
        // Without this flag, a keyword absent from the table would skip both comparisons and the
        // loop would pass without having checked anything.
        bool found = false;
        for (const SliderBundleRow& row : kSliderBundleRows)
            if (row.mKeyword == expected.keyword)
            {
                found = true;
                EXPECT_EQ(row.mBundle, expected.bundle);
                EXPECT_EQ(row.mFeatures, expected.features);
            }
        EXPECT_TRUE(found) << expected.keyword;
    }
    // The bundle class and its table row each supply the keyword, and the two must agree. The next
    // test shows that the spelling "randomfaderandtooltip" is not accepted.
    EXPECT_EQ(SliderBundles::RandomFaderAndTooltip::Keyword(), "radomfaderandtooltip");

    // Every row's classes exist: all are enabled and dispatched to.
    for (const SliderBundleRow& row : kSliderBundleRows)
        EXPECT_TRUE(row.mEnabled) << row.mBundle;
    // Comparing the two conditions checks both directions: an enabled row that the look-up misses
    // fails, and so would a disabled row that it still finds.
    for (const SliderViewRow& row : kSliderViewRows)
        EXPECT_EQ(FindSliderView(row.mWord) != nullptr, row.mEnabled) << row.mWord;
}

// Words match exactly: a capital, a leading space, a hyphen for an underscore, one letter more or
// one letter less is an unknown word. The message depends on the type. With no type, or with
// type="slider", an unknown view gets the message about the view. With another type the second
// message names both words, even where the view is the unknown one, as for view="knob"
// type="fader".
TEST_F(SliderFactoryFixture, UnknownWordsFailWithTheirTwoMessages)
{
    struct Case
    {
        const char* element;
        const char* error;
    };
    for (const Case c : {
             Case{R"(<slider view="Slider"/>)",
                  "ISlider: view unknown:'Slider'(jucecorvanelib/src/widgets/sliders/Sliders:372)"},
             Case{R"(<slider view="knob" type="slider"/>)",
                  "ISlider: view unknown:'knob'(jucecorvanelib/src/widgets/sliders/Sliders:372)"},
             Case{R"(<slider view="knob" type="fader"/>)",
                  "ISlider: slider unknown. view:'knob', "
                  "type='fader'(jucecorvanelib/src/widgets/sliders/Sliders:379)"},
             Case{R"(<slider type="Fader"/>)",
                  "ISlider: slider unknown. view:'slider', "
                  "type='Fader'(jucecorvanelib/src/widgets/sliders/Sliders:379)"},
             Case{R"(<slider type=" fader"/>)", "ISlider: slider unknown. view:'slider', type=' "
                                                "fader'(jucecorvanelib/src/widgets/sliders/Sliders:379)"},
             Case{R"(<slider type="randomfaderandtooltip"/>)",
                  "ISlider: slider unknown. view:'slider', "
                  "type='randomfaderandtooltip'(jucecorvanelib/src/widgets/sliders/Sliders:379)"},
             Case{R"(<slider type="mapped-sensitivity"/>)",
                  "ISlider: slider unknown. view:'slider', "
                  "type='mapped-sensitivity'(jucecorvanelib/src/widgets/sliders/Sliders:379)"},
             // Only the "slider" element reads "view": any other element is its own view word.
             Case{R"(<curveknob view="slider"/>)",
                  "ISlider: view unknown:'curveknob'(jucecorvanelib/src/widgets/sliders/Sliders:372)"},
             Case{R"(<slider view="SoftKnob"/>)",
                  "ISlider: view unknown:'SoftKnob'(jucecorvanelib/src/widgets/sliders/Sliders:372)"},
             Case{R"(<softknob type="modulations"/>)",
                  "ISlider: slider unknown. view:'softknob', "
                  "type='modulations'(jucecorvanelib/src/widgets/sliders/Sliders:379)"},
             // One character short of "magneticfeedback".
             Case{R"(<softknob type="magneticfeedbac"/>)",
                  "ISlider: slider unknown. view:'softknob', "
                  "type='magneticfeedbac'(jucecorvanelib/src/widgets/sliders/Sliders:379)"},
         })
    {
        XmlFixture xml(c.element);
        // The whole text is compared, location included, so moving either throw in the factory
        // changes what is expected here.
        EXPECT_EQ(ErrorOf([&] { CreateSlider(xml.Root(), "s", nullptr, mShared); }), c.error) << c.element;
    }

    // Each message carries the factory's own location.
    for (const auto& [element, location] :
         {std::pair{R"(<slider view="knob"/>)", "(jucecorvanelib/src/widgets/sliders/Sliders:372)"},
          std::pair{R"(<slider type="knob"/>)", "(jucecorvanelib/src/widgets/sliders/Sliders:379)"}})
    {
        XmlFixture xml(element);
        try
        {
            CreateSlider(xml.Root(), "s", nullptr, mShared);
            // Reached only if CreateSlider returns normally. Without it, an element that was
            // wrongly accepted would pass the test.
            ADD_FAILURE() << element;
        }
        catch (const CException& error)
        {
            // Looks at the end of the text alone, so this check holds even if the wording of the
            // message changes. The location must be the last thing in it.
            EXPECT_TRUE(std::string(error.what()).ends_with(location)) << error.what();
        }
    }
}

// The tag is recorded as type, underscore, view: type="slider" with view="softknob" gives
// "slider_softknob". Without a type it is the view alone. An explicit type="slider" builds the
// same untyped slider as no type at all, but the recorded tag still tells the two apart.
TEST_F(SliderFactoryFixture, TheViewComesFromTheTagOrTheViewOfASliderTagAndIsRecordedAsUsed)
{
    // The style supplies the type attribute to an element that does not write it. The stored entry
    // comes from a node of this document, so the fixture has to stay alive for the whole loop.
    XmlFixture styles(R"(<styles><predefined-style name="typed" type="slider"/></styles>)");
    mShared.mPredefinedStyles["typed"] = styles.Root()->first_node();
    struct Case
    {
        const char* element;
        const char* view;
        const char* recorded;
    };
    for (const Case c : {Case{R"(<slider param="10"/>)", "slider", "slider"},
                         Case{R"(<slider view="slider" param="10"/>)", "slider", "slider"},
                         Case{R"(<slider type="slider" param="10"/>)", "slider", "slider_slider"},
                         Case{R"(<slider predefined-style="typed" param="10"/>)", "slider", "slider_slider"},
                         Case{R"(<softknob param="10"/>)", "softknob", "softknob"},
                         Case{R"(<softknob view="slider" param="10"/>)", "softknob", "softknob"},
                         Case{R"(<slider view="softknob" type="slider" param="10"/>)", "softknob", "slider_softknob"}})
    {
        mShared.mCollectUsedTags = true;
        // Used tags accumulate over calls, so they are cleared for each case. The comparison below
        // is with the exact set and would otherwise see the words of earlier elements.
        mShared.mUsedTags.clear();
        XmlFixture xml(c.element);
        std::unique_ptr<ISlider> slider = CreateSlider(xml.Root(), "s", nullptr, mShared);
        ASSERT_NE(slider, nullptr) << c.element;
        EXPECT_EQ(slider->GetViewName(), c.view) << c.element;
        // Holds for each case, also those with type="slider", whether written on the element or
        // taken from the style: that word does not become the type name.
        EXPECT_EQ(slider->GetTypeName(), "");
        EXPECT_EQ(mShared.mUsedTags, (std::set<std::string>{"ISlider", c.recorded})) << c.element;
    }
}

// Looked up as written, "KNOBVIEW" and "KNOBKIND" would be unknown words and the call would throw.
// A slider coming back thus already shows that both were replaced before the dispatch.
TEST_F(SliderFactoryFixture, ConstantsInTheTypeAndViewAreSubstitutedBeforeTheLookUp)
{
    mShared.mStringConstants = {{"KNOBKIND", "fader"}, {"KNOBVIEW", "softknob"}};
    mShared.mCollectUsedTags = true;
    XmlFixture xml(R"(<slider view="KNOBVIEW" type="KNOBKIND" param="10" fader-size="10"/>)");
    std::unique_ptr<ISlider> slider = CreateSlider(xml.Root(), "s", nullptr, mShared);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetViewName(), "softknob");
    EXPECT_EQ(slider->GetTypeName(), "fader");
    // The record holds the substituted words, not the names of the constants.
    EXPECT_EQ(mShared.mUsedTags, (std::set<std::string>{"ISlider", "fader_softknob"}));
}

TEST_F(SliderFactoryFixture, ATypedSliderIsRecordedAsTypeAndViewAndAFailedOneNotAtAll)
{
    mShared.mCollectUsedTags = true;
    {
        XmlFixture xml(R"(<softbar type="fader" param="10" fader-size="10"/>)");
        std::unique_ptr<ISlider> slider = CreateSlider(xml.Root(), "s", nullptr, mShared);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(mShared.mUsedTags, (std::set<std::string>{"ISlider", "fader_softbar"}));
    }
    // An unknown type, and a known one whose attributes fail while it is built.
    for (const char* element : {R"(<slider type="nosuch" param="10"/>)", R"(<softbar param="10" sensitivity="x"/>)"})
    {
        // Removes what the successful build above, or the previous element, may have left, so that
        // anything found afterwards comes from the failing call.
        mShared.mUsedTags.clear();
        XmlFixture xml(element);
        // Caught by the common base class, because the two elements fail at different stages, the
        // look-up and the building, and the test does not depend on the exact type thrown.
        EXPECT_THROW(CreateSlider(xml.Root(), "s", nullptr, mShared), std::exception) << element;
        // Even the general "ISlider" entry must be absent, so a failure during building may not
        // leave a partial record behind.
        EXPECT_TRUE(mShared.mUsedTags.empty()) << element;
    }
}

TEST_F(SliderFactoryFixture, OnlyABundleWithAGhostRepaintsForANewGhostValue)
{
    for (const auto& [type, repaints] : {std::pair{"ghostfader", 1}, std::pair{"ghost", 1}, std::pair{"fader", 0}})
    {
        XmlFixture xml(std::string(R"(<softbar param="10" fader-size="10" type=")") + type + "\"/>");
        std::unique_ptr<ISlider> slider = CreateSlider(xml.Root(), "s", nullptr, mShared);
        ASSERT_NE(slider, nullptr) << type;
        slider->setBounds(0, 0, 100, 20);
        // JUCE drops the repaint of an invisible component, so the slider has to be visible for a
        // request to be counted.
        slider->setVisible(true);
        DeclarativeUI::RepaintCounter& counter = DeclarativeUI::RepaintCounter::InstallOn(*slider);
        // Counting starts here, after the bounds and the visibility were set, as those can ask for
        // repaints of their own. What is left is the effect of SetGhostValue alone.
        counter.count = 0;
        slider->SetGhostValue(0.0f, 0.4f);
        EXPECT_EQ(counter.count, repaints) << type;
    }
}

TEST_F(SliderFactoryFixture, BindingsThenTheViewsAttributesComeBeforeTheFeatures)
{
    XmlFixture xml(R"(<slider param="10" param-tooltip-name="Cutoff" param-tooltip-color="FF102030"/>)");
    // Built through the composed class itself, since "loggingview" is in no table and CreateSlider
    // could not find it.
    std::unique_ptr<LoggingViewSlider> slider = LoggingViewSlider::Create(xml.Root(), "s", nullptr, mShared);
    // The tooltip name is already "Cutoff" when the view reads its attributes, so the bindings
    // came first. The feature's set-up follows and the first update closes the sequence.
    EXPECT_EQ(gSteps, (std::vector<std::string>{"view tooltip 'Cutoff'", "init s", "update 10"}));
    EXPECT_EQ(slider->GetTooltipNameSetting(), "Cutoff");
    // The attribute is eight hex digits with alpha first: FF is opaque, then 10, 20 and 30 for
    // red, green and blue.
    EXPECT_EQ(slider->GetParamColour(), juce::Colour(0xFF102030u));
}

TEST_F(SliderFactoryFixture, TheMainParameterComesFirstAndTheSetUpRunsInOrder)
{
    struct Case
    {
        const char* element;
        std::vector<std::int32_t> ids;
        // Runs parallel to ids: the title at a position belongs to the id at the same position,
        // and is empty for a parameter that came from "param" without a title.
        std::vector<std::string> titles;
    };
    // "param" leads the list. If the first child names the same id, the two are merged and the
    // child's title is used: 10 with children 10 and 11 gives {10, 11}. If the same id comes later
    // it is not merged: 10 with children 12 and 10 gives {10, 12, 10}. Without "param" the first
    // child is the main parameter, and with neither the list holds the single id -1.
    for (const Case& c : {
             Case{R"(<slider param="10"/>)", {10}, {""}},
             Case{R"(<slider param="10"><multiple_params param="10" title="main"/><multiple_params param="11" title="b"/></slider>)",
                  {10, 11},
                  {"main", "b"}},
             Case{R"(<slider param="10"><multiple_params param="12" title="a"/><multiple_params param="11" title="b"/></slider>)",
                  {10, 12, 11},
                  {"", "a", "b"}},
             Case{R"(<slider param="10"><multiple_params param="12" title="a"/><multiple_params param="10" title="p"/></slider>)",
                  {10, 12, 10},
                  {"", "a", "p"}},
             Case{R"(<slider><multiple_params param="12" title="a"/><multiple_params param="11" title="b"/></slider>)",
                  {12, 11},
                  {"a", "b"}},
             Case{R"(<slider/>)", {-1}, {""}},
         })
    {
        gSteps.clear();
        XmlFixture xml(c.element);
        std::unique_ptr<SetupSlider> slider = SetupSlider::Create(xml.Root(), "s", nullptr, mShared);
        EXPECT_EQ(slider->mIds, c.ids) << c.element;
        EXPECT_EQ(slider->mTitles, c.titles) << c.element;
        // The update takes the first id of the list, so the order checked above also decides which
        // parameter the view shows first. It runs once, and even for -1.
        EXPECT_EQ(gSteps, (std::vector<std::string>{"init s", "update " + std::to_string(c.ids.front())}))
            << "set-up, then the first update with the main parameter: " << c.element;
        EXPECT_EQ(slider->GetParamIdFromIdx(0), c.ids.front() == -1 ? -1 : c.ids.front());
    }
}

TEST_F(SliderFactoryFixture, ASliderWhoseSetUpFailsIsDestroyedAndLeavesTheTooltipManager)
{
    // Shared state keeps only its address, so sliders that registered with it must be destroyed
    // before it. The inner block and the throwing Create see to that.
    ParamTooltipManager tooltips;
    mShared.mParamTooltipManager = &tooltips;
    XmlFixture xml(R"(<slider param="10"/>)");
    {
        std::unique_ptr<SetupSlider> built = SetupSlider::Create(xml.Root(), "ok", nullptr, mShared);
        EXPECT_EQ(tooltips.GetComponents().size(), 1u) << "a built slider is registered";
    }
    // The block has ended and destroyed the slider, which must have taken itself off the list.
    EXPECT_TRUE(tooltips.GetComponents().empty());

    // Set only after the first slider was built, so one test sees a success and a failure against
    // the same manager.
    SetupProbe::mFail = true;
    ExpectLocatedInFile(ErrorOf([&] { SetupSlider::Create(xml.Root(), "bad", nullptr, mShared); }),
                        "(bad) probe set-up failed", "sliders_composer_registry_test.cpp");
    EXPECT_TRUE(tooltips.GetComponents().empty()) << "the failed slider was registered, then destroyed";
    // The journal was not cleared between the two sliders. "init bad" is present because the probe
    // logs before it throws.
    EXPECT_EQ(gSteps, (std::vector<std::string>{"init ok", "update 10", "init bad"})) << "no update after the failure";
}
