#pragma once

#include <string_view>

namespace Corvane
{

/// Gives the calling thread a name that debuggers, profilers and `top -H` show. Linux keeps
/// 15 bytes: longer names are cut, never inside a UTF-8 character. A name that is not valid
/// UTF-8 is ignored; failures are silent (naming is a diagnostic aid, never an error).
/// Names in use include "PerfLogger", "ConvoEngine", "Resource worker", "OutputMidiMgr".
void SetCurrentThreadName(std::string_view name);

} // namespace Corvane
