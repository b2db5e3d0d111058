// The on-screen keyboards on the real controller, as the editor builds them: a press on a key of
// the bitmap keyboard sets that key's "KeyboardNote" parameter to velocity / 127 and the release
// sets it back to 0; glides and two held keys release what they sound; a value set from outside
// lights the key; the playable keyboard selector presses its keys' parameters the same way. The
// key parameters are internal, so the host hears nothing of them: the values are read back from
// the controller. The soft keyboard's start-note offset shifts which key parameters its keys play
// and show.

#include "helpers/StandardWidgetsGuiTest.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/buttons/IButton.h"
#include "jucecorvanelib/src/widgets/keyboards/Keyboard.h"
#include "jucecorvanelib/src/widgets/keyboards/KeyboardKey.h"
#include "jucecorvanelib/src/widgets/keyboards/KeyboardSelector.h"
#include "jucecorvanelib/src/widgets/keyboards/SoftKeyboard.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "jucecorvanelib/src/DeclarativeUI/Signals.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;

const juce::Colour kWhiteUp{0xFFF0F0F0}, kWhiteDown{0xFF4080FF};

/// The pictures of a five-key bitmap keyboard from note 60, as high as the keyboard (white keys
/// 20 x 80, black keys 12 x 80 drawn over their top 50 px). The keys' parameters, "KeyboardNote1"
/// (note 0) to "KeyboardNote128", are the product description's own.
void DrawKeyPictures()
{
    const bool declared = [] {
        const std::string folder = ProductTree::Get().Tree().Path("fixture_kbd");
        std::filesystem::create_directories(folder);
        for (int note = 60; note < 65; ++note)
        {
            const bool black = IsBlackKey(note);
            const int x = black ? (note == 61 ? 14 : 34) : (note - 60) / 2 * 20;
            const int w = black ? 12 : 20;
            const std::string bounds =
                std::to_string(note) + "_bounds_" + std::to_string(x) + "_" + std::to_string(x + w);
            for (const bool down : {false, true})
            {
                juce::Image image(juce::Image::ARGB, w, 80, true, juce::SoftwareImageType());
                {
                    juce::Graphics g(image);
                    g.setColour(black ? juce::Colours::black : (down ? kWhiteDown : kWhiteUp));
                    g.fillRect(0, 0, w, black ? 50 : 80);
                }
                juce::FileOutputStream out(
                    juce::File(folder + "/key_" + (down ? "down_" : "up_") + bounds + ".png"));
                if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, out))
                    return false;
            }
        }
        return true;
    }();
    ASSERT_TRUE(declared);
}

std::string KeyboardGui()
{
    return R"(<?xml version="1.0"?><rootnode><components x="0" y="0" w="800" h="400">
  <keyboard title="Keys" x="0" y="0" w="100" h="80" alpha-hit-test="1" param="KeyboardNote61" img-path="fixture_kbd" midi-first="60" nb-keys="5"/>
  <keyboardselector title="Playable" x="0" y="100" w="520" h="60" nb-keys="88" first-key="21" is-real-kbd="1"
      white-inactive="0xFF808080" white-active="0xFFFFFFFF" black-inactive="0xFF202020" black-active="0xFF000000">
    <multiple_params title="NotePressed" param="KeyboardNote22"/>
  </keyboardselector>
  <soft-keyboard title="Soft" param="KeyboardNote61" x="0" y="200" w="100" h="80" nb-keys="5" nb-keys-handled="12" first-midi-note="60">
    <ibutton title="Soft White Key Template" x="0" y="0" w="20" h="80"/>
    <ibutton title="Soft Black Key Template" x="0" y="0" w="12" h="50"/>
  </soft-keyboard>
</components></rootnode>)";
}

class KeyboardsOnTheController : public StandardWidgetsGuiTest
{
protected:
    void SetUp() override
    {
        DrawKeyPictures();
        BuildProductGui(KeyboardGui());
    }
    static std::string Note(int note) { return "KeyboardNote" + std::to_string(note + 1); }
    JuceCorvaneLib::KeyboardKey& Key(int note)
    {
        JuceCorvaneLib::KeyboardKey* key = Find<JuceCorvaneLib::Keyboard>("Keys").GetKey(note);
        if (key == nullptr)
            throw std::runtime_error("no key " + std::to_string(note));
        return *key;
    }
    JuceCorvaneLib::IButton& SoftKey(int index)
    {
        JuceCorvaneLib::IButton* key = Find<JuceCorvaneLib::SoftKeyboard>("Soft").GetKey(index);
        if (key == nullptr)
            throw std::runtime_error("no soft key " + std::to_string(index));
        return *key;
    }
    /// The soft keyboard's "SetStartNoteOffset" slot, as a connected signal calls it.
    void SetStartNoteOffset(int offset)
    {
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(Find<JuceCorvaneLib::SoftKeyboard>("Soft").GetSlot("SetStartNoteOffset", entry));
        boost::any_cast<std::function<void(int)>>(entry.value)(offset);
    }
};

TEST_F(KeyboardsOnTheController, APressSetsItsKeyParameterAndTheReleaseClearsIt)
{
    const platform::vst3::HostCallLock lock;
    const juce::Point<float> half{5.0f, 40.0f};
    Key(60).mouseDown(UI::MouseOn(Key(60), half, half));
    EXPECT_NEAR(Value(Note(60)), 63.0f / 127.0f, 1e-6f);
    EXPECT_TRUE(Key(60).GetToggleState());
    EXPECT_TRUE(mHandler.Calls().empty()) << "an internal parameter reached the host";
    Key(60).mouseUp(UI::MouseOn(Key(60), half, half));
    EXPECT_FLOAT_EQ(Value(Note(60)), 0.0f);
    EXPECT_FALSE(Key(60).GetToggleState());
}

TEST_F(KeyboardsOnTheController, GlidesAndHeldKeysReleaseWhatTheySound)
{
    const platform::vst3::HostCallLock lock;
    const juce::Point<float> down{5.0f, 40.0f};
    Key(60).mouseDown(UI::MouseOn(Key(60), down, down));
    Key(60).mouseDrag(UI::MouseOn(Key(60), {25.0f, 60.0f}, down)); // onto D
    EXPECT_FLOAT_EQ(Value(Note(60)), 0.0f);
    EXPECT_NEAR(Value(Note(62)), 95.0f / 127.0f, 1e-6f);
    Key(60).mouseUp(UI::MouseOn(Key(60), {25.0f, 60.0f}, down));
    EXPECT_FLOAT_EQ(Value(Note(62)), 0.0f);

    Key(60).mouseDown(UI::MouseOn(Key(60), down, down));
    Key(64).mouseDown(UI::MouseOn(Key(64), down, down));
    Key(60).mouseUp(UI::MouseOn(Key(60), down, down));
    EXPECT_FLOAT_EQ(Value(Note(60)), 0.0f);
    EXPECT_GT(Value(Note(64)), 0.0f);
    Key(64).mouseUp(UI::MouseOn(Key(64), down, down));
    EXPECT_FLOAT_EQ(Value(Note(64)), 0.0f);
}

TEST_F(KeyboardsOnTheController, AValueSetFromOutsideLightsTheKey)
{
    const platform::vst3::HostCallLock lock;
    auto& keys = Find<JuceCorvaneLib::Keyboard>("Keys");
    const auto pixel = [&keys] { return keys.createComponentSnapshot(keys.getLocalBounds()).getPixelAt(5, 70); };
    EXPECT_EQ(pixel(), kWhiteUp);
    mController->SetParam(2, ProductParamId(Note(60)), 0.5f);
    EXPECT_TRUE(Key(60).GetToggleState());
    EXPECT_EQ(pixel(), kWhiteDown);
    mController->SetParam(2, ProductParamId(Note(60)), 0.0f);
    EXPECT_FALSE(Key(60).GetToggleState());
    EXPECT_EQ(pixel(), kWhiteUp);
}

TEST_F(KeyboardsOnTheController, ThePlayableSelectorPressesItsKeysParameters)
{
    const platform::vst3::HostCallLock lock;
    auto& selector = Find<JuceCorvaneLib::KeyboardSelector>("Playable");
    const juce::Point<float> leftmost{2.0f, 50.0f};
    selector.mouseDown(UI::MouseOn(selector, leftmost, leftmost));
    EXPECT_FLOAT_EQ(Value(Note(21)), 1.0f);
    selector.mouseUp(UI::MouseOn(selector, leftmost, leftmost));
    EXPECT_FLOAT_EQ(Value(Note(21)), 0.0f);
}

TEST_F(KeyboardsOnTheController, TheStartNoteOffsetShiftsTheParametersTheSoftKeysPlayAndShow)
{
    const platform::vst3::HostCallLock lock;
    // Unshifted, soft key j plays and shows the parameter of note 60 + j.
    mController->SetParam(2, ProductParamId(Note(62)), 0.5f);
    EXPECT_TRUE(SoftKey(2).GetToggleState());
    EXPECT_FALSE(SoftKey(0).GetToggleState());

    // Shifted by two while a key is lit: the lit parameter now shows on key 0, key 2 shows note 64.
    SetStartNoteOffset(2);
    EXPECT_TRUE(SoftKey(0).GetToggleState());
    EXPECT_FALSE(SoftKey(2).GetToggleState());
    mController->SetParam(2, ProductParamId(Note(62)), 0.0f);
    EXPECT_FALSE(SoftKey(0).GetToggleState());

    // A press on key 1 now plays note 63 on the controller, and its release ends it.
    const juce::Point<float> bottom{5.0f, 80.0f};
    SoftKey(1).mouseDown(UI::MouseOn(SoftKey(1), bottom, bottom));
    EXPECT_FLOAT_EQ(Value(Note(63)), 1.0f);
    EXPECT_FLOAT_EQ(Value(Note(61)), 0.0f);
    EXPECT_TRUE(mHandler.Calls().empty()) << "an internal parameter reached the host";
    SoftKey(1).mouseUp(UI::MouseOn(SoftKey(1), bottom, bottom));
    EXPECT_FLOAT_EQ(Value(Note(63)), 0.0f);

    // Back to no offset while no key is lit: the keys only follow the next value.
    SetStartNoteOffset(0);
    EXPECT_FALSE(SoftKey(1).GetToggleState());
    mController->SetParam(2, ProductParamId(Note(61)), 0.25f);
    EXPECT_TRUE(SoftKey(1).GetToggleState());
}

} // namespace
#endif
