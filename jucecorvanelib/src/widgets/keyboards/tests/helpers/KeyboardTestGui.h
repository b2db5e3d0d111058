#pragma once

// What the keyboard widgets' tests share: a temporary resources folder for the pictures they
// draw, a root, and fixture GUIs built by the real builder over the test parameters (rows the
// test puts in the model; writes to any other id are recorded in the journal).

#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

/// The parameter of the test keyboards' first key; the next keys follow it.
inline constexpr std::int32_t kFirstKeyId = 200;
/// The key colours the test keyboards draw: white and black keys, up and pressed.
inline const juce::Colour kWhiteUp{0xFFF0F0F0}, kWhiteDown{0xFF4080FF}, kBlackUp{0xFF101010}, kBlackDown{0xFF2050C0};

/// The journal line of a key parameter write at `velocity` (0..127).
inline std::string Set(std::int32_t id, int velocity)
{
    return "set " + std::to_string(id) + " " + std::to_string(static_cast<float>(velocity) / 127.0f) + " notify";
}

class KeyboardTestGui : public ::testing::Test
{
protected:
    KeyboardTestGui(int width, int height) : mWidth(width), mHeight(height)
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        mRoot.setSize(width, height);
    }
    ~KeyboardTestGui() override
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }

    /// A PNG `w` x `h` in the resources folder, filled with `colour` over its top `filled` rows
    /// (all of them when -1) and transparent below.
    void WriteImage(const std::string& name, int w, int h, juce::Colour colour, int filled = -1)
    {
        juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            g.setColour(colour);
            g.fillRect(0, 0, w, filled < 0 ? h : filled);
        }
        juce::FileOutputStream out(juce::File(mTree.Path(name)));
        EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out));
    }

    /// Builds `components` in a root of the fixture's size; `prepare` fills the model before the
    /// build, `head` goes before the components (predefined styles). The builder's whole last
    /// error, empty when it built (the journal then starts empty).
    std::string BuildGui(const std::string& components,
                         const std::function<void(WidgetTestBuilder&)>& prepare = {}, const std::string& head = "")
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
        std::ofstream(mTree.Path("gui.xml"), std::ios::binary)
            << "<?xml version=\"1.0\"?><rootnode syntax_version=\"2\">" << head << "<components x=\"0\" y=\"0\" w=\""
            << mWidth << "\" h=\"" << mHeight << "\">" << components << "</components></rootnode>";
        mBuilder = std::make_unique<WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
        mBuilder->mParameters.mRecordGestures = true;
        if (prepare)
            prepare(*mBuilder);
        if (!mBuilder->BuildUI(mTree.Path("gui.xml"), "", "", false, nullptr))
            return mBuilder->GetLastError();
        mBuilder->mParameters.mJournal.clear();
        return {};
    }
    /// A continuous model row.
    static void AddRow(WidgetTestBuilder& builder, std::int32_t id, float value = 0.0f)
    {
        builder.mTable.mRows[id] = {DeclarativeUI::FakeParameter::Kind::Continuous, "P" + std::to_string(id), 0,
                                    value, 0.0f, {}};
    }
    /// The recorded writes since the last call.
    std::vector<std::string> Take() { return std::exchange(mBuilder->mParameters.mJournal, {}); }
    template <class T> T& Widget(const std::string& name)
    {
        auto* widget = dynamic_cast<T*>(mBuilder->FindComponent(name));
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }
    static juce::Colour PixelOf(juce::Component& component, int x, int y)
    {
        return component.createComponentSnapshot(component.getLocalBounds()).getPixelAt(x, y);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    DeclarativeUI::SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;

private:
    int mWidth, mHeight;
};

} // namespace Corvane::JuceCorvaneLib::test
