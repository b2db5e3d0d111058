#pragma once

#include <string>

namespace Corvane::JuceCorvaneLib::test
{

/// The shared "MessagePopup" every GUI with filter lists has: title, icon, message and two
/// buttons, hidden until opened.
inline std::string MessagePopupXml()
{
    return "<message-popup title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"300\" h=\"200\" auto-resize=\"0\">"
           "<label title=\"MessagePopup Title\" x=\"40\" y=\"0\" w=\"200\" h=\"30\"/>"
           "<label title=\"MessagePopup Title Icon\" x=\"0\" y=\"0\" w=\"30\" h=\"30\"/>"
           "<label title=\"MessagePopup Message\" x=\"0\" y=\"40\" w=\"300\" h=\"40\" text-multiline=\"1\"/>"
           "<ibutton title=\"MessagePopup Buttons 1\" x=\"0\" y=\"160\" w=\"80\" h=\"30\" monostable=\"1\"/>"
           "<ibutton title=\"MessagePopup Buttons 2\" x=\"100\" y=\"160\" w=\"80\" h=\"30\" monostable=\"1\"/>"
           "</message-popup>";
}

} // namespace Corvane::JuceCorvaneLib::test
