// The product's editor GUI ("strikefront_gui.xml") built headless from the bundle's own
// resources (the document, the drawn images, the fonts) over the tests' parameter manager, shown
// by the root views and painted in software (PNGs kept under snapshots/); and broken copies of
// it, each giving its exact last error and the root views' error panel.

#include "product/IFXScreen.h"
#include "product/RivozUIBuilder.h"
#include "product/VelocityCalibrator.h"
#include "jucecorvanelib/src/PresetBrowserViews/BrowserToolbarPreset.h"
#include "jucecorvanelib/src/PresetBrowserViews/DropPresetComponent.h"
#include "jucecorvanelib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"

#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/PresetTreeHelpers.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetInfoViewer.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetSavePopup.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetsResultList.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/PlaylistLivePanel.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/PlaylistsMenu.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/TagsListComponent.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/dialogs/ProgressBarPopup.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"
#include "jucecorvanelib/src/PresetManager/tests/helpers/PresetManagerDoubles.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonControlled.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/buttons/CircularButton.h"
#include "jucecorvanelib/src/widgets/displays/ParamTextDisplay.h"

#include "helpers/ActionsTestHarness.h"
#include "helpers/ProductGuiHelpers.h"
#include "helpers/remote/ConsoleFixture.h"
#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledComponent.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/Tutorials/TutoFocusComponent.h"
#include "jucecorvanelib/src/Tutorials/TutorialAction.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/builder/BaseView.h"
#include "jucecorvanelib/src/DeclarativeUI/CpuMeter.h"
#include "jucecorvanelib/src/builder/ViewComp.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/widgets/buttons/IButton.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithFader.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithMagnetism.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftKnob.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftBar.h"
#include "jucecorvanelib/src/widgets/decorators/Flex.h"
#include "jucecorvanelib/src/widgets/screens/GraduationComponent.h"
#include "jucecorvanelib/src/widgets/lists/Led.h"
#include "jucecorvanelib/src/widgets/screens/ParamLabel.h"
#include "jucecorvanelib/src/widgets/screens/ReverbScreen.h"
#include "jucecorvanelib/src/widgets/combobox/Combobox.h"
#include "jucecorvanelib/src/widgets/analysers/EqualiserAnalyser.h"
#include "jucecorvanelib/src/widgets/combobox/ComboboxCustom.h"
#include "jucecorvanelib/src/widgets/messages/MessageManager.h"
#include "jucecorvanelib/src/widgets/decorators/Shadower.h"
#include "jucecorvanelib/src/widgets/keyboards/SoftKeyboard.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"
#include "jucecorvanelib/src/widgets/lists/UndoSystemDisplay.h"
#include "jucecorvanelib/src/widgets/actions/Animation.h"
#include "jucecorvanelib/src/widgets/actions/Layout.h"
#include "jucecorvanelib/src/widgets/actions/SlidingTabbedGroupControlled.h"
#include "platform/linux/KnownFolders.h"
#include "basictools/math/mapping/PotardMappingFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>

using namespace Corvane;
using namespace Corvane::Product;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;
namespace fs = std::filesystem;

namespace
{

using Corvane::Product::test::kBundleData;
using Corvane::Product::test::kNoDisplay;
const std::string kGuiFile = kBundleData + "strikefront_gui.xml";
constexpr int kWidth = 1000;
constexpr int kHeight = 840;
const juce::Colour kBackground(0xFF15181Du);
const juce::Colour kGrid(0xFF3A4656u);
const juce::Colour kAccent(0xFFE2A23Au);
/// The bypass panel's switches, each bound to the parameter of its name.
constexpr const char* kSwitches[] = {"Eq Bypass", "Compressor Bypass", "Disto Bypass", "Reverb Bypass", "Limiter Enable"};
/// The tone panel's EQ gain bars and their parameters.
constexpr const char* kEqBars[] = {"EQ Low Gain", "EQ Mid Gain", "EQ High Gain"};
constexpr const char* kEqGains[] = {"KestraneEQ_Gain1", "KestraneEQ_Gain2", "KestraneEQ_Gain3"};
/// The EQ display's band parameters besides the gains, and its two streams.
constexpr const char* kEqBands[] = {"KestraneEQ_Frequency1", "KestraneEQ_Frequency2", "KestraneEQ_Frequency3",
                                    "KestraneEQ_Resonance1", "KestraneEQ_Resonance2", "KestraneEQ_Resonance3"};
constexpr const char* kSpectrumStreams[] = {"Spectrum Stream 1", "Spectrum Stream 2"};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void SavePng(const juce::Image& image, const std::string& name)
{
    const fs::path png = fs::path(TESSARO_BINARY_DIR) / "snapshots" / name;
    fs::create_directories(png.parent_path());
    juce::File file(png.string());
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk()) << png;
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out)) << png;
}

/// The GUI's parameters by the names the document binds, in a test instrument.
class ProductGui : public ::testing::Test
{
protected:
    ProductGui()
    {
        (void)kNoDisplay;
        ::setenv(platform::kKnownFoldersRootVariable, mTree.Path("known").c_str(), 1);
        fs::create_directories(mTree.Path("known/ProgramData/Corvane"));
        mThreshold = mInstrument.AddFloat("CompKestrane_Threshold", false, 1.0f);
        mAmount = mInstrument.AddFloat("CompKestrane_Behavior", false, 0.5f);
        mMakeUp = mInstrument.AddFloat("CompKestrane_OutputGain", false, 0.0f);
        mLevel = mInstrument.AddFloat("CompKestrane_InDetectedLevel", false, 0.0f);
        mType = mInstrument.AddDiscrete("KestraneDistoWithCurve_KestraneDisto_HarmDistType", false,
                                        {"Type 1", "Type 2", "Type 3"});
        mDrive = mInstrument.AddFloat("KestraneDistoWithCurve_KestraneDisto_HarmDistGain", false, 0.0f);
        mOutput = mInstrument.AddFloat("KestraneDistoWithCurve_KestraneDisto_OutputGain", false, 0.7f);
        mCpu = mInstrument.AddFloat("CPU", true, 0.0f);
        // The message area's request and answer, and the compressor's drop-down lists.
        mRequest = mInstrument.AddFloat("ToolTipUpdate", false, 0.0f);
        mAnswer = mInstrument.AddData("ToolTipText", 256);
        mFilterMode = mInstrument.AddDiscrete("CompKestrane_SCFilterMode", false, {"High-pass", "Off", "Peak"});
        mStereoMode = mInstrument.AddDiscrete("CompKestrane_StereoMode", false, {"Linked", "Independent"});
        std::vector<std::string> rooms;
        for (int room = 1; room <= 13; ++room)
            rooms.push_back("Room " + std::to_string(room));
        mReverbType = mInstrument.AddDiscrete("ConvoReverbWrapper_Impulse", false, rooms);
        for (const char* name : kSwitches)
            mSwitches.push_back(mInstrument.AddDiscrete(name, false, {"Off", "On"}));
        for (const char* name : kEqGains)
            mEqGains.push_back(mInstrument.AddFloat(name, false, 0.5f));
        for (const char* name : kEqBands)
        {
            // The frequencies with the description's mapping (10 Hz to 22 kHz, 1 kHz at 0.593411).
            Corvane::ParamDescriptor descriptor;
            descriptor.mName = descriptor.mDisplayName = name;
            const bool frequency = std::string(name).find("Frequency") != std::string::npos;
            const float value = frequency ? 0.593411f : 0.5f;
            descriptor.mDefaultValue.SetFloat(value);
            descriptor.mResetValue = value;
            if (frequency)
                descriptor.mMapping = MappingTools::PotardMapper(10.0f, 22000.0f, MappingTools::kMappingExponential, 7.6f);
            mEqBands.push_back(mInstrument.Add(std::move(descriptor), false));
        }
        for (const char* name : kSpectrumStreams)
            mSpectrumStreams.push_back(mInstrument.AddData(name, 8));
        // The header's increment button steps the model.
        mInstrument.AddDiscrete("Rivoz Model", false, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"});
        // The velocity panel's curve and calibrator (the description's defaults: a three-point line).
        AddVelocityCurve();
        mPage = mInstrument.AddDiscrete("Editor Page", true, {"Effects", "EQ", "Velocity", "Browser", "MIDI", "Playlist", "Stage"});
        // The MIDI page's controller model, with the product's controller definitions as items.
        mInstrument.AddDiscrete("MIDI Controller", true,
                                {"Generic MIDI Controller", "Dorvel Marlet mk3", "Dorvel mk3", "Virelo 3",
                                 "Generic 9 Knobs", "Generic 9 Knobs + 9 Faders"});
        // The on-screen keys, one per note from note 0.
        for (int note = 0; note < 128; ++note)
            mKeyboardNotes.push_back(mInstrument.AddFloat("KeyboardNote" + std::to_string(note + 1), true));
        mParams.mSlotInstruments[0] = mInstrument.Id();
        Resources::GetInstance().SetResourcesFolder(kBundleData);
        mView.setSize(kWidth, kHeight);
        mBuilder.SetBackReferences(&mParams, nullptr, 0);
        // The browser page's controller, over an empty database of the case's own.
        Product::test::InstallEmptyPresetLibrary(mPresets, mTree.Path("known/db.db3"));
    }
    ~ProductGui() override
    {
        mView.DeleteAllChildren();
        ::unsetenv(platform::kKnownFoldersRootVariable);
    }

    bool Build(const std::string& file)
    {
        if (!mWholeDescriptionAdded)
            AddTheDescriptionsOtherParameters();
        mWholeDescriptionAdded = true;
        return mBuilder.BuildUI(file, "", "", false, nullptr);
    }

    /// The rest of the bundle's description by name (the sub-pages reach the whole instrument):
    /// lists with their items, everything else a plain float.
    void AddTheDescriptionsOtherParameters()
    {
        const std::string text = ReadText(kBundleData + "strikefront.xml");
        const size_t internalStart = text.find("<internal>");
        static const std::regex param(R"re(<param name="([^"]+)"[^>]*?(/>|>(.*?)</param>))re");
        static const std::regex item(R"re(<item (?:text="([^"]*)"|from="(-?\d+)" to="(-?\d+)")/>)re");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), param); it != std::sregex_iterator(); ++it)
        {
            const std::string name = (*it)[1];
            if (ParameterDescriptors::GetParamIdxFromName(mInstrument.Id(), name))
                continue;
            const bool internal = static_cast<size_t>(it->position()) > internalStart;
            std::vector<std::string> items;
            const std::string body = (*it)[3];
            for (auto i = std::sregex_iterator(body.begin(), body.end(), item); i != std::sregex_iterator(); ++i)
            {
                if ((*i)[1].matched)
                    items.push_back((*i)[1]);
                else
                    for (int v = std::stoi((*i)[2]); v <= std::stoi((*i)[3]); ++v)
                        items.push_back(std::to_string(v));
            }
            if (items.empty())
                mInstrument.AddFloat(name, internal);
            else
                mInstrument.AddDiscrete(name, internal, items);
        }
    }

    void AddVelocityCurve()
    {
        std::vector<std::string> counts;
        for (int i = 1; i <= 20; ++i)
            counts.push_back(std::to_string(i));
        mVelocityCount = mInstrument.AddDiscrete("Velocity Curve_LastActivePointIndex", true, counts, 2.0f / 19.0f);
        for (int i = 1; i <= 20; ++i)
            mVelocityX.push_back(mInstrument.AddFloat("Velocity Curve_PointX" + std::to_string(i), true,
                                                      i == 1 ? 0.0f : i == 2 ? 0.5f : 1.0f));
        for (int i = 1; i <= 20; ++i)
            mVelocityY.push_back(mInstrument.AddFloat("Velocity Curve_PointY" + std::to_string(i), true,
                                                      i == 1 ? 0.0f : i == 2 ? 0.5f : 1.0f));
        for (int j = 1; j < 20; ++j)
            mVelocityTensions.push_back(mInstrument.AddFloat("Velocity Curve_Tension" + std::to_string(j), true, 0.5f));
        mInstrument.AddDiscrete("Velocity Curve_FeedbackNextPoint", true, counts);
        mInstrument.AddFloat("Velocity Curve_FeedbackPositionInSegment", true);
        mVelocityFeedback = mInstrument.AddFloat("MIDI Velocity Feedback", true);
        mCalibrationRunning = mInstrument.AddDiscrete("Velocity Calibration Running", true, {"Off", "On"});
        mCalibrationDone = mInstrument.AddDiscrete("Velocity Calibration Done", true, {"Off", "On"});
    }

    /// Clicks a page's tab in the header and runs the slide to its end.
    void ShowPage(const std::string& tab)
    {
        UI::SmartComponent* button = mBuilder.FindComponent(tab);
        ASSERT_NE(button, nullptr) << tab;
        const juce::Point<float> at(4.0f, 4.0f);
        button->mouseDown(UI::MouseOn(*button, at, at));
        button->mouseUp(UI::MouseOn(*button, at, at));
        auto* group = dynamic_cast<JuceCorvaneLib::SlidingTabbedGroupControlled*>(mBuilder.FindAction("Editor Page Group"));
        ASSERT_NE(group, nullptr);
        for (int tick = 0; tick < 100 && group->IsSliding(); ++tick)
            group->timerCallback();
        EXPECT_FALSE(group->IsSliding()) << tab;
    }

    /// Shows the built view in a base view, as the editor does, and paints the whole of it.
    juce::Image ShowAndPaint(UI::BaseView& base)
    {
        mView.SetBaseView(&base);
        base.setSize(mView.getWidth(), mView.getHeight());
        juce::Image image(juce::Image::ARGB, base.getWidth(), base.getHeight(), true,
                          juce::SoftwareImageType());
        juce::Graphics g(image);
        base.paintEntireComponent(g, false);
        return image;
    }
    /// The browser's library, with the preset "Bright" (bank "Bank", type "Lead") in its database.
    JuceCorvaneLib::PresetLibraryController& LibraryWithBright()
    {
        auto& library = dynamic_cast<JuceCorvaneLib::PresetLibraryController&>(*mPresets.FindPresetBrowserController());
        const std::string preset =
            JuceCorvaneLib::Testing::WritePresetFile(mTree.Path("known"), "Bank", "Bright").generic_string();
        JuceCorvaneLib::PresetDataId id("Bank", "Bright", "Lead", "Designer");
        id.instrumentId = JuceCorvaneLib::kProductInstrumentId;
        library.GetIndex().AddPresetFromFile(id, preset, 0, true);
        return library;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    Corvane::WrapperLib::ActionsTesting::TestInstrument mInstrument;
    Corvane::WrapperLib::ActionsTesting::FakeParamManager mParams;
    UI::ViewComp mView{"DEVAZ_VIEW_COMP"};
    JuceCorvaneLib::IPresetManager mPresets;
    RivozUIBuilder mBuilder{&mPresets, nullptr, &mView, 0};
    ParamId mThreshold = kInvalidParamId, mAmount = kInvalidParamId, mMakeUp = kInvalidParamId,
            mLevel = kInvalidParamId, mType = kInvalidParamId, mDrive = kInvalidParamId,
            mOutput = kInvalidParamId, mCpu = kInvalidParamId;
    std::vector<ParamId> mSwitches; ///< of kSwitches, in order
    std::vector<ParamId> mEqGains;  ///< of kEqGains, in order
    std::vector<ParamId> mEqBands;  ///< of kEqBands, in order
    std::vector<std::int32_t> mSpectrumStreams; ///< of kSpectrumStreams, in order
    ParamId mRequest = kInvalidParamId, mAnswer = kInvalidParamId, mFilterMode = kInvalidParamId,
            mStereoMode = kInvalidParamId, mReverbType = kInvalidParamId;
    ParamId mVelocityCount = kInvalidParamId, mVelocityFeedback = kInvalidParamId,
            mCalibrationRunning = kInvalidParamId, mCalibrationDone = kInvalidParamId, mPage = kInvalidParamId;
    std::vector<ParamId> mVelocityX, mVelocityY, mVelocityTensions;
    std::vector<ParamId> mKeyboardNotes; ///< by note
    bool mWholeDescriptionAdded = false;
};

TEST_F(ProductGui, TheMessageAreaAndTheDropDownListsAreBoundToTheirParameters)
{
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    auto* area = dynamic_cast<JuceCorvaneLib::MessageManagerControlled*>(UI::FindMessageArea(mBuilder.GetShared()));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetParamIdFromIdx(0), mRequest);
    EXPECT_EQ(area->GetParamIdFromIdx(1), mAnswer);
    UI::SmartComponent* label = mBuilder.FindComponent("Toolbar_bottom_Description");
    ASSERT_NE(dynamic_cast<JuceCorvaneLib::AutoScrollLabel*>(label), nullptr);
    EXPECT_EQ(area->GetLabel(), label);
    EXPECT_EQ(mView.getLocalArea(label, label->getLocalBounds()), juce::Rectangle<int>(20, 820, 960, 20))
        << "in the bottom margin, clear of the corner grip";

    auto* filter = dynamic_cast<JuceCorvaneLib::Combobox*>(mBuilder.FindComponent("Comp Side-Chain Filter Combo"));
    auto* stereo = dynamic_cast<JuceCorvaneLib::ComboboxCustom*>(mBuilder.FindComponent("Comp Stereo Mode Combo"));
    auto* reverb = dynamic_cast<JuceCorvaneLib::Combobox*>(mBuilder.FindComponent("Reverb Type Combo"));
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(stereo, nullptr);
    ASSERT_NE(reverb, nullptr);
    EXPECT_EQ(filter->GetMainParamId(), mFilterMode);
    EXPECT_EQ(stereo->GetMainParamId(), mStereoMode);
    EXPECT_EQ(reverb->GetMainParamId(), mReverbType);
    EXPECT_EQ(reverb->GetMainCount(), 6u);
    ASSERT_EQ(reverb->GetSubMenus().size(), 1u);
    EXPECT_EQ(reverb->GetSubMenus()[0].mEntries.size(), 7u) << "rooms 7 to 13";
    EXPECT_EQ(stereo->GetItemButtons().size(), 2u);
    EXPECT_NE(stereo->GetItemButtons()[1], nullptr);
    stereo->OpenCustomComponent();
    EXPECT_TRUE(stereo->GetCustomComponent()->isVisible());
    stereo->GetCustomComponent()->CloseComponent();
    EXPECT_FALSE(stereo->IsOpen());
}

TEST_F(ProductGui, TheReverbRoomLabelNamesTheRoomTheHostSets)
{
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    UI::SmartComponent* label = mBuilder.FindComponent("Reverb Room Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "Room 1") << "the parameter's room once the GUI is loaded";
    mParams.Edit(mReverbType, 4.0f / 12.0f);
    EXPECT_EQ(label->GetText(), "Room 5");
    mParams.Edit(mReverbType, 1.0f);
    EXPECT_EQ(label->GetText(), "Room 13");
}

TEST_F(ProductGui, BuildsFromTheBundleWithItsScreensBoundByNameAndPaints)
{
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    EXPECT_EQ(mBuilder.GetLastError(), "");
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    EXPECT_EQ(mView.getBounds(), juce::Rectangle<int>(0, 0, kWidth, kHeight));

    for (const char* name : {"Header", "Product Name", "Product Version", "CPU Caption", "Compressor Panel",
                             "Compressor Caption", "Compressor Hint", "Saturation Panel",
                             "Saturation Caption", "Saturation Hint", "Knob Panel", "Master Volume Caption",
                             "Reverb Decay Caption", "Tone Panel", "Tone Caption", "Bypass Panel", "Reverb Bypass Caption", "Switch Panel",
                             "Switch Caption"})
        EXPECT_NE(mBuilder.FindComponent(name), nullptr) << name;
    EXPECT_EQ(mBuilder.FindComponent("Product Version")->GetText(), "3.3.4");
    // The header's items in a flex row, the CPU meter at its right end; each effect panel under
    // a shadower, where it was.
    auto* headerRow = dynamic_cast<UI::Flex*>(mBuilder.FindComponent("Header Row"));
    ASSERT_NE(headerRow, nullptr);
    EXPECT_EQ(mBuilder.FindComponent("CPU Meter")->getParentComponent(), headerRow);
    EXPECT_EQ(mView.getLocalArea(mBuilder.FindComponent("CPU Meter"), mBuilder.FindComponent("CPU Meter")->getLocalBounds()),
              juce::Rectangle<int>(888, 20, 92, 24));
    for (const char* panel : {"Compressor", "Saturation"})
    {
        auto* shadower = dynamic_cast<Corvane::JuceCorvaneLib::Shadower*>(mBuilder.FindComponent(std::string(panel) + " Shadow"));
        ASSERT_NE(shadower, nullptr) << panel;
        EXPECT_TRUE(shadower->IsShadowShown()) << panel;
        EXPECT_EQ(mBuilder.FindComponent(std::string(panel) + " Panel")->getParentComponent(), shadower) << panel;
    }
    EXPECT_EQ(mView.getLocalArea(mBuilder.FindComponent("Saturation Panel"),
                                 mBuilder.FindComponent("Saturation Panel")->getLocalBounds()),
              juce::Rectangle<int>(336, 84, 296, 268));
    // The tone panel between the effect panels and the bypass panel, as wide as both effect panels.
    EXPECT_EQ(mView.getLocalArea(mBuilder.FindComponent("Tone Panel"), mBuilder.FindComponent("Tone Panel")->getLocalBounds()),
              juce::Rectangle<int>(20, 372, 612, 96));
    EXPECT_EQ(mView.getLocalArea(mBuilder.FindComponent("Bypass Panel"), mBuilder.FindComponent("Bypass Panel")->getLocalBounds()),
              juce::Rectangle<int>(20, 488, 612, 112));
    auto* compressor = dynamic_cast<CompressorScreen*>(mBuilder.FindComponent("Compressor Screen"));
    auto* saturation = dynamic_cast<SaturationScreen*>(mBuilder.FindComponent("Saturation Screen"));
    auto* cpu = dynamic_cast<UI::CpuMeter*>(mBuilder.FindComponent("CPU Meter"));
    ASSERT_NE(compressor, nullptr);
    ASSERT_NE(saturation, nullptr);
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(compressor->GetParamIds(), (std::vector<std::int32_t>{mThreshold, mAmount, mMakeUp, mLevel}));
    EXPECT_EQ(saturation->GetParamIds(), (std::vector<std::int32_t>{mType, mDrive, mOutput}));
    ASSERT_EQ(cpu->GetEntries().size(), 1u);
    EXPECT_EQ(cpu->GetEntries().front().mParamId, mCpu);
    EXPECT_EQ(compressor->GetGridValues(), (std::vector<float>{-48.0f, -36.0f, -24.0f, -12.0f, 0.0f}));
    // The switches: lit while their effect plays (the bypass ones inverted), all at 0 here.
    for (std::size_t i = 0; i < std::size(kSwitches); ++i)
    {
        auto* button = dynamic_cast<JuceCorvaneLib::IButton*>(mBuilder.FindComponent(kSwitches[i]));
        ASSERT_NE(button, nullptr) << kSwitches[i];
        EXPECT_EQ(button->GetMainParamId(), mSwitches[i]) << kSwitches[i];
        const bool bypass = i + 1 < std::size(kSwitches);
        EXPECT_EQ(button->IsInverted(), bypass) << kSwitches[i];
        EXPECT_EQ(button->GetToggleState(), bypass) << kSwitches[i];
        EXPECT_EQ(button->GetCurrentImageKey(), bypass ? "active-bg-image" : "bg-image") << kSwitches[i];
    }

    // The EQ gains: horizontal bars from the centre, each on its gain, side by side in the tone panel.
    for (std::size_t i = 0; i < std::size(kEqBars); ++i)
    {
        auto* bar = dynamic_cast<JuceCorvaneLib::SoftBar*>(mBuilder.FindComponent(kEqBars[i]));
        ASSERT_NE(bar, nullptr) << kEqBars[i];
        EXPECT_EQ(bar->GetMainId(), mEqGains[i]) << kEqBars[i];
        EXPECT_TRUE(bar->IsHorizontal()) << kEqBars[i];
        EXPECT_TRUE(bar->IsBipolar()) << kEqBars[i];
        EXPECT_EQ(mView.getLocalArea(bar, bar->getLocalBounds()),
                  juce::Rectangle<int>(36 + 96 * static_cast<int>(i), 436, 88, 12))
            << kEqBars[i];
    }

    UI::BaseView base(&mBuilder, &mView, false);
    const juce::Image image = ShowAndPaint(base);
    SavePng(image, "product_gui.png");
    EXPECT_TRUE(base.IsGuiLoaded());
    ASSERT_EQ(image.getWidth(), kWidth);

    // The background between and around the panels.
    for (const auto& at : {juce::Point<int>{5, 80}, juce::Point<int>{326, 300}, juce::Point<int>{642, 300},
                           juce::Point<int>{800, 358}, juce::Point<int>{300, 364}, juce::Point<int>{300, 478}, juce::Point<int>{975, 615},
                           juce::Point<int>{10, 612}})
        EXPECT_EQ(image.getPixelAt(at.x, at.y), kBackground) << at.toString();
    EXPECT_NE(image.getPixelAt(500, 20), kBackground) << "the header's image";
    EXPECT_NE(image.getPixelAt(30, 300), kBackground) << "the compressor panel's image";
    EXPECT_NE(image.getPixelAt(30, 400), kBackground) << "the tone panel's image";
    EXPECT_LT(image.getPixelAt(168, 354).getBrightness(), kBackground.getBrightness() - 0.02f)
        << "the compressor panel's shadow below it";
    // The name is written in the bundle's font: light pixels in its box, none above it.
    const auto lightPixels = [&](juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt(x, y).getBrightness() > 0.8f ? 1 : 0;
        return count;
    };
    EXPECT_GT(lightPixels({68, 16, 128, 32}), 100);
    EXPECT_EQ(lightPixels({68, 2, 128, 10}), 0);

    // The compressor's grid: -60..12 dB over the screen's width and height, one pixel wide,
    // at t = (v + 60) / 72 from the left and from the bottom.
    constexpr int kScreenW = 264;
    constexpr int kScreenH = 148;
    const juce::Rectangle<int> screen = mView.getLocalArea(compressor, compressor->getLocalBounds());
    ASSERT_EQ(screen, juce::Rectangle<int>(36, 124, kScreenW, kScreenH));
    for (const float db : {-48.0f, -24.0f})
    {
        const float t = (db + 60.0f) / 72.0f;
        const int x = screen.getX() + static_cast<int>(t * static_cast<float>(kScreenW));
        const int y = screen.getY() + static_cast<int>(static_cast<float>(kScreenH) * (1.0f - t));
        EXPECT_EQ(image.getPixelAt(x, screen.getY() + 110), kGrid)
            << "vertical line at " << db << " dB, x " << x;
        // Across the 148-pixel height only the -24 dB line falls on a whole pixel row.
        if (db == -24.0f)
        {
            EXPECT_EQ(image.getPixelAt(screen.getX() + 30, y), kGrid)
                << "horizontal line at " << db << " dB, y " << y;
        }
        EXPECT_NE(image.getPixelAt(x - 3, screen.getY() + 110), kGrid) << "beside it";
    }

    // Both screens' curves are in the painted image, in the accent colour, along the points
    // their geometry computed (y upwards inside the screen). The compressor's dashed unity
    // line is painted over its curve: near each point, within one dash and gap, the curve shows.
    for (IFXScreen* fx : std::initializer_list<IFXScreen*>{compressor, saturation})
    {
        const juce::Rectangle<int> area = mView.getLocalArea(fx, fx->getLocalBounds());
        const std::vector<juce::Point<float>>& points = fx->GetCurvePoints();
        ASSERT_GT(points.size(), 100u) << fx->getName();
        const auto pixelOf = [&](std::size_t i, int dy) {
            return image.getPixelAt(area.getX() + juce::roundToInt(points[i].x),
                                    area.getY() + static_cast<int>(static_cast<float>(area.getHeight()) - points[i].y) + dy);
        };
        int checked = 0;
        for (std::size_t i = 10; i + 10 < points.size(); i += 25)
        {
            const float y = static_cast<float>(area.getHeight()) - points[i].y;
            if (y < 3.0f || y > static_cast<float>(area.getHeight()) - 3.0f)
                continue;
            int best = 1 << 30;
            for (std::size_t j = i - 7; j <= i + 7; ++j)
                for (int dy = -1; dy <= 1; ++dy)
                {
                    const juce::Colour c = pixelOf(j, dy);
                    best = std::min(best, std::abs(c.getRed() - kAccent.getRed()) +
                                              std::abs(c.getGreen() - kAccent.getGreen()) +
                                              std::abs(c.getBlue() - kAccent.getBlue()));
                }
            EXPECT_LT(best, 40) << fx->getName() << " point " << i;
            ++checked;
        }
        EXPECT_GT(checked, 8) << fx->getName();
    }
}

// The header's tabs switch the pages: a click is one gesture that sets "Editor Page" to the
// tab's page, the page slides in over the others, which close, and only its tab is lit. Three
// points tell the pages apart: a panel of the page, or the background where the page has none.
TEST_F(ProductGui, TheHeaderTabsSwitchEveryPage)
{
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    std::vector<std::string> layouts;
    for (const JuceCorvaneLib::Layout* layout : mBuilder.GetLayouts())
        layouts.push_back(layout->GetListenerName());
    EXPECT_EQ(layouts, (std::vector<std::string>{"Effects Page Layout", "EQ Page Layout", "Velocity Page Layout",
                                                 "MIDI Page Layout"}))
        << "the builder keeps its layouts in document order";
    EXPECT_EQ(mBuilder.FindComponent("Knob Panel")->getParentComponent()->getX(), 652)
        << "the effects page's layout puts the instrument column beside the effect columns";

    struct Page
    {
        const char* mTab;
        const char* mPage;
        float mValue;
        std::array<bool, 3> mPanelAt; ///< at (800, 200), (500, 200), (200, 200)
    };
    const Page pages[] = {{"Effects Tab", "Effects Page", 0.0f, {true, true, true}},
                          {"EQ Tab", "EQ Page", 1.0f / 6.0f, {true, true, true}},
                          {"Velocity Tab", "Velocity Page", 2.0f / 6.0f, {true, true, true}},
                          {"Browser Tab", "Browser Page", 3.0f / 6.0f, {true, true, true}},
                          {"MIDI Tab", "MIDI Page", 4.0f / 6.0f, {true, true, true}},
                          {"Playlist Tab", "Playlist Page", 5.0f / 6.0f, {true, true, true}},
                          {"Stage Tab", "Stage Page", 1.0f, {true, true, true}}};
    constexpr int kProbeX[] = {800, 500, 200};
    UI::BaseView base(&mBuilder, &mView, false);
    const auto check = [&](const Page& shown) -> juce::Image
    {
        SCOPED_TRACE(shown.mPage);
        const juce::Image image = ShowAndPaint(base);
        for (const Page& page : pages)
        {
            UI::SmartComponent* component = mBuilder.FindComponent(page.mPage);
            EXPECT_TRUE(component != nullptr && component->isVisible() == (&page == &shown)) << page.mPage;
            EXPECT_EQ(dynamic_cast<JuceCorvaneLib::ButtonBase*>(mBuilder.FindComponent(page.mTab))->GetToggleState(),
                      &page == &shown)
                << page.mTab;
        }
        EXPECT_EQ(mView.getLocalPoint(mBuilder.FindComponent(shown.mPage), juce::Point<int>()), juce::Point<int>(0, 64));
        for (std::size_t i = 0; i < std::size(kProbeX); ++i)
            EXPECT_EQ(image.getPixelAt(kProbeX[i], 200) != kBackground, shown.mPanelAt[i]) << kProbeX[i];
        return image;
    };
    check(pages[0]);
    for (const Page* next : {&pages[1], &pages[2], &pages[3], &pages[5], &pages[6], &pages[0]})
    {
        const Page& page = *next;
        mParams.mGestures.clear();
        mParams.mWrites.clear();
        ShowPage(page.mTab);
        EXPECT_FLOAT_EQ(mParams.FloatOf(mPage), page.mValue) << page.mTab;
        ASSERT_EQ(mParams.mGestures.size(), 2u) << page.mTab;
        EXPECT_TRUE(mParams.mGestures[0].mBegin && mParams.mGestures[0].mId == mPage);
        EXPECT_TRUE(!mParams.mGestures[1].mBegin && mParams.mGestures[1].mId == mPage);
        ASSERT_EQ(mParams.WritesTo(mPage).size(), 1u) << page.mTab;
        const juce::Image image = check(page);
        if (&page == &pages[1])
            SavePng(image, "product_gui_eq_page.png");
        if (&page == &pages[3])
            SavePng(image, "product_gui_browser_page.png");
        if (&page == &pages[4])
            SavePng(image, "product_gui_midi_page.png");
        if (&page == &pages[5])
            SavePng(image, "product_gui_playlist_page.png");
        if (&page == &pages[6])
            SavePng(image, "product_gui_stage_page.png");
    }
    mView.SetBaseView(nullptr);
    base.removeChildComponent(&mView);
}

// The browser page's user library, right of the presets found: the liked entry and the tags shown
// in the menu, the playlists with the new-playlist button; a result row dropped on a playlist
// lands in its last song.
TEST_F(ProductGui, TheBrowserPageHoldsTheUserLibraryAndAResultRowDroppedOnAPlaylistLandsInIt)
{
    JuceCorvaneLib::PresetLibraryController& library = LibraryWithBright();
    JuceCorvaneLib::IPlaylistController* playlists = library.GetPlaylistController();
    ASSERT_NE(playlists, nullptr);
    std::string name = "Live";
    std::string error;
    ASSERT_TRUE(playlists->CreatePlaylist(name, error, false, {})) << error;
    std::string song = "Opening";
    ASSERT_TRUE(playlists->AddSong(name, song, error, false)) << error;

    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    ShowPage("Browser Tab");
    auto* tags = dynamic_cast<JuceCorvaneLib::TagsListComponent*>(mBuilder.FindComponent("Tags List"));
    auto* menu = dynamic_cast<JuceCorvaneLib::PlaylistsMenu*>(mBuilder.FindComponent("Playlist Titles"));
    auto* list = dynamic_cast<JuceCorvaneLib::PresetBrowserResultList*>(mBuilder.FindComponent("PRL Body"));
    ASSERT_NE(tags, nullptr);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(dynamic_cast<JuceCorvaneLib::NewPlaylistButton*>(mBuilder.FindComponent("New Playlist Button")), nullptr);
    EXPECT_EQ(tags->GetItemCount(), 3u);
    EXPECT_NE(tags->GetLikedEntry(), nullptr);
    ASSERT_EQ(menu->GetItemCount(), 1u);

    UI::BaseView base(&mBuilder, &mView, false);
    // The selected tag's dot is filled and its name stays readable under the mouse.
    tags->SelectTag(0);
    tags->GetItem(0)->SetForcedHover(true);
    const juce::Image page = ShowAndPaint(base);
    SavePng(page, "product_gui_user_library.png");
    const juce::Rectangle<int> label =
        mView.getLocalArea(tags->GetItem(0), tags->GetItem(0)->getLocalBounds()).withTrimmedLeft(22);
    int inked = 0;
    for (int y = label.getY(); y < label.getBottom(); ++y)
        for (int x = label.getX(); x < label.getX() + 40; ++x)
            inked += page.getPixelAt(x, y) != page.getPixelAt(label.getRight() - 2, label.getY() + 1) ? 1 : 0;
    EXPECT_GT(inked, 20) << "the hovered tag's name is drawn";

    library.RefreshResults(true, true);
    ASSERT_EQ(list->GetRows().size(), 1u);
    list->preparedPresets = {{JuceCorvaneLib::PresetData{}, library.GetModel().results[0].filePath}};
    list->preparedAreDragged = true;
    const juce::Point<int> onLive = menu->GetItem(0)->getBounds().getCentre();
    const juce::DragAndDropTarget::SourceDetails drag(juce::var(JuceCorvaneLib::PlaylistsMenu::kResultDragDescription),
                                                      list, onLive);
    ASSERT_TRUE(menu->isInterestedInDragSource(drag));
    menu->itemDragEnter(drag);
    menu->itemDragMove(drag);
    menu->itemDropped(drag);
    std::vector<JuceCorvaneLib::PlaylistSong> songs;
    ASSERT_TRUE(playlists->LoadSongs("Live", songs));
    ASSERT_EQ(songs.size(), 1u);
    ASSERT_EQ(songs[0].presets.size(), 1u);
    EXPECT_EQ(songs[0].presets[0].name, "Bright");
    mView.SetBaseView(nullptr);
    base.removeChildComponent(&mView);
}

// The console's clicks by place reach the browser page's built lists: the playlists menu opens the
// playlist at a place and a filter list's entry toggles its filter; an entry without a child of
// its own, bad places and bad names give the console's error replies.
TEST_F(ProductGui, TheConsoleClicksTheBrowsersListsByPlace)
{
    JuceCorvaneLib::PresetLibraryController& library = LibraryWithBright();
    JuceCorvaneLib::IPlaylistController* playlists = library.GetPlaylistController();
    ASSERT_NE(playlists, nullptr);
    for (std::string name : {"Live", "Studio"})
    {
        std::string error;
        ASSERT_TRUE(playlists->CreatePlaylist(name, error, false, {})) << error;
    }
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    library.RefreshResults(true, true);

    WrapperLib::ConsoleTesting::RuntimeFolder runtime;
    WrapperLib::RemoteControllerLinks links;
    links.params = &mParams;
    links.gui = [this]() -> UI::UIBuilder* { return &mBuilder; };
    WrapperLib::RemoteController console(links, WrapperLib::ConsoleTesting::NextServerName());
    auto* types = dynamic_cast<JuceCorvaneLib::SmartFilledComponent*>(mBuilder.FindComponent("List Types Filter"));
    ASSERT_NE(types, nullptr);
    ASSERT_GT(types->GetItemCount(), 0u);
    ASSERT_EQ(types->GetItem(0)->GetChildAt(0), nullptr) << "a plain entry has no child of its own";

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"click playlist 12", "Error, should be a number between 0-9"},
        {"click playlist x", "Error: Wrong index"},
        {"click playlist", "Error: incorrect number of arguments in command 'playlist'"},
        {"click smartfilled \"List Types Filter\" 99", "Error: Component doesn't exists "},
        {"click smartfilledchild \"List Types Filter\" 99", "Error: Component not found"},
        {"click smartfilled \"List Types Filter\" x", "Error: Wrong indexx"},
        {"click smartfilledchild \"List Types Filter\" x", "Error: Wrong index x"},
        {"click smartfilled Nobody 0", "Error: Component Nobody doesn't exists"},
        {"click smartfilled \"PRL Body\" 0", "Error: Component PRL Body doesn't exists"},
        {"click smartfilled \"List Types Filter\"", "Error: incorrect number of arguments in command 'smartfilled'.\n"},
        {"click smartfilledchild \"List Types Filter\" 0 1",
         "Error: incorrect number of arguments in command 'smartfilledchild'.\n"},
        {"click smartfilledchild \"List Types Filter\" 0", "Error: Component doesn't exists "},
    };
    for (const auto& [line, reply] : cases)
        EXPECT_EQ(console.ExecuteCommandLine(line), reply) << line;
    EXPECT_TRUE(library.types.GetSelectedNames().empty()) << "no failed form clicked an entry";

    EXPECT_EQ(console.ExecuteCommandLine("click smartfilled \"List Types Filter\" 0"),
              "MouseClick " + types->GetItem(0)->getName().toStdString());
    EXPECT_EQ(library.types.GetSelectedNames().size(), 1u) << "the entry's filter is on";

    const std::string second = playlists->GetPlaylist(1).name;
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(console.ExecuteCommandLine("click playlist 1"), "Selected playlist 1");
    EXPECT_EQ(playlists->currentPlaylistName, second);
    EXPECT_EQ(console.ExecuteCommandLine("click playlist 7"), "Selected playlist 7") << "a place without a playlist";
    EXPECT_EQ(playlists->currentPlaylistName, second);
}

// A controller message that reaches the browser controller flashes the browser page's MIDI light
// in the accent colour; the light goes back to its own colour after the flash.
TEST_F(ProductGui, AControllerMessageFlashesTheBrowsersMidiLight)
{
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    UI::SmartComponent* light = mBuilder.FindComponent("Browser MIDI Light");
    ASSERT_NE(light, nullptr);
    const auto colour = [light] {
        return light->GetAttributesDescription().GetAttributeInfo("bg-color").mGetter(*light).ToColour();
    };
    ASSERT_EQ(colour(), juce::Colour(0xFF0F1216u));
    auto& browser = dynamic_cast<JuceCorvaneLib::PresetBrowserController&>(*mPresets.FindPresetBrowserController());
    browser.OnMidiEvent();
    EXPECT_EQ(colour(), kAccent);
    for (int wait = 0; wait < 200 && colour() != juce::Colour(0xFF0F1216u); ++wait)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(colour(), juce::Colour(0xFF0F1216u)) << "after the hold and the fade";
}

// The header's preset area takes one preset dragged from a list on any page: it lies over the
// header, on top of what it covers, and a drop names the preset and slot 0.
TEST_F(ProductGui, TheHeaderTakesADroppedPresetForSlotZeroOnEveryPage)
{
    struct OnePreset : juce::Component, JuceCorvaneLib::IPresetDragSource
    {
        std::string GetDraggedPresetPath() const override { return "/presets/Bank/Bright.xml"; }
        std::vector<PresetAndPath> ReadDraggedPresets() const override { return {}; }
        std::size_t GetDraggedPresetCount() const override { return 1; }
    } source;
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    auto* zone = dynamic_cast<JuceCorvaneLib::DropPresetComponent*>(mBuilder.FindComponent("Preset Drop Zone"));
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->getParentComponent(), mBuilder.FindComponent("Header"));
    EXPECT_EQ(zone->GetSlot(), 0);
    const juce::Rectangle<int> area = mView.getLocalArea(zone, zone->getLocalBounds());
    EXPECT_EQ(area, juce::Rectangle<int>(196, 4, 184, 38)) << "over the version's free length, short of the model step";
    EXPECT_EQ(area.getRight(), mView.getLocalArea(mBuilder.FindComponent("Rivoz Model Step"),
                                                  mBuilder.FindComponent("Rivoz Model Step")->getLocalBounds())
                                       .getX() - 8);
    UI::BaseView base(&mBuilder, &mView, false);
    for (const char* tab : {"Browser Tab", "Effects Tab", "Playlist Tab"})
    {
        ShowPage(tab);
        ShowAndPaint(base);
        // The toolbar lies inside the zone: a drag over its buttons finds the zone as their parent.
        juce::Component* hit = mView.getComponentAt(area.getCentre());
        EXPECT_TRUE(hit == zone || zone->isParentOf(hit)) << tab << ": a drag over the area finds it";
    }
    mView.SetBaseView(nullptr);
    base.removeChildComponent(&mView);

    std::vector<std::string> dropped;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(zone->GetSignal("SlotToLoad", entry));
    const boost::signals2::scoped_connection connection =
        boost::any_cast<boost::signals2::signal<void(const std::string&, int)>*>(entry.value)
            ->connect([&](const std::string& path, int slot) { dropped.push_back(path + " " + std::to_string(slot)); });
    const juce::DragAndDropTarget::SourceDetails drag(juce::var("preset"), &source, zone->getLocalBounds().getCentre());
    ASSERT_TRUE(zone->isInterestedInDragSource(drag));
    zone->itemDragEnter(drag);
    EXPECT_EQ(zone->GetOverlayColour(), juce::Colour(0x40E2A23Au)) << "the accent, faint, while over";
    zone->itemDropped(drag);
    EXPECT_EQ(dropped, std::vector<std::string>{"/presets/Bank/Bright.xml 0"});
}

// The browser page's information viewer under the results: it shows the current preset, and a
// designer typed into it reaches the preset's file, its row and its result row.
TEST_F(ProductGui, TheBrowserPageHoldsTheInformationViewerAndAnEditReachesTheFileAndTheRow)
{
    auto& library = dynamic_cast<JuceCorvaneLib::PresetLibraryController&>(*mPresets.FindPresetBrowserController());
    const std::string preset =
        JuceCorvaneLib::Testing::WritePresetFile(mTree.Path("known"), "Bank", "Bright").generic_string();
    JuceCorvaneLib::PresetDataId id("Bank", "Bright", "Lead", "Designer");
    id.instrumentId = JuceCorvaneLib::kProductInstrumentId;
    id.subtype = "Solo Lead";
    library.GetIndex().AddPresetFromFile(id, preset, 0, true);
    mPresets.GetEditedPreset().id = id;

    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    ShowPage("Browser Tab");
    auto* viewer = dynamic_cast<JuceCorvaneLib::PresetInfoViewer*>(mBuilder.FindComponent("Preset Info Viewer"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_NE(dynamic_cast<JuceCorvaneLib::PresetSavePopup*>(mBuilder.FindComponent("PresetSavePopup")), nullptr);
    EXPECT_TRUE(viewer->isVisible() && mBuilder.FindComponent("Browser Page")->isVisible());
    const juce::Rectangle<int> shown = mView.getLocalArea(viewer, viewer->getLocalBounds());
    EXPECT_TRUE(mView.getLocalBounds().contains(shown)) << shown.toString();

    library.RefreshResults(true, true);
    ASSERT_EQ(library.GetModel().results.size(), 1u);
    viewer->UpdateInfo();
    ASSERT_EQ(viewer->GetShownInfo().keys.size(), 1u);
    EXPECT_TRUE(viewer->IsEditing());
    auto* name = dynamic_cast<JuceCorvaneLib::TextBox*>(mBuilder.FindComponent("Preset Name Editor"));
    auto* designer = dynamic_cast<JuceCorvaneLib::TextBox*>(mBuilder.FindComponent("Preset Sound Designer Editor"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(name->GetText(), "Bright");

    designer->SetEditMode(true);
    designer->GetEditor().setText("Ivory Hands");
    designer->textEditorReturnKeyPressed(designer->GetEditor());
    JuceCorvaneLib::PresetData written;
    ASSERT_TRUE(JuceCorvaneLib::PresetData::ReadPresetFile(preset, written, 0));
    EXPECT_EQ(written.id.soundDesigner, "Ivory Hands");
    const std::string key = library.GetModel().GetPresetKeyIdFromPath(preset);
    EXPECT_EQ(JuceCorvaneLib::PresetInfo(std::stoll(key), library).soundDesigner, "Ivory Hands");
    ASSERT_EQ(library.GetModel().results.size(), 1u);
    EXPECT_EQ(library.GetModel().results[0].preset.soundDesigner, "Ivory Hands") << "the result row follows";

    UI::BaseView base(&mBuilder, &mView, false);
    SavePng(ShowAndPaint(base), "product_gui_info_viewer.png");
    mView.SetBaseView(nullptr);
    base.removeChildComponent(&mView);
}

// The stage page shows the current playlist's songs and the shown song's presets; a click on a
// preset item loads it, and the page's header names the song and the preset played.
// Without a song the stage page's header says what to do instead of showing a lone separator.
TEST_F(ProductGui, TheStagePageWithoutASongSaysWhatToDo)
{
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    ShowPage("Stage Tab");
    EXPECT_EQ(mBuilder.FindComponent("Stage Song Preset Name")->GetText(), "No song loaded: pick a playlist, then a song");
}

TEST_F(ProductGui, TheStagePageShowsThePlaylistAndAPresetClickLoadsIt)
{
    auto& library = dynamic_cast<JuceCorvaneLib::PresetLibraryController&>(*mPresets.FindPresetBrowserController());
    const std::string preset =
        JuceCorvaneLib::Testing::WritePresetFile(mTree.Path("known"), "Bank", "Bright").generic_string();
    JuceCorvaneLib::IPlaylistController* playlists = library.GetPlaylistController();
    ASSERT_NE(playlists, nullptr);
    std::string name = "Live";
    std::string error;
    ASSERT_TRUE(playlists->CreatePlaylist(name, error, false, {})) << error;
    for (const char* title : {"Opening", "Closing"})
    {
        std::string song = title;
        ASSERT_TRUE(playlists->AddSong(name, song, error, false)) << error;
    }
    playlists->AddPresets({preset}, name, -1);
    ASSERT_TRUE(playlists->SetCurrentPlaylist(name));

    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    ShowPage("Stage Tab");
    auto* panel = dynamic_cast<JuceCorvaneLib::PlaylistLivePanel*>(mBuilder.FindComponent("Live Playlist Panel"));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetSongItemCount(), 2u);
    EXPECT_EQ(panel->GetSongItem(1)->GetText(), "Closing");

    // "Closing" holds the preset: its item shows the song, the preset's loads it.
    const juce::Point<float> at(4.0f, 4.0f);
    const auto click = [&](UI::SmartComponent& item) {
        item.mouseDown(UI::MouseOn(item, at, at));
        item.mouseUp(UI::MouseOn(item, at, at));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    };
    click(*panel->GetSongItem(1));
    EXPECT_EQ(panel->GetDisplayedSong(), 1);
    ASSERT_EQ(panel->GetLiveComponent()->GetItemCount(), 1u);
    playlists->LoadEntry(-1, false);
    click(*panel->GetLiveComponent()->GetItem(0));
    EXPECT_EQ(playlists->currentEntry, 2);
    EXPECT_TRUE(panel->GetLiveComponent()->GetItem(0)->GetToggleState());
    EXPECT_EQ(mBuilder.FindComponent("Stage Song Preset Name")->GetText(), "Closing : Bright");

    UI::BaseView base(&mBuilder, &mView, false);
    SavePng(ShowAndPaint(base), "product_gui_stage_playlist.png");
    mView.SetBaseView(nullptr);
    base.removeChildComponent(&mView);
}

// The lower row's keyboard: 88 keys from A0 across the editor, each bound to its note's key
// parameter. A key set from outside shows pressed (the accent mixed into the key's colours); a
// press on a key is one gesture on its note, up to the velocity and back to 0.
TEST_F(ProductGui, TheHeaderHoldsTheUndoHistoryAtTheRightEndOfTheTabStrip)
{
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    auto* display = dynamic_cast<Corvane::JuceCorvaneLib::UndoSystemDisplay*>(mBuilder.FindComponent("Undo Display"));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getParentComponent(), mBuilder.FindComponent("Header"));
    EXPECT_EQ(mView.getLocalArea(display, display->getLocalBounds()), juce::Rectangle<int>(812, 46, 168, 16));
    // Without an undo system (this builder has no controller) nothing can be undone or redone.
    EXPECT_FALSE(display->GetUndoButton()->isEnabled());
    EXPECT_FALSE(display->GetRedoButton()->isEnabled());
    EXPECT_EQ(display->GetUndoButton()->GetTooltip(), "Undo");
    EXPECT_EQ(display->GetRedoButton()->GetTooltip(), "Redo");
    UI::SmartComponent* panel = mBuilder.FindComponent("Undo History Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible()) << "closed until the history button opens it";
    auto* list = dynamic_cast<Corvane::JuceCorvaneLib::UndoSystemDisplayList*>(mBuilder.FindComponent("Undo History List"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRows().size(), 1u);
    EXPECT_EQ(list->GetRows()[0].mName, "Initial State");

    const juce::Point<float> at(4.0f, 4.0f);
    UI::SmartComponent* history = display->GetHistoryButton();
    history->mouseDown(UI::MouseOn(*history, at, at));
    history->mouseUp(UI::MouseOn(*history, at, at));
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(ProductGui, TheKeyboardRowHoldsEightyEightKeysBoundToTheirNotes)
{
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    auto* keyboard = dynamic_cast<JuceCorvaneLib::SoftKeyboard*>(mBuilder.FindComponent("Keyboard"));
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->GetKeyCount(), 88);
    EXPECT_EQ(keyboard->GetFirstMidiNote(), 21);
    EXPECT_EQ(mView.getLocalArea(keyboard, keyboard->getLocalBounds()), juce::Rectangle<int>(30, 650, 940, 120));
    for (int i = 0; i < 88; ++i)
    {
        ASSERT_NE(keyboard->GetKey(i), nullptr) << i;
        EXPECT_EQ(keyboard->GetParamIdFromIdx(i), mKeyboardNotes[static_cast<std::size_t>(21 + i)]) << i;
    }
    const auto area = [&](int index) {
        JuceCorvaneLib::IButton* key = keyboard->GetKey(index);
        return mView.getLocalArea(key, key->getLocalBounds());
    };
    EXPECT_EQ(area(0).getX(), 30) << "A0 at the keyboard's left edge";
    EXPECT_EQ(area(87).getRight(), 970) << "C8 at its right edge";

    // The probes: a white key low on its front, a black key half-way down.
    const auto probe = [&](int index) {
        const juce::Rectangle<int> key = area(index);
        const bool black = index == 1 || index == 40;
        return juce::Point<int>(key.getCentreX(), black ? key.getY() + key.getHeight() / 2 : key.getBottom() - 16);
    };
    const auto lit = [](juce::Colour c) { return c.getRed() - c.getBlue() > 40; };
    UI::BaseView base(&mBuilder, &mView, false);
    for (const int index : {0, 1, 39, 40})
    {
        SCOPED_TRACE(index);
        const std::size_t note = static_cast<std::size_t>(21 + index);
        juce::Image image = ShowAndPaint(base);
        EXPECT_FALSE(lit(image.getPixelAt(probe(index).x, probe(index).y)));
        mParams.Edit(mKeyboardNotes[note], 0.5f);
        image = ShowAndPaint(base);
        EXPECT_TRUE(lit(image.getPixelAt(probe(index).x, probe(index).y)))
            << image.getPixelAt(probe(index).x, probe(index).y).toDisplayString(false);
        if (index == 39)
            SavePng(image.getClippedImage({20, 640, 960, 140}), "product_gui_keyboard.png");
        mParams.Edit(mKeyboardNotes[note], 0.0f);
    }

    // A press on middle C (key 39) and its release: one gesture on note 60's parameter.
    JuceCorvaneLib::IButton& key = *keyboard->GetKey(39);
    const juce::Point<float> at(8.0f, 100.0f);
    mParams.mGestures.clear();
    mParams.mWrites.clear();
    key.mouseDown(UI::MouseOn(key, at, at));
    EXPECT_GT(mParams.FloatOf(mKeyboardNotes[60]), 0.0f);
    key.mouseUp(UI::MouseOn(key, at, at));
    EXPECT_EQ(mParams.FloatOf(mKeyboardNotes[60]), 0.0f);
    ASSERT_EQ(mParams.WritesTo(mKeyboardNotes[60]).size(), 2u);
    ASSERT_EQ(mParams.mGestures.size(), 2u);
    EXPECT_TRUE(mParams.mGestures[0].mBegin && mParams.mGestures[0].mId == mKeyboardNotes[60]);
    EXPECT_TRUE(!mParams.mGestures[1].mBegin && mParams.mGestures[1].mId == mKeyboardNotes[60]);
    mView.SetBaseView(nullptr);
    base.removeChildComponent(&mView);
}

/// The header's tuning-master light over its output parameter.
class ProductGuiLight : public ProductGui
{
protected:
    ProductGuiLight() { mHasMaster = mInstrument.AddDiscrete("MTS_HasMaster", true, {"No", "Yes"}); }
    ParamId mHasMaster = kInvalidParamId;
};

TEST_F(ProductGuiLight, TheTuningMasterLightInTheHeaderFollowsItsParameter)
{
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    auto* led = dynamic_cast<JuceCorvaneLib::Led*>(mBuilder.FindComponent("Tuning Master Light"));
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(led->getParentComponent(), mBuilder.FindComponent("Header Row"));
    EXPECT_EQ(led->GetMainParamId(), mHasMaster);
    const juce::Point<int> centre = mView.getLocalArea(led, led->getLocalBounds()).getCentre();
    UI::BaseView base(&mBuilder, &mView, false);
    for (const float value : {1.0f, 0.0f, 1.0f})
    {
        mParams.Edit(mHasMaster, value);
        const juce::Image image = ShowAndPaint(base);
        EXPECT_EQ(image.getPixelAt(centre.x, centre.y) == kAccent, value == 1.0f) << value;
        if (value == 1.0f)
            SavePng(image.getClippedImage({centre.x - 40, 0, 80, 60}), "product_gui_light.png");
    }
}

/// The pitch knob's parameter with the description's range (400 to 480 Hz).
class ProductGuiPitch : public ProductGui
{
protected:
    ProductGuiPitch()
    {
        Corvane::ParamDescriptor descriptor;
        descriptor.mName = descriptor.mDisplayName = "Pitch Center";
        descriptor.mDefaultValue.SetFloat(0.5f);
        descriptor.mResetValue = 0.5f;
        descriptor.mMapping = MappingTools::PotardMapper(400.0f, 480.0f, MappingTools::kMappingLinear, 1.0f);
        mPitch = mInstrument.Add(std::move(descriptor), false);
    }
    ParamId mPitch = kInvalidParamId;
};

TEST_F(ProductGuiPitch, ThePitchCenterKnobHoldsAtConcertPitch)
{
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    auto* knob = dynamic_cast<JuceCorvaneLib::SoftKnob*>(mBuilder.FindComponent("Pitch Center Knob"));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetTypeName(), "magnetic");
    EXPECT_EQ(knob->GetMainId(), mPitch);
    auto* magnet = dynamic_cast<JuceCorvaneLib::WithMagnetism*>(knob);
    ASSERT_NE(magnet, nullptr);
    // 440 Hz is the middle of the range: a slope, the magnet, a slope.
    ASSERT_EQ(magnet->GetZones().size(), 3u);
    EXPECT_FLOAT_EQ(magnet->GetZones()[1].mValFrom, 0.5f);
    EXPECT_TRUE(magnet->GetZones()[1].IsDeadZone());

    // From 432 Hz a drag up over the magnet's travel lands on 440 Hz and stays there; beyond
    // it the value moves on from 440 Hz.
    struct Step
    {
        float start;
        float delta;
        float value;
    };
    for (const Step& step : {Step{0.4f, 0.04f, 0.44f}, Step{0.4f, 0.1f, 0.5f}, Step{0.4f, 0.15f, 0.5f},
                             Step{0.4f, 0.19f, 0.5f}, Step{0.4f, 0.22f, 0.52f}, Step{0.6f, -0.14f, 0.5f}})
        EXPECT_NEAR(knob->AdjustValue(step.start, step.delta, static_cast<std::int32_t>(mPitch)).mValue, step.value, 1e-5)
            << step.start << " + " << step.delta;
}

/// The effect panels' readouts: the reverb's room, the transposition label and the two scales,
/// over their parameters with the description's ranges.
class ProductGuiReadouts : public ProductGui
{
protected:
    ProductGuiReadouts()
    {
        Corvane::ParamDescriptor volume;
        volume.mName = volume.mDisplayName = "Master Volume";
        volume.mDefaultValue.SetFloat(0.791667f);
        volume.mResetValue = 0.791667f;
        volume.mMapping = MappingTools::PotardMapper(-60.0f, 12.0f, MappingTools::kMappingLinear, 1.0f);
        volume.mMapping.SetPrecision(1);
        mVolume = mInstrument.Add(std::move(volume), false);
        std::vector<std::string> semitones;
        for (int st = -12; st <= 12; ++st)
            semitones.push_back(std::to_string(st));
        mTranspose = mInstrument.AddDiscrete("Pitch Transpose", false, semitones, 0.5f);
        mSize = mInstrument.AddFloat("ConvoReverbWrapper_Stretch", false, 0.5f);
        mMix = mInstrument.AddFloat("ConvoReverbWrapper_DryWet_Internal", false, 0.56172f);
    }
    ParamId mVolume = kInvalidParamId;
    ParamId mTranspose = kInvalidParamId;
    ParamId mSize = kInvalidParamId;
    ParamId mMix = kInvalidParamId;
};

TEST_F(ProductGuiReadouts, TheRoomTheTranspositionAndTheScalesAreBound)
{
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    auto* room = dynamic_cast<JuceCorvaneLib::ReverbScreen*>(mBuilder.FindComponent("Reverb Room"));
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->getParentComponent(), mBuilder.FindComponent("Knob Panel"));
    ASSERT_EQ(room->GetEntries().size(), 2u);
    EXPECT_EQ(room->GetEntries()[0].mParamId, mSize);
    EXPECT_EQ(room->GetEntries()[1].mParamId, mMix);
    EXPECT_FLOAT_EQ(room->GetSizeValue(), 0.5f);
    mParams.Edit(mMix, 1.0f);
    EXPECT_FLOAT_EQ(room->GetOpacityValue(), 1.0f);

    auto* label = dynamic_cast<JuceCorvaneLib::ParamLabel*>(mBuilder.FindComponent("Pitch Transpose Label"));
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->GetEntries().size(), 1u);
    EXPECT_EQ(label->GetEntries()[0].mParamId, mTranspose);
    EXPECT_EQ(label->GetText(), "0 st");
    for (int st : {-12, -1, 5, 12})
    {
        mParams.Edit(mTranspose, static_cast<float>(st + 12) / 24.0f);
        EXPECT_EQ(label->GetText(), std::to_string(st) + " st");
    }

    // The Master Volume scale takes the parameter's range; the compressor's follows its screen.
    auto* volume = dynamic_cast<JuceCorvaneLib::GraduationComponent*>(mBuilder.FindComponent("Master Volume Scale"));
    auto* threshold =
        dynamic_cast<JuceCorvaneLib::GraduationComponent*>(mBuilder.FindComponent("Compressor Threshold Scale"));
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(threshold, nullptr);
    EXPECT_EQ(volume->GetMapper().GetMin(), -60.0f);
    EXPECT_EQ(volume->GetMapper().GetMax(), 12.0f);
    ASSERT_GE(volume->GetGraduations().size(), 3u);
    EXPECT_EQ(volume->GetGraduations().front().mLabel, -60.0f);
    EXPECT_EQ(volume->GetGraduations().back().mLabel, 12.0f);
    auto* screen = mBuilder.FindComponent("Compressor Screen");
    const juce::Rectangle<int> scale = mView.getLocalArea(threshold, threshold->getLocalBounds());
    const juce::Rectangle<int> area = mView.getLocalArea(screen, screen->getLocalBounds());
    EXPECT_EQ(scale.getRight(), area.getX()) << "beside the screen";
    ASSERT_EQ(threshold->GetGraduations().size(), 5u) << "-60, then every 24 dB from -48, and 12";
    EXPECT_EQ(threshold->GetGraduations()[1].mLabel, -48.0f);
    // The ends sit on the screen's bottom and top edges (the scale reaches 6 px beyond both).
    EXPECT_FLOAT_EQ(threshold->GetGraduations().front().mPosition, static_cast<float>(area.getBottom() - scale.getY()));
    EXPECT_FLOAT_EQ(threshold->GetGraduations().back().mPosition, static_cast<float>(area.getY() - scale.getY()));
}

/// The switch panel's parameters beside the GUI's others.
class ProductGuiSwitches : public ProductGui
{
protected:
    ProductGuiSwitches()
    {
        for (const char* name : {"Orro_TREMOLO_SWITCH", "Orro_WAH_SWITCH", "Orro_TREMOLO_MONO",
                                 "ConvoReverbWrapper_LPFOn", "ConvoReverbWrapper_HPFOn"})
            mSwitches.push_back(mInstrument.AddDiscrete(name, false, {"Off", "On"}));
    }
    std::vector<ParamId> mSwitches;
};

TEST_F(ProductGuiSwitches, TheSwitchPanelAndTheCompressorReadoutsAreBoundToTheirParameters)
{
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    const char* switches[] = {"Tremolo Switch", "Wah Switch", "Tremolo Mono Switch", "Reverb Low-pass Switch",
                              "Reverb High-pass Switch"};
    for (std::size_t i = 0; i < std::size(switches); ++i)
    {
        auto* button = dynamic_cast<JuceCorvaneLib::ButtonControlled*>(mBuilder.FindComponent(switches[i]));
        ASSERT_NE(button, nullptr) << switches[i];
        ASSERT_EQ(button->GetEntries().size(), 1u);
        EXPECT_EQ(button->GetEntries().front().mParamId, mSwitches[i]) << switches[i];
        EXPECT_TRUE(button->GetSwitch().mShown) << switches[i];
        EXPECT_FALSE(button->GetToggleState()) << switches[i];
    }
    auto* stepper = dynamic_cast<JuceCorvaneLib::CircularButton*>(mBuilder.FindComponent("Harmonic Type Button"));
    ASSERT_NE(stepper, nullptr);
    EXPECT_EQ(stepper->GetEntries().front().mParamId, mType);
    const std::pair<const char*, ParamId> readouts[] = {{"Compressor Threshold Readout", mThreshold},
                                                        {"Compressor Behavior Readout", mAmount},
                                                        {"Compressor Output Readout", mMakeUp}};
    for (const auto& [name, id] : readouts)
    {
        auto* readout = dynamic_cast<JuceCorvaneLib::ParamTextDisplay*>(mBuilder.FindComponent(name));
        ASSERT_NE(readout, nullptr) << name;
        EXPECT_EQ(readout->GetEntries().front().mParamId, id) << name;
    }
}

TEST_F(ProductGui, BrokenCopiesGiveTheirExactLastErrorAndTheErrorPanel)
{
    const std::string good = ReadText(kGuiFile);
    ASSERT_FALSE(good.empty()) << kGuiFile;
    const auto replaced = [&](const std::string& what, const std::string& with)
    {
        const std::size_t at = good.find(what);
        EXPECT_NE(at, std::string::npos) << what;
        std::string text = good;
        return at == std::string::npos ? text : text.replace(at, what.size(), with);
    };
    struct Case
    {
        const char* mName;
        std::string mText;  ///< the broken document; empty: no file at all
        std::string mError;       ///< the last error, before the thrower's location
        std::string mSource = {}; ///< the thrower's location; empty: the text has none
        int mLine = 0;            ///< the thrower's line when fixed; 0: not fixed
    };
    const std::string file = mTree.Path("broken_gui.xml");
    const std::string parse = "[XML] Error on parse file " + file + " : ";
    const Case cases[] = {
        {"missing file", "", "[XML] File not existing " + file},
        {"truncated", good.substr(0, good.find("<components")) + "<components x=\"0\"",
         parse + "Failed to parse file: " + file + "\nwith message: \"expected >\"\nat location: ",
         "basictools/xml_tools"},
        // Attribute names no element knows are passed over; a value naming an unknown constant fails.
        {"unknown attribute value", replaced("text=\"${VERSION_TEXT}\"", "text=\"${VERSION_NUMBER}\""),
         parse + "In string \"${VERSION_NUMBER}\", constant not found: VERSION_NUMBER", "basictools\\stlutils/utils",
         1082},
        {"bad colour", replaced("bg-color=\"BACKGROUND\"", "bg-color=\"BACKGRUND\""),
         parse + "Attribute color malformed BACKGRUND", "jucecorvanelib/src/AColour", 100},
        {"missing image", replaced("bg-image=\"images/panel.png\"", "bg-image=\"images/nosuch.png\""),
         parse + "Can't find background image images/nosuch.png for component Compressor Panel",
         "jucecorvanelib/src/DeclarativeUI/SmartComponent"},
        {"missing font", replaced("value=\"Inter-Regular.otf\"", "value=\"Inter-Bold.otf\""),
         parse + "Font Inter-Bold.otf not existing on folder fonts/", "Corvane::JuceCorvaneLib::AFont::LoadFont"},
        {"for with step 0",
         replaced("<label title=\"CPU Caption\"", "<for src=\"I\" from=\"1\" to=\"3\" inc=\"0\"><label "
                                                  "title=\"Mark ${I}\" x=\"0\" y=\"0\" w=\"1\" "
                                                  "h=\"1\"/></for>\n      <label title=\"CPU Caption\""),
         parse + "<for>: inc of I must be above 0 (is 0)", "jucecorvanelib/src/Utils/XMLUtils"},
    };
    const fs::path copy(file);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        fs::remove(copy);
        if (!c.mText.empty())
            std::ofstream(copy, std::ios::binary) << c.mText;
        mView.DeleteAllChildren();
        LogCapture log({"gui"});
        // With the browser controller, which the header's preset toolbar requires.
        RivozUIBuilder builder(&mPresets, nullptr, &mView, 0);
        builder.SetBackReferences(&mParams, nullptr, 0);
        EXPECT_FALSE(builder.BuildUI(file, "", "", false, nullptr));
        // Thrown errors end with their thrower's location, "(source:line)".
        const std::string error = builder.GetLastError();
        if (c.mSource.empty())
            EXPECT_EQ(error, c.mError);
        else
            ExpectLocatedText(error, c.mError, c.mSource, c.mLine);
        EXPECT_TRUE(log.HasMessage("gui", CLog::kError, error));

        UI::BaseView base(&builder, &mView, false);
        const juce::Image image = ShowAndPaint(base);
        EXPECT_FALSE(base.IsGuiLoaded());
        // Without a display there is no alert box, only the panel (with one, the box is posted).
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        {
            EXPECT_TRUE(log.Contains("No display for the GUI loading error alert"));
        }
        // The black panel over the middle quarter, its white outline.
        EXPECT_EQ(image.getPixelAt(kWidth / 2, kHeight - kHeight / 4 - 5), juce::Colours::black);
        EXPECT_EQ(image.getPixelAt(kWidth / 4, kHeight / 2), juce::Colours::white);
        if (c.mName == std::string("missing image"))
            SavePng(image, "product_gui_error.png");
        mView.SetBaseView(nullptr);
        base.removeChildComponent(&mView);
    }
    fs::remove(copy);
}

/// The editor's one shared popup: every child a caller fills is there, it starts closed, and an
/// information fills and opens it (the last frame is kept as a PNG).
TEST_F(ProductGui, TheSharedMessagePopupHasItsChildrenAndShowsAnInformation)
{
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    auto* popup = dynamic_cast<JuceCorvaneLib::MessagePopup*>(mBuilder.FindComponent("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_NE(popup->GetTitleComponent(), nullptr);
    EXPECT_NE(popup->GetTitleIconComponent(), nullptr);
    EXPECT_NE(popup->GetMessageComponent(), nullptr);
    EXPECT_NE(popup->GetSeparatorComponent(), nullptr);
    EXPECT_NE(popup->GetDetailsComponent(), nullptr);
    EXPECT_NE(popup->GetButtonComponent(0), nullptr);
    EXPECT_NE(popup->GetButtonComponent(1), nullptr);

    UI::ShowInfoPopup(*popup, "Preset saved", "The preset \"Warm Room\" was saved in your user bank.");
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTitleComponent()->GetText(), "Preset saved");
    EXPECT_FALSE(popup->GetButtonComponent(1)->isVisible());
    UI::BaseView base(&mBuilder, &mView, false);
    const juce::Image image = ShowAndPaint(base);
    EXPECT_TRUE(base.IsGuiLoaded());
    SavePng(image, "product_gui_message_popup.png");
    const juce::Point<int> centre = mView.getLocalArea(popup, popup->getLocalBounds()).getCentre();
    EXPECT_NEAR(centre.x, kWidth / 2, 1) << "centred in the editor";
    EXPECT_NEAR(centre.y, kHeight / 2, 1);
    mView.SetBaseView(nullptr);
    base.removeChildComponent(&mView);
}

TEST_F(ProductGui, TheSavePopupIsThereClosedUntilTheToolbarOpensIt)
{
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    auto* popup = dynamic_cast<JuceCorvaneLib::PresetSavePopup*>(mBuilder.FindComponent("PresetSavePopup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isVisible());
    JuceCorvaneLib::PresetDataId id("User", "Warm Room", "Keys", "Me");
    id.instrumentId = JuceCorvaneLib::kProductInstrumentId;
    id.subtype = "Piano";
    popup->SetPresetToSave(id, nullptr, 0);
    popup->OpenComponent();
    EXPECT_TRUE(popup->isVisible());
    UI::BaseView base(&mBuilder, &mView, false);
    SavePng(ShowAndPaint(base), "product_gui_save_popup.png");
    EXPECT_EQ(popup->BuildPresetToSave().name, "Warm Room");
    popup->CloseComponent();
    EXPECT_FALSE(popup->isVisible());
    mView.SetBaseView(nullptr);
    base.removeChildComponent(&mView);
}

TEST_F(ProductGui, SaveAsFromTheHeaderToolbarWritesAUserPresetThatTheToolbarThenNames)
{
    mPresets.SetPresetParamWrapper(std::make_unique<PresetManagerTesting::TableParamWrapper>());
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    auto* toolbar = dynamic_cast<JuceCorvaneLib::BrowserToolbarPreset*>(mBuilder.FindComponent("ToolbarPreset"));
    ASSERT_NE(toolbar, nullptr);
    // Inside the header's preset drop area, over the version's free length, short of the model step.
    UI::SmartComponent* zone = mBuilder.FindComponent("Preset Drop Zone");
    UI::SmartComponent* modelStep = mBuilder.FindComponent("Rivoz Model Step");
    ASSERT_NE(zone, nullptr);
    ASSERT_NE(modelStep, nullptr);
    EXPECT_EQ(toolbar->getParentComponent(), zone);
    const juce::Rectangle<int> shown = mView.getLocalArea(toolbar, toolbar->getLocalBounds());
    EXPECT_EQ(shown, juce::Rectangle<int>(200, 20, 176, 22));
    EXPECT_LT(shown.getRight(), mView.getLocalArea(modelStep, modelStep->getLocalBounds()).getX());

    const JuceCorvaneLib::SaveRequest saveAs{true, 0};
    toolbar->RequestSave(&saveAs);
    auto* popup = dynamic_cast<JuceCorvaneLib::PresetSavePopup*>(mBuilder.FindComponent("PresetSavePopup"));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    auto* name = dynamic_cast<JuceCorvaneLib::TextBox*>(mBuilder.FindComponent("PresetSavePopup Save Preset Name Editor"));
    ASSERT_NE(name, nullptr);
    name->SetTextBoxText("Grand Hall");
    auto* author = dynamic_cast<JuceCorvaneLib::TextBox*>(mBuilder.FindComponent("PresetSavePopup Save Author Name Editor"));
    ASSERT_NE(author, nullptr);
    author->SetTextBoxText("Me");
    UI::SmartComponent* ok = mBuilder.FindComponent("PresetSavePopup Save Buttons Ok");
    ASSERT_NE(ok, nullptr);
    const juce::Point<float> at(4.0f, 4.0f);
    ok->mouseDown(UI::MouseOn(*ok, at, at));
    ok->mouseUp(UI::MouseOn(*ok, at, at));

    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(mPresets.GetEditedPreset().id.name, "Grand Hall");
    EXPECT_FALSE(mPresets.GetEditedPreset().id.isFactory);
    EXPECT_TRUE(fs::is_regular_file(mPresets.GetCurrentPath())) << mPresets.GetCurrentPath();
    ASSERT_NE(toolbar->GetPresetButton(), nullptr);
    EXPECT_EQ(toolbar->GetPresetButton()->GetCurrentDrawable().GetText(), "Grand Hall");
}

TEST_F(ProductGui, TheTextInputAndProgressPopupsAreThereClosedUntilOpened)
{
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    auto* text = dynamic_cast<JuceCorvaneLib::TextInputPopup*>(mBuilder.FindComponent("TextInputPopup"));
    auto* progress = dynamic_cast<JuceCorvaneLib::ProgressBarPopup*>(mBuilder.FindComponent("ProgressBarPopup"));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(text->isVisible());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_NE(text->GetTextEntry(), nullptr);
    EXPECT_NE(progress->GetProgressBar(), nullptr);
    std::string named;
    text->SetValidateCallback([&](const std::string& name) {
        named = name;
        return true;
    });
    text->OpenPopup();
    EXPECT_TRUE(text->isVisible());
    text->GetTextEntry()->SetEditMode(true);
    text->GetTextEntry()->GetEditor().setText(" Live set ", false);
    UI::SmartComponent& ok = *text->GetButtonComponent(0);
    const juce::Point<float> at(5.0f, 5.0f);
    ok.mouseDown(UI::MouseOn(ok, at, at));
    ok.mouseUp(UI::MouseOn(ok, at, at));
    EXPECT_EQ(named, "Live set");
    EXPECT_FALSE(text->isVisible());
}

/// The look-and-feel's text font is a file of the bundle: asked for by the bundle's name, it is
/// the shipped family, never the library's default font standing in.
TEST(ProductFonts, LookAndFeelTextFontIsTheBundlesFile)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Resources::GetInstance().SetResourcesFolder(kBundleData);
    JuceCorvaneLib::AFont::DestroyInstance();
    LogCapture log({"description", "gui"});
    ASSERT_TRUE(fs::exists(kBundleData + "fonts/" + JuceCorvaneLib::BaseLookAndFeel::kRegularFontName))
        << "the bundle does not ship " << JuceCorvaneLib::BaseLookAndFeel::kRegularFontName;
    {
        JuceCorvaneLib::BaseLookAndFeel lookAndFeel("bundle");
        EXPECT_EQ(lookAndFeel.GetRegularFont().getTypefaceName(), "Inter");
    }
    EXPECT_FALSE(log.Contains(std::string("Font ") + JuceCorvaneLib::BaseLookAndFeel::kRegularFontName + " not existing"));
    JuceCorvaneLib::AFont::DestroyInstance();
}

TEST_F(ProductGui, TheVelocityPanelHoldsTheCurveEditorAndTheCalibratorBoundToTheirParameters)
{
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    auto* editor = dynamic_cast<JuceCorvaneLib::BasicMultiPointEnvelopEditor*>(
        mBuilder.FindComponent("Velocity Curve Browser Editor"));
    auto* calibrator = dynamic_cast<VelocityCalibrator*>(mBuilder.FindComponent("Velocity Calibrator"));
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(calibrator, nullptr);
    EXPECT_EQ(calibrator->GetCurveEditor(), editor);
    EXPECT_EQ(editor->GetMaxPoints(), 20);
    EXPECT_FLOAT_EQ(editor->GetMaxTensionValue(), 1000.0f);
    EXPECT_EQ(editor->GetLivePointCount(), 3) << "the description's three-point line";
    EXPECT_EQ(editor->GetParamIdFromIdx(0), mVelocityX[0]);
    EXPECT_EQ(editor->GetParamIdFromIdx(1), mVelocityY[0]);
    EXPECT_EQ(editor->GetParamIdFromIdx(40), mVelocityTensions[0]);
    EXPECT_EQ(editor->GetParamIdFromIdx(editor->GetRoleIndex(JuceCorvaneLib::BasicMultiPointEnvelopEditor::kCount)),
              mVelocityCount);
    EXPECT_GE(editor->GetRoleIndex(JuceCorvaneLib::BasicMultiPointEnvelopEditor::kFeedbackSegment), 0);
    EXPECT_GE(editor->GetRoleIndex(JuceCorvaneLib::BasicMultiPointEnvelopEditor::kFeedbackPhase), 0);
    ASSERT_EQ(calibrator->GetEntries().size(), 63u);
    EXPECT_EQ(calibrator->GetParamIdFromIdx(0), mVelocityCount);
    EXPECT_EQ(calibrator->GetParamIdFromIdx(1), mVelocityFeedback);
    EXPECT_EQ(calibrator->GetParamIdFromIdx(2), mVelocityX[0]);
    EXPECT_EQ(calibrator->GetParamIdFromIdx(41), mVelocityY[19]);
    EXPECT_EQ(calibrator->GetParamIdFromIdx(61), mCalibrationRunning);
    EXPECT_EQ(calibrator->GetParamIdFromIdx(62), mCalibrationDone);
    EXPECT_FALSE(calibrator->IsCalibrating()) << "the three-point line does not start a calibration";
    for (const char* child : {"Velocity Calibrator_Message", "Velocity Calibrator_MessageValue",
                              "Velocity Calibrator_Next", "Velocity Calibrator_Restart", "Velocity Calibrate Button"})
        EXPECT_NE(mBuilder.FindComponent(child), nullptr) << child;
    ShowPage("Velocity Tab");
    EXPECT_EQ(mView.getLocalArea(editor, editor->getLocalBounds()), juce::Rectangle<int>(46, 134, 620, 440))
        << "inside its frame by more than half a handle";

    // The default line is drawn in the accent colour: on its first segment, from the first point
    // to the middle one, clear of the handles.
    UI::BaseView base(&mBuilder, &mView, false);
    const juce::Image image = ShowAndPaint(base);
    SavePng(image, "product_velocity_panel.png");
    const auto nearAccent = [](juce::Colour drawn) {
        return std::abs(drawn.getRed() - kAccent.getRed()) + std::abs(drawn.getGreen() - kAccent.getGreen()) +
                   std::abs(drawn.getBlue() - kAccent.getBlue()) <=
               24;
    };
    EXPECT_TRUE(nearAccent(image.getPixelAt(126, 505))) << image.getPixelAt(126, 505).toDisplayString(true);
    // The end points sit on the editor's left and right edges: the white rings of their handles
    // cross the edge columns at the first point's row (bottom left) and the last one's (top right).
    const auto whiteRingOn = [&image](int x, int fromY, int toY) {
        for (int y = fromY; y < toY; ++y)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            if (c.getRed() >= 160 && c.getGreen() >= 160 && c.getBlue() >= 160)
            {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(whiteRingOn(46, 540, 574)) << "the first point's handle on the left edge";
    EXPECT_TRUE(whiteRingOn(665, 134, 170)) << "the last point's handle on the right edge";
    EXPECT_FALSE(whiteRingOn(46, 134, 520)) << "no handle elsewhere on the left edge";
    // At 80%, where the editor checks of the bundle look (the same point scaled).
    ASSERT_TRUE(mBuilder.SetResolution("80%"));
    const juce::Image small = ShowAndPaint(base);
    SavePng(small, "product_velocity_panel_80.png");
    EXPECT_TRUE(nearAccent(small.getPixelAt(90, 413))) << small.getPixelAt(90, 413).toDisplayString(true);
    mView.SetBaseView(nullptr);
    base.removeChildComponent(&mView);
}

/// The tone panel's EQ gains are faders: a drawn handle in the ink colour at the value, with an
/// arrow glyph on either side, on the bar that still shows the gain from the centre.
TEST_F(ProductGui, TheEqGainBarsAreFadersWithDrawnHandlesAndArrows)
{
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    for (std::size_t i = 0; i < std::size(kEqBars); ++i)
    {
        auto* bar = dynamic_cast<JuceCorvaneLib::SoftBar*>(mBuilder.FindComponent(kEqBars[i]));
        ASSERT_NE(bar, nullptr) << kEqBars[i];
        EXPECT_EQ(bar->GetTypeName(), "fader") << kEqBars[i];
        auto* fader = dynamic_cast<JuceCorvaneLib::WithFader*>(bar);
        ASSERT_NE(fader, nullptr) << kEqBars[i];
        EXPECT_FLOAT_EQ(fader->mSize, 10.0f) << kEqBars[i];
        EXPECT_TRUE(fader->mDisplayArrows) << kEqBars[i];
        EXPECT_EQ(fader->mArrowPrevIcon, "\xEF\x81\x93") << kEqBars[i];
        EXPECT_EQ(fader->mArrowNextIcon, "\xEF\x81\x94") << kEqBars[i];
        EXPECT_EQ(bar->GetMainId(), mEqGains[i]) << kEqBars[i];
    }

    UI::BaseView base(&mBuilder, &mView, false);
    const juce::Image image = ShowAndPaint(base);
    SavePng(image, "product_gui_faders.png");
    const juce::Colour ink(0xFFE9EDF2u);
    for (int i = 0; i < 3; ++i)
    {
        // Each handle at 0.5 covers 75 .. 85 of its bar's 88 pixels from x = 36 + 96 i.
        const int centre = 36 + 96 * i + 44;
        EXPECT_EQ(image.getPixelAt(centre, 442), ink) << kEqBars[i];
        int arrowPixels = 0;
        for (int x = centre - 16; x < centre - 6; ++x)
            for (int y = 437; y < 448; ++y)
            {
                const juce::Colour pixel = image.getPixelAt(x, y);
                arrowPixels += pixel.getRed() > 160 && pixel.getGreen() > 160 && pixel.getBlue() > 160 ? 1 : 0;
            }
        EXPECT_GT(arrowPixels, 0) << kEqBars[i] << ": the arrow on the decreasing side";
    }
}

} // namespace

// The EQ panel: the force-eq display over both streams, bound by role names to the equaliser's
// nine parameters, drawn with its grid, labels, curve and handles.
TEST_F(ProductGui, TheEqPanelShowsTheEqualiserOverBothStreams)
{
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    ShowPage("EQ Tab");
    auto* eq = dynamic_cast<JuceCorvaneLib::EQSpectrum*>(mBuilder.FindComponent("EQ Spectrum"));
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->getParentComponent(), mBuilder.FindComponent("EQ Panel"));
    EXPECT_EQ(mView.getLocalArea(eq, eq->getLocalBounds()), juce::Rectangle<int>(36, 124, 928, 284));
    EXPECT_EQ(eq->GetKind(), JuceCorvaneLib::EQSpectrum::kForceEq);
    EXPECT_EQ(eq->GetStreamIds(), mSpectrumStreams);
    // Role order: each band's frequency, gain, then its curve or Q.
    EXPECT_EQ(eq->GetNamedIds(), (std::vector<std::int32_t>{mEqBands[0], mEqGains[0], mEqBands[3], mEqBands[1], mEqGains[1],
                                                            mEqBands[4], mEqBands[2], mEqGains[2], mEqBands[5]}));
    EXPECT_EQ(eq->GetAnalysis().GetColumns(), 928u);
    EXPECT_EQ(eq->GetAnalysis().GetLabelTexts(), (std::vector<std::string>{"100Hz", "1kHz", "10kHz"}));

    // The curve follows the gains; the picture shows the grid, the curve and the handles.
    mParams.SetParamValueFromAnyThread(0, mEqGains[1], Corvane::ParamValue(0.9f));
    eq->RecomputeCurveIfDirty();
    const std::vector<float>& curve = eq->GetCurve(0);
    ASSERT_EQ(curve.size(), 928u);
    // (The test's gain has no mapping: its plain value is the normalised one.)
    EXPECT_NEAR(*std::max_element(curve.begin(), curve.end()), eq->ReadForceEqValues().mBellGain, 0.05f);
    UI::BaseView base(&mBuilder, &mView, false);
    const juce::Image image = ShowAndPaint(base);
    SavePng(image.getClippedImage({20, 84, 960, 340}), "eq_panel.png");
    const juce::Point<float> bell = eq->GetHandlePosition(1);
    const juce::Colour handle = image.getPixelAt(36 + static_cast<int>(bell.x) + 7, 124 + 284 - static_cast<int>(bell.y));
    EXPECT_GT(handle.getBrightness(), 0.8f) << "the bell's ring in the handles' colour";
    const float hundred = eq->GetAnalysis().GetLabelXs()[0];
    EXPECT_EQ(image.getPixelAt(36 + static_cast<int>(hundred) + 1, 124 + 100), juce::Colour(0xFF8A94A2u))
        << "the bold line of the 100 Hz label";
}

// The settings panel: closed at first, opened by the header's settings button and closed by its
// own, fading in and out on the ticks of its animations.
TEST_F(ProductGui, TheSettingsPanelFadesInFromItsHeaderButtonAndOutFromItsOwn)
{
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    ASSERT_TRUE(mBuilder.SetResolution("100%"));
    UI::SmartComponent* panel = mBuilder.FindComponent("Settings Panel");
    auto* fadeIn = dynamic_cast<JuceCorvaneLib::Animation*>(mBuilder.FindAction("Settings Panel Fade In"));
    auto* fadeOut = dynamic_cast<JuceCorvaneLib::Animation*>(mBuilder.FindAction("Settings Panel Fade Out"));
    ASSERT_TRUE(panel != nullptr && fadeIn != nullptr && fadeOut != nullptr);
    EXPECT_FALSE(panel->isVisible());
    UI::BaseView base(&mBuilder, &mView, false);
    const juce::Point<int> spot = mView.getLocalPoint(panel, juce::Point<int>(10, 160));
    const juce::Colour under = ShowAndPaint(base).getPixelAt(spot.x, spot.y);
    const juce::Colour face(0xFF0B0E12u); // SCREEN_BG

    const auto click = [&](const char* name)
    {
        UI::SmartComponent* button = mBuilder.FindComponent(name);
        ASSERT_NE(button, nullptr) << name;
        const juce::Point<float> at(4.0f, 4.0f);
        button->mouseDown(UI::MouseOn(*button, at, at));
        button->mouseUp(UI::MouseOn(*button, at, at));
    };
    const auto ticks = [](JuceCorvaneLib::Animation& animation, int count)
    {
        for (int tick = 0; tick < count && animation.isTimerRunning(); ++tick)
            animation.timerCallback();
    };
    const auto near = [](juce::Colour a, juce::Colour b)
    {
        return std::abs(a.getRed() - b.getRed()) <= 3 && std::abs(a.getGreen() - b.getGreen()) <= 3 &&
               std::abs(a.getBlue() - b.getBlue()) <= 3;
    };

    click("Settings Button");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(fadeIn->isTimerRunning());
    ticks(*fadeIn, 4);
    EXPECT_NEAR(panel->getAlpha(), 0.5f, 0.01f);
    const juce::Image half = ShowAndPaint(base);
    SavePng(half, "product_gui_settings_half.png");
    const juce::Colour mixed = under.interpolatedWith(face, 0.5f);
    EXPECT_TRUE(near(half.getPixelAt(spot.x, spot.y), mixed))
        << half.getPixelAt(spot.x, spot.y).toDisplayString(true) << " vs " << mixed.toDisplayString(true);
    ticks(*fadeIn, 5);
    EXPECT_FALSE(fadeIn->isTimerRunning());
    EXPECT_FLOAT_EQ(panel->getAlpha(), 1.0f);
    const juce::Image full = ShowAndPaint(base);
    SavePng(full, "product_gui_settings.png");
    EXPECT_EQ(full.getPixelAt(spot.x, spot.y), face);

    click("Settings Close Button");
    EXPECT_TRUE(panel->isVisible()) << "visible while it fades out";
    ticks(*fadeOut, 10);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(near(ShowAndPaint(base).getPixelAt(spot.x, spot.y), under));
    mView.SetBaseView(nullptr);
    base.removeChildComponent(&mView);
}

// The tutorial player in the editor: the bundle's tutorials are all accepted; "1_Discover" shows
// its panel and dims the editor around the compressor's zone, its second step bypasses the
// compressor, and closing it hides the overlay and gives the keyboard its colour back.
TEST_F(ProductGui, TheTourDimsTheEditorAroundItsZonesAndStepsThroughTheInstrument)
{
    LogCapture log({"gui"});
    ASSERT_TRUE(Build(kGuiFile)) << mBuilder.GetLastError();
    auto* player = dynamic_cast<JuceCorvaneLib::TutorialAction*>(mBuilder.GetShared().mActions.at("Tutorial"));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetTutoNames(), (std::vector<std::string>{"1_Discover", "Unknown Host"}));
    EXPECT_FALSE(log.Contains("Tutorials - ")) << "no tutorial is left out";
    auto* overlay = dynamic_cast<JuceCorvaneLib::TutoFocusComponent*>(mBuilder.FindComponent("Tutorial_Focus"));
    UI::SmartComponent* keyboard = mBuilder.FindComponent("Keyboard");
    UI::SmartComponent* main = mBuilder.FindComponent("Tutorial_Main");
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(keyboard, nullptr);
    const juce::Colour keys = keyboard->Background().GetColour();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(main->isVisible());

    UI::BaseView base(&mBuilder, &mView, false);
    mBuilder.FindComponent("Tutorial Menu")->OpenComponent();
    player->LaunchTutoFromName("1_Discover");
    ASSERT_EQ(player->GetCurrentIndex(), 0);
    EXPECT_FALSE(mBuilder.FindComponent("Tutorial Menu")->isVisible()) << "a step closes the open panels";
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(mBuilder.FindComponent("Tutorial_Title")->GetText(), "Discover");
    EXPECT_EQ(mBuilder.FindComponent("tuto_TextBox_Steps")->GetText(), "1/3");
    EXPECT_TRUE(overlay->GetHoles().containsPoint(juce::Point<int>(150, 200))) << "the compressor's zone";
    EXPECT_TRUE(overlay->GetDimRegion().containsPoint(juce::Point<int>(500, 700))) << "the keyboard is dimmed";
    EXPECT_EQ(keyboard->Background().GetColour(), juce::Colour(JuceCorvaneLib::TutoFocusComponent::kDimColour));
    SavePng(ShowAndPaint(base), "product_gui_tour.png");

    EXPECT_FLOAT_EQ(mParams.FloatOf(mSwitches[1]), 0.0f);
    ASSERT_TRUE(player->ChangeStep(true));
    EXPECT_FLOAT_EQ(mParams.FloatOf(mSwitches[1]), 1.0f) << "the step bypassed the compressor";
    EXPECT_EQ(mBuilder.FindComponent("tuto_TextBox_Steps")->GetText(), "2/3");
    // The step's picture, drawn into the bundle by the assets tool, at the display's width.
    UI::SmartComponent* picture =
        mBuilder.FindComponent("Tutorial_TextDisplay")->GetChild("TutoTextDisplay_image_3", false);
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(picture->getHeight(), 0);
    EXPECT_EQ(picture->getHeight(), picture->getWidth() * 96 / 320);

    ASSERT_TRUE(player->CloseTuto());
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(keyboard->Background().GetColour(), keys);
    mView.SetBaseView(nullptr);
    base.removeChildComponent(&mView);
}
