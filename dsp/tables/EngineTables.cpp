/*
 * Defines the shared noise-level mapping and the one process-wide mutex, which other code reaches
 * through its accessor.
 */
#include "dsp/tables/EngineTables.h"

namespace Corvane::dsp
{

const MappingTools::TablePotardMapping EngineNoiseLevelMapping{
    std::vector<float>{-100.0f, -20.0f, -11.25f, -2.5f, 6.25f, 15.0f}};

namespace
{
std::mutex gEngineGlobalLock;
}

std::mutex& GetEngineGlobalLock() noexcept
{
    return gEngineGlobalLock;
}

} // namespace Corvane::dsp
