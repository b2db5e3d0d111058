// The dispersion panel over its data sets: the children it builds, one gesture per slider drag
// and per reset, the set choice that only reads, export and import through files (a broken file
// changes nothing, lines without " : " are skipped and told, extra values are cut), and the
// refused parameter lists.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/widgets/patterns/DispersionPanel.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/lists/Led.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/combobox/Combobox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// The panel under test gets a run of parameter ids: the selection 2400, the sets 2401 to 2403 and,
// in the full list of eight, four LED parameters from 2404. A set is stored as the raw bytes of
// its floats; Fill and Set go straight to that data, while Shown reads the sliders, which follow
// the selected set. File dialogs are replaced by a chooser function, import results are read from
// the message popup, and the gesture journal shows which edits were made. TakeGestures is called
// before an action to drop what the setup recorded.
constexpr std::int32_t kSelection = 2400;
constexpr std::int32_t kFirstSet = 2401;

// The bytes are the floats as they lie in memory, four per value, so a set for four voices takes
// 16 bytes.
std::vector<std::uint8_t> Bytes(const std::vector<float>& values)
{
    std::vector<std::uint8_t> bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// The division drops a tail shorter than one float. Copying, rather than casting the pointer,
// keeps the read valid at any alignment.
std::vector<float> Floats(std::span<const std::uint8_t> bytes)
{
    std::vector<float> values(bytes.size() / sizeof(float));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

class DispersionPanelTest : public PadChainGui
{
protected:
    DispersionPanelTest()
    {
        // Three choices mean three sets. The selection has to exist before the build, because the
        // panel's constructor checks its name and kind.
        AddDiscrete(kSelection, "Dispersion_ParameterSelection", 3, 0);
        mPrepareBuilder = [](WidgetTestBuilder& builder) {
            builder.mParameters.mRecordGestures = true;
            // Covers 2401 to 2403 with 16 bytes each, one float for each of the four voices.
            for (std::int32_t id = kFirstSet; id < kFirstSet + 3; ++id)
                builder.mParameters.mDataSizes[id] = 16;
        };
    }
    // The chooser is static and outlives a test, and one test installs a lambda that refers to its
    // local vector. Clearing it here keeps a later dialog from calling into a dead stack frame.
    ~DispersionPanelTest() override { FileChooserRunner::SetChooser({}); }

    // The ids run on from the selection: 4 gives the selection and its three sets, 8 adds one LED
    // parameter per voice, and 3 is one set short and gets refused.
    static std::string Xml(int params, const std::string& popup = {})
    {
        std::string xml = "<dispersion_panel title=\"dp\" x=\"0\" y=\"0\" w=\"400\" h=\"200\" nb-voices=\"4\">";
        for (int i = 0; i < params; ++i)
            xml += "<multiple_params param=\"" + std::to_string(kSelection + i) + "\"/>";
        return xml + "</dispersion_panel>" + popup;
    }
    // The popup is built next to the panel because an import reports its errors and warnings
    // there. Its parts are named by title, so these titles must stay as they are.
    DispersionPanel& Make(int params = 8)
    {
        BuildOrFail(Xml(params, "<message-popup title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"200\" h=\"150\">"
                                "<label title=\"MessagePopup Title\" x=\"0\" y=\"0\" w=\"100\" h=\"20\"/>"
                                "<label title=\"MessagePopup Message\" x=\"0\" y=\"30\" w=\"100\" h=\"20\"/>"
                                "<ibutton title=\"MessagePopup Buttons 1\" x=\"0\" y=\"100\" w=\"100\" h=\"20\"/>"
                                "</message-popup>"));
        return Find<DispersionPanel>("dp");
    }
    // The set index k counts from 0, so k = 2 is parameter 2403.
    std::vector<float> Set(DispersionPanel& panel, int k)
    {
        return Floats(panel.GetParameterController(kFirstSet + k).GetDataView());
    }
    void Fill(DispersionPanel& panel, int k, const std::vector<float>& values)
    {
        panel.GetParameterController(kFirstSet + k).SetData(Bytes(values), false);
    }
    std::vector<float> Shown(DispersionPanel& panel)
    {
        std::vector<float> values;
        for (int v = 0; v < panel.GetVoiceCount(); ++v)
            values.push_back(panel.GetSlider(v)->GetValue());
        return values;
    }
    /// The next file dialog answers with `file`.
    void Answer(const juce::File& file)
    {
        // The file is captured by value because the function runs after Answer has returned.
        // Returning true stands for a confirmed dialog, false for a cancelled one.
        FileChooserRunner::SetChooser([file](const FileChooserRunner::Request&, juce::Array<juce::File>& results) {
            results.add(file);
            return true;
        });
    }
    DeclarativeUI::IMessagePopup& Popup() { return Find<DeclarativeUI::IMessagePopup>("MessagePopup"); }
};

TEST_F(DispersionPanelTest, ItBuildsItsChildrenWithLedsOnlyForTheExtraParameters)
{
    DispersionPanel& panel = Make();
    EXPECT_EQ(panel.GetSetCount(), 3);
    ASSERT_EQ(panel.GetVoiceCount(), 4);
    // The place is fixed and does not follow the panel's width of 400: 320 + 3 * 90 = 590 for the
    // fourth voice.
    EXPECT_EQ(panel.GetSlider(3)->getBounds(), juce::Rectangle<int>(590, 0, 70, 100));
    EXPECT_EQ(panel.GetSlider(0)->getName(), "Dispersion_Voice_0");
    ASSERT_NE(panel.GetLed(1), nullptr);
    EXPECT_EQ(panel.GetLed(1)->getName(), "dp_VoiceLed_1");
    EXPECT_EQ(panel.GetImportButton()->getBounds(), juce::Rectangle<int>(200, 120, 100, 70));
    EXPECT_EQ(panel.GetImportButton()->GetText(), "IMP");
    // Four parameters leave nothing beyond the selection and its sets, so the voices get no LED.
    EXPECT_EQ(Make(4).GetLed(0), nullptr);
}

TEST_F(DispersionPanelTest, ItsChildrenHaveTheirFixedPlacesAndLooks)
{
    DispersionPanel& panel = Make();
    const juce::Colour black(0xFF000000u);
    const juce::Colour white(0xFFFFFFFFu);
    Combobox& combobox = *panel.GetCombobox();
    EXPECT_EQ(combobox.getBounds(), juce::Rectangle<int>(0, 0, 300, 75));
    EXPECT_FLOAT_EQ(combobox.Text().GetFontSize(), 30.0f);
    EXPECT_EQ(combobox.Text().GetTextColour(), white);
    // Listed from left to right; x grows by 100 per button, so the loop checks their order as well
    // as their size.
    const std::pair<Button*, const char*> buttons[] = {
        {panel.GetResetButton(), "RST"}, {panel.GetExportButton(), "EXP"}, {panel.GetImportButton(), "IMP"}};
    int x = 0;
    for (const auto& [button, text] : buttons)
    {
        EXPECT_EQ(button->getBounds(), juce::Rectangle<int>(x, 120, 100, 70)) << text;
        EXPECT_EQ(button->GetText(), text);
        EXPECT_EQ(button->Background().GetColour(), black) << text;
        EXPECT_EQ(button->Text().GetTextColour(), white) << text;
        x += 100;
    }
    for (int v = 0; v < panel.GetVoiceCount(); ++v)
    {
        Led& led = *panel.GetLed(v);
        // The LEDs start at 320, 410, 500 and 590, below the sliders, which end at y = 100.
        EXPECT_EQ(led.getBounds(), juce::Rectangle<int>(320 + 90 * v, 120, 70, 70)) << v;
        EXPECT_EQ(led.Background().GetColour(), black) << "off, " << v;
        EXPECT_EQ(led.Foreground().GetColour(), juce::Colour(0xFFFF0000u)) << "on, " << v;
        DispersionSlider& slider = *panel.GetSlider(v);
        EXPECT_TRUE(slider.IsBipolar()) << v;
        EXPECT_EQ(slider.Background().GetColour(), black) << v;
        EXPECT_EQ(slider.Text().GetTextColour(), white) << v;
        EXPECT_FLOAT_EQ(slider.Text().GetFontSize(), 25.0f) << v;
        EXPECT_TRUE(slider.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor)) << v;
    }
}

TEST_F(DispersionPanelTest, TheFileDialogsAreTitledAndOnlyTheExportWarnsBeforeOverwriting)
{
    DispersionPanel& panel = Make();
    std::vector<FileChooserRunner::Request> requests;
    // Answering false cancels both dialogs, so the requests are recorded without a file being
    // written or read.
    FileChooserRunner::SetChooser([&requests](const FileChooserRunner::Request& request, juce::Array<juce::File>&) {
        requests.push_back(request);
        return false;
    });
    panel.Export();
    panel.Import();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].mTitle, "Export");
    // Single flags are masked out, so further flags in a request do not break the test.
    EXPECT_NE(requests[0].mFlags & juce::FileBrowserComponent::saveMode, 0);
    EXPECT_NE(requests[0].mFlags & juce::FileBrowserComponent::warnAboutOverwriting, 0);
    EXPECT_EQ(requests[1].mTitle, "Import");
    EXPECT_NE(requests[1].mFlags & juce::FileBrowserComponent::openMode, 0);
    EXPECT_EQ(requests[1].mFlags & juce::FileBrowserComponent::warnAboutOverwriting, 0);
}

TEST_F(DispersionPanelTest, ADragIsOneEditOfTheSelectedSetAndResetZeroesOnlyThatSet)
{
    DispersionPanel& panel = Make();
    // The second set starts with values other than zero, so a reset that reached past the selected
    // set would show at the end.
    Fill(panel, 1, {0.5f, 0.5f, 0.5f, 0.5f});
    TakeGestures();
    DispersionSlider& slider = *panel.GetSlider(1);
    slider.mouseDown(At(slider, 10, 50, 10, 50));
    slider.mouseDrag(At(slider, 10, 40, 10, 50));
    slider.mouseDrag(At(slider, 10, 30, 10, 50));
    slider.mouseUp(At(slider, 10, 30, 10, 50));
    // The press alone writes nothing. Each drag step writes the whole set of 16 bytes, and both
    // writes lie inside one begin and end.
    EXPECT_EQ(TakeGestures(), (Journal{"begin 2401", "data 2401 16", "data 2401 16", "end 2401"}));
    // The slider is 100 pixels high and covers 1.0 over that height, so 20 pixels up from y = 50
    // to 30 give 0.2.
    EXPECT_NEAR(Set(panel, 0)[1], 0.2f, 1e-5f);
    panel.GetResetButton()->mouseDown(At(*panel.GetResetButton(), 5, 5, 5, 5));
    panel.GetResetButton()->mouseUp(At(*panel.GetResetButton(), 5, 5, 5, 5));
    const Journal reset = TakeGestures();
    // An empty journal has no front, so the test has to stop here in that case. The number of
    // writes between the first and last entry is left open.
    ASSERT_FALSE(reset.empty());
    EXPECT_EQ(reset.front(), "begin 2401");
    EXPECT_EQ(reset.back(), "end 2401") << "one edit for the whole reset";
    EXPECT_EQ(Set(panel, 0), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(Set(panel, 1), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST_F(DispersionPanelTest, ADragGoesBelowZeroAndADoubleClickSetsZero)
{
    DispersionPanel& panel = Make();
    DispersionSlider& slider = *panel.GetSlider(2);
    slider.mouseDown(At(slider, 10, 50, 10, 50));
    slider.mouseDrag(At(slider, 10, 80, 10, 50));
    slider.mouseUp(At(slider, 10, 80, 10, 50));
    // 30 pixels down from zero give -0.3; a slider that was not bipolar would stop at 0.
    EXPECT_NEAR(Set(panel, 0)[2], -0.3f, 1e-5f) << "bipolar";
    slider.mouseDoubleClick(At(slider, 10, 80, 10, 80));
    EXPECT_EQ(Set(panel, 0)[2], 0.0f);
}

TEST_F(DispersionPanelTest, ChoosingASetMovesTheSlidersAndWritesNothing)
{
    DispersionPanel& panel = Make();
    // Five floats are stored for four voices. The extra one must neither reach a slider nor upset
    // the reading of the others.
    Fill(panel, 2, {0.1f, -0.2f, 0.3f, -0.4f, 0.9f});
    TakeGestures();
    SetItem(kSelection, 2);
    EXPECT_EQ(Shown(panel), (std::vector<float>{0.1f, -0.2f, 0.3f, -0.4f})) << "the fifth float addresses no slider";
    EXPECT_EQ(panel.GetSlider(1)->GetText(), "-0.200000");
    EXPECT_TRUE(TakeGestures().empty());
}

TEST_F(DispersionPanelTest, ExportThenImportRoundTripsAndABrokenFileChangesNothing)
{
    DispersionPanel& panel = Make();
    Fill(panel, 0, {0.1f, 0.2f, 0.3f, 0.4f});
    Fill(panel, 2, {-1.0f, 0.0f, 1.0f, 0.5f});
    const juce::File file(mTree.Root() + "/sets.txt");
    Answer(file);
    panel.Export();
    // One line per set in id order: parameter name, " : ", then values with six decimals. The
    // second set was never filled and is still written, as zeros.
    EXPECT_EQ(file.loadFileAsString().toStdString(),
              "P2401 : 0.100000, 0.200000, 0.300000, 0.400000\nP2402 : 0.000000, 0.000000, 0.000000, 0.000000\n"
              "P2403 : -1.000000, 0.000000, 1.000000, 0.500000\n");
    // Cleared so that the values found after the import can have come only from the file.
    // Comparing exactly works because six decimals are enough to read these floats back unchanged.
    Fill(panel, 0, {0, 0, 0, 0});
    Fill(panel, 2, {0, 0, 0, 0});
    Answer(file);
    panel.Import();
    EXPECT_EQ(Set(panel, 0), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(Set(panel, 2), (std::vector<float>{-1.0f, 0.0f, 1.0f, 0.5f}));

    // The first line is valid and the second is not. Set 0 keeping its old values shows that the
    // whole file is parsed before any set is written.
    file.replaceWithText("P2401 : 0.5, 0.5, 0.5, 0.5\nP2403 : 0.25, x, 0.5, 0.5\n");
    Answer(file);
    panel.Import();
    EXPECT_EQ(Set(panel, 0), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f})) << "nothing applied";
    EXPECT_EQ(Popup().GetTitle(), "Error");
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(), "Import failed: line 2: 'x' is not a number.");

    // NaN and the infinities are no values; other finite values are taken as they are.
    for (const char* value : {"nan", "inf", "-inf"})
    {
        // Common number parsers accept these words as floats, so the import has to turn them down
        // itself. The message quotes the word and counts lines from 1.
        file.replaceWithText(std::string("P2401 : 0.5, ") + value + ", 0.5, 0.5\n");
        Answer(file);
        panel.Import();
        EXPECT_EQ(Set(panel, 0), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f})) << value;
        EXPECT_EQ(Popup().GetMessageComponent()->GetText(),
                  std::string("Import failed: line 1: '") + value + "' is not a number.");
    }
    file.replaceWithText("P2401 : 2, -3, 1e30, 0.5\n");
    Answer(file);
    panel.Import();
    EXPECT_EQ(Set(panel, 0), (std::vector<float>{2.0f, -3.0f, 1e30f, 0.5f}));
    Fill(panel, 0, {0.1f, 0.2f, 0.3f, 0.4f});

    // The three lines take different paths. The first has no separator and is counted as skipped.
    // The second brings six values for four voices, and all six are stored, so the set grows from
    // 16 to 24 bytes. The third has a separator but names no parameter in the list; it is ignored
    // without being counted, which is why the warning says 1.
    file.replaceWithText("no separator here\nP2402 : 0.1, 0.2, 0.3, 0.4, 0.5, 0.6\nUnknown : 1\n");
    Answer(file);
    panel.Import();
    EXPECT_EQ(Set(panel, 1), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f})) << "every value is kept";
    EXPECT_EQ(Popup().GetTitle(), "Warning");
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(), "Import: lines without \" : \" skipped: 1.");
}

TEST_F(DispersionPanelTest, AnImportWritesTheSetParametersOnly)
{
    // The selection and the LED parameters are in the list too; a line naming them is left alone.
    DispersionPanel& panel = Make();
    const juce::File file(mTree.Root() + "/others.txt");
    // Only the last line names a set. The first two name parameters that are in the panel's list,
    // so finding a name there is not enough to write to it.
    file.replaceWithText("Dispersion_ParameterSelection : 0.9\nP2404 : 1, 1, 1, 1\nP2402 : 0.5, 0.5, 0.5, 0.5\n");
    (void)TakeGestures();
    Answer(file);
    panel.Import();
    EXPECT_EQ(Set(panel, 1), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(Row(kSelection).mData.empty()) << "no data written into the selection";
    // The selection still stands at choice 0 of 3; the 0.9 from the file did not move it.
    EXPECT_FLOAT_EQ(Value(kSelection), DeclarativeUI::StepIndexToNormalized(0, 3));
    // Journal entries carry the parameter id, so searching for it finds a begin, data or end entry
    // alike.
    for (const std::string& line : TakeGestures())
        EXPECT_EQ(line.find("2404"), std::string::npos) << line;
}

TEST_F(DispersionPanelTest, AnImportLargerThanTheCapIsRefusedWithoutBeingRead)
{
    DispersionPanel& panel = Make();
    Fill(panel, 0, {0.1f, 0.2f, 0.3f, 0.4f});
    const juce::File file(mTree.Root() + "/huge.txt");
    // This line would be imported if the file were read, so an unchanged set 0 proves the refusal.
    ASSERT_TRUE(file.replaceWithText("P2401 : 0.5, 0.5, 0.5, 0.5\n"));
    {
        // Sparse past the cap: the valid line, then a hole.
        juce::FileOutputStream out(file);
        // The JUCE stream opens an existing file without emptying it. Moving to the cap and
        // writing one byte there makes the file exactly one byte larger than the limit. The block
        // closes the stream before the size is checked.
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(out.setPosition(DispersionPanel::kMaxImportFileBytes));
        out.writeByte('\n');
    }
    ASSERT_GT(file.getSize(), DispersionPanel::kMaxImportFileBytes);
    Answer(file);
    panel.Import();
    EXPECT_EQ(Set(panel, 0), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f})) << "nothing applied";
    EXPECT_EQ(Popup().GetTitle(), "Error");
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(), "Import failed: the file is larger than 16 MB.");
}

TEST_F(DispersionPanelTest, AnOverlongNulInTheImportedFileReachesThePopupReplaced)
{
    // The error quotes the file's bytes: an overlong NUL (E0 80 80) and a long tail, measured by
    // the popup at its message's width.
    DispersionPanel& panel = Make();
    const std::string tail = " and the words of a long line the message wraps over several lines";
    const juce::File file(mTree.Root() + "/overlong.txt");
    // The length counts bytes: 8 for "P2401 : ", 3 for the overlong sequence and 1 for the x. The
    // escape \x80 ends before the x because x is no hex digit.
    ASSERT_TRUE(file.replaceWithData("P2401 : \xE0\x80\x80x", 12));
    // The two false arguments keep the added text in UTF-8 without a byte order mark, so the file
    // stays one line of plain bytes.
    ASSERT_TRUE(file.appendText(juce::String(tail), false, false, nullptr));
    Answer(file);
    panel.Import();
    const std::string shown = Popup().GetMessageComponent()->GetText();
    // The label keeps the bytes as they came from the file; the replacement concerns only the text
    // that is laid out.
    EXPECT_EQ(shown, "Import failed: line 1: '\xE0\x80\x80x" + tail + "' is not a number.");
    const std::string replaced = "Import failed: line 1: '\xEF\xBF\xBDx" + tail + "' is not a number.";
    // If the sequence ended the text, only the part up to the opening quote would be measured. An
    // equal height with U+FFFD (EF BF BD) in its place shows that the tail counts too.
    const float height = Popup().GetTextHeight(shown);
    EXPECT_EQ(height, Popup().GetTextHeight(replaced)) << "the text after the overlong NUL is laid out";
    EXPECT_GT(height, Popup().GetTextHeight("Import failed")) << "several lines";
}

TEST_F(DispersionPanelTest, RefusedParameterLists)
{
    const char* const source = "Corvane::JuceCorvaneLib::DispersionPanel::DispersionPanel";
    // A selection with three choices needs 1 + 3 = 4 parameters, and the list has 3. No popup is
    // built, because the constructor throws.
    ExpectLocatedText(
        Build(Xml(3)),
        "[DispersionPanel] Dispersion panel must define as many parameter as the number of "
        "discrete value of Dispersion_ParameterSelection + 1. It can also defines nb-voices extra "
        "parameters for voice led feedbacks",
        source);
    // The same id now holds a continuous parameter. The list of four is long enough, so the
    // refusal comes from the parameter's kind and not from the count.
    AddContinuous(kSelection, "Dispersion_ParameterSelection");
    ExpectLocatedText(Build(Xml(4)),
                      "[DispersionPanel] Dispersion panel must define a discrete parameter named "
                      "Dispersion_ParameterSelection",
                      source);
    // A discrete parameter under another name is no selection either.
    AddDiscrete(kSelection, "Dispersion_Selection", 3, 0);
    // Kind and count are right this time, which leaves the name as the only reason for the
    // refusal.
    ExpectLocatedText(Build(Xml(4)),
                      "[DispersionPanel] Dispersion panel must define a discrete parameter named "
                      "Dispersion_ParameterSelection",
                      source);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
