#pragma once

// A declared child that an element cannot work without, of the type it needs: the typed form
// of SmartComponent::GetRequiredChild, as SShared::GetRequiredComponentAs is for components.

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

/// The child `name` of `parent` as a `T`; throws CException "[SmartComponent] Mandatory child
/// <name> not found", or "[SmartComponent] Mandatory child <name> was found but didn't have the
/// expected type".
template <class T>
T* GetRequiredChildAs(SmartComponent& parent, const std::string& name, bool recursive = false)
{
    T* typed = dynamic_cast<T*>(parent.GetRequiredChild(name, recursive));
    if (typed == nullptr)
        throw CException("[SmartComponent] Mandatory child " + name + " was found but didn't have the expected type",
                         "Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent::GetRequiredChildAs", __LINE__);
    return typed;
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
