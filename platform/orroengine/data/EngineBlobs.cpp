/*
 * Turns pairs of linker labels into pointer-and-length views of the embedded data. ORRO_BLOB
 * declares the begin and end labels of one blob, ORRO_REF forms a Blob by subtracting their
 * addresses, and the accessors pick a view by model or setup number. Nothing is copied or
 * allocated, so the bytes belong to the loaded binary and callers must not free them. A name
 * passed to ORRO_REF has to be declared with ORRO_BLOB first, and its labels must exist at link
 * time.
 */
#include "platform/orroengine/data/EngineBlobs.h"

// Begin and end labels of every embedded file (see the generated assembly file).
#define ORRO_BLOB(name)                                                                                      \
    extern "C" const uint8_t orro_blob_##name##_begin[];                                                    \
    extern "C" const uint8_t orro_blob_##name##_end[];

ORRO_BLOB(global)
ORRO_BLOB(common)
ORRO_BLOB(body_grand)
ORRO_BLOB(body_upright)
ORRO_BLOB(model00_setup0) ORRO_BLOB(model00_setup1) ORRO_BLOB(model00_setup2) ORRO_BLOB(model00_setup3)
ORRO_BLOB(model01_setup0) ORRO_BLOB(model01_setup1) ORRO_BLOB(model01_setup2) ORRO_BLOB(model01_setup3)
ORRO_BLOB(model02_setup0) ORRO_BLOB(model02_setup1) ORRO_BLOB(model02_setup2) ORRO_BLOB(model02_setup3)
ORRO_BLOB(model03) ORRO_BLOB(model04) ORRO_BLOB(model05) ORRO_BLOB(model06) ORRO_BLOB(model07)
ORRO_BLOB(model08) ORRO_BLOB(model09) ORRO_BLOB(model10) ORRO_BLOB(model11)
ORRO_BLOB(grand_setup0) ORRO_BLOB(grand_setup1) ORRO_BLOB(grand_setup2) ORRO_BLOB(grand_setup3)
ORRO_BLOB(upright_setup0) ORRO_BLOB(upright_setup1) ORRO_BLOB(upright_setup2)

#define ORRO_REF(name) Blob{orro_blob_##name##_begin, uint32_t(orro_blob_##name##_end - orro_blob_##name##_begin)}

namespace orro_data
{

Blob GlobalData() { return ORRO_REF(global); }
Blob CommonData() { return ORRO_REF(common); }
Blob GrandBodyData() { return ORRO_REF(body_grand); }
Blob UprightBodyData() { return ORRO_REF(body_upright); }

Blob ModelState(int model)
{
    // Model 3 sits at index 0 and model 11 at index 8, so the range test and the offset below have
    // to change together with this table.
    const Blob table[] = {ORRO_REF(model03), ORRO_REF(model04), ORRO_REF(model05),
                          ORRO_REF(model06), ORRO_REF(model07), ORRO_REF(model08),
                          ORRO_REF(model09), ORRO_REF(model10), ORRO_REF(model11)};
    return model >= 3 && model <= 11 ? table[model - 3] : Blob{};
}

Blob FullSetupState(int model, int setup)
{
    const Blob table[3][4] = {
        {ORRO_REF(model00_setup0), ORRO_REF(model00_setup1), ORRO_REF(model00_setup2), ORRO_REF(model00_setup3)},
        {ORRO_REF(model01_setup0), ORRO_REF(model01_setup1), ORRO_REF(model01_setup2), ORRO_REF(model01_setup3)},
        {ORRO_REF(model02_setup0), ORRO_REF(model02_setup1), ORRO_REF(model02_setup2), ORRO_REF(model02_setup3)},
    };
    return model >= 0 && model < 3 && setup >= 0 && setup < 4 ? table[model][setup] : Blob{};
}

Blob GrandSetupState(int setup)
{
    const Blob table[] = {ORRO_REF(grand_setup0), ORRO_REF(grand_setup1), ORRO_REF(grand_setup2),
                          ORRO_REF(grand_setup3)};
    return setup >= 0 && setup < 4 ? table[setup] : Blob{};
}

Blob UprightSetupState(int setup)
{
    // Three entries against four in the grand table, so setup 3 gives an empty Blob here but a
    // real one there.
    const Blob table[] = {ORRO_REF(upright_setup0), ORRO_REF(upright_setup1), ORRO_REF(upright_setup2)};
    return setup >= 0 && setup < 3 ? table[setup] : Blob{};
}

} // namespace orro_data
