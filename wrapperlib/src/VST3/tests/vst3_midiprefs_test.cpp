// The MIDI preference files of a part slot: which part parameters stand for the VST3 MIDI
// controllers, from the part's own names or through the user's or the factory file.

#include "helpers/controller/ControllerTestSupport.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ReservedParamTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;

constexpr uint32_t kMainInstrument = 9101;
constexpr uint32_t kPartInstrument = 9102;
constexpr uint32_t kSlot = 1;

void AddHostParam(InstrumentParamDesc& table, const std::string& name)
{
    ParamDescriptor descriptor;
    descriptor.mName = name;
    table.AddDescriptor(std::move(descriptor), static_cast<ParamId>(table.GetNbVstParams()));
}

/// The main instrument names the mod wheel on every channel; the part has three host
/// parameters, one of them its own channel-2 mod wheel.
void AddInstruments()
{
    InstrumentParamDescArray& instruments = InstrumentParamDescArray::GetInstance();
    if (instruments.Contains(kMainInstrument))
        return;
    instruments.AddInstrument(kMainInstrument);
    InstrumentParamDesc& main = instruments.Get(kMainInstrument);
    AddHostParam(main, "VST3_CtrlModWheel");
    for (int channel = 1; channel <= 16; ++channel)
        AddHostParam(main, "Channel" + std::to_string(channel) + "_VST3_CtrlModWheel");
    main.AddMidiControllerParam("VST3_CtrlModWheel", 1);
    instruments.AddInstrument(kPartInstrument);
    InstrumentParamDesc& part = instruments.Get(kPartInstrument);
    for (const char* name : {"Cutoff", "Volume", "Channel2_VST3_CtrlModWheel"})
        AddHostParam(part, name);
}

size_t ControllerRow(std::string_view name)
{
    const auto found = std::find_if(kVst3ControllerParams.begin(), kVst3ControllerParams.end(),
                                    [&](const Vst3ControllerParam& controller) { return controller.mName == name; });
    return static_cast<size_t>(found - kVst3ControllerParams.begin());
}

/// One configuration that assigns the mod wheel (controller 1, channel 1) to a part parameter.
std::string Config(const char* name, int paramIndex, bool factory)
{
    return std::string("<?xml version=\"1.0\"?><rootnode version=\"2\"><midiconfig name=\"") + name +
           "\" factory=\"" + (factory ? "1" : "0") + "\"><assignment controller=\"1\" paramid=\"" +
           std::to_string(paramIndex) +
           "\" channel=\"0\"/></midiconfig></rootnode>";
}

void Write(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(SlotMidiPreferencesTest, PartEntriesComeFromOwnNamesThenTheFirstFileThatReads)
{
    ControllerPtr controller = MakeController();
    AddInstruments();
    const std::string corvane = Resources::GetInstance().GetProgramDataFolder() + "/Corvane/";
    ASSERT_EQ(corvane.rfind(ProductTree::Get().Folder(), 0), 0u) << corvane; // inside the test's tree
    const std::string container = JuceCorvaneLib::GetInstrumentName(60, true);
    const std::string user = Config("Mine", 0, false);     // Cutoff
    const std::string factory = Config("Generic", 1, true); // Volume

    struct Case
    {
        const char* folder;
        const char* userFile;    ///< tmp/plugin.prefmidi.xml, null for none
        const char* factoryFile; ///< resources/plugin.prefmidi.xml
        bool inContainer;        ///< the factory file in the container's folder instead
        int expected;            ///< part index of the mod wheel entries, -1 for none
        const char* error;       ///< a logged error's text, null for none
    };
    const std::string broken = "<rootnode><midiconfig name=";
    const std::string outOfRange = Config("Mine", 7, false);
    const Case cases[] = {
        {"UserFirst", user.c_str(), factory.c_str(), false, 0, nullptr},
        {"FactoryOnly", nullptr, factory.c_str(), false, 1, nullptr},
        {"BrokenUser", broken.c_str(), factory.c_str(), false, 1, "The MIDI preferences of slot 1 do not read from "},
        {"InContainer", nullptr, factory.c_str(), true, 1, nullptr},
        {"Nothing", nullptr, nullptr, false, -1, nullptr},
        {"OutOfRange", outOfRange.c_str(), nullptr, false, -1, nullptr},
        {"../Escape", user.c_str(), nullptr, false, -1, "the folder name '../Escape' is not a plain name"},
    };
    const size_t wheel = ControllerRow("VST3_CtrlModWheel");
    const size_t bend = ControllerRow("VST3_PitchBend");
    for (const Case& c : cases)
    {
        const std::string folder = c.folder;
        if (c.userFile != nullptr)
            Write(corvane + folder + "/tmp/plugin.prefmidi.xml", c.userFile);
        if (c.factoryFile != nullptr)
            Write(c.inContainer ? corvane + container + "/resources/" + folder + "/resources/plugin.prefmidi.xml"
                                : corvane + folder + "/resources/plugin.prefmidi.xml",
                  c.factoryFile);
        Corvane::LogCapture log({"midi"});
        ReservedParamTables tables;
        tables.mControllers[kSlot][wheel][5] = 42; // a stale entry is cleared
        controller->LoadSlotMidiPreferences(kMainInstrument, kPartInstrument, tables, kSlot, folder);

        const auto& row = tables.mControllers[kSlot][wheel];
        const std::optional<ParamId> expected =
            c.expected < 0 ? std::nullopt : std::optional<ParamId>(1000000 + c.expected);
        EXPECT_EQ(row[0], expected) << folder;
        EXPECT_EQ(row[5], expected) << folder;
        EXPECT_EQ(row[2], std::optional<ParamId>(1000002)) << folder; // the part's own name
        EXPECT_FALSE(tables.mControllers[kSlot][bend][0].has_value()) << folder;
        if (c.error != nullptr)
            EXPECT_TRUE(log.Contains(c.error)) << folder;
        else
            EXPECT_FALSE(log.Contains("MIDI preferences of slot")) << folder;
        // The user's file is read, never rewritten.
        if (c.userFile != nullptr && folder.find("..") == std::string::npos)
        {
            std::ifstream kept(corvane + folder + "/tmp/plugin.prefmidi.xml", std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.userFile) << folder;
        }
    }

    // The main slot is not a part: nothing changes.
    ReservedParamTables tables;
    tables.mControllers[0][wheel][0] = 7;
    controller->LoadSlotMidiPreferences(kMainInstrument, kPartInstrument, tables, 0, "UserFirst");
    EXPECT_EQ(tables.mControllers[0][wheel][0], std::optional<ParamId>(7));
}

} // namespace
#endif
