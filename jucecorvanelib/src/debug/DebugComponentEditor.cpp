#include "jucecorvanelib/src/debug/DebugComponentEditor.h"

#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"

#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace Corvane::JuceCorvaneLib::Debug
{

namespace
{
constexpr int kRowX = 50;
constexpr int kRowMinWidth = 350;
constexpr int kRowHeight = 40;
constexpr int kFirstRowY = 50;

/// x limited to [0, extent - size]: a component larger than its parent goes to 0.
int LimitToParent(int value, int parentExtent, int extent)
{
    return std::max(std::min(value, parentExtent - extent), 0);
}
} // namespace

// ---- DebugComponentEditor -------------------------------------------------------------------------

DebugComponentEditor::DebugComponentEditor(const std::string& name)
    : ISmartComponentListener(name), SmartComponent(name)
{
}

DebugComponentEditor::~DebugComponentEditor()
{
    if (SmartComponent* target = GetTarget())
        target->RemoveListener(this);
    for (auto& row : mRows)
        removeChildComponent(row.get());
}

void DebugComponentEditor::SetTarget(SmartComponent* component)
{
    if (SmartComponent* target = GetTarget())
        target->RemoveListener(this);
    mTarget = component;
    if (component != nullptr)
        component->AddListener(this);
    UpdateFields();
}

ComponentAttributeEditor* DebugComponentEditor::FindRow(const std::string& name) const
{
    for (const auto& row : mRows)
        if (row->getName().toStdString() == name)
            return row.get();
    return nullptr;
}

int DebugComponentEditor::ReadRowInt(const std::string& name) const
{
    const ComponentAttributeEditor* row = FindRow(name);
    if (row == nullptr)
        return 0;
    const std::string text = row->GetFieldText();
    if (text.empty())
        return 0;
    const double value = ArithmeticExpression::Evaluate(text, ConstantsTable{});
    // Out of the int range a truncation is undefined: the nearest end of the range instead.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

void DebugComponentEditor::onSmartComponentDeleted(SmartComponent* component)
{
    if (component != nullptr && component == GetTarget())
    {
        mTarget = nullptr;
        UpdateFields();
    }
}

ComponentAttributeEditor& DebugComponentEditor::AddRow(const std::string& name)
{
    mRows.push_back(std::make_unique<ComponentAttributeEditor>(name));
    return *mRows.back();
}

void DebugComponentEditor::LayoutTitleAndRows(SmartComponent& title, bool showRows)
{
    title.setBounds(25, 0, getWidth(), 50);
    int y = kFirstRowY;
    for (const auto& row : mRows)
    {
        row->setBounds(kRowX, y, std::max(row->getWidth(), kRowMinWidth), kRowHeight);
        y += row->getHeight();
        if (showRows)
            addAndMakeVisible(*row);
    }
    repaint();
}

// ---- SmartComponentMover --------------------------------------------------------------------------

SmartComponentMover::SmartComponentMover(const std::string& name) : DebugComponentEditor(name), mTitle(name + "_title")
{
    for (const char* rowName : {"title", "x", "y", "w", "h"})
    {
        ComponentAttributeEditor& row = AddRow(rowName);
        addAndMakeVisible(row);
        row.GetField().addListener(this);
    }
    MakeDebugTitle(mTitle, *this, "Component Mover");
}

SmartComponentMover::~SmartComponentMover()
{
    for (const auto& row : GetRows())
        row->GetField().removeListener(this);
    removeChildComponent(&mTitle);
}

void SmartComponentMover::UpdateFields()
{
    SmartComponent* target = GetTarget();
    const auto text = [target](int value) { return target != nullptr ? std::to_string(value) : std::string(); };
    if (ComponentAttributeEditor* row = FindRow("title"))
        row->SetFieldText(target != nullptr ? target->getName().toStdString() : std::string());
    if (ComponentAttributeEditor* row = FindRow("x"))
        row->SetFieldText(text(target != nullptr ? target->getX() : 0));
    if (ComponentAttributeEditor* row = FindRow("y"))
        row->SetFieldText(text(target != nullptr ? target->getY() : 0));
    if (ComponentAttributeEditor* row = FindRow("w"))
        row->SetFieldText(text(target != nullptr ? target->getWidth() : 0));
    if (ComponentAttributeEditor* row = FindRow("h"))
        row->SetFieldText(text(target != nullptr ? target->getHeight() : 0));
}

void SmartComponentMover::onSmartComponentMouseDown(SmartComponent* /*component*/, const juce::MouseEvent& event)
{
    SmartComponent* target = GetTarget();
    if (target == nullptr)
        return;
    if (event.mods.isShiftDown())
    {
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
        mDragStartX = target->getX();
        mDragStartY = target->getY();
    }
    else
    {
        setWantsKeyboardFocus(false);
        grabKeyboardFocus();
    }
    UpdateFields();
}

void SmartComponentMover::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& event)
{
    if (component == nullptr || !event.mods.isShiftDown())
        return;
    auto* parent = dynamic_cast<SmartComponent*>(component->getParentComponent());
    if (parent != nullptr)
    {
        const int dx = juce::roundToInt(event.position.x - event.mouseDownPosition.x);
        const int dy = juce::roundToInt(event.position.y - event.mouseDownPosition.y);
        const int x = LimitToParent(mDragStartX + dx, parent->getWidth(), component->getWidth());
        const int y = LimitToParent(mDragStartY + dy, parent->getHeight(), component->getHeight());
        component->setTopLeftPosition(x, y);
        parent->SetChildLayoutBounds(component, x, y, component->getWidth(), component->getHeight());
    }
    UpdateFields();
}

bool SmartComponentMover::keyPressed(const juce::KeyPress& key)
{
    SmartComponent* target = GetTarget();
    if (target == nullptr)
        return false;
    const int code = key.getKeyCode();
    int x = target->getX();
    int y = target->getY();
    juce::Component* parent = target->getParentComponent();
    // Only the moved coordinate is held inside the parent; the other one stays where it is.
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        x += code == juce::KeyPress::leftKey ? -1 : 1;
        if (parent != nullptr)
            x = LimitToParent(x, parent->getWidth(), target->getWidth());
    }
    else if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        y += code == juce::KeyPress::upKey ? -1 : 1;
        if (parent != nullptr)
            y = LimitToParent(y, parent->getHeight(), target->getHeight());
    }
    else
        return false;
    MoveTarget(*target, x, y);
    return true;
}

void SmartComponentMover::MoveTarget(SmartComponent& target, int x, int y)
{
    juce::Component* parent = target.getParentComponent();
    target.setTopLeftPosition(x, y);
    if (auto* smartParent = dynamic_cast<SmartComponent*>(parent))
        smartParent->SetChildLayoutBounds(&target, x, y, target.getWidth(), target.getHeight());
}

void SmartComponentMover::UpdateChildrenBounds()
{
    LayoutTitleAndRows(mTitle, false);
}

void SmartComponentMover::textEditorReturnKeyPressed(juce::TextEditor& /*editor*/)
{
    SmartComponent* target = GetTarget();
    if (target == nullptr)
        return;
    // Called by the toolkit's key handling, which has no handler for what a bad text raises.
    try
    {
        const int x = ReadRowInt("x");
        const int y = ReadRowInt("y");
        const int w = ReadRowInt("w");
        const int h = ReadRowInt("h");
        target->setBounds(x, y, w, h);
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "[Component Mover] bounds not applied: ", e.what());
    }
}

// ---- SmartComponentParamEditor --------------------------------------------------------------------

SmartComponentParamEditor::SmartComponentParamEditor(const std::string& name)
    : DebugComponentEditor(name), mTitle(name + "_title")
{
    AddRow("param");
    AddRow("val");
    AddRow("display_name").GetField().addListener(this);
    MakeDebugTitle(mTitle, *this, "Param Editor");
}

SmartComponentParamEditor::~SmartComponentParamEditor()
{
    if (ComponentAttributeEditor* row = FindRow("display_name"))
        row->GetField().removeListener(this);
    removeChildComponent(&mTitle);
}

void SmartComponentParamEditor::UpdateFields()
{
    std::string param;
    std::string value;
    std::string display;
    SmartComponent* target = GetTarget();
    DeclarativeUI::IViewControlled* view = target != nullptr ? target->GetParameterView() : nullptr;
    if (view != nullptr && view->HasControllers())
    {
        try
        {
            const std::int32_t id = view->GetMainParamId();
            param = view->GetParamName(id);
            const auto stored = mDisplayNames.find(param);
            display = stored != mDisplayNames.end() ? stored->second : view->GetParamAltName(id);
            std::ostringstream text;
            text << std::fixed << std::setprecision(4) << view->GetParameterController(id).GetNormalizedValue();
            value = text.str();
            mCurrentParamName = param;
        }
        catch (const std::exception& e)
        {
            CLog::GetInstance().Log("gui", CLog::kError, "[Param Editor] ", e.what());
            param.clear();
            value.clear();
            display.clear();
        }
    }
    if (ComponentAttributeEditor* row = FindRow("param"))
        row->SetFieldText(param);
    if (ComponentAttributeEditor* row = FindRow("val"))
        row->SetFieldText(value);
    if (ComponentAttributeEditor* row = FindRow("display_name"))
        row->SetFieldText(display);
}

void SmartComponentParamEditor::UpdateChildrenBounds()
{
    LayoutTitleAndRows(mTitle, true);
}

void SmartComponentParamEditor::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    StoreDisplayName(editor);
}

void SmartComponentParamEditor::textEditorFocusLost(juce::TextEditor& editor)
{
    StoreDisplayName(editor);
}

void SmartComponentParamEditor::StoreDisplayName(juce::TextEditor& editor)
{
    if (GetTarget() == nullptr || mCurrentParamName.empty())
        return;
    mDisplayNames.emplace(mCurrentParamName, editor.getText().toStdString());
}

} // namespace Corvane::JuceCorvaneLib::Debug
