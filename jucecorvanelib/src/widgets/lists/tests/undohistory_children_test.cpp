// The undo history display needs its three buttons: a missing one, or one that is no button,
// is the required-child error and the GUI does not build. Without an undo system both buttons
// stay disabled with their plain tooltips.

#include "jucecorvanelib/src/widgets/lists/UndoSystemDisplay.h"

#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/tests/helpers/StandAloneSliderFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

class UndoHistoryChildren : public test::StandAloneFixture
{
protected:
    static std::string Display(const std::string& children)
    {
        return R"(<undosystemdisplay title="History" x="0" y="0" w="300" h="20">)" + children + "</undosystemdisplay>";
    }
    static std::string ButtonXml(const std::string& name, const std::string& tag = "button")
    {
        return "<" + tag + " title=\"" + name + "\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>";
    }
};

TEST_F(UndoHistoryChildren, AllThreeButtonsAreRequired)
{
    const std::pair<std::string, std::string> cases[] = {
        {ButtonXml("Redo") + ButtonXml("ShowHistory"), "[SmartComponent] Mandatory child Undo not found"},
        {ButtonXml("Undo") + ButtonXml("ShowHistory"), "[SmartComponent] Mandatory child Redo not found"},
        {ButtonXml("Undo") + ButtonXml("Redo") + ButtonXml("ShowHistory", "label"),
         "[SmartComponent] Mandatory child ShowHistory was found but didn't have the expected type"},
    };
    for (const auto& [children, message] : cases)
    {
        const std::string error = BuildError(Display(children));
        EXPECT_NE(error.find(message), std::string::npos) << children << "\n  gave: " << error;
    }

    ASSERT_TRUE(Build(Display(ButtonXml("Undo") + ButtonXml("Redo") + ButtonXml("ShowHistory"))))
        << mBuilder->GetLastError();
    auto& display = Find<UndoSystemDisplay>("History");
    EXPECT_FALSE(display.GetUndoButton()->isEnabled());
    EXPECT_FALSE(display.GetRedoButton()->isEnabled());
    EXPECT_EQ(display.GetUndoButton()->GetTooltip(), "Undo");
    EXPECT_EQ(display.GetRedoButton()->GetTooltip(), "Redo");
}

} // namespace
