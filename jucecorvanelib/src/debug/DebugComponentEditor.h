#pragma once

// The debug tool's panels that follow the component a developer picked: the mover (title and
// bounds; Shift-drag, arrow keys, typed coordinates) and the parameter editor (parameter, value
// and a display name remembered per parameter).

#include "jucecorvanelib/src/debug/DebugWidgets.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::Debug
{

/// The base of the panels that follow one target component through its mouse events.
class DebugComponentEditor : public ISmartComponentListener,
                             public SmartComponent,
                             public juce::TextEditor::Listener
{
public:
    explicit DebugComponentEditor(const std::string& name);
    ~DebugComponentEditor() override;
    DebugComponentEditor(const DebugComponentEditor&) = delete;
    DebugComponentEditor& operator=(const DebugComponentEditor&) = delete;

    /// Fills the rows from the target (empty texts without one).
    virtual void UpdateFields() = 0;

    /// Follows `component` (null: none) instead of the current target, then UpdateFields.
    void SetTarget(SmartComponent* component);
    SmartComponent* GetTarget() const noexcept { return mTarget.getComponent(); }
    /// The first row of that exact name; null when none.
    ComponentAttributeEditor* FindRow(const std::string& name) const;
    /// The row's text evaluated as an arithmetic expression, truncated toward zero; 0 for an
    /// absent row or an empty text. Throws CException for a text that is not one expression.
    int ReadRowInt(const std::string& name) const;
    const std::vector<std::unique_ptr<ComponentAttributeEditor>>& GetRows() const noexcept { return mRows; }

    /// The target going away leaves the panel without one.
    void onSmartComponentDeleted(SmartComponent* component) override;

protected:
    ComponentAttributeEditor& AddRow(const std::string& name);
    /// The title at (25, 0, W, 50), the rows below it from y 50 at x 50, at least 350 wide and
    /// 40 high; `showRows` makes each row a visible child.
    void LayoutTitleAndRows(SmartComponent& title, bool showRows);

private:
    juce::Component::SafePointer<SmartComponent> mTarget;
    std::vector<std::unique_ptr<ComponentAttributeEditor>> mRows;
};

/// "Component Mover": the target's title and bounds, and three ways to move it.
class SmartComponentMover : public DebugComponentEditor
{
public:
    explicit SmartComponentMover(const std::string& name);
    ~SmartComponentMover() override;

    void UpdateFields() override;
    /// With Shift the arrow keys come here and a drag starts from the target's position;
    /// without, they no longer do.
    void onSmartComponentMouseDown(SmartComponent* component, const juce::MouseEvent& event) override;
    /// A Shift-drag moves the component inside its parent, which records the new bounds.
    void onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& event) override;
    /// The arrow keys move the target by one pixel inside its parent.
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateChildrenBounds() override;
    /// Applies the typed x, y, w and h; a text that does not parse is logged and changes nothing.
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;

    SmartComponent& GetTitle() noexcept { return mTitle; }

private:
    /// Places the target and records it in a SmartComponent parent.
    void MoveTarget(SmartComponent& target, int x, int y);

    SmartComponent mTitle;
    int mDragStartX = 0;
    int mDragStartY = 0;
};

/// "Param Editor": the parameter bound to the target, its value and a display name.
class SmartComponentParamEditor : public DebugComponentEditor
{
public:
    explicit SmartComponentParamEditor(const std::string& name);
    ~SmartComponentParamEditor() override;

    void UpdateFields() override;
    void UpdateChildrenBounds() override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    const std::string& GetCurrentParamName() const noexcept { return mCurrentParamName; }
    SmartComponent& GetTitle() noexcept { return mTitle; }

private:
    /// Keeps the field's text as the current parameter's display name unless it has one.
    void StoreDisplayName(juce::TextEditor& editor);

    std::string mCurrentParamName;
    std::map<std::string, std::string> mDisplayNames;
    SmartComponent mTitle;
};

} // namespace Corvane::JuceCorvaneLib::Debug
