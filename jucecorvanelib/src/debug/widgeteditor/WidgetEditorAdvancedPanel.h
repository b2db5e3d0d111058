#pragma once

// The widget editor's definition editor: the GUI definition of a component (the element that
// created it, found in the main GUI file or a file it includes) and the predefined styles it
// uses, edited as coloured text with a live preview, and saved back into the element's file.
// Message thread.

#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorPanel.h"
#include "jucecorvanelib/src/debug/widgeteditor/WidgetPreviewer.h"

#include "basictools/common/StringUtils.h"
#include "basictools/xml/XmlDocument.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
class CodeBox;
class Button;
}

namespace Corvane::JuceCorvaneLib::Debug
{

/// Where a definition was found: its file relative to the resources folder and the loop
/// variables of the template iteration that made it.
struct DefinitionLocation
{
    bool mFound = false;
    std::string mFileName;
    StringConstants mVariables;
};

class WidgetEditorAdvancedPanel : public WidgetEditorPanel, public juce::TextEditor::Listener
{
public:
    WidgetEditorAdvancedPanel(IPresetManager* context, DeclarativeUI::SmartComponent* panel, WidgetEditor* editor);
    ~WidgetEditorAdvancedPanel() override;

    /// Finds its controls (CException "Component \"<name>\" not found." for a missing one or
    /// one of the wrong kind), creates the previewer and empties the panel.
    void Init() override;

    /// Empties both code boxes and file labels, hides the style controls, the save and clear
    /// buttons, forgets definition and styles (not the location) and shows "No widget to show".
    void ClearDefinition();
    /// Finds the definition of the component titled `name` in the main GUI file and its
    /// includes, and collects the styles of it and of every element below it.
    void LoadComponentDefinition(const std::string& name);
    /// Shows the loaded definition and styles in the controls.
    void ShowDefinition();
    /// What a pick in the running editor does: clear, load, show, preview with the location's
    /// variables.
    void ShowComponent(const std::string& name);
    /// What a template of the catalog does: its texts, shown and previewed without variables.
    void ShowTemplate(const std::string& definition, const std::vector<std::string>& styles);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    /// Return in either code box: the edited texts are kept and previewed; nothing is written.
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;

    /// Writes the definition (or the current style) back into its file; false, logged and with
    /// the file untouched, when there is nothing to save, the text does not parse, the location
    /// leaves the resources folder or the file holds no element of that title.
    bool SaveDefinition();
    bool SaveCurrentStyle();
    /// The step through the styles (the buttons' actions).
    void ShowPreviousStyle();
    void ShowNextStyle();

    const std::string& GetDefinition() const noexcept { return mDefinition; }
    const std::vector<std::string>& GetStyles() const noexcept { return mStyles; }
    const DefinitionLocation& GetDefinitionLocation() const noexcept { return mLocation; }
    const std::vector<DefinitionLocation>& GetStyleLocations() const noexcept { return mStyleLocations; }
    std::size_t GetCurrentStyle() const noexcept { return mCurrentStyle; }
    WidgetPreviewer* GetPreviewer() const noexcept { return mPreviewer.get(); }
    CodeBox* GetComponentCodeBox() const noexcept { return mComponentCode; }
    CodeBox* GetStyleCodeBox() const noexcept { return mStyleCode; }

private:
    /// Appends the style chain of `element` (its style reference, then the parents).
    void CollectStyles(const XmlNode* element, const std::string& file);
    bool Save(const DefinitionLocation& location, const std::string& text);
    void ShowStyle(std::size_t index);

    DeclarativeUI::SmartComponent* mPreviewArea = nullptr;
    CodeBox* mComponentCode = nullptr;
    CodeBox* mStyleCode = nullptr;
    DeclarativeUI::SmartComponent* mComponentFile = nullptr;
    DeclarativeUI::SmartComponent* mStyleFile = nullptr;
    DeclarativeUI::SmartComponent* mStyleCount = nullptr;
    Button* mPreviousStyle = nullptr;
    Button* mNextStyle = nullptr;
    Button* mComponentSave = nullptr;
    Button* mStyleSave = nullptr;
    Button* mClear = nullptr;
    DefinitionLocation mLocation;
    std::vector<DefinitionLocation> mStyleLocations;
    std::string mDefinition;
    std::vector<std::string> mStyles;
    std::size_t mCurrentStyle = 0;
    std::unique_ptr<WidgetPreviewer> mPreviewer;
};

} // namespace Corvane::JuceCorvaneLib::Debug
