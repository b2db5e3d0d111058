/*
 * Checks the exact text the console returns for show_macro, down to indentation and line ends.
 * Each test assigns targets to macros and sets values through the engine fixture, then builds a
 * console over the same parameters and macro manager and runs a table of command lines against
 * expected replies. Nothing changes once the console exists, so the rows of a table do not depend
 * on one another.
 */
#include "helpers/MacroEngineFixture.h"
#include "helpers/remote/ConsoleFixture.h"

#include <gtest/gtest.h>

using namespace Corvane::WrapperLib::MacroEngineTesting;

namespace
{
class ConsoleMacrosTest : public MacroEngineTest
{
protected:
    // The links hold pointers into the fixture, so a controller must end before the fixture does;
    // the tests keep it as a local.
    std::unique_ptr<Corvane::WrapperLib::ConsoleTesting::RemoteController> Console()
    {
        Corvane::WrapperLib::ConsoleTesting::RemoteControllerLinks links{&mParams, nullptr, mManager.get(),
                                                    static_cast<uint32_t>(mInstrumentId)};
        return std::make_unique<Corvane::WrapperLib::ConsoleTesting::RemoteController>(links, Corvane::WrapperLib::ConsoleTesting::NextServerName());
    }
    // As a member it exists before Console() is called and outlives the controllers built there.
    Corvane::WrapperLib::ConsoleTesting::RuntimeFolder mRuntime;
};
} // namespace

TEST_F(ConsoleMacrosTest, ShowMacroTrees)
{
    Assign(1, 1, mTarget, 1.0f);
    Assign(1, 2, mOther, 1.0f);
    // Three different values show that each printed line reads its own parameter.
    Set(Macro(1), 0.5f);
    Set(mTarget, 0.25f);
    Set(mOther, 0.75f);
    const auto console = Console();
    // Leaving out the depth gives the same reply as depth 1: targets are listed but not followed.
    // Depth 2 looks below Target and Other, finds nothing and adds "-> empty"; depth 0 stops at
    // the macro itself.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"show_macro Macro1_Value 2",
         "Macro1_Value (0.500000n)\n  |-> Target (0.250000n) -> empty\n  |-> Other (0.750000n) -> empty\n"},
        {"show_macro Macro1_Value", "Macro1_Value (0.500000n)\n  |-> Target (0.250000n)\n  |-> Other (0.750000n)\n"},
        {"show_macro Macro1_Value 0", "Macro1_Value (0.500000n)\n"},
        {"show_macro Macro2_Value", "Macro2_Value (0.500000n) -> empty\n"},
        {"show_macro", "Macro1_Value (0.500000n)\n  |-> Target (0.250000n)\n  |-> Other (0.750000n)\n"
                       "Macro2_Value (0.500000n) -> empty\nMacro3_Value (0.500000n) -> empty\n"
                       "Macro4_Value (0.500000n) -> empty\n"},
        {"show_macro Nothing", "Nothing [param not found]\n"},
        {"show_macro _Slot3_Macro1_Value", ""},
        {"show_macro Macro1_Value y", "Error: bad 'depth' argument in command 'show_macro'. Integer expected."},
        {"show_macro Macro1 --complete 1", "Macro1_Value"},
        {"show_macro x --complete 1", ""},
    };
    for (const auto& [line, reply] : cases)
        EXPECT_EQ(console->ExecuteCommandLine(line), reply) << line;
}

// A main macro driving the two part macros, each driving one parameter of the part: the nested
// levels are indented with a bar below every target but the last, and part names carry their slot.
TEST_F(ConsoleMacrosTest, ShowMacroIndentsNestedTargetsAndNamesPartParameters)
{
    AddPart(1);
    Assign(1, 1, Part(Macro(1)), 1.0f);
    Assign(1, 2, Part(Macro(2)), 1.0f);
    // The last argument selects the macros of part 1, so these two lines add the second level
    // below the main macro.
    Assign(1, 1, Part(mTarget), 1.0f, 1);
    Assign(2, 1, Part(mOther), 1.0f, 1);
    Set(Macro(1), 0.5f);
    Set(Part(Macro(1)), 0.5f);
    Set(Part(Macro(2)), 0.5f);
    Set(Part(mTarget), 0.25f);
    Set(Part(mOther), 0.75f);
    const auto console = Console();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"show_macro Macro1_Value 2", "Macro1_Value (0.500000n)\n"
                                      "  |-> _Slot1_Macro1_Value (0.500000n)\n"
                                      "  |     |-> _Slot1_Target (0.250000n)\n"
                                      "  |-> _Slot1_Macro2_Value (0.500000n)\n"
                                      "        |-> _Slot1_Other (0.750000n)\n"},
        {"show_macro _Slot1_Macro2_Value", "_Slot1_Macro2_Value (0.500000n)\n  |-> _Slot1_Other (0.750000n)\n"},
    };
    for (const auto& [line, reply] : cases)
    {
        EXPECT_EQ(console->ExecuteCommandLine(line), reply) << line;
    }
}
