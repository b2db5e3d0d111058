#include "wrapperlib/src/VST3/nks/NksInterfaces.h"

namespace nks
{
DEF_CLASS_IID(INKS1Plugin)
DEF_CLASS_IID(INKSMetadataPlugin)
} // namespace nks

namespace Corvane::WrapperLib
{
DEF_CLASS_IID(NKSHostInterface)
} // namespace Corvane::WrapperLib
