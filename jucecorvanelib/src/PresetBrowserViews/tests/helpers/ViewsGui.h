#pragma once

// Fixture GUIs of the browser views' tests: one GUI built by the real builder (every standard
// row and the views' rows) in a temporary resources folder, where the tests write their images;
// the builder's last error; named signals recorded as texts; a view's drawing as an image.

#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/MessagePopupXml.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetBrowserViews.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"

#include <boost/signals2.hpp>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
class IPresetManager;
}

namespace Corvane::JuceCorvaneLib::test
{

class ViewsGui : public ::testing::Test
{
protected:
    ViewsGui()
    {
        // The shipped icon fonts, from the build tree's resources.
        mTree.MakeDir("fonts");
        for (const char* name : {"fontawesome-webfont.ttf", "Corvane.ttf"})
        {
            const juce::File font(std::string(TESSARO_BINARY_DIR) + "/resources/fonts/" + name);
            font.copyFileTo(juce::File(mTree.Path(std::string("fonts/") + name)));
        }
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        mRoot.setSize(400, 300);
    }
    ~ViewsGui() override
    {
        mConnections.clear();
        mRoot.DeleteAllChildren();
    }

    /// Builds one GUI of `elements` (`styles`: predefined-style elements, `actions`: its actions
    /// section), with the shared message popup after them unless they hold one or
    /// mWithMessagePopup is off; the builder's last error message, empty when it built.
    std::string Build(const std::string& elements, const std::string& styles = "", const std::string& actions = "")
    {
        const bool addPopup = mWithMessagePopup && elements.find("title=\"MessagePopup\"") == std::string::npos;
        mConnections.clear();
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<WidgetTestBuilder>(mPresetManager, nullptr, &mRoot, mGuiSlot);
        AddPresetBrowserViewCreators(*mBuilder);
        if (mAddRows)
            mAddRows(*mBuilder);
        const bool built = mBuilder->BuildText(
            "<?xml version=\"1.0\"?><rootnode syntax_version=\"2\"><predefined-styles>" + styles +
            "</predefined-styles><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + elements +
                (addPopup ? MessagePopupXml() : std::string()) + "</components><actions>" + actions + "</actions></rootnode>",
            mResourcesName);
        return built ? std::string() : mBuilder->GetLastErrorMessage();
    }

    /// Builds, and fails the test with the builder's error when that does not work.
    template <class View> View& BuildView(const std::string& elements, const std::string& name)
    {
        const std::string error = Build(elements);
        if (!error.empty())
            throw std::runtime_error(error);
        return Find<View>(name);
    }

    template <class View> View& Find(const std::string& name)
    {
        auto* view = dynamic_cast<View*>(mBuilder->FindComponent(name));
        if (view == nullptr)
            throw std::runtime_error("no view " + name + " of that class");
        return *view;
    }

    /// Records every emission of the signal as "<name>" or "<name> <argument>" in mEmitted.
    template <class... Args> void Record(DeclarativeUI::Signals& source, const std::string& name)
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(source.GetSignal(name, entry)) << name;
        auto* signal = boost::any_cast<boost::signals2::signal<void(Args...)>*>(entry.value);
        mConnections.emplace_back(signal->connect([this, name](Args... args) {
            std::string text = name;
            ((text += " " + ToText(args)), ...);
            mEmitted.push_back(text);
        }));
    }
    std::vector<std::string> TakeEmitted() { return std::exchange(mEmitted, {}); }

    /// Calls the named slot of `destination` with `args`.
    template <class... Args> static void CallSlot(DeclarativeUI::Slots& destination, const std::string& name, Args... args)
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(destination.GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void(Args...)>>(entry.value)(args...);
    }

    /// A PNG of `width` x `height` in one colour at `relative` under the resources folder.
    void WritePng(const std::string& relative, juce::Colour colour, int width = 8, int height = 8)
    {
        const juce::File file(mTree.Path(relative));
        file.getParentDirectory().createDirectory();
        juce::Image image(juce::Image::ARGB, width, height, true);
        image.clear(image.getBounds(), colour);
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }

    /// The component and its children painted over transparent black; the PNG is kept.
    static juce::Image Paint(juce::Component& component, const std::string& snapshot)
    {
        juce::Image image(juce::Image::ARGB, std::max(component.getWidth(), 1), std::max(component.getHeight(), 1),
                          true, juce::SoftwareImageType());
        juce::Graphics g(image);
        component.paintEntireComponent(g, false);
        KeepWidgetSnapshot(image, snapshot);
        return image;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    /// The preset manager the builder hands the views (none unless a test sets one).
    IPresetManager* mPresetManager = nullptr;
    /// The GUI slot built: 0 the main GUI, n the GUI of part n.
    std::uint32_t mGuiSlot = 0;
    /// The instrument resources name of the build.
    std::string mResourcesName;
    /// Whether Build adds the shared message popup to a GUI that has none.
    bool mWithMessagePopup = true;
    /// More rows for the builder, added after the browser views' (none by default).
    std::function<void(DeclarativeUI::UIBuilder&)> mAddRows;
    DeclarativeUI::SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
    std::vector<std::string> mEmitted;
    std::vector<boost::signals2::scoped_connection> mConnections;

private:
    static std::string ToText(const std::string& text) { return text; }
    static std::string ToText(int value) { return std::to_string(value); }
};

} // namespace Corvane::JuceCorvaneLib::test
