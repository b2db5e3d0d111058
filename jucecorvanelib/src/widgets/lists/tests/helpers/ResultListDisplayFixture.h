#pragma once

// The opening of a result-list test in a real window: on a virtual X display of the test's own
// (skipped without Xvfb), the GUI, the fixture fonts, a 260 x 180 root built from a layout with
// the list "L", and the window that shows the root on the desktop.

#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/lists/tests/helpers/ResultListFixture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib::test
{

class ResultListDisplayFixture : public ::testing::Test
{
protected:
    /// Builds `layout` (see FixtureListLayout) in a new root and finds the list; a fatal failure
    /// when either does not work out.
    void BuildRoot(const std::string& layout)
    {
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        UseFixtureFonts(mTree);
        mRoot = std::make_unique<DeclarativeUI::SmartComponent>("root");
        mRoot->setBounds(0, 0, 260, 180);
        mBuilder = std::make_unique<WidgetTestBuilder>(mRoot.get());
        AddResultListFixtureCreators(*mBuilder);
        ASSERT_TRUE(mBuilder->BuildText(layout)) << mBuilder->GetLastError();
        mList = dynamic_cast<FixtureResultList*>(mBuilder->FindComponent("L"));
        ASSERT_NE(mList, nullptr);
    }
    /// Shows the root in `window`, at (20, 20) on the desktop.
    void ShowIn(std::unique_ptr<juce::Component> window)
    {
        mWindow = std::move(window);
        mWindow->setBounds(20, 20, 260, 180);
        mWindow->addAndMakeVisible(*mRoot);
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
    }
    /// Takes the window off the desktop and drops everything, GUI last.
    void TearDownRoot()
    {
        if (mWindow != nullptr)
        {
            mWindow->removeAllChildren();
            mWindow->removeFromDesktop();
        }
        if (mRoot != nullptr)
        {
            mRoot->DeleteAllChildren();
        }
        mBuilder.reset();
        mRoot.reset();
        mWindow.reset();
        mJuce.reset();
    }

    VirtualDisplay mDisplay;
    TempTree mTree;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    std::unique_ptr<DeclarativeUI::SmartComponent> mRoot;
    std::unique_ptr<WidgetTestBuilder> mBuilder;
    std::unique_ptr<juce::Component> mWindow;
    FixtureResultList* mList = nullptr;
};

} // namespace Corvane::JuceCorvaneLib::test
