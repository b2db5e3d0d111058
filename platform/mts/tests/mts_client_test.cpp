/*
 * Tests the tuning client and library at two levels. A fake shared library, loaded by path,
 * exercises symbol binding and the whole route from master to client, while ScriptedMaster
 * isolates the client's own rules. Clients live in inner scopes where the test checks that
 * destruction deregisters them.
 */
#include "platform/linux/DynamicLibrary.h"
#include "platform/mts/MtsClient.h"
#include "platform/mts/TuningLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace platform::mts;

namespace
{
/// The fake library's control functions, reached through its own handle.
struct FakeControls
{
    // The test relies on this handle and TuningLibrary's sharing one loaded copy, so that values
    // set here show up in the queries made there.
    void* handle = nullptr;
    int (*clientCount)() = nullptr;
    void (*setPresent)(bool) = nullptr;
    void (*setFilteredNote)(int) = nullptr;
    void (*setCents)(int, double) = nullptr;

    FakeControls()
    {
        std::string error;
        handle = platform::OpenLibrary(MTS_FAKE_MASTER_LIBRARY, error);
        clientCount = reinterpret_cast<int (*)()>(platform::FindSymbol(handle, "FakeMaster_ClientCount"));
        setPresent = reinterpret_cast<void (*)(bool)>(platform::FindSymbol(handle, "FakeMaster_SetPresent"));
        setFilteredNote = reinterpret_cast<void (*)(int)>(platform::FindSymbol(handle, "FakeMaster_SetFilteredNote"));
        setCents = reinterpret_cast<void (*)(int, double)>(platform::FindSymbol(handle, "FakeMaster_SetCents"));
    }
    ~FakeControls() { platform::CloseLibrary(handle); }
};

/// An in-process master for the client logic.
class ScriptedMaster final : public ITuningMaster
{
public:
    int registered = 0;
    bool present = true;
    // Null by default, which is the case of a master that is present but offers no table.
    const double* table = nullptr;

    void RegisterClient() noexcept override { ++registered; }
    void DeregisterClient() noexcept override { --registered; }
    bool HasMaster() noexcept override { return present; }
    bool ShouldFilterNote(uint8_t note, uint8_t) noexcept override { return note == 60; }
    const double* GetTuningTable() noexcept override { return table; }
};
} // namespace

TEST(MtsTuningLibrary, AbsentOrRelativeLibraryAnswersNoMaster)
{
    // The first path is absolute but names no file; the other two are refused before a load is
    // tried.
    for (const char* path : {"/nonexistent/MTS-ESP/libMTS.so", "libMTS.so", ""})
    {
        TuningLibrary library(path);
        EXPECT_FALSE(library.IsBound()) << path;
        EXPECT_FALSE(library.GetErrorText().empty()) << path;
        EXPECT_FALSE(library.HasMaster());
        EXPECT_FALSE(library.ShouldFilterNote(60, 0));
        EXPECT_EQ(library.GetTuningTable(), nullptr);
        MtsClient client(library);
        EXPECT_FALSE(client.HasMaster());
        EXPECT_EQ(client.RetuningInSemitones(69), 0.0);
    }
}

TEST(MtsTuningLibrary, StandardPathLiesUnderTheCommonFilesFolder)
{
    ::setenv("TESSARO_KNOWN_FOLDERS_ROOT", "/tmp/tessaro-mts-root", 1);
    // StandardPath looks the folder up on each call, so the variable takes effect here; Instance
    // would keep the path of its first use.
    EXPECT_EQ(TuningLibrary::StandardPath(), "/tmp/tessaro-mts-root/CommonFiles/MTS-ESP/libMTS.so");
    ::unsetenv("TESSARO_KNOWN_FOLDERS_ROOT");
}

TEST(MtsTuningLibrary, FakeMasterDrivesPresenceFilteringAndRetuning)
{
    FakeControls fake;
    ASSERT_NE(fake.setPresent, nullptr);
    // The macro has to expand to an absolute path, or the constructor refuses it.
    TuningLibrary library(MTS_FAKE_MASTER_LIBRARY);
    ASSERT_TRUE(library.IsBound()) << library.GetErrorText();

    {
        MtsClient client(library);
        EXPECT_EQ(fake.clientCount(), 1);
        fake.setPresent(false);
        fake.setFilteredNote(61);
        // 50 cents is half a semitone: 12 * (50 / 1200) = 0.5, the value expected once the master
        // is present.
        fake.setCents(69, 50.0);
        EXPECT_FALSE(client.HasMaster());
        EXPECT_FALSE(client.ShouldFilterNote(61, 0)) << "no master: nothing is filtered";
        EXPECT_EQ(client.RetuningInSemitones(69), 0.0) << "no master: no retuning";

        fake.setPresent(true);
        EXPECT_TRUE(client.HasMaster());
        EXPECT_TRUE(client.ShouldFilterNote(61, 0));
        EXPECT_FALSE(client.ShouldFilterNote(62, 0));
        EXPECT_FALSE(client.ShouldFilterNote(61, 1));
        EXPECT_NEAR(client.RetuningInSemitones(69), 0.5, 1e-9);
        // Note 70 still has the equal-tempered frequency the library filled in when it was loaded.
        EXPECT_NEAR(client.RetuningInSemitones(70), 0.0, 1e-9);
        // Taking the master away before the client goes shows that deregistering does not depend
        // on a master being present.
        fake.setPresent(false);
    }
    EXPECT_EQ(fake.clientCount(), 0) << "the client deregisters when destroyed";
}

TEST(MtsClient, MasterWithoutTableCountsAsAbsent)
{
    ScriptedMaster master;
    {
        MtsClient client(master);
        EXPECT_EQ(master.registered, 1);
        EXPECT_FALSE(client.HasMaster());
        // The scripted master itself would filter note 60, so false here comes from the client's
        // check for a table.
        EXPECT_FALSE(client.ShouldFilterNote(60, 0));
    }
    EXPECT_EQ(master.registered, 0);
}

TEST(MtsClient, BrokenTableEntriesGiveNoRetuning)
{
    double table[128];
    for (int n = 0; n < 128; ++n)
        table[n] = EqualTemperedFrequency(n);
    table[10] = 0.0;
    table[11] = -5.0;
    ScriptedMaster master;
    master.table = table;
    MtsClient client(master);
    EXPECT_TRUE(client.HasMaster());
    EXPECT_EQ(client.RetuningInSemitones(10), 0.0);
    EXPECT_EQ(client.RetuningInSemitones(11), 0.0);
    // 200 & 0x7F is 72, whose entry is intact.
    EXPECT_NEAR(client.RetuningInSemitones(200), 0.0, 1e-12) << "note numbers are taken modulo 128";
}

TEST(MtsClient, OverrideReplacesTheProcessWideMaster)
{
    ScriptedMaster master;
    SetTuningMasterOverride(&master);
    EXPECT_EQ(DefaultTuningMaster(), &master);
    SetTuningMasterOverride(nullptr);
    // Without the override the answer depends on the machine, a loaded library or null, so only
    // the difference from the fake is checked.
    EXPECT_NE(DefaultTuningMaster(), &master);
}
