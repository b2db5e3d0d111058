#include "jucecorvanelib/src/Tutorials/Editor/TutoStepEditor.h"

#include "jucecorvanelib/src/Tutorials/TutoFormat.h"
#include "jucecorvanelib/src/Tutorials/TutoZoneSelection.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <cmath>

namespace Corvane::JuceCorvaneLib::TutoEditor
{

namespace
{
/// The styles a text block may take, as item ids 1 to 10 (item id and style number agree).
constexpr std::int32_t kFirstOfferedStyle = 1;
constexpr std::int32_t kLastOfferedStyle = 10;
/// The slot names offered for a signal, as item ids 1 ("SwitchOn") and 2 ("SwitchOff").
constexpr std::int32_t kFirstSlot = 1;
constexpr std::int32_t kLastSlot = 2;

int TextWidth(const juce::Label& label)
{
    return static_cast<int>(std::ceil(label.getFont().getStringWidthFloat(label.getText())));
}

juce::String WithoutLineBreaks(const std::string& text)
{
    return Utf8ToJuce(text).removeCharacters("\r\n");
}
} // namespace

bool HasOnlyAllowedNameCharacters(const juce::String& text)
{
    return text.containsOnly(kAllowedNameCharacters);
}

// ---- one text block ----------------------------------------------------------------------------

SubstepComponent::SubstepComponent(int index, TutoEditorController* controller)
    : mIndex(index), mController(controller)
{
    mText.setMultiLine(true, true);
    mText.setReturnKeyStartsNewLine(true);
    mText.addListener(this);
    addAndMakeVisible(mText);
    for (std::int32_t style = kFirstOfferedStyle; style <= kLastOfferedStyle; ++style)
        if (const std::string* name = FindTutoStyleName(style))
            mStyle.addItem(*name, style);
    mStyle.setSelectedId(1, juce::sendNotificationAsync);
    mStyle.addListener(this);
    addAndMakeVisible(mStyle);
    mRemove.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF8B0000));
    mRemove.setLookAndFeel(&mLook);
    addAndMakeVisible(mRemove);
    mRemove.addListener(this);
    setName("Substep " + juce::String(index));
}

SubstepComponent::~SubstepComponent()
{
    mRemove.setLookAndFeel(nullptr);
}

std::vector<StepTextBlock>* SubstepComponent::Blocks() const
{
    StepController* step = mController != nullptr && mController->IsLoaded() ? mController->GetCurrentStep() : nullptr;
    return step == nullptr ? nullptr : &step->mTextBlocks;
}

void SubstepComponent::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::white);
}

void SubstepComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    mText.setBounds(0, 0, 7 * w / 8, h);
    mStyle.setBounds(7 * w / 8, h / 4, w / 16, h / 2);
    mRemove.setBounds(15 * w / 16, h / 4, w / 16, h / 2);
}

void SubstepComponent::buttonClicked(juce::Button* button)
{
    if (button != &mRemove)
        return;
    std::vector<StepTextBlock>* blocks = Blocks();
    if (blocks == nullptr)
        return;
    if (mIndex >= 0 && static_cast<std::size_t>(mIndex) < blocks->size())
        blocks->erase(blocks->begin() + mIndex);
    // The rows are rebuilt, this one deleted with them: nothing of it is touched afterwards.
    TutoEditorController* controller = mController;
    controller->NotifyObservers();
    controller->RefreshStepSelection();
}

void SubstepComponent::textEditorTextChanged(juce::TextEditor& editor)
{
    std::vector<StepTextBlock>* blocks = Blocks();
    if (&editor == &mText && blocks != nullptr && mIndex >= 0 && static_cast<std::size_t>(mIndex) < blocks->size())
        (*blocks)[static_cast<std::size_t>(mIndex)].mText = mText.getText().toStdString();
}

void SubstepComponent::comboBoxChanged(juce::ComboBox* combo)
{
    std::vector<StepTextBlock>* blocks = Blocks();
    if (combo == &mStyle && blocks != nullptr && mIndex >= 0 && static_cast<std::size_t>(mIndex) < blocks->size())
        (*blocks)[static_cast<std::size_t>(mIndex)].mStyle = mStyle.getSelectedId();
}

// ---- the step panel -------------------------------------------------------------------------

TutoStepEditor::TutoStepEditor(TutoEditorController* controller) : mController(controller)
{
    mTitleLabel.setText("Step Title ", juce::dontSendNotification);
    mTitleEditor.addListener(this);
    mPresetButton.addListener(this);
    mAddButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000));
    mAddButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF008000));
    mAddButton.setLookAndFeel(&mLook);
    mAddButton.addListener(this);
    mWarningsLabel.setText("Spell warnings:", juce::dontSendNotification);
    mWarningsViewport.setScrollBarThickness(4);
    mWarningsViewport.setScrollBarsShown(true, false);
    mTextViewport.setScrollBarThickness(5);
    for (juce::TextButton* mode : {&mComponentButton, &mZonesButton})
    {
        mode->setClickingTogglesState(true);
        mode->setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF00008B));
        mode->setLookAndFeel(&mLook);
        mode->addListener(this);
    }
    mSpellButton.addListener(this);
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &mTitleLabel, &mTitleEditor, &mPresetLabel, &mPresetButton, &mTextViewport, &mAddButton,
             &mWarningsViewport, &mWarningsLabel, &mComponentButton, &mZonesButton, &mSpellButton})
        addAndMakeVisible(child);
    mTextViewport.setViewedComponent(&mTextList, false);
    mWarningsViewport.setViewedComponent(&mWarnings, false);
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        auto button = std::make_unique<juce::TextButton>("Select Component");
        button->setClickingTogglesState(true);
        button->setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF006400));
        button->setLookAndFeel(&mLook);
        button->addListener(this);
        addAndMakeVisible(*button);
        mSlotButtons[slot] = std::move(button);
        auto combo = std::make_unique<juce::ComboBox>();
        for (std::int32_t number = kFirstSlot; number <= kLastSlot; ++number)
            if (const std::string* name = FindTutoSlotName(number))
                combo->addItem(*name, number);
        combo->addListener(this);
        combo->setSelectedId(1, juce::sendNotificationAsync);
        addChildComponent(*combo);
        mSlotCombos[slot] = std::move(combo);
    }
    if (mController != nullptr)
        mController->AddObserver(this);
}

TutoStepEditor::~TutoStepEditor()
{
    if (mController != nullptr)
        mController->RemoveObserver(this);
    DeleteRows();
    DeleteWarnings();
    for (juce::TextButton* button : {&mAddButton, &mComponentButton, &mZonesButton})
        button->setLookAndFeel(nullptr);
    for (auto& [slot, button] : mSlotButtons)
        button->setLookAndFeel(nullptr);
}

bool TutoStepEditor::HasCurrentStep() const
{
    return mController != nullptr && mController->IsLoaded() && mController->GetCurrentStep() != nullptr;
}

std::vector<SubstepComponent*> TutoStepEditor::GetRows() const
{
    std::vector<SubstepComponent*> rows;
    for (juce::Component* child : mTextList.getChildren())
        if (auto* row = dynamic_cast<SubstepComponent*>(child))
            rows.push_back(row);
    return rows;
}

void TutoStepEditor::DeleteRows()
{
    for (int index = mTextList.getNumChildComponents(); --index >= 0;)
        delete mTextList.getChildComponent(index);
}

void TutoStepEditor::DeleteWarnings()
{
    for (int index = mWarnings.getNumChildComponents(); --index >= 0;)
        delete mWarnings.getChildComponent(index);
}

void TutoStepEditor::paint(juce::Graphics& g)
{
    g.fillAll(mBackground);
    g.setColour(juce::Colours::white);
}

void TutoStepEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    const int m = mMargin, s = mSpacing, bh = mButtonHeight, lw = mLabelWidth, rh = mRowHeight;
    const int th = mTextRowHeight, wh = mWarningHeight;
    mButtonWidth = w / 6;
    const int bw = mButtonWidth;
    mTitleLabel.setBounds(m, 0, m + TextWidth(mTitleLabel), rh);
    mTitleEditor.setBounds(mTitleLabel.getWidth() + 2 * m, 0, lw, rh);
    mPresetLabel.setBounds((w - lw) / 2, 0, lw, rh);
    mPresetButton.setBounds(w - lw, 0, lw, rh);
    int i = 0;
    for (auto& [slot, button] : mSlotButtons)
        button->setBounds(2 * m + i++ * (w / 8 + m), 2 * m + rh, w / 8, 30);
    i = 0;
    for (auto& [slot, combo] : mSlotCombos)
        combo->setBounds(2 * m + i++ * (w / 8 + m), 2 * m + rh + 30, w / 8, 30);
    const int top = 2 * m + rh + 60 + s;
    const float listShare = 0.8333333f;
    mTextViewport.setBounds(2 * m, top, w - 3 * m,
                            static_cast<int>(static_cast<float>(h) * listShare) - 2 * m - bh - top);
    const std::vector<SubstepComponent*> rows = GetRows();
    mTextList.setSize(w - 4 * m, (s + th) * static_cast<int>(rows.size()));
    for (std::size_t k = 0; k < rows.size(); ++k)
        rows[k]->setBounds(0, static_cast<int>(k) * (s + th), w - 4 * m, th);
    const int below = top + mTextViewport.getHeight();
    mWarningsLabel.setBounds(0, m + below, TextWidth(mWarningsLabel), 20);
    mSpellButton.setBounds(mWarningsLabel.getWidth() + m, m + below, mWarningsLabel.getWidth(), 20);
    mWarningsViewport.setBounds(0, m + mWarningsLabel.getHeight() + below, w - 2 * m, h - 2 * m - bh - below - 20);
    mWarnings.setSize(w, mWarnings.getNumChildComponents() * wh);
    for (int k = 0; k < mWarnings.getNumChildComponents(); ++k)
        mWarnings.getChildComponent(k)->setBounds(0, k * wh, w - 4 * m, wh);
    mAddButton.setBounds(0, h - bh, bw, bh);
    mComponentButton.setBounds(w - 2 * bw, h - bh, bw, bh);
    mZonesButton.setBounds(w - bw, h - bh, bw, bh);
}

void TutoStepEditor::OnTutoChanged()
{
    DeleteRows();
    const StepController* step = HasCurrentStep() ? mController->GetCurrentStep() : nullptr;
    if (step != nullptr)
        for (std::size_t index = 0; index < step->mTextBlocks.size(); ++index)
        {
            const StepTextBlock block = step->mTextBlocks[index];
            auto* row = new SubstepComponent(static_cast<int>(index), mController);
            row->GetTextEditor().setText(block.mText, true);
            row->GetStyleChooser().setSelectedId(block.mStyle, juce::sendNotificationAsync);
            row->setSize(getWidth(), mTextRowHeight);
            mTextList.addAndMakeVisible(row);
        }
    resized();

    const bool hasSteps = mController != nullptr && !mController->GetSteps().empty();
    const std::string title = hasSteps && step != nullptr ? step->mTitle : std::string();
    mTitleEditor.setText(WithoutLineBreaks(title), true);

    int position = 1;
    if (mController != nullptr && step != nullptr)
        for (const StepController& each : mController->GetSteps())
        {
            if (&each == step)
                break;
            ++position;
        }
    mTitleLabel.setText("Step " + juce::String(position) + " title ", juce::sendNotification);
    const std::string preset = step != nullptr ? step->mPreset : std::string();
    mPresetLabel.setText(preset.empty() ? juce::String() : juce::String("Preload preset: ") + preset,
                         juce::sendNotification);
    UpdateSignalSlots();
}

void TutoStepEditor::UpdateSignalSlots()
{
    for (auto& [slot, button] : mSlotButtons)
    {
        juce::ComboBox& combo = *mSlotCombos.at(slot);
        DeclarativeUI::SmartComponent* component = mController != nullptr ? mController->GetSignalComponent(slot) : nullptr;
        const juce::String text = component != nullptr ? component->getName() : juce::String("Select Component");
        if (button->getButtonText() != text)
        {
            button->setButtonText(text);
            button->repaint();
        }
        if (component == nullptr)
        {
            combo.setVisible(false);
            continue;
        }
        const auto& slots = mController->GetSignalSlots();
        const auto entry = slots.find(slot);
        combo.setVisible(true);
        combo.setSelectedId(entry == slots.end() ? 1 : entry->second.mSlot, juce::sendNotificationAsync);
    }
}

void TutoStepEditor::EndZoneEditing()
{
    if (HasCurrentStep() && mController->GetZoneSelection() != nullptr)
        mController->GetCurrentStep()->mZones = mController->GetZoneSelection()->mZones;
    mZonesButton.setButtonText("Zones Selection");
    mZonesButton.setToggleState(false, juce::dontSendNotification);
}

void TutoStepEditor::ReleaseSlotButtons()
{
    for (auto& [slot, button] : mSlotButtons)
        button->setToggleState(false, juce::dontSendNotification);
}

void TutoStepEditor::buttonClicked(juce::Button* button)
{
    if (mController == nullptr)
        return;
    for (auto& [slot, slotButton] : mSlotButtons)
    {
        if (slotButton.get() != button)
            continue;
        const bool again = mController->GetMode() == TutoEditorController::kModeSignals &&
                           mController->GetSignalSlot() == slot;
        mController->SetMode(again ? TutoEditorController::kModeNone : TutoEditorController::kModeSignals);
        mController->SetSignalSlot(slot);
        mController->UpdateHighlights();
        mComponentButton.setToggleState(false, juce::dontSendNotification);
        EndZoneEditing();
        UpdateSignalSlots();
        for (auto& [other, otherButton] : mSlotButtons)
            if (otherButton.get() != button)
                otherButton->setToggleState(false, juce::dontSendNotification);
        return;
    }
    if (button == &mAddButton)
    {
        if (HasCurrentStep())
        {
            mController->GetCurrentStep()->mTextBlocks.push_back(StepTextBlock{"", kTutoTextHeader});
            mController->NotifyObservers();
            mController->RefreshStepSelection();
        }
        OnTutoChanged();
    }
    else if (button == &mComponentButton)
    {
        mController->SetMode(mController->GetMode() == TutoEditorController::kModeComponents
                                 ? TutoEditorController::kModeNone
                                 : TutoEditorController::kModeComponents);
        mController->SetSignalSlot(0);
        mController->UpdateHighlights();
        ReleaseSlotButtons();
        UpdateSignalSlots();
        EndZoneEditing();
    }
    else if (button == &mPresetButton)
    {
        mController->SaveStepPreset();
        OnTutoChanged();
    }
    else if (button == &mZonesButton)
    {
        const bool on = mZonesButton.getToggleState();
        mController->SetMode(mController->GetMode() == TutoEditorController::kModeZones
                                 ? TutoEditorController::kModeNone
                                 : TutoEditorController::kModeZones);
        mController->SetSignalSlot(0);
        mController->UpdateHighlights();
        if (on)
        {
            mZonesButton.setButtonText("Save Zones");
            mComponentButton.setToggleState(false, juce::dontSendNotification);
            ReleaseSlotButtons();
            UpdateSignalSlots();
        }
        else
            EndZoneEditing();
    }
    else if (button == &mSpellButton)
    {
        mController->ClearSpellWarnings();
        for (SubstepComponent* row : GetRows())
            mController->SpellCheckText(row->GetTextEditor().getText().toStdString());
        DeleteWarnings();
        for (const std::string& warning : mController->GetSpellWarnings())
        {
            auto* label = new juce::Label({}, warning);
            label->setFont(juce::Font(static_cast<float>(mWarningHeight)));
            mWarnings.addAndMakeVisible(label);
        }
        resized();
        repaint();
    }
}

void TutoStepEditor::textEditorTextChanged(juce::TextEditor& editor)
{
    if (&editor != &mTitleEditor)
        return;
    const juce::String text = mTitleEditor.getText();
    if (!HasOnlyAllowedNameCharacters(text))
    {
        mTitleEditor.setText(kWrongTitleText, false);
        return;
    }
    if (!HasCurrentStep())
        return;
    StepController& step = *mController->GetCurrentStep();
    step.mTitle = text.toStdString();
    if (step.mElement != nullptr)
        if (XmlAttribute* title = step.mElement->first_attribute("title"))
            title->value(mController->GetDocument().allocate_string(step.mTitle.c_str()));
}

void TutoStepEditor::comboBoxChanged(juce::ComboBox* combo)
{
    if (mController == nullptr)
        return;
    for (auto& [slot, slotCombo] : mSlotCombos)
    {
        if (slotCombo.get() != combo)
            continue;
        DeclarativeUI::SmartComponent* component = mController->GetSignalComponent(slot);
        const std::string text = combo->getText().toStdString();
        if (component == nullptr || combo->getSelectedId() == 0 || text.empty())
            continue;
        const auto& slots = mController->GetSignalSlots();
        const auto entry = slots.find(slot);
        const std::string name = entry != slots.end() ? entry->second.mName : component->getName().toStdString();
        if (HasCurrentStep())
            mController->GetCurrentStep()->mSignals.erase(name);
        if (const std::optional<std::int32_t> number = FindTutoSlot(text))
            mController->SetSignalValue(name, *number);
    }
}

} // namespace Corvane::JuceCorvaneLib::TutoEditor
