// The controller towards NKS hosts and the maker's standalone application: the vendor channel
// offered by a host context, the NKS interfaces and metadata, the listener's catch-up, the
// standalone messages and the preview mode.

#include "helpers/controller/ControllerTestSupport.h"

#include "platform/vst3/MessageThread.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "wrapperlib/src/GUI/DevazUIBuilder.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/nks/NksInterfaces.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <cstring>
#include <filesystem>
#include <fstream>

#if defined(HAMMERCORE_LIBRARY)

namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;

/// The product's files, with the standalone tempo parameters (which the product leaves out)
/// added to the description and two controller definitions; the product's tree is restored
/// after each case.
ControllerPtr MakeStandaloneController()
{
    // The range 20 to 300 fixes the scale the tempo test relies on: a tempo is stored as (bpm -
    // 20) / 280, so changing these bounds changes the expected value there.
    static const char* const kTempo = "\n    <param name=\"StandaloneTempo\" mapping-min=\"20\" mapping-max=\"300\"/>"
                                      "\n    <param name=\"StandaloneTempoExternalSync\"/>";
    const TempTree& tree = ProductTree::Get().Tree();
    // One test case may build several controllers on the same shared tree, as the host channel
    // test does three times. The search keeps the second and third call from inserting the two
    // parameters again.
    if (FileText(tree.Path("strikefront.xml")).find("StandaloneTempo") == std::string::npos)
    {
        EXPECT_TRUE(InsertIntoProductDescription("<internal>", kTempo));
    }
    // Two controllers: their names become the items of "MIDI Controller".
    tree.Touch("controllers/controllers.prefmidi.xml",
               R"(<?xml version="1.0"?><rootnode><defaultcontroller name="Pad"/>)"
               R"(<controller name="Pad" midiname="Pad Port"/><controller name="Keys" midiname="Keys Port"/></rootnode>)");
    ControllerPtr controller(new BaseController());
    // The description files must be found before initialize(), which is left to the caller so that
    // each test can pass its own host context.
    controller->FindDescriptionFiles("strikefront.so");
    EXPECT_EQ(controller->GetDescriptionPath(), ProductTree::Get().Folder() + "strikefront.xml");
    return controller;
}

/// A host context that offers the NKS host interface (or refuses it) and records what it gets.
class NksHost : public Steinberg::Vst::HostApplication, public NKSHostInterface
{
public:
    // The name matters as much as the offer: the controller reads it through getName() to decide
    // whether to ask for the NKS interface at all.
    explicit NksHost(bool offer, std::u16string name = u"Nks Test Host") : mOffer(offer), mName(std::move(name)) {}

    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override
    {
        // The loop runs one step past the last character to write the terminating zero. String128
        // has room for 128 characters, so a test name may hold at most 127.
        for (size_t index = 0; index <= mName.size(); ++index)
            name[index] = index < mName.size() ? static_cast<Steinberg::Vst::TChar>(mName[index]) : 0;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        // Only the NKS identifier is handled here. Other identifiers go on to HostApplication, so
        // the object still works as an ordinary host context.
        if (Steinberg::FUnknownPrivate::iidEqual(iid, NKSHostInterface::iid))
        {
            // Counted before the offer is looked at, so a refused query counts too and zero means
            // that nobody asked.
            ++mNksQueries;
            if (!mOffer)
            {
                *obj = nullptr;
                return Steinberg::kNoInterface;
            }
            // The returned pointer carries a reference that the receiver has to give back with
            // release(), as the interface rules of VST3 demand.
            ++mRefs;
            *obj = static_cast<NKSHostInterface*>(this);
            return Steinberg::kResultOk;
        }
        return HostApplication::queryInterface(iid, obj);
    }
    // The counting never deletes the object, because the tests keep the host on the stack. It is
    // there only to show whether each reference taken was returned.
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefs; }
    Steinberg::uint32 PLUGIN_API release() override { return --mRefs; }
    // The value argument is the payload's length in bytes. The bytes are copied into the record,
    // so a test can compare them after the sender's buffer is gone: a key 60 with value 5 arrives
    // as length 2 and is kept as {60, 5}.
    intptr_t PLUGIN_API hostVendorSpecific(int32_t index, intptr_t value, void* ptr, float) override
    {
        const auto* bytes = static_cast<const uint8_t*>(ptr);
        mCalls.push_back({index, std::vector<uint8_t>(bytes, bytes + value)});
        return 1;
    }
    // The cast picks the FUnknown of the host application base, which is the face a plug-in
    // expects as its context; the NKS interface has to be reached from there by query.
    Steinberg::FUnknown* Context() { return static_cast<Steinberg::Vst::IHostApplication*>(this); }

    bool mOffer;
    std::u16string mName;
    int mNksQueries = 0;
    // Starts at 0, not 1, since the test's own ownership is not counted. After a balanced run it
    // is 0 again.
    int mRefs = 0;
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> mCalls;
};

TEST(StandaloneNks, HostContextChannel)
{
    {
        // The host is declared before the controller, so it is destroyed after it and outlives any
        // reference the controller holds. The two scopes below keep the same order.
        NksHost host(true);
        ControllerPtr controller = MakeStandaloneController();
        ASSERT_EQ(controller->initialize(host.Context()), Steinberg::kResultOk);
        // One query during initialize() is enough; the answer is kept and serves the later
        // SendKeyValue() calls.
        EXPECT_EQ(host.mNksQueries, 1);
        EXPECT_TRUE(controller->GetNksNotifier().IsNKSHost());
        EXPECT_TRUE(controller->GetNksNotifier().SendKeyValue(60, 5));
        ASSERT_EQ(host.mCalls.size(), 1u);
        EXPECT_EQ(host.mCalls[0].first, 0x4B490014);
        EXPECT_EQ(host.mCalls[0].second, (std::vector<uint8_t>{60, 5}));
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
        // terminate() ends the channel as well as the reference: the controller object still
        // exists here, but its notifier no longer sees an NKS host.
        EXPECT_FALSE(controller->GetNksNotifier().IsNKSHost());
        EXPECT_EQ(host.mRefs, 0) << "the reference is released on terminate";
    }
    {
        // A refusal is no error for the controller. initialize() still succeeds, and
        // SendKeyValue() reports false without reaching the host.
        NksHost host(false);
        ControllerPtr controller = MakeStandaloneController();
        ASSERT_EQ(controller->initialize(host.Context()), Steinberg::kResultOk);
        EXPECT_FALSE(controller->GetNksNotifier().IsNKSHost());
        EXPECT_FALSE(controller->GetNksNotifier().SendKeyValue(60, 5));
        EXPECT_TRUE(host.mCalls.empty());
        controller->terminate();
    }
    {
        // This host offers the interface just like the first one and differs only in its name, so
        // the missing query shows that the name alone decides.
        NksHost host(true, u"Standalone Corvane");
        ControllerPtr controller = MakeStandaloneController();
        ASSERT_EQ(controller->initialize(host.Context()), Steinberg::kResultOk);
        EXPECT_EQ(host.mNksQueries, 0) << "the standalone application is not asked";
        EXPECT_FALSE(controller->GetNksNotifier().IsNKSHost());
        controller->terminate();
    }
}

// Gives each test a controller that is already initialized with the fixture's host and terminates
// it afterwards. Since terminate() runs after the test body, a test that hands the controller a
// pointer to one of its locals has to withdraw it before it returns.
class StandaloneTest : public HostedTest
{
protected:
    void SetUp() override
    {
        mController = MakeStandaloneController();
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
    }
    void TearDown() override { mController->terminate(); }
    ControllerPtr mController;
};

TEST_F(StandaloneTest, NksInterfacesAndMetadata)
{
    BaseController& controller = *mController;
    void* object = nullptr;
    // A successful query adds a reference, which is why the pointer is released once the test is
    // done with it.
    ASSERT_EQ(controller.queryInterface(nks::INKS1Plugin::iid, &object), Steinberg::kResultOk);
    // The query hands back an untyped pointer, so this cast is valid only for the interface whose
    // identifier was asked for just above.
    auto* vendor = static_cast<nks::INKS1Plugin*>(object);
    int32_t value = 0;
    // The answer comes in two parts: the return value 1 says that the code is handled, and the
    // result itself is written through the pointer.
    EXPECT_EQ(vendor->vendorSpecific(static_cast<int32_t>(0x4E49000C), 0, &value), 1);
    EXPECT_EQ(value, 3);
    vendor->release();

    ASSERT_EQ(controller.queryInterface(nks::INKSMetadataPlugin::iid, &object), Steinberg::kResultOk);
    auto* metadata = static_cast<nks::INKSMetadataPlugin*>(object);
    EXPECT_EQ(metadata->getMetadata(nullptr), 1);
    // The product's controller definitions hold no "Vintry 3" configuration: no page, code 12.
    Steinberg::IPtr<Steinberg::MemoryStream> stream = Steinberg::owned(new Steinberg::MemoryStream());
    // The call returns 1 with a page, without one and even without a stream, so only the size of
    // the stream tells whether something was written.
    EXPECT_EQ(metadata->getMetadata(stream), 1);
    EXPECT_EQ(stream->getSize(), 0);
    metadata->release();

    // The identifiers are the four words in this platform's layout.
    const Steinberg::TUID expected = INLINE_UID(0x4E93AF45, 0xA4904C68, 0xBF41B535, 0x443028AE);
    // The SDK's macro orders the bytes by platform, as COM needs it on Windows. Comparing all 16
    // bytes therefore checks the order as well as the digits.
    EXPECT_EQ(std::memcmp(nks::INKS1Plugin_iid, expected, 16), 0);

    // The units still come from the same group tree.
    const ParamGroups groups = controller.GetParamGroups();
    ASSERT_FALSE(groups.empty());
    // The extra one is the root unit, which stands above the groups. The comparison is a lower
    // bound, so further units do not break it.
    EXPECT_GE(controller.getUnitCount(), static_cast<Steinberg::int32>(1 + groups.size()));
}

/// The texts of a pages menu in the order of the dump: "# " before a group, "=== " before a
/// section submenu, "--- " / "----- " before an item with its number; the item numbers in order.
void FlattenPagesMenu(const juce::PopupMenu& menu, int depth, std::vector<std::string>& lines, std::vector<int>& ids)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        // A submenu shows itself by its pointer. Its heading depends on the depth alone: the
        // outermost level gives groups, anything deeper gives sections.
        if (item.subMenu != nullptr)
        {
            lines.push_back((depth == 0 ? "# " : "=== ") + item.text.toStdString());
            // The recursion appends to the same two lists, so the result reads depth first, like
            // the menu from top to bottom, and the numbers of all submenus form one sequence.
            FlattenPagesMenu(*item.subMenu, depth + 1, lines, ids);
            continue;
        }
        EXPECT_TRUE(item.isEnabled && !item.isTicked) << item.text;
        // Only real items reach this point. Submenu entries have left the loop already and add no
        // number.
        ids.push_back(item.itemID);
        lines.push_back(item.text.toStdString());
    }
}

TEST_F(StandaloneTest, PagesFileOnTheDesktopAndTheirMenuAtTheMouse)
{
    std::string desktop;
    ASSERT_TRUE(platform::FindKnownFolder(platform::KnownFolder::Desktop, desktop));
    std::filesystem::create_directories(desktop);
    std::vector<juce::PopupMenu> shown;
    // The shower is a setting shared by the whole process, and the lambda refers to a local of
    // this test. The previous one is therefore kept and put back at the end.
    const auto previous = Corvane::JuceCorvaneLib::MenuRunner::SetShower(
        [&shown](const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void(int)> done) {
            EXPECT_EQ(options.getTargetScreenArea().getWidth(), 1) << "at the mouse, not under the component";
            // Stored as a copy, because the reference is only good for the duration of the
            // callback while the test reads the menu later.
            shown.push_back(menu);
            done(1); // choosing an item does nothing
        });
    // Asked through the GUI builder's hook, as the toolbar's "NKS2 Viewer " entry does.
    Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent root("root");
    root.setSize(300, 200);
    // The controller outlives this local component, so the pointer is set back to null before the
    // test returns.
    mController->SetRootGuiComponent(&root);
    Corvane::WrapperLib::DevazUIBuilder builder(nullptr, nullptr, &root, 0);
    builder.SetBackReferences(mController.get(), nullptr, 0);
    ASSERT_TRUE(builder.ShowNksPages());
    std::filesystem::path written;
    // The first part of the file name is not known here, so the file is looked up by its ending.
    for (const auto& entry : std::filesystem::directory_iterator(desktop))
        if (entry.path().filename().string().ends_with("_NKS2.txt"))
            written = entry.path();
    ASSERT_FALSE(written.empty());
    ASSERT_EQ(shown.size(), 1u);

    // The menu holds what the file holds, in its order; a group of one section has no section
    // submenu, the performance page is the first submenu.
    std::vector<std::string> fileLines;
    {
        std::ifstream file(written);
        for (std::string line; std::getline(file, line);)
            fileLines.push_back(line);
    }
    ASSERT_GE(fileLines.size(), 2u);
    EXPECT_EQ(fileLines.front(), "# PERFORMANCE");
    // The heading is written by hand because the file has it in capitals and the menu does not.
    // The loop over the file lines accordingly starts at index 1.
    std::vector<std::string> expected{"# Performance"};
    std::vector<std::string> groupLines; ///< a group's lines until the next group
    // A section heading can only be judged once the whole group has been read, hence the buffer.
    // With {"# G", "=== S", "X"} there is one section, so "# G" and "X" remain; with a second "===
    // " line everything is kept.
    const auto flushGroup = [&] {
        const size_t sections = static_cast<size_t>(
            std::count_if(groupLines.begin(), groupLines.end(), [](const std::string& l) { return l.starts_with("=== "); }));
        for (const std::string& line : groupLines)
            if (sections >= 2 || !line.starts_with("=== "))
                expected.push_back(line);
        groupLines.clear();
    };
    for (size_t index = 1; index < fileLines.size(); ++index)
    {
        const std::string& line = fileLines[index];
        // This line only divides the file into its two parts and has no counterpart in the menu.
        if (line == "# GROUPS")
            continue;
        if (line.starts_with("--- ") || line.starts_with("----- "))
        {
            // Finds the second space, behind the item's number. In "--- 12 Cutoff" the spaces are
            // at 3 and 6, so the text from 7 on is "Cutoff". Three dashes mark the performance
            // page, which goes straight to the result; five dashes mark a group's item, which
            // waits in the buffer.
            const size_t name = line.find(' ', line.find(' ') + 1);
            (line.starts_with("--- ") ? expected : groupLines).push_back(line.substr(name + 1));
            continue;
        }
        // A new group heading closes the group before it, so the flush has to come before the
        // heading is added. At the first group the buffer is empty and nothing happens.
        if (line.starts_with("# "))
            flushGroup();
        groupLines.push_back(line);
    }
    // The last group has no heading after it that would flush it.
    flushGroup();
    std::vector<std::string> lines;
    std::vector<int> ids;
    FlattenPagesMenu(shown.front(), 0, lines, ids);
    EXPECT_EQ(lines, expected);
    ASSERT_FALSE(ids.empty());
    for (size_t index = 0; index < ids.size(); ++index)
        EXPECT_EQ(ids[index], static_cast<int>(index) + 1) << "numbered from 1 across the whole menu";

    // A file that cannot be written: nothing written, an empty menu.
    std::filesystem::remove(written);
    // A directory under the very name of the file makes opening it for writing fail.
    std::filesystem::create_directory(written);
    EXPECT_FALSE(builder.ShowNksPages());
    // The menu is shown after a failure too, so the shower has been called twice by now.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.back().getNumItems(), 0);
    std::filesystem::remove(written);
    // Withdraws the pointer to the local component before it is destroyed, ahead of the
    // terminate() in TearDown().
    mController->SetRootGuiComponent(nullptr);
    Corvane::JuceCorvaneLib::MenuRunner::SetShower(previous);
}

TEST_F(StandaloneTest, ParamNamesFileOnTheDesktopRenamesTheSlotsParameters)
{
    std::string desktop;
    ASSERT_TRUE(platform::FindKnownFolder(platform::KnownFolder::Desktop, desktop));
    std::filesystem::create_directories(desktop);
    const uint32_t instrument = mController->GetSlotInstrumentId(0);
    ASSERT_EQ(instrument, BaseController::kProductInstrumentId);
    // The instrument's display name, without its version.
    const std::string file = desktop + "/Tessaro_ParamNames.xml";
    // The table is reached by the instrument's id and not through the controller, so a change to
    // it can outlast this test. That is why the old display name is restored at the end.
    InstrumentParamDesc& table = *GetInstrumentParamDesc(instrument);
    ASSERT_FALSE(table.GetVstParamDescriptors().empty());
    const std::string name = table.GetVstParamDescriptors().front().mName;
    // Both names are copied, since loading the file changes the display name in place.
    const std::string before = table.GetVstParamDescriptors().front().mDisplayName;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when it is loaded below.
    std::ofstream(file) << "<rootnode><vst><param name=\"" << name << "\" display_name=\"Renamed\"/></vst></rootnode>";

    // The default file exists at this point, so it is the index 3 that makes this call fail; the
    // same empty path succeeds with 0.
    EXPECT_FALSE(mController->LoadParamNamesFile("", 3));
    EXPECT_FALSE(mController->LoadParamNamesFile(desktop + "/missing.xml", 0));
    ASSERT_TRUE(mController->LoadParamNamesFile("", 0)); // the desktop default
    EXPECT_EQ(table.GetVstParamDescriptors().front().mDisplayName, "Renamed");
    table.SetDisplayName(name, before);
    std::filesystem::remove(file);
}

/// The standalone application's listener: what it was told, in order.
class StandaloneHostRecorder : public WrapperLib::IStandaloneHostListener
{
public:
    // Each code decides how its data is read. Codes 17 and 18 carry a 32-bit number, code 16 a
    // list of which only the length is kept. Other codes and null data are recorded with the value
    // 0.
    void OnHostNotification(int32_t code, const void* data, uint64_t) override
    {
        int32_t value = 0;
        if ((code == 17 || code == 18) && data != nullptr)
            std::memcpy(&value, data, sizeof(value));
        if (code == 16 && data != nullptr)
        {
            const auto* list = static_cast<const WrapperLib::StandaloneList<uint32_t>*>(data);
            value = static_cast<int32_t>(list->count);
        }
        mCalls.emplace_back(code, value);
    }
    std::vector<std::pair<int32_t, int32_t>> mCalls;
};

TEST_F(StandaloneTest, ListenerCatchUp)
{
    BaseController& controller = *mController;
    const platform::vst3::HostCallLock lock;
    const auto minimum = static_cast<int32_t>(controller.GetMinSampleRate());
    const auto maximum = static_cast<int32_t>(controller.GetMaxSampleRate());

    // A null listener: the range is stored, the pending values are dropped.
    controller.SendValues({1, 2, 3});
    controller.SetHostListener(nullptr);
    StandaloneHostRecorder listener;
    // The catch-up happens inside this call, so the record is complete as soon as it returns.
    controller.SetHostListener(&listener);
    std::vector<int32_t> codes;
    for (const auto& [code, value] : listener.mCalls)
    {
        codes.push_back(code);
        // Code 16 need not arrive at all; if it does, its list must be empty, because {1, 2, 3}
        // went away with the null attachment.
        if (code == 16)
        {
            EXPECT_EQ(value, 0) << "values dropped by the null attachment";
        }
    }
    EXPECT_GE(std::count(codes.begin(), codes.end(), 17), 1);
    // Guards the access to the last two entries, which must be the minimum and then the maximum
    // sample rate.
    ASSERT_GE(listener.mCalls.size(), 2u);
    EXPECT_EQ(listener.mCalls[listener.mCalls.size() - 2], std::make_pair(17, minimum));
    EXPECT_EQ(listener.mCalls.back(), std::make_pair(18, maximum));

    // Values pending at attachment go out as code 16 before the range.
    controller.ClearHostListener();
    // Sent while no listener is attached, and followed directly by a real one, so the two values
    // are still waiting at the attachment.
    controller.SendValues({4, 5});
    listener.mCalls.clear();
    controller.SetHostListener(&listener);
    const auto sixteen = std::find_if(listener.mCalls.begin(), listener.mCalls.end(),
                                      [](const auto& call) { return call.first == 16; });
    ASSERT_NE(sixteen, listener.mCalls.end());
    EXPECT_EQ(sixteen->second, 2);
}

/// What the listener hears of the MIDI port settings of a controllers file (codes 1, 2, 4, 5,
/// 6, 8 with their texts or values), without the sample-rate range at the end.
TEST_F(StandaloneTest, CatchUpFromTheStandaloneSettings)
{
    BaseController& controller = *mController;
    const platform::vst3::HostCallLock lock;
    OutputMidiManager& manager = *controller.GetOutputMidiManager();
    TempTree files;
    files.MakeDir("controllers");

    /// Notifications as (code, text or number).
    class TextListener : public WrapperLib::IStandaloneHostListener
    {
    public:
        // Turns each kind of data into text so that one comparison covers them all. Code 8 holds
        // two bytes, first the flag for all inputs and then the one for all outputs: "10" means
        // all inputs, "01" all outputs.
        void OnHostNotification(int32_t code, const void* data, uint64_t) override
        {
            std::string text;
            if (data != nullptr && (code == 1 || code == 2 || code == 5 || code == 6))
                text = static_cast<const char*>(data);
            else if (data != nullptr && code == 4)
                text = std::to_string(*static_cast<const int32_t*>(data));
            else if (data != nullptr && code == 8)
                text = std::to_string(static_cast<const uint8_t*>(data)[0]) + std::to_string(static_cast<const uint8_t*>(data)[1]);
            // These codes come from pending values and the sample-rate range, not from the
            // controllers file, and would only blur the comparison.
            if (code != 16 && code != 17 && code != 18)
                mCalls.emplace_back(code, text);
        }
        std::vector<std::pair<int32_t, std::string>> mCalls;
    };
    using Calls = std::vector<std::pair<int32_t, std::string>>;
    // One settings file and the exact notifications it must cause, in order. The default
    // controller names port "A", which must not show up in the rows that have their own input
    // list.
    struct Case
    {
        const char* standalone;
        Calls expected;
        const char* controller = R"(<controller name="Pad" midiname="A"/>)";
    };
    // The rows also fix the order: excluded inputs, excluded outputs, output enabling, the flags
    // for all ports, then inputs and outputs. An "open all" flag replaces the names of its own
    // direction only, so the fourth row loses "I1" but keeps "O1". In the last row opening all
    // outputs also sends code 4 with 1, although the file does not set it.
    const Case cases[] = {
        // Without an inputs list: the current controller's two port names (its first input and its
        // first output by default), an equal second one once.
        {"", {{1, "A"}}, R"(<controller name="Pad"><device midiname="A"/><device midiname="B"/></controller>)"},
        {"", {{1, "I"}, {1, "O"}},
         R"(<controller name="Pad"><device outputname="O" inputname="I"/><device midiname="B"/></controller>)"},
        {R"(<standalone excludedmidiinputs="E1,E2" excludedmidioutputs="F1" enablemidioutput="1" midiinputs="I1,I2" midioutputs="O1"/>)",
         {{5, "E1"}, {5, "E2"}, {6, "F1"}, {4, "1"}, {1, "I1"}, {1, "I2"}, {2, "O1"}}},
        {R"(<standalone openallinputs="1" midiinputs="I1" midioutputs="O1"/>)", {{8, "10"}, {2, "O1"}}},
        {R"(<standalone openalloutputs="1" midiinputs="I1" midioutputs="O1"/>)", {{4, "1"}, {8, "01"}, {1, "I1"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.standalone);
        SCOPED_TRACE(c.controller);
        const std::string path = files.Touch("controllers/top.xml", std::string("<?xml version=\"1.0\"?><rootnode>") +
                                                                      R"(<defaultcontroller name="Pad"/>)" + c.standalone +
                                                                      c.controller + "</rootnode>");
        ASSERT_TRUE(manager.LoadControllersFile(path, [](const std::string&) { return -1; }));
        // The current controller must be chosen before the listener is attached, since the
        // catch-up reads its port names.
        manager.SetCurrentController(manager.GetControllerByName("Pad"), {}, "", ""); // no port to open here
        TextListener listener;
        controller.SetHostListener(&listener);
        EXPECT_EQ(listener.mCalls, c.expected);
        // The listener lives for one round only and has to be detached before it is destroyed.
        controller.ClearHostListener();
    }

    // Without a listener the non-empty names are dropped; the other kinds wait for one (the
    // last file's settings are still read).
    controller.SetHostListener(nullptr);
    TextListener late;
    controller.SetHostListener(&late);
    const auto count = [&](int32_t code) {
        return std::count_if(late.mCalls.begin(), late.mCalls.end(), [&](const auto& call) { return call.first == code; });
    };
    // The last row yields codes 4, 8 and 1. The null attachment keeps 4 and 8 but drops the name
    // "I1"; the second attachment first delivers what was kept and then replays all three. That
    // makes one code 1 and two of code 8.
    EXPECT_EQ(count(1), 1) << "the name of the null attachment was not stored; only the replay's reaches it";
    EXPECT_EQ(count(8), 2) << "the stored flags, then the replay's";

    // The port names the controller's settings chose come first, whatever its definition lists
    // (the port need not open: the names are kept before it is tried).
    {
        const std::string path = files.Touch(
            "controllers/top.xml",
            R"(<?xml version="1.0"?><rootnode><defaultcontroller name="Pad"/><controller name="Pad"><device outputname="O" inputname="I"/></controller></rootnode>)");
        ASSERT_TRUE(manager.LoadControllersFile(path, [](const std::string&) { return -1; }));
        manager.SetCurrentController(manager.GetControllerByName("Pad"), {"Set Out"}, "Set In", "Set Out");
        ASSERT_EQ(manager.GetOutputPortName(), "Set Out");
        controller.ClearHostListener();
        TextListener listener;
        controller.SetHostListener(&listener);
        // Both names come as code 1, input before output, just as the defaults do in the second
        // row above; "I" and "O" from the definition are not sent.
        EXPECT_EQ(listener.mCalls, (Calls{{1, "Set In"}, {1, "Set Out"}}));
        controller.ClearHostListener();
        manager.SetCurrentController(manager.GetControllerByName("Pad"), {}, "", "");
    }
}

/// Device messages: a connected device selects its controller and "MIDI Controller" follows;
/// a removed device releases its controller.
TEST_F(StandaloneTest, DeviceMessages)
{
    BaseController& controller = *mController;
    const platform::vst3::HostCallLock lock;
    OutputMidiManager& manager = *controller.GetOutputMidiManager();
    const std::optional<ParamId> midiController = controller.GetReservedInternalParamId(kReservedMidiController, 0);
    ASSERT_TRUE(midiController.has_value());
    // Read before any message, so the first check can show that an unknown device leaves the
    // parameter alone.
    const float before = controller.GetParamValue(*midiController);

    controller.OnStandaloneHostMessage(0, "Unknown Port", 13);
    EXPECT_EQ(controller.GetParamValue(*midiController), before) << "no definition lists the device";
    const char keys[] = "Keys Port";
    // The size includes the terminating zero, here 10 for nine characters. The message names the
    // device's port, and the controller is found through the definition that lists this port.
    controller.OnStandaloneHostMessage(0, keys, sizeof(keys));
    EXPECT_EQ(manager.GetCurrentControllerName(), "Keys");
    EXPECT_EQ(controller.GetParamValue(*midiController), 1.0f) << "item 1 of {Pad, Keys}";
    std::string stored;
    EXPECT_TRUE(controller.FindSlotProperty("MidiController", stored, 0));
    EXPECT_EQ(stored, "Keys") << "the choice is kept for the next start";
    controller.OnStandaloneHostMessage(0, "Pad Port", 4); // the name is read up to its size: "Pad "
    EXPECT_EQ(manager.GetCurrentControllerName(), "Keys");

    // Removal releases only the current controller's own definition; the rest is ignored.
    EXPECT_FALSE(manager.ReleaseController("Pad"));
    // "Keys" is the controller's own name, while its port is "Keys Port". The message leaves the
    // selection as it is, and so do an empty name and a null pointer.
    controller.OnStandaloneHostMessage(1, "Keys", 5);
    controller.OnStandaloneHostMessage(1, "", 1);
    controller.OnStandaloneHostMessage(1, nullptr, 0);
    EXPECT_EQ(manager.GetCurrentControllerName(), "Keys");
}

/// Counts the notifications of one parameter.
class ParamCountingListener : public IParamListener
{
public:
    // Ignores which parameter and value it is told about, so it counts correctly only while
    // attached to a single parameter.
    void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override { ++mCount; }
    int mCount = 0;
};

TEST_F(StandaloneTest, TempoMessageAndPreviewMode)
{
    BaseController& controller = *mController;
    const platform::vst3::HostCallLock lock;

    // This parameter exists only because the fixture adds it to the product's description.
    const std::optional<ParamId> tempo = controller.GetHelperParamId(kHelperStandaloneTempo, 0);
    ASSERT_TRUE(tempo.has_value());
    {
        ParamCountingListener counter;
        controller.AttachParamAction(*tempo, &counter);
        // Four bytes of float in the machine's own byte order, followed by one byte that stays 0
        // here. For 133 bpm the parameter becomes 113 / 280, about 0.404.
        unsigned char message[5] = {};
        const float bpm = 133.0f;
        std::memcpy(message, &bpm, sizeof(bpm));
        controller.OnStandaloneHostMessage(3, message, sizeof(message));
        // The internal parameter's own range, 20 to 300 bpm.
        EXPECT_FLOAT_EQ(controller.GetParamValue(*tempo), (133.0f - 20.0f) / 280.0f);
        // The count is taken after the first message, so the test does not depend on how many
        // notifications one change causes.
        const int after = counter.mCount;
        controller.OnStandaloneHostMessage(3, message, sizeof(message));
        EXPECT_EQ(counter.mCount, after) << "the tempo at its current value sets nothing";
        controller.OnStandaloneHostMessage(3, message, 2); // too short: ignored
        // A plausible size does not help if the pointer is null, so both are tested separately.
        controller.OnStandaloneHostMessage(3, nullptr, 5);
        // The counter ends with this scope and must not stay attached beyond it.
        controller.DetachParamAction(*tempo, &counter);
    }
    // An empty device name and an unknown code have no visible result to compare; these calls only
    // have to return.
    controller.OnStandaloneHostMessage(0, "", 1);
    controller.OnStandaloneHostMessage(42, nullptr, 0);

    EXPECT_TRUE(controller.CanBuildStateNow());
    // The mode takes two steps: the flag is set first, then the change is announced. The checks
    // below hold after both, and leaving the mode follows the same order.
    controller.SetPreviewMode(true);
    controller.OnPreviewModeChanged();
    EXPECT_FALSE(controller.CanBuildStateNow());
    const std::optional<ParamId> preview = controller.GetReservedInternalParamId(kReservedPreviewMode, 0);
    ASSERT_TRUE(preview.has_value());
    // The mode is mirrored in a reserved parameter, which must go back to 0 when the mode ends.
    EXPECT_EQ(controller.GetParamValue(*preview), 1.0f);
    controller.SetPreviewMode(false);
    controller.OnPreviewModeChanged();
    EXPECT_TRUE(controller.CanBuildStateNow());
    EXPECT_EQ(controller.GetParamValue(*preview), 0.0f);

    EXPECT_EQ(BaseController::InstrumentNameOfProductId(123456), "");
}

TEST(StoreProductNames, EachProductIdNamesItsLastInstrument)
{
    // The index is the instrument's row and the entry its product id. Rows left at 0 have no
    // product and must not appear in the map.
    std::array<int32_t, JuceCorvaneLib::kInstrumentCount> ids{};
    ids[0] = 7;   // row 0 is no instrument
    ids[2] = 41;
    ids[3] = 42;
    ids[5] = 41;  // a later instrument with the same id replaces the name
    // The rows are taken in ascending order: row 0 is skipped despite its id 7, row 2 enters 41,
    // row 3 enters 42 and row 5 overwrites 41. Two entries remain, with the names of rows 5 and 3.
    const std::map<int32_t, std::string> names = BaseController::MakeProductNameMap(ids);
    EXPECT_EQ(names, (std::map<int32_t, std::string>{{41, std::string(JuceCorvaneLib::GetInstrumentInfo(5).name)},
                                                     {42, std::string(JuceCorvaneLib::GetInstrumentInfo(3).name)}}));
    EXPECT_EQ(BaseController::InstrumentNameOfProductId(0), "") << "no instrument is a store product here";
}

} // namespace

#endif
