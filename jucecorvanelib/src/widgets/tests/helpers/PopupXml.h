#pragma once

// The XML of a message-like popup for fixture GUIs: the popup element with the children a
// message popup looks for ("<name> Title", "<name> Message", "<name> Buttons 1" and 2).

#include <string>

namespace Corvane::JuceCorvaneLib::test
{

/// A popup element `tag` named `name` with the message popup's children and `extra`.
inline std::string PopupXml(const std::string& tag, const std::string& name, const std::string& extra)
{
    const auto child = [&](const std::string& suffix, const std::string& type, const std::string& rest) {
        return "<" + type + " title=\"" + name + " " + suffix + "\" " + rest + "/>";
    };
    return "<" + tag + " title=\"" + name + "\" x=\"50\" y=\"40\" w=\"300\" h=\"200\">" +
           child("Title", "label", "x=\"50\" y=\"10\" w=\"200\" h=\"30\"") +
           child("Message", "label", "x=\"10\" y=\"50\" w=\"280\" h=\"40\"") + extra +
           child("Buttons 1", "ibutton", "x=\"20\" y=\"160\" w=\"80\" h=\"30\"") +
           child("Buttons 2", "ibutton", "x=\"110\" y=\"160\" w=\"80\" h=\"30\"") + "</" + tag + ">";
}

/// The text box a text-input popup requires.
inline const std::string kTextInputEntryXml =
    "<textbox title=\"TextInputPopup Text Entry\" editable=\"1\" x=\"10\" y=\"100\" w=\"280\" h=\"30\"/>";

} // namespace Corvane::JuceCorvaneLib::test
