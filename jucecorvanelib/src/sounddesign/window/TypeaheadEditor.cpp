#include "jucecorvanelib/src/sounddesign/window/TypeaheadEditor.h"

#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/sounddesign/window/HandlerGuard.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{
namespace
{
/// Lower case character by character, in the current locale.
std::wstring Lower(const std::string& text)
{
    std::wstring wide = Utf8ToJuce(text).toWideCharPointer();
    std::transform(wide.begin(), wide.end(), wide.begin(), [](wchar_t c) { return std::towlower(c); });
    return wide;
}
} // namespace

std::vector<std::string> MatchCandidates(const std::vector<std::string>& candidates, const std::string& text)
{
    std::vector<std::string> matches;
    const std::wstring typed = Lower(text);
    for (const std::string& candidate : candidates)
        if (Lower(candidate).find(typed) != std::wstring::npos)
            matches.push_back(candidate);
    return matches;
}

// ---- suggestion window ---------------------------------------------------------------------------

TypeaheadPopupMenu::TypeaheadPopupMenu(std::string ignoredText) : mIgnoredText(std::move(ignoredText))
{
    setAlwaysOnTop(true);
    setOpaque(true);
    mList.setModel(this);
    mList.updateContent();
    mList.setColour(juce::ListBox::backgroundColourId, juce::Colour(0x00000000));
    addAndMakeVisible(mList);
}

TypeaheadPopupMenu::~TypeaheadPopupMenu()
{
    mList.setModel(nullptr);
}

void TypeaheadPopupMenu::resized()
{
    mList.setBounds(getLocalBounds());
}

int TypeaheadPopupMenu::getNumRows()
{
    return static_cast<int>(mItems.size());
}

void TypeaheadPopupMenu::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= getNumRows())
        return;
    g.fillAll(juce::Colour(selected ? 0xFFFFFFFF : 0xFF000000));
    g.setColour(juce::Colour(selected ? 0xFF000000 : 0xFFFFFFFF));
    g.drawText(Utf8ToJuce(mItems[static_cast<std::size_t>(row)]), 0, 0, width, height,
               juce::Justification::left, true);
}

void TypeaheadPopupMenu::listBoxItemClicked(int row, const juce::MouseEvent&)
{
    if (!mOnChoose || row < 0 || row >= getNumRows())
        return;
    const std::string item = mItems[static_cast<std::size_t>(row)];
    if (item != mIgnoredText)
        mOnChoose(item);
}

void TypeaheadPopupMenu::returnKeyPressed(int lastRowSelected)
{
    if (mOnChoose && lastRowSelected >= 0 && lastRowSelected < getNumRows())
        mOnChoose(std::string(mItems[static_cast<std::size_t>(lastRowSelected)]));
}

// ---- field ---------------------------------------------------------------------------------------

TypeaheadEditor::TypeaheadEditor(SoundDesignerModeController* controller) : mController(controller)
{
    if (mController != nullptr)
        mController->mObservers.push_back(this);
    addAndMakeVisible(mEditor);
    mEditor.addListener(this);
    mEditor.addMouseListener(this, true);
    mEditor.addKeyListener(this);
    mEditor.setTextToShowWhenEmpty("Parameters", juce::Colour(0xFFFFFFFF));
}

TypeaheadEditor::~TypeaheadEditor()
{
    HideSuggestions();
    mEditor.removeKeyListener(this);
    mEditor.removeMouseListener(this);
    mEditor.removeListener(this);
    if (mController != nullptr)
    {
        auto& observers = mController->mObservers;
        observers.erase(std::remove(observers.begin(), observers.end(), this), observers.end());
    }
}

bool TypeaheadEditor::IsWithin(const juce::Component* component, const juce::Component* root)
{
    return component != nullptr && root != nullptr && (component == root || root->isParentOf(component));
}

void TypeaheadEditor::resized()
{
    mEditor.setBounds(getLocalBounds());
}

void TypeaheadEditor::mouseDown(const juce::MouseEvent& event)
{
    if (mController == nullptr)
        return;
    juce::Component::SafePointer<TypeaheadEditor> self(this);
    RunHandlerGuarded(*mController, [&] {
        if (mController->mSameInstrument)
        {
            mController->SetStatus(kStatusWarning, "Retrieving parameters");
            mCandidates.clear();
            IPresetManager* manager = mController->mPresetManager;
            if (manager != nullptr)
                for (const unsigned id : manager->GetParameterIdList(static_cast<std::uint32_t>(mSlotSelector)))
                    mCandidates.push_back(manager->GetParameterName(id));
            UpdateSuggestions();
        }
        else
        {
            mCandidates = {mNoInstrumentMessage};
            mController->SetStatus(kStatusFailure, mNoInstrumentMessage);
            mController->RefreshInfoBar();
        }
    });
    if (self != nullptr && !IsWithin(event.eventComponent, this))
        HideSuggestions();
}

void TypeaheadEditor::textEditorTextChanged(juce::TextEditor&)
{
    UpdateSuggestions();
}

void TypeaheadEditor::UpdateSuggestions()
{
    mMatches = MatchCandidates(mCandidates, mEditor.getText().toStdString());
    if (mMatches.empty())
    {
        HideSuggestions();
        return;
    }
    if (mPopup == nullptr)
    {
        mPopup = std::make_unique<TypeaheadPopupMenu>(mNoInstrumentMessage);
        mPopup->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        mPopup->setVisible(true);
        mPopup->mOnChoose = [this](const std::string& text) { CommitSuggestion(text); };
        mPopup->addKeyListener(this);
        if (!mGlobalListener)
        {
            juce::Desktop::getInstance().addGlobalMouseListener(this);
            mGlobalListener = true;
        }
        startTimer(kTimerIntervalMs);
    }
    const juce::Point<int> corner = getScreenPosition();
    const int rows = std::min(static_cast<int>(mMatches.size()), kMaxVisibleRows);
    mPopup->setBounds(corner.x, corner.y + getHeight(), static_cast<int>(std::floor(2.5 * getWidth())),
                      mPopup->mList.getRowHeight() * rows);
    mPopup->mItems = mMatches;
    mPopup->mList.updateContent();
    mPopup->repaint();
}

void TypeaheadEditor::HideSuggestions()
{
    mPopup.reset();
    stopTimer();
    if (mGlobalListener)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
        mGlobalListener = false;
    }
}

void TypeaheadEditor::CommitSuggestion(const std::string& text)
{
    mEditor.setText(Utf8ToJuce(text), juce::dontSendNotification);
    mPopup.reset();
}

bool TypeaheadEditor::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    if (origin == &mEditor)
    {
        const juce::ModifierKeys mods = key.getModifiers();
        if (key.getKeyCode() != juce::KeyPress::downKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
            return false;
        if (mPopup != nullptr)
        {
            mPopup->toFront(true);
            mPopup->mList.grabKeyboardFocus();
            mPopup->mList.selectRow(0, false, true);
        }
        return true;
    }
    if (mPopup != nullptr && origin == mPopup.get())
    {
        mEditor.toFront(true);
        mEditor.grabKeyboardFocus();
        return mEditor.keyPressed(key);
    }
    return false;
}

void TypeaheadEditor::focusLost(FocusChangeType)
{
    if (mPopup == nullptr)
        return;
    if (!IsWithin(juce::Component::getCurrentlyFocusedComponent(), mPopup.get()))
        mPopup.reset();
}

void TypeaheadEditor::textEditorFocusLost(juce::TextEditor&)
{
    focusLost(focusChangedDirectly);
}

void TypeaheadEditor::timerCallback()
{
    if (mIsForegroundProcess && !mIsForegroundProcess())
    {
        HideSuggestions();
        return;
    }
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    if (IsWithin(focused, this) || (mPopup != nullptr && IsWithin(focused, mPopup.get())))
        return;
    HideSuggestions();
}

void TypeaheadEditor::OnTaskEnded(int& currentTab)
{
    if (currentTab != 1 || mController == nullptr || !mController->mSameInstrument)
        return;
    RunHandlerGuarded(*mController, [&] {
        const std::vector<PresetDataId> presets = mController->GetSelectedPresets();
        if (presets.empty())
            return;
        PresetBrowserController& browser = RequireBrowserController(*mController);
        const std::string path = browser.GetPresetFilePathOf(presets.front(), true);
        if (presets.front().name != mController->mPresetManager->GetCurrentPresetData().id.name)
            browser.LoadPresetFromPath(false, 0, path, 3);
    });
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
