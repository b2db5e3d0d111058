#pragma once

// The engine's data and state blobs, generated at build time and linked into the processor's
// read-only data. A request outside the tables answers an empty blob.

#include <cstdint>

namespace orro_data
{

struct Blob
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

Blob GlobalData();      ///< noise bank, handed over with the engine's global initialisation
Blob CommonData();      ///< keyboard table, the blob handed over before each body
Blob GrandBodyData();   ///< body of the grand family (body id 1)
Blob UprightBodyData(); ///< body of the upright family (body id 2)

Blob ModelState(int model);                ///< own state of models 3..11
Blob FullSetupState(int model, int setup); ///< models 0..2: whole state per setup 0..3
Blob GrandSetupState(int setup);           ///< placement of the grand family, setups 0..3
Blob UprightSetupState(int setup);         ///< placement of the upright family, setups 0..2

} // namespace orro_data
