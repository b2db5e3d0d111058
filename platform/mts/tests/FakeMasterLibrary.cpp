// A tuning library for tests: a master whose presence, filtered notes and table the test sets
// through FakeMaster_* functions after loading the library.

#include <atomic>
#include <cmath>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
std::atomic<int> gClients{0};
std::atomic<bool> gMasterPresent{false};
std::atomic<int> gFilteredNote{-1};
double gTable[128];

struct TableInit
{
    TableInit()
    {
        for (int n = 0; n < 128; ++n)
            gTable[n] = 440.0 * std::exp2((n - 69) / 12.0);
    }
} gTableInit;
} // namespace

EXPORT void MTS_RegisterClient() { ++gClients; }
EXPORT void MTS_DeregisterClient() { --gClients; }
EXPORT bool MTS_HasMaster() { return gMasterPresent.load(); }
EXPORT bool MTS_ShouldFilterNote(char note, char channel) { return channel == 0 && note == gFilteredNote.load(); }
EXPORT const double* MTS_GetTuningTable() { return gTable; }

EXPORT int FakeMaster_ClientCount() { return gClients.load(); }
EXPORT void FakeMaster_SetPresent(bool present) { gMasterPresent.store(present); }
EXPORT void FakeMaster_SetFilteredNote(int note) { gFilteredNote.store(note); }
EXPORT void FakeMaster_SetCents(int note, double cents)
{
    gTable[note & 0x7F] = 440.0 * std::exp2((note - 69) / 12.0 + cents / 1200.0);
}
