/*
 * Builds the small pieces the debug panels share, in code instead of from the GUI XML: buttons,
 * titles and label-plus-field rows. The button and title makers first spread the component's
 * drawables over its area, then set colours and text, and show it in the parent last. Colours are
 * looked up by name in AColour, apart from the button's fixed on colour. Parents hold plain child
 * pointers, so ownership stays with the caller or with the row whose members the children are.
 */
#include "jucecorvanelib/src/debug/DebugWidgets.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

namespace Corvane::JuceCorvaneLib::Debug
{

namespace
{
constexpr juce::uint32 kDebugButtonOnColour = 0xFF00BCFAu;
constexpr float kTitleFontSize = 16.0f;
constexpr int kLeftJustification = 1;

juce::Colour MenuColour(const char* name)
{
    return AColour::Instance().GetColour(name);
}

/// The drawables of a component made in code (not read from the GUI XML) cover its whole area,
/// now and after every resize.
void CoverOwnArea(SmartComponent& component)
{
    const juce::Rectangle<float> area = component.getLocalBounds().toFloat();
    component.ADrawable::SetBounds(area);
    component.Text().SetBounds(area);
}
} // namespace

std::unique_ptr<Button> CreateDebugButton(SmartComponent& parent, ISmartComponentListener& listener,
                                          const std::string& name, const std::string& text, bool toggle)
{
    auto button = std::make_unique<Button>(name, toggle);
    CoverOwnArea(*button);
    // With the alpha test off, a press counts even where the button's drawing is transparent.
    button->SetAlphaHitTest(false);
    button->SetText(text);
    button->SetOffColour(MenuColour("popupmenu-bg"));
    button->SetOnColour(juce::Colour(kDebugButtonOnColour));
    button->SetTextColour(MenuColour("popupmenu-text"));
    button->AddListener(&listener);
    parent.addAndMakeVisible(*button);
    return button;
}

void MakeDebugTitle(SmartComponent& title, SmartComponent& parent, const std::string& text)
{
    CoverOwnArea(title);
    title.SetTextColour(MenuColour("popupmenu-text"));
    title.Text().SetFontSize(kTitleFontSize);
    title.SetText(text);
    parent.addAndMakeVisible(title);
}

ComponentAttributeEditor::ComponentAttributeEditor(const std::string& attributeName)
    : SmartComponent(attributeName), mLabel(attributeName + "_label")
{
    CoverOwnArea(mLabel);
    mLabel.SetTextColour(MenuColour("popupmenu-text"));
    mLabel.Text().SetJustification(kLeftJustification);
    // Label and field meet at x 100; the field, 20 high at y 10, leaves 10 above and below it in
    // the row's 40.
    mLabel.setBounds(0, 0, 100, 40);
    mLabel.SetText(attributeName);
    addAndMakeVisible(mLabel);
    mField.setBounds(100, 10, 250, 20);
    addAndMakeVisible(mField);
}

ComponentAttributeEditor::~ComponentAttributeEditor()
{
    // Both children are members and die before the base part, so they are detached while the row
    // is still whole.
    removeChildComponent(&mField);
    removeChildComponent(&mLabel);
}

std::string ComponentAttributeEditor::GetFieldText() const
{
    return mField.getText().toStdString();
}

void ComponentAttributeEditor::SetFieldText(const std::string& text)
{
    mField.setText(Utf8ToJuce(text), true);
}

} // namespace Corvane::JuceCorvaneLib::Debug
