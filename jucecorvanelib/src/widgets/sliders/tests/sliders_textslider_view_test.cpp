// The value field built by the real builder road: the value text (normalised or on the
// parameter's scale, fixed texts per value, item names, prefix and unit), its malformed
// attributes, the item analysis behind keyboard entry, and the bottom value bar.

#include "jucecorvanelib/src/widgets/sliders/views/TextSlider.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/DeclarativeUI/IMidiAssignmentLookup.h"
#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"

#include "jucecorvanelib/src/widgets/sliders/tests/helpers/TextSliderTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

constexpr std::int32_t kContinuous = 7; // a recording parameter: value and unit set by the tests
constexpr std::int32_t kItems = 9;      // the named items of each case

bool RowsInked(const juce::Image& image, int top, int bottom, int left = 0, int right = -1);

class TextSliderView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        mRoot.setSize(300, 100);
    }
    void TearDown() override
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }

    bool Build(const std::string& attributes, std::int32_t param = kContinuous,
               std::vector<std::string> items = {})
    {
        TearDown();
        mBuilder = std::make_unique<ItemsTestBuilder>(&mRoot);
        if (!items.empty())
            mBuilder->mItemNames[param] = std::move(items);
        return mBuilder->BuildText("<rootnode>" + mStyles + R"(<components x="0" y="0" w="300" h="100">
            <textslider title="t" x="0" y="0" w="100" h="20" param=")" +
                                   std::to_string(param) + "\" " + attributes + "/></components></rootnode>");
    }
    /// A slider showing the blue arrow glyph "I" in DejaVuSans at the given arrows size; false when
    /// the machine has no DejaVuSans.ttf (the build itself is asserted).
    bool BuildBlueArrow(int arrowsSize)
    {
        const std::filesystem::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        if (!std::filesystem::exists(font))
        {
            return false;
        }
        std::filesystem::create_directories(mTree.Root() + "/fonts");
        std::filesystem::copy_file(font, mTree.Root() + "/fonts/DejaVuSans.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        EXPECT_TRUE(Build(R"(display-arrows="1" arrows-color="ff0000ff" arrows-size=")" + std::to_string(arrowsSize) +
                          R"(" arrows-font="DejaVuSans.ttf" arrow-icon="I")"))
            << mBuilder->GetLastError();
        return true;
    }
    TextSlider& Slider() { return dynamic_cast<TextSlider&>(*mBuilder->FindComponent("t")); }
    RecordingController& Controller() { return static_cast<RecordingController&>(Slider().GetParameterControllerAt(0)); }
    /// The shown text after the parameter moved to `value`.
    std::string TextAt(float value)
    {
        Controller().mValue = value;
        Slider().UpdateViewFromModel(Controller().mId);
        return Slider().Text().GetText();
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    SmartComponent mRoot{"root"};
    std::unique_ptr<ItemsTestBuilder> mBuilder;
    std::string mStyles; ///< the document's predefined styles, before its components
};

// Every "text-for-value" of the element in document order, a later text of a key replacing an
// earlier one; the style's entries only when the element has none of its own.
TEST_F(TextSliderView, FixedTextsComeFromTheElementInOrderElseFromItsStyle)
{
    mStyles = R"(<predefined-styles><predefined-style title="fixed" text-for-value="0.5;Mid"/>)"
              R"(</predefined-styles>)";
    struct Case
    {
        const char* name;
        std::string attributes;
        std::vector<std::pair<float, std::string>> texts;
    };
    const Case cases[] = {
        {"the element's, the last of a key wins",
         R"(text-for-value="0;Off" text-for-value="1;On" text-for-value="1;Full")",
         {{0.0f, "Off"}, {1.0f, "Full"}, {0.5f, "0.500"}}},
        {"the style's, when the element has none", R"(predefined-style="fixed")",
         {{0.5f, "Mid"}, {1.0f, "1.000"}}},
        {"the element's own in place of the style's", R"(predefined-style="fixed" text-for-value="1;On")",
         {{0.5f, "0.500"}, {1.0f, "On"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Build(c.attributes)) << mBuilder->GetLastError();
        for (const auto& [value, text] : c.texts)
        {
            EXPECT_EQ(TextAt(value), text) << value;
        }
    }
}

TEST_F(TextSliderView, ValueTexts)
{
    struct Case
    {
        const char* name;
        std::string attributes;
        std::string unit; // the parameter's
        float value;
        std::string text;
    };
    const Case cases[] = {
        {"normalised, three decimals", R"(display-mapping="0" text-prefix="v=")", "", 0.25f, "v=0.250"},
        {"normalised, reversed", R"(display-mapping="0" reverse="1")", "", 0.25f, "0.750"},
        {"normalised, no unit even when asked", R"(display-mapping="0" display-unit="1" unit="Hz")", "dB", 0.25f,
         "0.250"},
        {"the own unit", R"(display-unit="1" unit="Hz" precision-displayed="1")", "dB", 0.25f, "0.2 Hz"},
        {"the parameter's unit", R"(display-unit="1" unit="")", "dB", 0.25f, "0.250 dB"},
        {"no unit at all: no blank", R"(display-unit="1")", "", 0.25f, "0.250"},
        {"a fixed text, without unit", R"(display-unit="1" unit="Hz" text-for-value="0.5;Centre")", "", 0.5f,
         "Centre"},
        {"next to a fixed text", R"(display-unit="1" unit="Hz" text-for-value="0.5;Centre")", "", 0.5000001f,
         "0.500 Hz"},
        {"an expression key", R"(text-for-value="1/4;Quarter")", "", 0.25f, "Quarter"},
        {"the text after the first ;", R"(text-for-value="0.5;a;b")", "", 0.5f, "a;b"},
        {"the parameter's text", R"(display-param-text="1")", "", 0.5f, "V7"},
        {"no decimals", R"(display-mapping="0" precision-displayed="0")", "", 0.75f, "1"},
        {"more decimals than the value has", R"(display-mapping="0" precision-displayed="8")", "", 0.25f,
         "0.25000000"},
        {"a huge precision: 64 decimals at most", R"(display-mapping="0" precision-displayed="400")", "",
         0.25f, "0.25" + std::string(62, '0')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Build(c.attributes)) << mBuilder->GetLastError();
        Controller().mUnit = c.unit;
        EXPECT_EQ(TextAt(c.value), c.text);
    }
}

// The value on the parameter's own scale, or on the slider's own mapping when the element gives
// one; the normalised value only with "display-mapping" off.
TEST_F(TextSliderView, MappedValueTextsFollowTheRealScale)
{
    struct Case
    {
        const char* name;
        std::string attributes;
        std::string text; // at the normalised value 0.75
    };
    const Case cases[] = {
        {"the parameter's scale", "", "5.000"},
        {"the slider's own mapping", R"(mapping="linear" mapping-min="0" mapping-max="100")", "75.000"},
        {"normalised", R"(display-mapping="0")", "0.750"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Build(c.attributes)) << mBuilder->GetLastError();
        Controller().mMapping = MappingTools::PotardMapper(-10.0f, 10.0f, MappingTools::kMappingLinear, 1.0f);
        EXPECT_EQ(TextAt(0.75f), c.text);
    }
}

// Each description entry stores its value and repaints once; the same value again repaints not.
TEST_F(TextSliderView, DescriptionEntriesStoreAndRepaintOnChange)
{
    ASSERT_TRUE(Build("")) << mBuilder->GetLastError();
    TextSlider& slider = Slider();
    RepaintCounter& repaints = RepaintCounter::InstallOn(slider);
    const std::pair<const char*, AttributeValue> entries[] = {
        {"display-mapping", AttributeValue(false)}, {"display-unit", AttributeValue(true)},
        {"unit", AttributeValue(std::string("Hz"))},  {"precision-displayed", AttributeValue(5u)},
        {"adapt-precision", AttributeValue(true)},    {"span-height", AttributeValue(0.5f)},
        {"rounded-span", AttributeValue(true)},       {"value-marker", AttributeValue(true)},
    };
    for (const auto& [name, value] : entries)
    {
        SCOPED_TRACE(name);
        repaints.count = 0;
        DeclarativeUI::SetAttribute(slider, name, value);
        EXPECT_EQ(repaints.count, 1);
        DeclarativeUI::SetAttribute(slider, name, value);
        EXPECT_EQ(repaints.count, 1) << "the same value again";
        EXPECT_TRUE(DeclarativeUI::GetAttribute(slider, name) == value);
    }
}

TEST_F(TextSliderView, TheSameValueTwiceIsNotRepainted)
{
    ASSERT_TRUE(Build(R"(display-mapping="0")")) << mBuilder->GetLastError();
    Slider().setVisible(true);
    auto* spy = new DeclarativeUI::RepaintCounter;
    Slider().setCachedComponentImage(spy); // owned by the component
    ASSERT_EQ(TextAt(0.25f), "0.250");
    spy->count = 0;
    EXPECT_EQ(TextAt(0.25f), "0.250");
    EXPECT_EQ(spy->count, 0);
    EXPECT_EQ(TextAt(0.5f), "0.500");
    EXPECT_GT(spy->count, 0);
}

TEST_F(TextSliderView, TheSlotsSwitchTheMappingAndSetTheArrowsColour)
{
    // Only the text on the parameter's scale carries the unit.
    ASSERT_TRUE(Build(R"(display-unit="1" unit="Hz")")) << mBuilder->GetLastError();
    ASSERT_EQ(TextAt(0.25f), "0.250 Hz");
    ASSERT_TRUE(CallSlot<void(int)>(Slider(), "DisplayMapping", 0));
    EXPECT_EQ(Slider().Text().GetText(), "0.250") << "the shown value takes the new form at once";
    EXPECT_EQ(TextAt(0.5f), "0.500");
    ASSERT_TRUE(CallSlot<void(int)>(Slider(), "DisplayMapping", 1));
    EXPECT_EQ(Slider().Text().GetText(), "0.500 Hz");
    EXPECT_EQ(TextAt(0.75f), "0.750 Hz");

    ASSERT_TRUE(CallSlot<void(const std::string&)>(Slider(), "SetArrowsColor", std::string("ff00ff00")));
    EXPECT_EQ(Slider().mArrowsColour, juce::Colour(0xff00ff00u));
    ASSERT_TRUE(CallSlot<void(const std::string&)>(Slider(), "SetArrowsColor", std::string("80112233")));
    EXPECT_EQ(Slider().mArrowsColour, juce::Colour(0x80112233u));
}

TEST_F(TextSliderView, ItemNamesAndTheirAnalysis)
{
    struct Case
    {
        std::vector<std::string> items;
        bool numeric;
        int order;
    };
    const Case cases[] = {
        {{"1", "2", "4", "8"}, true, TextSlider::kAscending},
        {{"8", "4", "2", "1"}, true, TextSlider::kDescending},
        {{"1", "4", "2"}, true, TextSlider::kNoOrder},
        {{"1", "x"}, false, -1}, // no order to speak of
        {{"5"}, true, TextSlider::kAscending},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.items.front() + "..." + c.items.back());
        ASSERT_TRUE(Build(R"(display-unit="1" unit="ms")", kItems, c.items)) << mBuilder->GetLastError();
        EXPECT_EQ(Slider().AreItemNamesNumeric(), c.numeric);
        if (c.order != -1)
        {
            EXPECT_EQ(Slider().GetItemOrder(), c.order);
        }
    }
    // The item name with the unit rule.
    ASSERT_TRUE(Build(R"(display-unit="1" unit="ms")", kItems, {"1", "2", "4", "8"})) << mBuilder->GetLastError();
    EXPECT_EQ(TextAt(1.0f), "8 ms");
}

// Painting another parameter analyses that parameter's items and shows its text at once.
TEST_F(TextSliderView, PaintingAnotherParameterTakesItsItems)
{
    mBuilder = std::make_unique<ItemsTestBuilder>(&mRoot);
    mBuilder->mItemNames[kItems] = {"1", "2", "4", "8"};
    mBuilder->mItemNames[kItems + 1] = {"8", "4", "2", "1"};
    ASSERT_TRUE(mBuilder->BuildText(R"(<rootnode><components x="0" y="0" w="300" h="100">
        <textslider title="t" x="0" y="0" w="100" h="20" param="9"><multiple_params param="10" title="other"/>
        </textslider></components></rootnode>)"))
        << mBuilder->GetLastError();
    ASSERT_EQ(Slider().GetItemOrder(), TextSlider::kAscending);
    ASSERT_EQ(Slider().Text().GetText(), "1");
    static_cast<RecordingController&>(Slider().GetParameterControllerAt(1)).mValue = 1.0f / 3.0f; // item "4"
    ASSERT_TRUE(CallSlot<void(int)>(Slider(), "SetParamIdxToPaint", 1));
    EXPECT_EQ(Slider().GetItemOrder(), TextSlider::kDescending);
    EXPECT_TRUE(Slider().AreItemNamesNumeric());
    EXPECT_EQ(Slider().Text().GetText(), "4");

    // Back to the first parameter at the value just shown: its own item text, not the other's.
    static_cast<RecordingController&>(Slider().GetParameterControllerAt(0)).mValue = 1.0f / 3.0f; // item "2"
    ASSERT_TRUE(CallSlot<void(int)>(Slider(), "SetParamIdxToPaint", 0));
    EXPECT_EQ(Slider().Text().GetText(), "2");
}

TEST_F(TextSliderView, MalformedAttributesFailTheBuild)
{
    struct Case
    {
        std::string attributes;
        std::string error;
    };
    const Case cases[] = {
        {R"(text-for-value="0.5")", "text-for-value attribute malformed in t. Should be "
                                    "'value_in_float;text'.(jucecorvanelib/src/widgets/sliders/views/TextSlider:279)"},
        {R"(display-arrows="1")", "Attribute (arrows-color) required not defined(jucecorvanelib/src/AColour:204)"},
        // A named arrows font the resources lack fails the element; only an absent one falls
        // back to the icon font.
        {R"(display-arrows="1" arrows-color="ff00ff00" arrows-font="missing.ttf")",
         "Font missing.ttf not existing on folder fonts/(Corvane::JuceCorvaneLib::AFont::LoadFont:128)"},
        // Numbers past their type's range.
        {R"(precision-displayed="2147483648")",
         "attribute precision-displayed too big: 2147483648 (max 2147483647)("},
        {R"(span-height="1000000000000000000000000000000000000000")",
         "attribute span-height too big: inf (max 340282346638528859811704183484516925440.000000)("},
        {R"(display-arrows="1" arrows-color="ff00ff00" arrows-size="1000000000000000000000000000000000000000")",
         "attribute arrows-size too big: inf (max 340282346638528859811704183484516925440.000000)("},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        EXPECT_FALSE(Build(c.attributes));
        // The builder leads the exception's text with the file it read.
        const std::string error = mBuilder->GetLastError();
        const std::size_t text = error.find(" : ");
        ASSERT_NE(text, std::string::npos) << error;
        EXPECT_EQ(error.substr(0, 26), "[XML] Error on parse file ");
        // A text ending in "(" is the message up to the number reader's location.
        EXPECT_EQ(c.error.ends_with('(') ? error.substr(text + 3, c.error.size()) : error.substr(text + 3), c.error);
    }
}

// The description's own entries: their types and defaults.
TEST_F(TextSliderView, TheDescriptionGivesTheEntriesTypesAndDefaults)
{
    ASSERT_TRUE(Build("")) << mBuilder->GetLastError();
    const AttributesDescription& description = Slider().GetAttributesDescription();
    struct Case
    {
        const char* name;
        AttributeType type;
        AttributeValue value;
    };
    const Case cases[] = {
        {"display-mapping", AttributeType::Bool, AttributeValue(true)},
        {"display-unit", AttributeType::Bool, AttributeValue(false)},
        {"unit", AttributeType::String, AttributeValue(std::string())},
        {"precision-displayed", AttributeType::Unsigned, AttributeValue(3u)},
        {"adapt-precision", AttributeType::Bool, AttributeValue(false)},
        {"span-height", AttributeType::Double, AttributeValue(0.2f)},
        {"rounded-span", AttributeType::Bool, AttributeValue(false)},
        {"value-marker", AttributeType::Bool, AttributeValue(false)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const AttributeInfo& info = description.GetAttributeInfo(c.name);
        EXPECT_EQ(info.mType, c.type);
        EXPECT_EQ(AttributeTypeOf(info.mDefault), c.type);
        EXPECT_TRUE(info.mDefault == c.value);
    }
}

// A text slider shows no parameter tooltip unless its element asks for one.
TEST_F(TextSliderView, ANewFieldShowsNoParameterTooltip)
{
    ASSERT_TRUE(Build("")) << mBuilder->GetLastError();
    EXPECT_FALSE(Slider().IsTooltipPopup());
}

// "display-unit" and "unit" are read only while the mapping is on: turned on later by the slot,
// the mapped text carries no unit.
TEST_F(TextSliderView, TheUnitIsNotReadWithoutTheMapping)
{
    ASSERT_TRUE(Build(R"(display-mapping="0" display-unit="1" unit="Hz")")) << mBuilder->GetLastError();
    Controller().mUnit = "dB";
    ASSERT_EQ(TextAt(0.25f), "0.250");
    ASSERT_TRUE(CallSlot<void(int)>(Slider(), "DisplayMapping", 1));
    EXPECT_EQ(Slider().Text().GetText(), "0.250");
}

// "text-color-hover" gives the hover text its colour (and the field repaints on mouse activity).
TEST_F(TextSliderView, TheHoverTextColourIsRead)
{
    ASSERT_TRUE(Build(R"(text-color="ff000000" text-color-hover="ffff0000")")) << mBuilder->GetLastError();
    EXPECT_EQ(Slider().HoverDrawable().Text().GetTextColour(), juce::Colour(0xffff0000u));
    EXPECT_TRUE(Slider().RepaintsOnMouseActivity());
    ASSERT_TRUE(Build(R"(text-color="ff000000")")) << mBuilder->GetLastError();
    EXPECT_EQ(Slider().HoverDrawable().Text().GetTextColour(), juce::Colour(0xff000000u));
    EXPECT_FALSE(Slider().RepaintsOnMouseActivity());
}

// The editor takes at most 6 of the number characters, the text member's colours, justification
// and font; opened, it lies over the text with a font no higher than its height + 2.
TEST_F(TextSliderView, TheEditorIsSetUpFromTheValueText)
{
    ASSERT_TRUE(Build(R"(text-color="ff112233" bg-color="ff445566")")) << mBuilder->GetLastError();
    TextSlider& slider = Slider();
    juce::TextEditor& editor = slider.GetEditor();
    struct Typed
    {
        const char* typed;
        const char* kept;
    };
    for (const Typed t : {Typed{"1234567", "123456"}, Typed{"-0.5x", "-0.5"}, Typed{"a1b", "1"}})
    {
        editor.clear();
        editor.insertTextAtCaret(t.typed);
        EXPECT_EQ(editor.getText().toStdString(), t.kept) << t.typed;
    }
    editor.clear();
    const juce::Colour text(0xff112233u);
    for (const int id : {int{juce::TextEditor::textColourId}, int{juce::TextEditor::highlightColourId},
                         int{juce::CaretComponent::caretColourId}, int{juce::TextEditor::outlineColourId}})
    {
        EXPECT_EQ(editor.findColour(id), text) << id;
    }
    EXPECT_EQ(editor.findColour(juce::TextEditor::highlightedTextColourId), juce::Colour(0xff445566u));
    EXPECT_EQ(editor.findColour(juce::TextEditor::backgroundColourId), juce::Colour(0x00ffffffu));
    EXPECT_EQ(editor.findColour(juce::TextEditor::shadowColourId), juce::Colour(0x00ffffffu));
    EXPECT_EQ(editor.getJustificationType().getFlags(), slider.Text().GetJustification());

    // The font height: the text's, at most the editor's height (20) + 2.
    slider.Text().SetBounds({2.4f, 0.0f, 80.6f, 20.0f});
    for (const float height : {12.0f, 40.0f})
    {
        SCOPED_TRACE(height);
        slider.SetEditorShown(false);
        slider.Text().SetFontSize(height);
        slider.focusGained(juce::Component::focusChangedDirectly);
        slider.textEditorTextChanged(editor);
        ASSERT_TRUE(slider.IsEditorShown());
        EXPECT_EQ(editor.getBounds(), slider.Text().GetBounds().toNearestInt());
        EXPECT_FLOAT_EQ(editor.getFont().getHeight(), std::min(height, 22.0f));
    }
    slider.SetEditorShown(false);
}

// The focus corners are drawn only while the field holds the keys, its editor is hidden and its
// corners are not rounded.
TEST_F(TextSliderView, NoFocusCornersWhileRoundedOrEditing)
{
    struct Case
    {
        const char* attributes;
        bool editing;
        bool corners;
    };
    const Case cases[] = {
        {R"(text-color="ffffffff")", false, true},
        {R"(text-color="ffffffff")", true, false},
        {R"(text-color="ffffffff" rounded-corners-size="4")", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + (c.editing ? " editing" : ""));
        ASSERT_TRUE(Build(c.attributes)) << mBuilder->GetLastError();
        TextSlider& slider = Slider();
        slider.focusGained(juce::Component::focusChangedDirectly);
        if (c.editing)
        {
            slider.textEditorTextChanged(slider.GetEditor());
            ASSERT_TRUE(slider.IsEditorShown());
        }
        juce::Image image(juce::Image::ARGB, 100, 20, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            slider.DrawValueText(g);
        }
        EXPECT_EQ(RowsInked(image, 0, 1, 0, 2), c.corners) << "top-left bracket";
        slider.SetEditorShown(false);
    }
}

TEST_F(TextSliderView, ArrowsLeaveRoomAndTheBottomBarFollowsTheSpan)
{
    ASSERT_TRUE(Build(R"(display-arrows="1" arrows-color="ffffffff" arrows-size="-1" bg-color="ff202020")"))
        << mBuilder->GetLastError();
    TextSlider& slider = Slider();
    // A glyph box as wide as the height: the text stops half of it before the right edge.
    EXPECT_FLOAT_EQ(slider.Text().GetBounds().getRight(), 90.0f);

    juce::Image image(juce::Image::ARGB, 100, 20, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        slider.DrawComponent(g);
        slider.DrawSpan(g, 0.0f, 0.5f, juce::Colour(0xFFFF0000u), juce::Colour(0x00000000u), false);
    }
    KeepWidgetSnapshot(image, "textslider_view_arrows_span");
    // The bar: 0.2 x 20 = 4 high, its foot one pixel above the bottom, from the centre to the right.
    const juce::Colour bar = juce::Colour(0xFFFF0000u).overlaidWith(juce::Colour(0x00000000u));
    EXPECT_EQ(image.getPixelAt(60, 17), bar);
    EXPECT_NE(image.getPixelAt(40, 17), bar);
    EXPECT_NE(image.getPixelAt(60, 12), bar);
}

TEST_F(TextSliderView, DisplayTooltipShowsTheTooltipRowsValueText)
{
    // The tooltip row's value text carries no unit; the text the view builds does.
    ASSERT_TRUE(Build(R"(display-tooltip="1" display-unit="1" unit="Hz")")) << mBuilder->GetLastError();
    std::vector<ParamInfoRow> rows;
    Slider().FillParamInfoList(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(TextAt(0.25f), "0.250");
    Slider().FillParamInfoList(rows);
    EXPECT_EQ(rows.at(0).mValueText, "0.250");
    ASSERT_TRUE(Build(R"(display-tooltip="0" display-unit="1" unit="Hz")")) << mBuilder->GetLastError();
    EXPECT_EQ(TextAt(0.25f), "0.250 Hz");

    // A row whose text is none the view would build: the field shows the row's own text.
    ASSERT_TRUE(Build(R"(display-tooltip="1" display-unit="1" unit="Hz" show-standard-tooltip="@ dB")"))
        << mBuilder->GetLastError();
    EXPECT_EQ(TextAt(0.5f), "0.500 dB");
}

// The span bar of the field: below the centre for a negative span, mirrored at half or equal
// thickness, with rounded ends on request. The field is 100 x 20 and the bar 0.25 x 20 = 5 high,
// its foot one pixel above the bottom (rows 14 to 18).
TEST_F(TextSliderView, TheSpanBarGoesBothWaysMirroredAndRounded)
{
    struct Case
    {
        const char* attributes;
        float span;
        bool mirrored;
        std::vector<juce::Point<int>> filled;
        std::vector<juce::Point<int>> empty;
    };
    const Case cases[] = {
        // Left of the centre: 0.5 x (50 - 1) = 24.5 wide, from 25.5 to 50.
        {R"(span-height="0.25")", -0.5f, false, {{30, 16}, {48, 14}}, {{20, 16}, {55, 16}, {30, 12}}},
        // Mirrored: the second bar half as thick (2.5 high, rows 16.5 to 19) on the other side.
        {R"(span-height="0.25")", 0.5f, true, {{60, 14}, {30, 17}}, {{30, 14}, {20, 17}}},
        {R"(span-height="0.25" bipolar-span-equal-thickness="1")", 0.5f, true, {{60, 14}, {30, 14}}, {{20, 14}}},
        // Rounded: r = 2.5, the bar starts at 50 - r = 47.5 and its corner there is cut.
        {R"(span-height="0.25" rounded-span="1")", 0.5f, false, {{48, 16}, {70, 16}}, {{47, 14}, {45, 16}}},
    };
    const juce::Colour red(0xFFFF0000u);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " span " + std::to_string(c.span) + (c.mirrored ? " mirrored" : ""));
        ASSERT_TRUE(Build(c.attributes)) << mBuilder->GetLastError();
        juce::Image image(juce::Image::ARGB, 100, 20, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            Slider().DrawSpan(g, 0.0f, c.span, red, juce::Colour(0x00000000u), c.mirrored);
        }
        for (const juce::Point<int> p : c.filled)
        {
            EXPECT_GT(image.getPixelAt(p.x, p.y).getAlpha(), 200) << p.toString();
        }
        for (const juce::Point<int> p : c.empty)
        {
            EXPECT_LT(image.getPixelAt(p.x, p.y).getAlpha(), 128) << p.toString();
        }
    }
}

// The arrows take their hover colour while the mouse is over the field, which then repaints on
// mouse activity; without a hover colour it does not.
TEST_F(TextSliderView, TheArrowsTakeTheirHoverColourOverTheField)
{
    const auto arrowColour = [this] {
        juce::Image image(juce::Image::ARGB, 100, 20, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            Slider().DrawValueText(g);
        }
        int red = 0;
        int green = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 80; x < 100; ++x)
            {
                const juce::Colour pixel = image.getPixelAt(x, y);
                red += pixel.getRed() > 128 && pixel.getGreen() < 64 ? 1 : 0;
                green += pixel.getGreen() > 128 && pixel.getRed() < 64 ? 1 : 0;
            }
        return std::make_pair(red, green);
    };
    const std::string arrows = R"(display-arrows="1" arrows-color="ff00ff00" arrows-font="DejaVuSans.ttf" )"
                               R"(arrow-icon="I" )";
    const std::filesystem::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(font))
    {
        GTEST_SKIP() << "no DejaVuSans.ttf on this machine";
    }
    std::filesystem::create_directories(mTree.Path("fonts"));
    std::filesystem::copy_file(font, mTree.Path("fonts/DejaVuSans.ttf"), std::filesystem::copy_options::skip_existing);

    ASSERT_TRUE(Build(arrows + R"(arrows-hover-color="ffff0000")")) << mBuilder->GetLastError();
    EXPECT_TRUE(Slider().RepaintsOnMouseActivity());
    auto [red, green] = arrowColour();
    EXPECT_EQ(red, 0);
    EXPECT_GT(green, 0) << "at rest";
    Slider().SetForcedHover(true);
    std::tie(red, green) = arrowColour();
    EXPECT_GT(red, 0) << "hovered";
    EXPECT_EQ(green, 0) << "hovered";

    ASSERT_TRUE(Build(arrows)) << mBuilder->GetLastError();
    EXPECT_FALSE(Slider().RepaintsOnMouseActivity());
    Slider().SetForcedHover(true);
    std::tie(red, green) = arrowColour();
    EXPECT_GT(green, 0) << "hovered without a hover colour";
    // The colour slot paints the arrows in the new colour.
    ASSERT_TRUE(CallSlot<void(const std::string&)>(Slider(), "SetArrowsColor", std::string("ffff0000")));
    std::tie(red, green) = arrowColour();
    EXPECT_GT(red, 0) << "after SetArrowsColor";
    EXPECT_EQ(green, 0) << "after SetArrowsColor";
}

// The cursor tells whether the field reacts: the drag cursor while enabled, the plain one while
// disabled. A magnify gesture is the parent's, in its own coordinates.
TEST_F(TextSliderView, TheCursorFollowsEnablementAndMagnifyGoesToTheParent)
{
    ASSERT_TRUE(Build(""));
    TextSlider& slider = Slider();
    EXPECT_EQ(slider.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
    slider.setEnabled(false);
    EXPECT_EQ(slider.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
    slider.setEnabled(true);
    EXPECT_EQ(slider.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));

    struct MagnifyParent : juce::Component
    {
        void mouseMagnify(const juce::MouseEvent& event, float scale) override
        {
            ++calls;
            position = event.position;
            factor = scale;
        }
        int calls = 0;
        juce::Point<float> position;
        float factor = 0.0f;
    } parent;
    parent.setBounds(0, 0, 300, 100);
    juce::Component* const oldParent = slider.getParentComponent();
    parent.addChildComponent(slider);
    slider.setTopLeftPosition(30, 40);
    slider.mouseMagnify(MouseOn(slider, {5.0f, 6.0f}, {5.0f, 6.0f}), 1.5f);
    EXPECT_EQ(parent.calls, 1);
    EXPECT_EQ(parent.position, juce::Point<float>(35.0f, 46.0f));
    EXPECT_FLOAT_EQ(parent.factor, 1.5f);
    parent.removeChildComponent(&slider);
    oldParent->addChildComponent(slider);
}

/// A MIDI configuration without assignments.
struct TextSliderNoAssignment : IMidiAssignmentLookup
{
    std::pair<int, int> FindParamMidiAssignment(int) const override { return {-1, -1}; }
};

/// Whether any pixel of the rows [top, bottom) is drawn.
bool RowsInked(const juce::Image& image, int top, int bottom, int left, int right)
{
    right = right < 0 ? image.getWidth() : right;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0)
                return true;
    return false;
}

// With "value-marker" the value keeps the upper half: its text, its focus corners and the learn
// fill stop at (H + 1) / 2, and the marker text of another parameter goes below.
TEST_F(TextSliderView, TheValueMarkerSplitsTheFieldInTwoHalves)
{
    static TextSliderNoAssignment noAssignment;
    struct Case
    {
        const char* attributes;
        float textHeight;
        int h; // the height the value keeps
    };
    for (const Case& c : {Case{R"(text-color="ffffffff")", 0.0f, 20}, Case{R"(text-color="ffffffff" value-marker="1")", 10.5f, 10}})
    {
        SCOPED_TRACE(c.attributes);
        ASSERT_TRUE(Build(c.attributes)) << mBuilder->GetLastError();
        TextSlider& slider = Slider();
        EXPECT_FLOAT_EQ(slider.Text().GetBounds().getHeight(), c.textHeight);
        TextAt(0.25f);

        // Focus corners: brackets at the four corners of (0, 0, W, h), 0.15 h long.
        slider.focusGained(juce::Component::focusChangedDirectly);
        juce::Image corners(juce::Image::ARGB, 100, 20, true, juce::SoftwareImageType());
        {
            juce::Graphics g(corners);
            slider.DrawValueText(g);
        }
        EXPECT_TRUE(RowsInked(corners, 0, 1, 0, 2)) << "top-left bracket";
        EXPECT_TRUE(RowsInked(corners, c.h - 1, c.h, 98, 100)) << "bottom-right bracket";
        EXPECT_FALSE(RowsInked(corners, c.h / 2 - 1, c.h / 2 + 1, 0, 2)) << "the brackets stop at 0.15 h";
        if (c.h < 20)
        {
            EXPECT_FALSE(RowsInked(corners, c.h + 1, 20)) << "nothing below the upper half";
        }
        slider.focusLost(juce::Component::focusChangedDirectly);

        // Learn fill: the rectangle (0, 0, W, h).
        MidiAssignable& overlay = slider.GetMidiAssignable(kContinuous);
        overlay.SetConfiguration(&noAssignment);
        overlay.SetParent(&slider);
        overlay.GetKinds().mMidiAssignable = true;
        overlay.GetMarks().mLearnMode = true;
        juce::Image learn(juce::Image::ARGB, 100, 20, true, juce::SoftwareImageType());
        {
            juce::Graphics g(learn);
            slider.DrawValueText(g);
        }
        EXPECT_NEAR(learn.getPixelAt(2, c.h - 1).getAlpha(), overlay.GetColour().getAlpha(), 1);
        if (c.h < 20)
        {
            EXPECT_FALSE(RowsInked(learn, c.h, 20)) << "the learn fill keeps to the upper half";
        }
        overlay.GetMarks().mLearnMode = false;
    }

    // The marker text lies in the lower half (and only with "value-marker").
    const juce::Colour red(0xffff0000u);
    for (const bool marker : {false, true})
    {
        ASSERT_TRUE(Build(marker ? R"(value-marker="1")" : "")) << mBuilder->GetLastError();
        juce::Image image(juce::Image::ARGB, 100, 20, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            Slider().DrawMarker(g, 0.0f, red, juce::Colour(0x00000000u), kContinuous);
        }
        EXPECT_FALSE(RowsInked(image, 0, 10)) << marker;
        EXPECT_EQ(RowsInked(image, 10, 20), marker);
    }
}

// The fuzzy feedback range is a bar from the range's start to its end whose alpha runs from the
// start's factor to the end's.
TEST_F(TextSliderView, TheFuzzyFeedbackBarFadesFromStartToEnd)
{
    ASSERT_TRUE(Build(R"(fuzzy-marker-span="1")")) << mBuilder->GetLastError();
    FeedbackRecord range;
    range.mLow = 0.2f;
    range.mHigh = 0.8f;
    range.mValue = 0.5f;
    range.mLowAge = 1.0f;
    range.mHighAge = 0.2f;
    juce::Image image(juce::Image::ARGB, 100, 20, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        Slider().DrawFeedback(g, range, juce::Colour(0xffff0000u), juce::Colour(0x00000000u), kContinuous);
    }
    // 0.2 x 20 = 4 high with its foot one pixel above the bottom; x from 20 to 80.
    EXPECT_EQ(image.getPixelAt(18, 16).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(82, 16).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(50, 12).getAlpha(), 0);
    EXPECT_GT(image.getPixelAt(21, 16).getAlpha(), 240);
    EXPECT_NEAR(image.getPixelAt(50, 16).getAlpha(), 153, 12);
    EXPECT_NEAR(image.getPixelAt(78, 16).getAlpha(), 59, 12);
    EXPECT_EQ(image.getPixelAt(50, 16).withAlpha(1.0f), juce::Colour(0xffff0000u));
}

// The arrows size is the glyph's point height: the letter covers as much ink as the same letter
// drawn at that point height on its own.
TEST_F(TextSliderView, ArrowsSizeIsThePointHeightOfTheGlyph)
{
    if (!BuildBlueArrow(16))
    {
        GTEST_SKIP() << "no DejaVuSans.ttf on this machine";
    }
    // Only the pure blue of the glyph counts: the value text is grey or white.
    const auto ink = [](const juce::Image& image) {
        int sum = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const juce::Colour p = image.getPixelAt(x, y);
                sum += std::max(0, p.getBlue() - std::max(p.getRed(), p.getGreen()));
            }
        return sum;
    };
    juce::Image image(juce::Image::ARGB, 100, 20, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        Slider().DrawComponent(g);
    }
    juce::Image reference(juce::Image::ARGB, 60, 40, true, juce::SoftwareImageType());
    {
        juce::Graphics g(reference);
        g.setColour(juce::Colour(0xff0000ffu));
        g.setFont(AFont::GetInstance().GetFont("DejaVuSans.ttf").withPointHeight(16.0f));
        g.drawText("I", 10, 10, 40, 20, juce::Justification::left, false);
    }
    const int expected = ink(reference);
    ASSERT_GT(expected, 0);
    EXPECT_NEAR(ink(image), expected, expected / 10);
}

/// The box around the pixels where `keep` holds, empty when none does.
template <typename Keep>
juce::Rectangle<int> InkBounds(const juce::Image& image, Keep keep)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (keep(image.getPixelAt(x, y)))
            {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>(left, top, right - left + 1, bottom - top + 1);
}

// The arrow glyph is drawn left-justified in its box at the field's right end: a box as wide as the
// arrows size (or the glyph, when wider) over the field's whole height.
TEST_F(TextSliderView, TheArrowGlyphIsLeftJustifiedInItsBoxAtTheRightEnd)
{
    if (!BuildBlueArrow(10))
    {
        GTEST_SKIP() << "no DejaVuSans.ttf on this machine";
    }
    const auto blue = [](juce::Colour p) { return p.getBlue() > 2 * std::max(p.getRed(), p.getGreen()) + 40; };
    juce::Image image(juce::Image::ARGB, 100, 20, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        Slider().DrawComponent(g);
    }
    const juce::Font glyph = AFont::GetInstance().GetFont("DejaVuSans.ttf").withPointHeight(10.0f);
    const int box = static_cast<int>(std::max(10.0f, glyph.getStringWidthFloat("I")));
    juce::Image reference(juce::Image::ARGB, 100, 20, true, juce::SoftwareImageType());
    {
        juce::Graphics g(reference);
        g.setColour(juce::Colour(0xff0000ffu));
        g.setFont(glyph);
        g.drawText("I", 100 - box, 0, box, 20, juce::Justification::left, false);
    }
    const juce::Rectangle<int> expected = InkBounds(reference, blue);
    ASSERT_FALSE(expected.isEmpty());
    const juce::Rectangle<int> drawn = InkBounds(image, blue);
    EXPECT_EQ(drawn.getY(), expected.getY());
    EXPECT_EQ(drawn.getX(), expected.getX());
}

// The marker text keeps the value text's cap of 64 decimals, however many the element asks for.
TEST_F(TextSliderView, TheMarkerTextShowsAtMost64Decimals)
{
    ASSERT_TRUE(Build(R"(value-marker="1" display-mapping="0" precision-displayed="400")"))
        << mBuilder->GetLastError();
    constexpr int kWide = 4000; // room for far more than 64 decimals
    Slider().setSize(kWide, 20);
    Controller().mValue = 0.25f;
    const juce::Colour red(0xffff0000u);
    juce::Image image(juce::Image::ARGB, kWide, 20, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        Slider().DrawMarker(g, 0.25f, red, juce::Colour(0x00000000u), kContinuous);
    }
    juce::Image reference(juce::Image::ARGB, kWide, 20, true, juce::SoftwareImageType());
    {
        juce::Graphics g(reference);
        g.setColour(red);
        g.setFont(Slider().Text().GetFont());
        g.drawText("0.25" + std::string(62, '0'), 0, 10, kWide, 10,
                   juce::Justification(Slider().Text().GetJustification()), true);
    }
    const auto inked = [](juce::Colour p) { return p.getAlpha() > 0; };
    const juce::Rectangle<int> expected = InkBounds(reference, inked);
    ASSERT_FALSE(expected.isEmpty());
    const juce::Rectangle<int> drawn = InkBounds(image, inked);
    EXPECT_NEAR(drawn.getX(), expected.getX(), 1);
    EXPECT_NEAR(drawn.getRight(), expected.getRight(), 1);
}

/// Whether any global mouse listener is registered: the desktop runs its timer exactly while one
/// is (`Desktop::resetTimer`). The timer is a private base, which only a C-style cast reaches.
bool DesktopHasGlobalMouseListeners()
{
    return ((juce::Timer&)juce::Desktop::getInstance()).isTimerRunning();
}

TEST_F(TextSliderView, ASliderGoneBeforeItsPostedCallIsLeftAlone)
{
    // A press posts the call that makes the slider listen to the whole desktop.
    const auto press = [this] {
        ASSERT_TRUE(Build("")) << mBuilder->GetLastError();
        TextSlider& slider = Slider();
        slider.mouseDown(MouseOn(slider, {5.0f, 5.0f}, {5.0f, 5.0f}));
        slider.mouseUp(MouseOn(slider, {5.0f, 5.0f}, {5.0f, 5.0f}, {}));
    };
    ASSERT_FALSE(DesktopHasGlobalMouseListeners());
    press();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_TRUE(DesktopHasGlobalMouseListeners()) << "a living slider listens once its posted call ran";
    mRoot.DeleteAllChildren();
    EXPECT_FALSE(DesktopHasGlobalMouseListeners()) << "a deleted slider stops listening";

    // Deleted before its call runs: the call registers nothing for the freed slider (and touches
    // none of its memory, which the address sanitizer checks).
    press();
    mRoot.DeleteAllChildren();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_FALSE(DesktopHasGlobalMouseListeners()) << "the gone slider's posted call was dropped";
}

} // namespace
