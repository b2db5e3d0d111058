// Effect chains built from GUI documents: the pedal chain's cables, their picture and the
// exclusive slots, the module manager's slots and "ModuleChanged", and the stomps' swaps,
// loading brackets and refill.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/pads/EffectPedals.h"
#include "jucecorvanelib/src/widgets/pads/ModuleManager.h"
#include "jucecorvanelib/src/widgets/pads/StompCable.h"
#include "jucecorvanelib/src/widgets/pads/Stomps.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"
#include "jucecorvanelib/src/widgets/buttons/IButton.h"

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using DeclarativeUI::WritePng;
using Names = std::vector<std::string>;

// ---- effect pedals -------------------------------------------------------------------------------

class EffectPedalsTest : public PadChainGui
{
protected:
    /// Each cable image that the picture test looks for has a colour of its own; the rest are grey.
    static juce::Colour CableColour(const std::string& image)
    {
        // Keyed by the file's base name, not its path.
        // `ThePictureShowsTheCablesWhereTheSlotsPutThem` compares painted pixels with these exact
        // ARGB values, so a colour changed here must change there too, and each has to stay opaque
        // and different from the others.
        const std::map<std::string, juce::uint32> colours{{"in1", 0xFFFF0000u},   {"link1", 0xFFFFFF00u},
                                                          {"link2", 0xFF00FF00u}, {"out4", 0xFF0000FFu},
                                                          {"dout4", 0xFFFF00FFu}, {"nostomp", 0xFF00FFFFu}};
        const auto found = colours.find(image);
        return juce::Colour(found == colours.end() ? 0xFF808080u : found->second);
    }
    EffectPedalsTest()
    {
        // The numbers at the end of the names follow two rules: out and dout count positions from
        // 1, so position 3 uses out4 or dout4, while link counts the span, 1 to 3 between four
        // positions. The 30 x 10 size enters the bounds and pixel positions that the tests expect.
        for (const char* image : {"in1", "out1", "out2", "out3", "out4", "dout1", "dout2", "dout3", "dout4", "link1",
                                  "link2", "link3", "nostomp", "nostompd"})
            WritePng(mTree.Path(std::string("images/") + image + ".png"), 30, 10, CableColour(image));
        // The last two arguments are the number of items and the item the parameter starts with.
        // Routing 1 ends the chain in the plain out cable, routing 0 in the direct one.
        AddDiscrete(1000, "Routing", 2, 1);
        AddDiscrete(1001, "Pedal", 3, 0);
        // Four items per slot: 0 stands for "Effect Empty" and 1 to 3 for the effect views in the
        // order in which `Chain` writes them.
        for (int slot = 0; slot < 3; ++slot)
            AddDiscrete(1002 + slot, "Slot " + std::to_string(slot + 1), 4, 0);
    }
    /// `edit` replaces one piece of the node's attributes (e.g. an image prefix) when given.
    EffectPedals& Chain(const std::vector<std::string>& pedalNames = {"Pedal Off", "Pedal A", "Pedal B"},
                        const std::pair<std::string, std::string>& edit = {})
    {
        // An empty `pedalNames` leaves the pedal views out altogether, which is how the test of
        // the empty pedal list gets its document.
        std::string views;
        for (const std::string& name : pedalNames)
            views += "<smartcomponent title=\"" + name + "\" x=\"0\" y=\"60\" w=\"80\" h=\"80\"/>";
        for (const char* name : {"Effect Empty", "Effect 1", "Effect 2", "Effect 3"})
            views += std::string("<smartcomponent title=\"") + name + "\" x=\"0\" y=\"60\" w=\"80\" h=\"80\"/>";
        // `nb-slots` is 4 because position 0, the pedal's, counts along with the three effect
        // slots. The image attributes are prefixes: number and ".png" are added to them, so
        // "images/link" becomes images/link2.png for a span of 2.
        std::string node = "<effect-pedals title=\"fx\" x=\"0\" y=\"0\" w=\"400\" h=\"200\" param=\"1000\" nb-slots=\"4\" "
                           "slot-width=\"80\" cable-in-img-path=\"images/in\" cable-out-img-path=\"images/out\" "
                           "cable-direct-out-img-path=\"images/dout\" cable-link-img-path=\"images/link\" "
                           "cable-nostomp-img-path=\"images/nostomp\" cable-nostomp-direct-img-path=\"images/nostompd\">";
        // Replaces the first match only, and the text has to occur in the node: otherwise `find`
        // gives `npos` and `replace` throws `std::out_of_range`. Callers keep the quotes in the
        // text, so that "images/nostomp" cannot match the start of the images/nostompd value.
        if (!edit.first.empty())
            node.replace(node.find(edit.first), edit.first.size(), edit.second);
        // The order of the parameters gives them their roles: 1000 on the element is the routing,
        // then come the pedal and slots 1 to 3.
        BuildOrFail(node +
                    "<multiple_params param=\"1001\"/><multiple_params param=\"1002\"/><multiple_params param=\"1003\"/>"
                    "<multiple_params param=\"1004\"/>" +
                    views + "</effect-pedals>");
        return Find<EffectPedals>("fx");
    }
};

TEST_F(EffectPedalsTest, VisibleCablesFollowTheOccupiedPositions)
{
    EffectPedals& chain = Chain();
    ASSERT_EQ(chain.GetPedalViews().size(), 3u);
    ASSERT_EQ(chain.GetEffectViews().size(), 4u);
    struct Case
    {
        int routing, pedal;
        std::array<int, 3> slots;
        Names cables;
    };
    // Position 0 is taken when the pedal item is not 0, positions 1 to 3 when their slot is not
    // empty. With pedal 2 and slots {0, 2, 3} the taken positions are 0, 2 and 3: the in cable
    // goes to the first, a link joins each neighbouring pair, and the out cable leaves the last.
    // With nothing taken a single no-stomp cable remains.
    const Case cases[] = {
        {0, 0, {0, 0, 0}, {"No Stomp Direct Cable"}},
        {1, 0, {0, 0, 0}, {"No Stomp Cable"}},
        {1, 2, {0, 2, 3}, {"In Cable 0", "Link Cable 0 to 2", "Link Cable 2 to 3", "Out Cable 3"}},
        {0, 2, {0, 2, 3}, {"In Cable 0", "Link Cable 0 to 2", "Link Cable 2 to 3", "Out Cable 3 (direct)"}},
        {1, 1, {0, 0, 0}, {"In Cable 0", "Out Cable 0"}},
        {0, 0, {0, 0, 1}, {"In Cable 3", "Out Cable 3 (direct)"}},
    };
    // All cases run on the same chain, so each one writes all five parameters; an item left from
    // the case before would add a position.
    for (const Case& c : cases)
    {
        SetItem(1000, c.routing);
        SetItem(1001, c.pedal);
        for (int i = 0; i < 3; ++i)
            SetItem(1002 + i, c.slots[static_cast<std::size_t>(i)]);
        EXPECT_EQ(chain.GetVisibleCableNames(), c.cables) << c.routing << " " << c.pedal;
        // Pedal item 0 shows its view as well ("Pedal Off"), although it does not count as a taken
        // position for the cables.
        EXPECT_TRUE(chain.GetPedalViews()[static_cast<std::size_t>(c.pedal)]->isVisible());
    }
}

TEST_F(EffectPedalsTest, ANameWithPedalAndEffectIsAPedalViewAndNoPedalIsLogged)
{
    // "Effect Pedal A" contains both words that sort the children. The counts below prove that it
    // lands in the pedal list, at its place in the document, and not in the effect list as well.
    EffectPedals& chain = Chain({"Pedal Off", "Effect Pedal A", "Pedal B"});
    ASSERT_EQ(chain.GetPedalViews().size(), 3u);
    EXPECT_EQ(chain.GetPedalViews()[1]->getName(), "Effect Pedal A");
    EXPECT_EQ(chain.GetEffectViews().size(), 4u) << "only the four effect views";

    // The capture has to exist before the second build, because the message is logged while the
    // children are being loaded.
    LogCapture log({"init"});
    EXPECT_TRUE(Chain({}).GetPedalViews().empty());
    EXPECT_TRUE(log.HasLocatedMessage("init", CLog::kError, "UpdateAfterChildrenLoading",
                                      "The list of pedals is empty Corvane::JuceCorvaneLib::EffectPedals::"
                                      "UpdateAfterChildrenLoading"));
}

TEST_F(EffectPedalsTest, TheNoStompCablesStandPastTheSecondSlot)
{
    // W 400 x slot fraction 0.2: pitch 80 = s; both images are 30 x 10.
    EffectPedals& chain = Chain();
    // Looks a cable up by name whether it is visible or not, which is needed here since one of the
    // two is hidden. An unknown name gives an empty rectangle, which equals neither expected
    // value.
    const auto bounds = [&chain](const juce::String& name) {
        for (juce::Component* child : chain.getChildren())
            if (child->getName() == name)
                return child->getBounds();
        return juce::Rectangle<int>();
    };
    // The divisions are integer ones: 80 / 3 is 26, so the cable stands at x = 160 + 26 + 128 =
    // 314 and y = 32 + 8 = 40. The direct cable has 30 in place of 26 and stands at x = 318.
    EXPECT_EQ(bounds("No Stomp Cable"), juce::Rectangle<int>(160 + 80 / 3 + 128, 160 / 5 + 8, 50, 20));
    EXPECT_EQ(bounds("No Stomp Direct Cable"), juce::Rectangle<int>(160 + 30 + 128, 160 / 5 + 8, 50, 20));
}

TEST_F(EffectPedalsTest, AnEffectStandsInOneSlotAtTheSlotPitch)
{
    EffectPedals& chain = Chain();
    EXPECT_EQ(chain.SlotPitch(), 80);
    // Each effect has one view, shared by all slots, so it can stand in one place at a time. Slot
    // 3 puts it at 3 x 80 + 10 = 250; when slot 1 then picks the same effect, slot 3 is written 0
    // and the view moves to 80 + 10 = 90.
    SetItem(1004, 2);
    EXPECT_EQ(chain.GetEffectViews()[2]->getX(), 250) << "slot 3 at 3 x pitch + 10";
    SetItem(1002, 2);
    EXPECT_EQ(Item(1004), 0) << "slot 3 gave the effect up";
    EXPECT_EQ(chain.GetEffectViews()[2]->getX(), 90) << "slot 1 at pitch + 10";
    EXPECT_TRUE(chain.GetEffectViews()[2]->isVisible());
}

// An echo of an unchanged empty slot (the product's parameters tell their views of every write,
// changed or not) writes nothing: emptying the other empty slots again would be echoed in turn,
// from slot to slot without end.
TEST_F(EffectPedalsTest, AnEchoOfAnEmptySlotWritesNothing)
{
    EffectPedals& chain = Chain();
    SetItem(1003, 2);
    SetItem(1003, 0);
    // The two writes above leave their own trace in this record. It is cleared so that a value
    // found afterwards can only come from the three updates below.
    mBuilder->mTable.mLastValueNotify.reset();
    for (const std::int32_t slot : {1002, 1003, 1004})
        chain.UpdateViewFromModel(slot);
    EXPECT_FALSE(mBuilder->mTable.mLastValueNotify.has_value()) << "a slot parameter was written";
    // Items are not negative, so a sum of 0 means that all three slots are empty.
    EXPECT_EQ(Item(1002) + Item(1003) + Item(1004), 0);
}

// Each cable whose image is missing is logged with its path and left out; the others keep their
// positions in the lists, so the chain still shows them where they belong.
TEST_F(EffectPedalsTest, MissingCableImagesAreLoggedAndLeftOut)
{
    struct Case
    {
        // Text to find and its replacement, handed to `Chain`. The prefix "images/none" matches no
        // file that the fixture writes, so a cable built from it finds no image.
        std::pair<std::string, std::string> edit;
        const char* removed; // an image file taken away
        std::string log;
        int routing, pedal;
        std::array<int, 3> slots;
        Names cables;
    };
    // The removed image comes first, before any build of this test has read it.
    const Case cases[] = {
        {{}, "images/link1.png", "There is no background image for the link cable images/link1.png", 1, 1, {0, 2, 3},
         {"In Cable 0", "Link Cable 0 to 2", "Out Cable 3"}},
        {{"\"images/in\"", "\"images/none\""}, nullptr, "There is no background image for the IN cable images/none1.png",
         1, 1, {0, 2, 0}, {"Link Cable 0 to 2", "Out Cable 2"}},
        {{"\"images/out\"", "\"images/none\""}, nullptr, "There is no background image for the out cable images/none2.png",
         1, 0, {0, 3, 0}, {"In Cable 2"}},
        {{"\"images/dout\"", "\"images/none\""}, nullptr,
         "There is no background image for the direct out cable images/none4.png", 0, 0, {0, 0, 1}, {"In Cable 3"}},
        {{"\"images/nostomp\"", "\"images/none\""}, nullptr,
         "There is no background image for the no stomp cable images/none.png", 1, 0, {0, 0, 0}, {}},
        {{"\"images/nostompd\"", "\"images/none\""}, nullptr,
         "There is no background image for the no stomp direct cable images/none.png", 0, 0, {0, 0, 0}, {}},
    };
    // In the first case positions 0, 2 and 3 are taken. The link from 0 to 2 has span 2 and still
    // finds link2.png, while the one from 2 to 3 needs the removed link1.png and drops out; the in
    // and out cables stay.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.log);
        if (c.removed != nullptr)
            std::filesystem::remove(mTree.Path(c.removed));
        // Created ahead of the build, since the missing image is reported while the chain is
        // loaded and not when a cable would be shown.
        LogCapture log({"init"});
        EffectPedals& chain = Chain({"Pedal Off", "Pedal A", "Pedal B"}, c.edit);
        EXPECT_TRUE(log.Contains(c.log));
        SetItem(1000, c.routing);
        SetItem(1001, c.pedal);
        for (int i = 0; i < 3; ++i)
            SetItem(1002 + i, c.slots[static_cast<std::size_t>(i)]);
        EXPECT_EQ(chain.GetVisibleCableNames(), c.cables);
        // Puts the file back with its usual size and colour, so that the following cases miss
        // nothing but the image their own edit takes away.
        if (c.removed != nullptr)
            WritePng(mTree.Path(c.removed), 30, 10, CableColour("link1"));
        // The fixture registers the parameters once, while each case builds a new chain. Setting
        // them to 0 lets the next chain start from an empty state instead of this case's slots.
        for (const std::int32_t id : {1000, 1001, 1002, 1003, 1004})
            SetItem(id, 0);
    }
}

TEST_F(EffectPedalsTest, LinkImagesAreNamedBySpan)
{
    EffectPedals& chain = Chain();
    // The pedal takes position 0 and effect 1 position 3, with both slots between them empty. One
    // link therefore bridges the whole chain, with a span of 3 and the image link3.png.
    SetItem(1001, 1);
    SetItem(1004, 1);
    EXPECT_EQ(chain.GetVisibleCableNames(), (Names{"In Cable 0", "Link Cable 0 to 3", "Out Cable 3"}));
    // The loop checks nothing if no child has this name; the expectation on the visible names
    // above is what proves that the cable exists.
    for (int i = 0; i < chain.getNumChildComponents(); ++i)
        if (auto* cable = dynamic_cast<DeclarativeUI::SmartComponent*>(chain.getChildComponent(i));
            cable != nullptr && cable->getName() == "Link Cable 0 to 3")
        {
            EXPECT_TRUE(cable->GetImagePath("bg-image").ends_with("images/link3.png"));
        }
}

TEST_F(EffectPedalsTest, ThePictureShowsTheCablesWhereTheSlotsPutThem)
{
    EffectPedals& chain = Chain();
    // Through the amp: pedal B in position 0, effects 2 and 3 in positions 2 and 3.
    SetItem(1000, 1);
    SetItem(1001, 2);
    SetItem(1003, 2);
    SetItem(1004, 3);
    // Stops the test when the chain is wrong, as the pixel checks below would then fail without
    // telling why.
    ASSERT_EQ(chain.GetVisibleCableNames(),
              (Names{"In Cable 0", "Link Cable 0 to 2", "Link Cable 2 to 3", "Out Cable 3"}));
    const juce::Image image = Paint(chain);
    KeepWidgetSnapshot(image, "effectpedals_chain");
    // Pitch 80 and the first pedal at (0, 60, 80, 80): the in cable at (0, 60 + 80 / 6 - 10), a
    // link at its start's x + 80 - 40 and y 60 - 20, the out cable at (40, 60 - 80 / 3 - 12).
    struct Spot
    {
        // A point inside the cable's rectangle, in the chain's own coordinates. It keeps clear of
        // the edges, where a shift of a pixel or scaling could change the colour.
        int x, y;
        juce::uint32 colour;
        const char* what;
    };
    // The in cable starts at y = 60 + 13 - 10 = 63, so (15, 68) lies inside it. Link 0 to 2 starts
    // at (40, 40). Link 2 to 3 begins at its view's x, 2 x 80 + 10 = 170, plus 40, which is 210.
    // The out cable starts at y = 60 - 26 - 12 = 22.
    for (const Spot& spot :
         {Spot{15, 68, 0xFFFF0000u, "in cable 0"}, Spot{55, 45, 0xFF00FF00u, "link 0 to 2 (span 2)"},
          Spot{215, 45, 0xFFFFFF00u, "link 2 to 3 (span 1)"},
          Spot{50, 26, 0xFF0000FFu, "out cable 3 through the amp, over the direct one"}})
        EXPECT_EQ(image.getPixelAt(spot.x, spot.y).getARGB(), spot.colour) << spot.what;
    EXPECT_EQ(image.getPixelAt(15, 45).getAlpha(), 0) << "nothing between the cables";
    // This point lies inside the no-stomp cable's rectangle, which starts at (314, 40) and is 50 x
    // 20. It would show that cable's colour if the cable were still visible.
    EXPECT_EQ(image.getPixelAt(335, 45).getAlpha(), 0) << "the no-stomp cable is hidden";

    // Direct out: the same chain ends in the direct cable.
    SetItem(1000, 0);
    const juce::Image direct = Paint(chain);
    // The direct cable shares its place with the plain out cable, so the same point now shows the
    // colour of dout4 instead of out4.
    EXPECT_EQ(direct.getPixelAt(50, 26).getARGB(), 0xFFFF00FFu);
    EXPECT_EQ(direct.getPixelAt(15, 68).getARGB(), 0xFFFF0000u);
}
TEST_F(EffectPedalsTest, MissingCountOrPitchIsRefused)
{
    // Each document lacks exactly one of the two required attributes, so the message can be tied
    // to that one.
    ExpectLocatedText(Build("<effect-pedals title=\"fx\" x=\"0\" y=\"0\" w=\"50\" h=\"50\" param=\"1000\" "
                            "slot-width=\"10\"/>"),
                      "Attribute (nb-slots) required not defined", "jucecorvanelib\\src\\Utils/XMLUtils");
    ExpectLocatedText(
        Build(
            "<effect-pedals title=\"fx\" x=\"0\" y=\"0\" w=\"50\" h=\"50\" param=\"1000\" nb-slots=\"2\"/>"),
        "Attribute (slot-width) required not defined", "jucecorvanelib\\src\\Utils/XMLUtils");
    // A count that is no decimal integer, or too large for 32 bits, leaves with the conversion's own error.
    for (const char* count : {"x4", "99999999999"})
        EXPECT_EQ(Build(std::string("<effect-pedals title=\"fx\" x=\"0\" y=\"0\" w=\"50\" h=\"50\" param=\"1000\" "
                                    "slot-width=\"10\" nb-slots=\"") +
                        count + "\"/>"),
                  "stoi")
            << count;
}

// ---- module manager ----------------------------------------------------------------------------------

class ModuleManagerTest : public PadChainGui
{
protected:
    ModuleManagerTest()
    {
        // Six items for three modules: item 5 is a valid value of the parameter but lies past the
        // last module, which the tests of the incorrect index rely on. At the start slot 1 holds
        // module 2 and slot 2 holds module 1.
        AddDiscrete(1100, "Slot 1", 6, 2);
        AddDiscrete(1101, "Slot 2", 6, 1);
    }
    // `attributes` is pasted right behind the closing quote of `param`, so it has to begin with a
    // space.
    ModuleManager& Manager(const std::string& attributes = "")
    {
        std::string modules;
        // Each module is written at x = 0 and y = 10. An x other than 0 in a test therefore comes
        // from the slot the manager chose, while y stays as the document has it.
        for (int k = 0; k < 3; ++k)
            modules += "<smartcomponent title=\"M" + std::to_string(k) + "\" x=\"0\" y=\"10\" w=\"100\" h=\"50\">"
                       "<cableinput title=\"M" + std::to_string(k) + " In\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" param=\"1100\"/>"
                       "<cableoutput title=\"M" + std::to_string(k) + " Out\" x=\"90\" y=\"0\" w=\"10\" h=\"10\" out-target=\"item1\"/>"
                       "</smartcomponent>";
        BuildOrFail("<modulemanager title=\"mm\" x=\"0\" y=\"0\" w=\"400\" h=\"100\" param=\"1100\"" + attributes + ">"
                    "<multiple_params param=\"1101\"/>" + modules + "</modulemanager>");
        return Find<ModuleManager>("mm");
    }
};

TEST_F(ModuleManagerTest, TwoSlotsPlaceTheirModulesAndMovingOneEmptiesItsOldSlot)
{
    ModuleManager& manager = Manager();
    const auto& modules = manager.GetModules();
    ASSERT_EQ(modules.size(), 3u);
    // Two slots share the width of 400, so slot 1 starts at 0 and slot 2 at 200. Module 0 is the
    // empty choice when no `empty-index` is given.
    EXPECT_EQ(modules[2]->getX(), 0);
    EXPECT_TRUE(modules[2]->isVisible());
    EXPECT_EQ(modules[1]->getX(), 200);
    EXPECT_FALSE(modules[0]->isVisible()) << "the empty choice is never placed";

    // Declared ahead of `listening`, whose callback refers to it, so that it is destroyed later
    // than the listener.
    std::vector<std::pair<int, int>> changes;
    auto listening = ListenTo<void(int, int)>(manager, "ModuleChanged",
                                              [&](int module, int shown) { changes.emplace_back(module, shown); });
    // Slot 2 asks for the module that slot 1 holds. Slot 1 is set to the empty index, module 1 is
    // left without a slot and is hidden, and module 2 moves from x = 0 to x = 200.
    SetItem(1101, 2);
    EXPECT_EQ(Item(1100), 0) << "slot 1 gave module 2 up";
    EXPECT_FALSE(modules[1]->isVisible());
    // Searches for the one pair instead of comparing the whole list, since a single write can
    // announce other modules too.
    EXPECT_NE(std::find(changes.begin(), changes.end(), std::pair<int, int>(1, 0)), changes.end());
    EXPECT_EQ(modules[2]->getX(), 200);
    EXPECT_TRUE(modules[2]->isVisible());

    changes.clear();
    SetItem(1100, 5);
    EXPECT_TRUE(changes.empty()) << "\"Module Manager - Incorrect index value\": nothing changes";
    EXPECT_EQ(modules[2]->getX(), 200);
}

TEST_F(ModuleManagerTest, TheSlotGivingUpAModuleIsWrittenTheEmptyIndexOverTheLastModule)
{
    // Three modules, the empty choice 1: the slot that held module 2 is written 1 / 2.
    Manager(R"( empty-index="1")");
    // Slot 2 held item 1, here the empty choice, and takes module 2 from slot 1. The value written
    // to slot 1 is divided by the last module's index, 3 - 1 = 2, and not by anything taken from
    // the parameter's six items.
    SetItem(1101, 2);
    EXPECT_FLOAT_EQ(Value(1100), 0.5f);
}

TEST_F(ModuleManagerTest, AHeldModuleKeepsItsSlotAsItsStoredLayout)
{
    ModuleManager& manager = Manager();
    // Moves module 2 away from its starting place, so that x = 200 differs from both the
    // document's x = 0 and slot 1.
    SetItem(1101, 2);
    ASSERT_EQ(manager.GetModules()[2]->getX(), 200);
    // A layout from the stored records alone leaves the module in its slot.
    manager.SmartComponent::UpdateChildrenBounds();
    // The call above names the base class and so bypasses any override in the manager. The module
    // can stay at 200 only if placing it also updated the record that the base layout reads.
    EXPECT_EQ(manager.GetModules()[2]->getX(), 200);
    EXPECT_EQ(manager.GetModules()[2]->getY(), 10);
}

TEST_F(ModuleManagerTest, AResizePutsTheHeldModulesAtTheirSlotsAgainWithoutAnnouncingThem)
{
    ModuleManager& manager = Manager();
    const auto& modules = manager.GetModules();
    std::vector<std::pair<int, int>> changes;
    auto listening = ListenTo<void(int, int)>(manager, "ModuleChanged",
                                              [&](int module, int shown) { changes.emplace_back(module, shown); });
    // 333 wide: slot 2 starts at trunc(333 / 2) = 166, where the stored half of the width would round to 167.
    const struct
    {
        int width;
        int second;
    } cases[] = {{333, 166}, {401, 200}, {400, 200}};
    // An odd width makes the rounding visible: 401 / 2 is cut to 200, just as 333 / 2 is cut to
    // 166. The last case goes back to the original width.
    for (const auto& c : cases)
    {
        manager.setSize(c.width, 100);
        EXPECT_EQ(modules[2]->getX(), 0) << c.width;
        EXPECT_EQ(modules[1]->getX(), c.second) << c.width;
        EXPECT_EQ(modules[1]->getY(), 10) << c.width;
        EXPECT_TRUE(modules[1]->isVisible());
        EXPECT_FALSE(modules[0]->isVisible()) << "the empty choice stays hidden";
    }
    // Checked after the loop, so it covers all three resizes together.
    EXPECT_TRUE(changes.empty()) << "a layout announces nothing";
}

TEST_F(ModuleManagerTest, OneSlotIsRefused)
{
    ExpectLocatedText(
        Build("<modulemanager title=\"mm\" x=\"0\" y=\"0\" w=\"40\" h=\"10\" param=\"1100\"/>"),
        "Module Manager - This component must contain at least two modules",
        "jucecorvanelib/src/widgets/ModuleManager");
}

// ---- stomps -----------------------------------------------------------------------------------------

class StompsTest : public PadChainGui
{
protected:
    StompsTest()
    {
        // Slots 1 to 3 start with effects 1 to 3, so each effect is held by exactly one slot and
        // any new choice other than 0 leads to a swap.
        for (int slot = 0; slot < 3; ++slot)
            AddDiscrete(1200 + slot, "Stomp Slot " + std::to_string(slot + 1), 4, slot + 1);
        AddContinuous(1203, "Start Loading Stomps");
        AddContinuous(1204, "Stop Loading Stomps");
        // The starting value 0.1 differs from the default 0.5, so a test can tell an effect that
        // was reset from one that was not touched.
        for (int effect = 1; effect <= 3; ++effect)
            AddContinuous(1210 + effect, "Effect Amount " + std::to_string(effect), 0.1f, 0.5f);
    }
    Stomps& Row(int slots = 3)
    {
        std::string views;
        for (int slot = 1; slot <= slots; ++slot)
            for (int effect = 0; effect <= 3; ++effect)
            {
                // The slot is taken from the last digit of the title: "Effect 2 in 3" is a view of
                // slot 3. Both the order of the numbers and the missing text behind them matter.
                const std::string name = "Effect " + std::to_string(effect) + " in " + std::to_string(slot);
                views += "<smartcomponent title=\"" + name + "\" x=\"0\" y=\"0\" w=\"50\" h=\"50\">";
                if (effect > 0)
                {
                    // The widget bound to an effect's parameter exists in slot 1's view alone, yet
                    // the refill test expects a reset for effects placed in slots 2 and 3.
                    if (slot == 1)
                        views += "<fixture-widget title=\"" + name + " Amount\" x=\"0\" y=\"0\" w=\"5\" h=\"5\" param=\"" +
                                 std::to_string(1210 + effect) + "\"/>";
                    // The power button stays the last child of the view, since that is the one
                    // switched on when the effect is inserted. Views of the empty effect get none.
                    views += "<button title=\"" + name + " Power\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>";
                }
                views += "</smartcomponent>";
            }
        // Its final digit 0 names no slot, so it must not show up in any of the slot lists.
        views += "<smartcomponent title=\"Effect ignored 0\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>";
        // The string closes the opening tag itself, because slot 1's parameter is an attribute and
        // the others are child elements. The two loading parameters have to follow the slots'
        // ones.
        std::string params = "param=\"1200\">";
        for (int slot = 1; slot < slots; ++slot)
            params += "<multiple_params param=\"" + std::to_string(1200 + slot) + "\"/>";
        // `nb-effects` receives the number of slots here, not of effects: `Row(2)` writes 2
        // although each slot still has views for effects 1 to 3.
        BuildOrFail("<stomps title=\"st\" x=\"0\" y=\"0\" w=\"300\" h=\"60\" nb-effects=\"" + std::to_string(slots) +
                    "\" empty-index=\"0\" " + params +
                    "<multiple_params param=\"1203\"/><multiple_params param=\"1204\"/>" + views + "</stomps>");
        return Find<Stomps>("st");
    }
    bool Shown(int slot, int effect)
    {
        // `isVisible` reports the view's own flag, so it works without the GUI being on a screen.
        return Find<DeclarativeUI::SmartComponent>("Effect " + std::to_string(effect) + " in " + std::to_string(slot))
            .isVisible();
    }
    bool PowerOn(int slot, int effect)
    {
        return Find<ButtonBase>("Effect " + std::to_string(effect) + " in " + std::to_string(slot) + " Power")
            .GetToggleState();
    }
};

TEST_F(StompsTest, SlotViewsComeFromTheFinalDigit)
{
    Stomps& stomps = Row();
    ASSERT_EQ(stomps.GetSlotViews().size(), 3u);
    for (const auto& views : stomps.GetSlotViews())
        EXPECT_EQ(views.size(), 4u) << "the child ending in 0 is left alone";
    EXPECT_EQ(stomps.GetStartLoadingParam(), 1203);
    EXPECT_EQ(stomps.GetStopLoadingParam(), 1204);
    EXPECT_TRUE(Shown(1, 1) && Shown(2, 2) && Shown(3, 3));
}

TEST_F(StompsTest, ChoosingAHeldEffectSwapsTheSlotsAndSwitchesItOn)
{
    Row();
    // Slot 1 held effect 1 and picks effect 3, which slot 3 holds. Slot 3 receives effect 1 in
    // return, so no effect is lost or held twice.
    SetItem(1200, 3);
    EXPECT_EQ(Item(1202), 1) << "slot 3 takes what slot 1 had";
    EXPECT_TRUE(Shown(1, 3));
    EXPECT_TRUE(Shown(3, 1));
    EXPECT_FALSE(Shown(3, 3));
    EXPECT_TRUE(PowerOn(1, 3)) << "the inserted effect is switched on";
    // Emptying a slot is no exchange: effect 2 simply ends up in no slot and the neighbours keep
    // theirs.
    SetItem(1201, 0);
    EXPECT_EQ(Item(1200), 3);
    EXPECT_EQ(Item(1202), 1) << "the empty index swaps nothing";
}

TEST_F(StompsTest, WhileLoadingSwapsStillHappenButNoButtonIsSwitched)
{
    Row();
    // Opens the loading bracket; it stays open here because 1204 is never written.
    SetFromModel(1203, 1.0f);
    SetItem(1201, 1);
    EXPECT_EQ(Item(1200), 2) << "the swap still happens";
    EXPECT_FALSE(PowerOn(2, 1)) << "no button while loading";
}

TEST_F(StompsTest, StopLoadingRefillsEmptySlotsAndResetsTheEffectsLeftOut)
{
    Row();
    SetFromModel(1203, 1.0f);
    // With slots 2 and 3 emptied inside the bracket, only effect 1 is still held. Effects 2 and 3
    // are then moved off their default, so that the later reset can be seen.
    SetItem(1201, 0);
    SetItem(1202, 0);
    SetFromModel(1212, 0.9f);
    SetFromModel(1213, 0.9f);
    // Closing the bracket starts the refill. Slots are served in order with the lowest free
    // effect: slot 2 gets 2, after which 3 is the lowest one left for slot 3.
    SetFromModel(1204, 1.0f);
    EXPECT_FALSE(Find<Stomps>("st").IsLoading());
    EXPECT_EQ(Item(1201), 2) << "the lowest effect no slot holds";
    EXPECT_EQ(Item(1202), 3);
    EXPECT_FLOAT_EQ(Value(1212), 0.5f) << "the placed effects start from their defaults";
    EXPECT_FLOAT_EQ(Value(1213), 0.5f);
    EXPECT_FLOAT_EQ(Value(1211), 0.1f) << "the effect that stayed is untouched";
    EXPECT_TRUE(Shown(2, 2) && Shown(3, 3));
}

TEST_F(StompsTest, StopLoadingResetsAnEffectThatNoSlotHolds)
{
    // Two slots for three effects: whatever the slots hold, one effect is left out.
    Row(2);
    SetFromModel(1203, 1.0f);
    // A held effect and a left-out one get the same value, so the different results below come
    // from the slots alone.
    SetFromModel(1211, 0.9f);
    SetFromModel(1213, 0.9f);
    SetFromModel(1204, 1.0f);
    EXPECT_EQ(Item(1200), 1);
    EXPECT_EQ(Item(1201), 2);
    EXPECT_FLOAT_EQ(Value(1213), 0.5f) << "effect 3 sits in no slot and starts from its default";
    EXPECT_FLOAT_EQ(Value(1211), 0.9f) << "a held effect keeps its settings";
}

TEST_F(StompsTest, BadDocumentsAreRefused)
{
    ExpectLocatedText(Build("<stomps title=\"st\" x=\"0\" y=\"0\" w=\"30\" h=\"6\" param=\"1200\"/>"),
                      "Attribute (nb-effects) required not defined", "jucecorvanelib\\src\\Utils/XMLUtils");
    ExpectLocatedText(Build("<stomp-cable title=\"sc\" x=\"0\" y=\"0\" w=\"30\" h=\"6\" from-slot=\"1\"/>"),
                      "Attribute (to-slot) required not defined", "jucecorvanelib\\src\\Utils/XMLUtils");
    // An attribute that is present but has no leading digits is accepted and read as 0, whereas a
    // missing one ends the build.
    BuildOrFail("<stomp-cable title=\"sc\" x=\"0\" y=\"0\" w=\"30\" h=\"6\" from-slot=\"1\" to-slot=\"x\"/>");
    EXPECT_EQ(Find<StompCable>("sc").GetFromSlot(), 1);
    EXPECT_EQ(Find<StompCable>("sc").GetToSlot(), 0) << "leading digits";
    // A slot view whose name does not end with a digit ends the loading with the integer conversion's error.
    EXPECT_EQ(Build("<stomps title=\"st\" x=\"0\" y=\"0\" w=\"30\" h=\"6\" nb-effects=\"1\" param=\"1200\">"
                    "<smartcomponent title=\"Effect x\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/></stomps>"),
              "stoi");
}

using Changes = std::vector<std::pair<int, int>>;

TEST_F(ModuleManagerTest, ModuleChangedReportsEveryModuleAtLoadAndAfterTheGuiIsLoaded)
{
    ModuleManager& manager = Manager();
    Changes changes;
    auto listening = ListenTo<void(int, int)>(manager, "ModuleChanged",
                                              [&](int module, int shown) { changes.emplace_back(module, shown); });
    // The build has already run this step before a listener could be attached, so it is called
    // again to observe what it announces.
    manager.UpdateAfterChildrenLoading();
    // Each slot's update places every held module; then the modules no slot holds are hidden.
    EXPECT_EQ(changes, (Changes{{2, 1}, {1, 1}, {2, 1}, {1, 1}, {0, 0}}));
    changes.clear();
    // This pass reports each module once, in index order and with its current state, unlike the
    // slot-by-slot announcements of the step before.
    manager.InitAfterAllGUILoaded();
    EXPECT_EQ(changes, (Changes{{0, 0}, {1, 1}, {2, 1}}));
}

TEST_F(ModuleManagerTest, AnIndexPastTheModulesIsLogged)
{
    // Built before the capture begins, so the expected message must come from the parameter change
    // and not from loading.
    Manager();
    LogCapture log({"parameters"});
    SetItem(1100, 5);
    EXPECT_TRUE(log.HasLocatedMessage("parameters", CLog::kError, "UpdateViewFromModel",
                                      "Module Manager - Incorrect index value"))
        << ::testing::PrintToString(log.Lines());
}

// A smaller row without the two loading parameters, which shows that they are optional. Whether
// something is loading is told here by the controller's `mManagerBusy` alone.
class StompSlotsTest : public PadChainGui
{
protected:
    StompSlotsTest()
    {
        for (int slot = 0; slot < 2; ++slot)
            AddDiscrete(1200 + slot, "Stomp Slot " + std::to_string(slot + 1), 3, slot + 1);
    }
    /// Two slots, effects 1 and 2 (0 is empty), each view with its power button (of tag
    /// `powerTag`) added last.
    void BuildRow(const std::string& powerTag = "button")
    {
        std::string views;
        for (int slot = 1; slot <= 2; ++slot)
            for (int effect = 0; effect <= 2; ++effect)
            {
                const std::string name = "Effect " + std::to_string(effect) + " in " + std::to_string(slot);
                // Unlike in `StompsTest`, the view of the empty effect has a power button too, and
                // `powerTag` chooses the kind of button for all views.
                views += "<smartcomponent title=\"" + name + "\" x=\"0\" y=\"0\" w=\"50\" h=\"50\">"
                         "<" + powerTag + " title=\"" + name + " Power\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/></smartcomponent>";
            }
        BuildOrFail("<stomps title=\"st\" x=\"0\" y=\"0\" w=\"300\" h=\"60\" nb-effects=\"2\" empty-index=\"0\" "
                    "param=\"1200\"><multiple_params param=\"1201\"/>" + views + "</stomps>");
    }
    bool PowerOn(int slot, int effect)
    {
        return Find<ButtonBase>("Effect " + std::to_string(effect) + " in " + std::to_string(slot) + " Power")
            .GetToggleState();
    }
};

TEST_F(StompSlotsTest, NoEffectIsSwitchedOnWhileTheControllerLoads)
{
    BuildRow();
    mBuilder->mTable.mManagerBusy = true;
    SetItem(1201, 1);
    EXPECT_EQ(Item(1200), 2) << "the swap still happens";
    EXPECT_FALSE(PowerOn(2, 1)) << "a slot of the plug-in is loading";
    mBuilder->mTable.mManagerBusy = false;
    // Slot 2 holds effect 1 after the first swap, so this choice swaps the two back. It is a real
    // insertion and switches the button on now that the flag is cleared.
    SetItem(1200, 1);
    EXPECT_TRUE(PowerOn(1, 1)) << "nothing loads any more";
}

// Only a Button switches on: a composed button added last to the effect's view stays as it is.
TEST_F(StompSlotsTest, AComposedButtonAddedLastIsNotSwitchedOn)
{
    BuildRow("ibutton");
    // Makes sure that the element really became a composed button; otherwise the button staying
    // off would prove nothing.
    ASSERT_NE(dynamic_cast<IButton*>(mBuilder->FindComponent("Effect 1 in 2 Power")), nullptr);
    SetItem(1201, 1);
    EXPECT_EQ(Item(1200), 2) << "the swap";
    EXPECT_FALSE(PowerOn(2, 1));
}

TEST_F(StompSlotsTest, FewerParametersThanSlotsAreRefusedAtTheStompsOwnLocation)
{
    // `nb-effects` asks for three slot parameters and the element brings only its own `param`. The
    // message names the component by its title and gives both counts.
    ExpectLocatedText(Build("<stomps title=\"st\" x=\"0\" y=\"0\" w=\"30\" h=\"6\" nb-effects=\"3\" param=\"1200\"/>"),
                      "Stomps st: needs one parameter per slot (3), found 1", "jucecorvanelib/src/widgets/Stomps");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
