/*
 * Assembles the XML of a complete save popup by joining strings, for tests that need the popup
 * with its children in place. A caller may name one text box or button to leave out and so get an
 * incomplete popup. Names are inserted without escaping, so they must not hold quotes, ampersands
 * or angle brackets.
 */
#pragma once

// The save popup's children as the views' fixture GUIs write them.

#include <string>

namespace Corvane::JuceCorvaneLib::test
{

// The endings " text" and " button" matter: BrowserCombobox finds its children by those words. It
// looks for "text" first, so a name that itself contains "text" would make the button be taken for
// the text box.
inline std::string SavePopupCombobox(const std::string& name, const std::string& kind)
{
    return "<browsercombobox title=\"" + name + "\" item-type=\"" + kind +
           "\" x=\"0\" y=\"0\" w=\"200\" h=\"20\"><textbox title=\"" + name +
           " text\" editable=\"1\" x=\"0\" y=\"0\" w=\"180\" h=\"20\"/><ibutton title=\"" + name +
           " button\" x=\"180\" y=\"0\" w=\"20\" h=\"20\"/></browsercombobox>";
}

/// The popup's children; `skip` leaves out the child of that suffix.
inline std::string SavePopupXml(const std::string& skip = "")
{
    // The suffix is compared whole, including its leading space. The default empty skip matches
    // none of them, so nothing is left out.
    const auto box = [&](const std::string& suffix, int y) {
        return suffix == skip ? std::string()
                              : "<textbox title=\"PresetSavePopup" + suffix + "\" editable=\"1\" x=\"0\" y=\"" +
                                    std::to_string(y) + "\" w=\"200\" h=\"20\"/>";
    };
    std::string xml = "<preset-save-popup title=\"PresetSavePopup\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">" +
                      box(" Save Preset Name Editor", 0) + box(" Save Author Name Editor", 20) +
                      box(" Save Artist Name Editor", 40) + box(" Save Comment Name Editor", 60) +
                      SavePopupCombobox("PresetSavePopup Save Pack Selector", "Packs") +
                      SavePopupCombobox("PresetSavePopup Save Type Selector", "Types") +
                      "<smartfilledcomponent title=\"PresetSavePopup Save Viewer Characteristics Styles\" x=\"0\" "
                      "y=\"100\" w=\"200\" h=\"20\" item-h=\"20\"/>"
                      "<label title=\"PresetSavePopup Toolbar_Save Title\" x=\"0\" y=\"200\" w=\"200\" h=\"20\"/>";
    for (const char* button : {" Save Buttons Cancel", " Save Buttons Ok"})
        if (skip != button)
            xml += std::string("<ibutton title=\"PresetSavePopup") + button +
                   "\" x=\"0\" y=\"260\" w=\"80\" h=\"20\" monostable=\"1\"/>";
    return xml + "</preset-save-popup>";
}

} // namespace Corvane::JuceCorvaneLib::test
