#include "wrapperlib/src/Params/ParamDescriptor.h"

namespace Corvane
{

const ItemList& GetEmptyItemList() noexcept
{
    static const ItemList sEmpty;
    return sEmpty;
}

ParamDescriptor::ParamDescriptor()
{
    mFlags.set(kFlagSavedInState);
    mFlags.set(kFlagSavedInPreset);
    mFlags.set(kFlagMidiAssignable);
}

} // namespace Corvane
