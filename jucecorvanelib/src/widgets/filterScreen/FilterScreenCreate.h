#pragma once

// What every filter screen's Create shares: the "param" list as the screen's role bindings.

#include "jucecorvanelib/src/DeclarativeUI/ParamListInfo.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

#include <memory>
#include <string>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

inline DeclarativeUI::ParamListInfo ReadScreenParamList(const XmlNode* element, const std::string& name,
                                                        DeclarativeUI::SShared& shared)
{
    return DeclarativeUI::ParamListInfo(DeclarativeUI::GetParametersAttributes(element, name, shared, "param"));
}

/// Builds the screen, then reads the base attributes; the screen is deleted if that throws.
template <class Screen, class... Args>
Screen* CreateScreen(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared, Args&&... args)
{
    auto screen = std::make_unique<Screen>(name, shared.mParameterControllerGenerator,
                                           ReadScreenParamList(element, name, shared), std::forward<Args>(args)...);
    screen->ReadFilterScreenAttributes(element, shared);
    return screen.release();
}

} // namespace Corvane::JuceCorvaneLib
