/*
 * Builds a page of batch tools for presets and turns its buttons and boxes into named controller
 * jobs: affixes, name formats, parameters, instrument, variation, macros and a designer filter.
 * The constructor joins the controller's observers and then fills the page row by row through the
 * Build methods. Handlers read the widgets at the moment of the click and give StartJob a name,
 * the arguments as text and a lambda holding copies, so the work does not depend on what the
 * widgets show later. The instrument check and the result list reset call directly, without a job.
 */
#include "jucecorvanelib/src/sounddesign/window/TabUtils.h"

#include "basictools/common/StringUtils.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/sounddesign/window/HandlerGuard.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <set>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{
namespace
{
constexpr juce::uint32 kGreen = 0xFF008000;
constexpr juce::uint32 kGrey = 0xFF47464D;
constexpr juce::uint32 kOrange = 0xFFFFA500;
constexpr juce::uint32 kWhite = 0xFFFFFFFF;
// What the value box accepts while a comparison is chosen. There is no sign and no exponent, so a
// negative number cannot be typed; "1.2.3" can, which is why ClickGetSet checks the text again.
constexpr const char* kNumeric = "0123456789.";
constexpr int kValueLength = 10;
/// Instrument-table rows the instrument box offers.
constexpr std::uint32_t kOfferedInstruments = 104;

// Tells the two writing operators from the comparisons by their shown text. ClickGetSet tests for
// the same two strings, so a renamed item has to change in both places.
bool IsSetOperator(const juce::String& op)
{
    return op == "=" || op == "New";
}

/// `width` from `x` in `row`, clipped to what remains of it.
juce::Rectangle<int> Cell(const juce::Rectangle<int>& row, int x, int width)
{
    // In a row 500 wide, a cell at 450 with width 100 is cut to 50; one that starts beyond the row
    // comes out empty.
    return juce::Rectangle<int>(x, row.getY(), width, row.getHeight()).getIntersection(row);
}

// Maps a macro button's position to its target: button 0 is "All" and gives an empty selector,
// button 3 gives 2, because selectors count from zero.
MacroSelector SelectorOf(std::size_t index)
{
    return index == 0 ? MacroSelector{} : MacroSelector{static_cast<std::uint32_t>(index - 1)};
}

// The job argument therefore carries the zero-based number: "2" for the button marked 3.
std::string SelectorText(const MacroSelector& selector)
{
    return selector ? std::to_string(*selector) : "all";
}
} // namespace

// The position in the array is the code that FilterByParameterValue receives, so the order must
// not change. It differs from the order in the operator box, where ">=" comes before "<=", so item
// ids cannot stand in for it. Other text, such as "=", gives -1.
int ComparisonCode(const std::string& op) noexcept
{
    static const std::array<const char*, 6> kOperators = {"==", "<=", ">=", "<", ">", "!="};
    for (std::size_t i = 0; i < kOperators.size(); ++i)
        if (op == kOperators[i])
            return static_cast<int>(i);
    return -1;
}

void TabUtils::BuildAffixAndFormatRows()
{
    mAffixLabel.setText("Add/Remove affix", juce::dontSendNotification);
    // Ids matter in both affix boxes: buttonClicked takes 2 as "Suffix" or "Remove" and any other
    // id as "Prefix" or "Add".
    mAffixPositionBox.addItem("Prefix", 1);
    mAffixPositionBox.addItem("Suffix", 2);
    mAffixActionBox.addItem("Add", 1);
    mAffixActionBox.addItem("Remove", 2);
    for (juce::ComboBox* box : {&mAffixPositionBox, &mAffixActionBox})
    {
        box->setJustificationType(juce::Justification::centred);
        box->setSelectedId(1, juce::sendNotificationAsync);
    }
    mAffixButton.setButtonText("OK");
    for (juce::Component* part : std::initializer_list<juce::Component*>{&mAffixLabel, &mAffixEditor, &mAffixPositionBox,
                                                                         &mAffixActionBox, &mAffixButton})
        addAndMakeVisible(part);
    mAffixButton.addListener(this);

    // Format row.
    mFormatLabel.setText("Format Name", juce::dontSendNotification);
    mFormatButton.setButtonText("AAA -> Aaa");
    addAndMakeVisible(mFormatLabel);
    addAndMakeVisible(mFormatButton);
    mFormatButton.addListener(this);
}

void TabUtils::BuildParameterRow()
{
    mParameterLabel.setText("Get/Set Parameter", juce::dontSendNotification);
    mOperatorBox.addListener(this);
    mOperatorBox.setJustificationType(juce::Justification::centred);
    mOperatorBox.addSectionHeading("Get");
    // Ids run on across both headings: the comparisons take 1 to 6, "=" takes 7 and "New" takes 8.
    // The handlers go by the text, not by the id.
    int id = 1;
    for (const char* op : {"==", ">=", "<=", ">", "<", "!="})
        mOperatorBox.addItem(op, id++);
    mOperatorBox.addSeparator();
    mOperatorBox.addSectionHeading("Set");
    mOperatorBox.addItem("=", id++);
    mOperatorBox.addItem("New", id++);
    // Selected without notification, so ApplyOperator does not run; the button text and the input
    // limits below set by hand the state it would give for "==".
    mOperatorBox.setSelectedId(1, juce::dontSendNotification);
    mGetSetButton.setButtonText("GET");
    mValueEditor.setInputRestrictions(kValueLength, kNumeric);
    mParameterNameEditor.mSlotSelector = 0;
    for (juce::Component* part : std::initializer_list<juce::Component*>{
             &mParameterLabel, &mParameterNameEditor, &mOperatorBox, &mValueEditor, &mGetSetButton})
        addAndMakeVisible(part);
    mGetSetButton.addListener(this);
    mCheckButton.setButtonText("Check");
    mResetResultListButton.setButtonText("Reset RL");
    for (juce::TextButton* button : {&mCheckButton, &mResetResultListButton})
    {
        addAndMakeVisible(button);
        button->addListener(this);
    }
}

void TabUtils::BuildInstrumentRows()
{
    mInstrumentLabel.setText("Set Instrument ID", juce::dontSendNotification);
    mInstrumentBox.setJustificationType(juce::Justification::centred);
    mInstrumentBox.setTextWhenNothingSelected("Instrument");
    // The id is the row plus one, because JUCE reserves 0 for "nothing selected". Rows without a
    // name are skipped but keep their number: row 5 has id 6 whatever comes before it. The loop
    // expects InstrumentTable to have at least this many rows.
    for (std::uint32_t row = 0; row < kOfferedInstruments; ++row)
    {
        const std::string_view key = InstrumentTable[row].name;
        if (!key.empty())
            mInstrumentBox.addItem(Utf8ToJuce(std::string_view(key.data(), key.size())),
                                   static_cast<int>(row) + 1);
    }
    mSetInstrumentButton.setButtonText("SET");
    for (juce::Component* part :
         std::initializer_list<juce::Component*>{&mInstrumentLabel, &mInstrumentBox, &mSetInstrumentButton})
        addAndMakeVisible(part);
    mSetInstrumentButton.addListener(this);

    // Variation row: effect products only.
    const VariationInfo* variation = mController != nullptr ? mController->ProductVariations() : nullptr;
    // If any condition fails, the label, box and button are left without a parent and never
    // appear, although resized() still gives them bounds.
    if (mController != nullptr && mController->ProductIsEffect() && variation != nullptr &&
        !variation->listEachVariation)
    {
        mVariationLabel.setText("Target variation : ", juce::dontSendNotification);
        addAndMakeVisible(mVariationLabel);
        int item = 1;
        for (const std::string& name : variation->names)
        {
            // An empty name is left out while the count goes on, so each id stays the position in
            // the list plus one: of three names with the second empty, the items have ids 1 and 3.
            if (!name.empty())
                mVariationBox.addItem(Utf8ToJuce(name), item);
            ++item;
        }
        mConvertToVariationButton.setButtonText("Convert to variation");
        addAndMakeVisible(mVariationBox);
        addAndMakeVisible(mConvertToVariationButton);
        mConvertToVariationButton.addListener(this);
    }
}

void TabUtils::BuildMacroRows()
{
    mResetMacrosLabel.setText("Reset Macros", juce::dontSendNotification);
    mRenameMacrosLabel.setText("Rename Macros", juce::dontSendNotification);
    addAndMakeVisible(mResetMacrosLabel);
    addAndMakeVisible(mRenameMacrosLabel);
    // Both rows share one numbering: index 0 is "All" and the others show their index.
    // buttonClicked passes the same index to SelectorOf, so the text and the target agree only as
    // long as this order is kept.
    for (auto* row : {&mResetMacroButtons, &mRenameMacroButtons})
        for (std::size_t k = 0; k < row->size(); ++k)
        {
            juce::TextButton& button = (*row)[k];
            button.setButtonText(k == 0 ? juce::String("All") : juce::String(static_cast<int>(k)));
            addAndMakeVisible(button);
            button.addListener(this);
            button.setColour(juce::TextButton::buttonColourId, juce::Colour(kGreen));
            button.setColour(juce::TextButton::textColourOffId, juce::Colour(kWhite));
            button.setLookAndFeel(&mLookAndFeel);
        }
    mReformatButton.setButtonText("Reformat All");
    addAndMakeVisible(mReformatButton);
    mReformatButton.addListener(this);
}

// Buttons that are given mLookAndFeel here must also be in the destructor's list, which takes it
// away again.
void TabUtils::StyleButtons()
{
    // The remaining buttons' colours and look.
    for (juce::TextButton* button :
         {&mAffixButton, &mFormatButton, &mGetSetButton, &mSetInstrumentButton, &mReformatButton})
        button->setColour(juce::TextButton::buttonColourId, juce::Colour(kGreen));
    mCheckButton.setColour(juce::TextButton::buttonColourId, juce::Colour(kGrey));
    mResetResultListButton.setColour(juce::TextButton::buttonColourId, juce::Colour(kOrange));
    for (juce::TextButton* button : {&mAffixButton, &mFormatButton, &mGetSetButton, &mSetInstrumentButton,
                                     &mReformatButton, &mCheckButton, &mResetResultListButton})
    {
        button->setColour(juce::TextButton::textColourOffId, juce::Colour(kWhite));
        button->setLookAndFeel(&mLookAndFeel);
    }
}

void TabUtils::BuildDesignersRow()
{
    // Designers row: built once.
    mDesignersLabel.setText("Designers", juce::dontSendNotification);
    // The set keeps one entry per designer and puts them in sorted order for the box.
    std::set<std::string> designers;
    if (mController != nullptr)
        RunHandlerGuarded(*mController, [&] {
            for (const PresetDataId& preset : mController->GetAllPresets())
                designers.insert(preset.soundDesigner);
        });
    mDesignersBox.addItem("ALL", 1);
    mDesignersBox.addSeparator();
    // Id 1 belongs to "ALL". An empty designer name sorts first, is not shown and still uses up id
    // 2, so the first visible name then has id 3.
    int designerId = 2;
    for (const std::string& designer : designers)
    {
        if (!designer.empty())
            mDesignersBox.addItem(Utf8ToJuce(designer), designerId);
        ++designerId;
    }
    addAndMakeVisible(mDesignersLabel);
    addAndMakeVisible(mDesignersBox);
    // Listening begins once the box is filled; from then on a choice starts a filter job through
    // comboBoxChanged.
    mDesignersBox.addListener(this);
}

// Works with a null controller too: the page is then built without the variation row and with
// "ALL" as the only designer.
TabUtils::TabUtils(SoundDesignerModeController* controller)
    : JobStarter(controller), mController(controller), mParameterNameEditor(controller),
      mBackgroundColour(juce::Colour::fromString("FF27272d"))
{
    // The controller holds a plain pointer to this page, which the destructor removes.
    if (mController != nullptr)
        mController->mObservers.push_back(this);

    BuildAffixAndFormatRows();
    BuildParameterRow();
    BuildInstrumentRows();
    BuildMacroRows();
    StyleButtons();
    BuildDesignersRow();
}

TabUtils::~TabUtils()
{
    if (mController != nullptr)
    {
        auto& observers = mController->mObservers;
        observers.erase(std::remove(observers.begin(), observers.end(), this), observers.end());
    }
    // Covers the buttons that got mLookAndFeel in BuildMacroRows and StyleButtons, so none refers
    // to it when the members are destroyed. The variation button never got it.
    for (auto* row : {&mResetMacroButtons, &mRenameMacroButtons})
        for (juce::TextButton& button : *row)
            button.setLookAndFeel(nullptr);
    for (juce::TextButton* button : {&mAffixButton, &mFormatButton, &mGetSetButton, &mSetInstrumentButton,
                                     &mReformatButton, &mCheckButton, &mResetResultListButton})
        button->setLookAndFeel(nullptr);
}

void TabUtils::paint(juce::Graphics& g)
{
    g.fillAll(mBackgroundColour);
    g.setColour(juce::Colours::white);
    // An eighth of the height is four of the units resized() uses, so the line falls below the
    // first two rows and their gaps: at height 640, y is 80 and a unit is 20.
    const float y = static_cast<float>(getHeight()) * 0.125f;
    g.drawLine(0.0f, y, static_cast<float>(getWidth()), y, static_cast<float>(mLineThickness));
}

// Cuts the page from the top into rows and gaps, each one 32nd of its height, so the order of the
// row() and gap() calls is the layout. Columns are fractions of the width: at 1000, c is 200, f is
// 100 and q is 250, and the affix row adds up to 200 + 300 + 200 + 200 + 100. All rows together
// use 20 units plus twice the line thickness. Once the area is used up, further rows come out
// empty.
void TabUtils::resized()
{
    const int w = getWidth();
    const int c = w / 5, f = w / 10, q = w / 4, d = getHeight() / 32, t = mLineThickness;
    juce::Rectangle<int> area = getLocalBounds();
    const auto row = [&](int height) { return area.removeFromTop(height); };
    const auto gap = [&] { area.removeFromTop(d); };

    juce::Rectangle<int> r = row(d);
    mAffixLabel.setBounds(Cell(r, 0, c));
    mAffixEditor.setBounds(Cell(r, c, f + c));
    mAffixPositionBox.setBounds(Cell(r, 2 * c + f, c));
    mAffixActionBox.setBounds(Cell(r, 3 * c + f, c));
    mAffixButton.setBounds(Cell(r, 4 * c + f, f));
    gap();
    r = row(d);
    mFormatLabel.setBounds(Cell(r, 0, c));
    mFormatButton.setBounds(Cell(r, 2 * c + f, f));
    gap();
    r = row(d);
    mInstrumentLabel.setBounds(Cell(r, 0, c));
    mInstrumentBox.setBounds(Cell(r, 2 * c + f, 2 * c));
    mSetInstrumentButton.setBounds(Cell(r, 4 * c + f, f));
    gap();
    row(d); // empty
    gap();
    r = row(d);
    mResetMacrosLabel.setBounds(Cell(r, 10, q));
    // Multiplying before halving keeps rounding from adding up: with f at 101, button 3 is shifted
    // by 151, where three steps of 50 would give 150.
    for (std::size_t k = 0; k < mResetMacroButtons.size(); ++k)
        mResetMacroButtons[k].setBounds(Cell(r, q + (static_cast<int>(k) * f) / 2, f / 2));
    gap();
    r = row(d);
    mRenameMacrosLabel.setBounds(Cell(r, 10, q));
    for (std::size_t k = 0; k < mRenameMacroButtons.size(); ++k)
        mRenameMacroButtons[k].setBounds(Cell(r, q + (static_cast<int>(k) * f) / 2, f / 2));
    // Starts where a macro button with index 6 would, so a longer row of buttons would run under
    // it.
    mReformatButton.setBounds(Cell(r, q + (6 * f) / 2, (3 * f) / 2));
    gap();
    // The heading row is higher by twice the line thickness and has no gap after it, which keeps
    // it next to the controls it names.
    r = row(d + 2 * t);
    mParameterLabel.setBounds(Cell(r, 0, w));
    r = row(d);
    mCheckButton.setBounds(Cell(r, 0, f));
    mParameterNameEditor.setBounds(Cell(r, f, c));
    mOperatorBox.setBounds(Cell(r, f + c, c));
    mValueEditor.setBounds(Cell(r, f + 2 * c, c));
    mGetSetButton.setBounds(Cell(r, f + 3 * c, f));
    mResetResultListButton.setBounds(Cell(r, 2 * f + 3 * c, f));
    gap();
    row(d); // empty
    gap();
    r = row(d);
    mVariationLabel.setBounds(Cell(r, 0, c));
    mVariationBox.setBounds(Cell(r, c, f + c));
    mConvertToVariationButton.setBounds(Cell(r, 2 * c + f, c));
    gap();
    r = row(d);
    mDesignersLabel.setBounds(Cell(r, 0, c));
    mDesignersBox.setBounds(Cell(r, c, c));
}

void TabUtils::OnPackChanged()
{
    if (mController == nullptr)
        return;
    RunHandlerGuarded(*mController, [this] {
        // Cleared first, so the list never mixes names from the previous selection with the new
        // ones.
        mBasePresetNames.clear();
        for (const PresetDataId& preset : mController->GetSelectedPresets())
            mBasePresetNames.push_back(preset.name);
    });
}

// Matches the button text and the value box to the operator. A length of 0 and an empty character
// set lift the limits, since a value to set may be any text. Text already in the box is not
// filtered again, so letters typed for "=" are still there after a switch to "==".
void TabUtils::ApplyOperator()
{
    if (IsSetOperator(mOperatorBox.getText()))
    {
        mGetSetButton.setButtonText("SET");
        mValueEditor.setInputRestrictions(0, {});
    }
    else
    {
        mGetSetButton.setButtonText("GET");
        mValueEditor.setInputRestrictions(kValueLength, kNumeric);
    }
}

void TabUtils::comboBoxChanged(juce::ComboBox* box)
{
    if (box == &mOperatorBox)
        ApplyOperator();
    else if (box == &mDesignersBox && mController != nullptr)
    {
        // The controller and the name are copied into locals so that the lambda does not capture
        // the page. "ALL" is passed on like any other name.
        SoundDesignerModeController* controller = mController;
        const std::string designer = mDesignersBox.getText().toStdString();
        StartJob({"FilterBySoundDesigner", {designer}, [controller, designer] {
                      controller->FilterBySoundDesigner(designer);
                  }});
    }
}

// Runs the parameter row's button: "=" and "New" start a job that sets the value, the other
// operators one that filters by it. The controller must not be null, which buttonClicked has
// checked.
void TabUtils::ClickGetSet()
{
    SoundDesignerModeController* controller = mController;
    // Happens before the value is looked at, so the result list is refreshed even when the value
    // is then rejected.
    RequireBrowserController(*controller).RefreshResults(false, false);
    const std::string op = mOperatorBox.getText().toStdString();
    const std::string name = mParameterNameEditor.mEditor.getText().toStdString();
    const std::string value = mValueEditor.getText().toStdString();
    // A value to set goes on exactly as typed, even empty; the number check below applies to
    // comparisons only.
    if (op == "=" || op == "New")
    {
        const bool create = op == "New";
        StartJob({"SetParameterForAll", {name, value, create ? "create" : "set"}, [controller, name, value, create] {
                      controller->SetParameterForAll(name, value, create);
                  }});
        return;
    }
    // Has to come before std::stof, which throws on text that does not start with a number.
    if (value.empty() || !IsFloatString(value))
    {
        controller->SetStatus(kStatusFailure, "Wrong value");
        // No job runs in this case, so the observers are told here that the task is over. The loop
        // goes over a copy of the list, because an observer that leaves or joins during the call
        // would invalidate the iterators of the original.
        for (ObserverSoundDesigner* observer : std::vector<ObserverSoundDesigner*>(controller->mObservers))
            observer->OnTaskEnded(controller->mCurrentTab);
        return;
    }
    const int code = ComparisonCode(op);
    // The box text is not one of the six comparisons, so there is nothing to filter by.
    if (code < 0)
        return;
    const float number = std::stof(value);
    StartJob({"FilterByParameterValue", {name, std::to_string(code), value}, [controller, name, code, number] {
                  controller->FilterByParameterValue(name, code, number);
              }});
}

// Finds the pressed button by address and runs its action; an unknown button falls through to the
// macro loop and does nothing. Arguments are copied into locals first, so the jobs capture values
// and the controller pointer, not the page.
void TabUtils::buttonClicked(juce::Button* button)
{
    if (mController == nullptr)
        return;
    SoundDesignerModeController* controller = mController;
    RunHandlerGuarded(*controller, [&] {
        if (button == &mAffixButton)
        {
            const bool prefix = mAffixPositionBox.getSelectedId() != 2;
            const bool add = mAffixActionBox.getSelectedId() != 2;
            const std::string affix = mAffixEditor.getText().toStdString();
            StartJob({"ChangeAffix",
                      {prefix ? "prefix" : "suffix", add ? "add" : "remove", affix},
                      [controller, prefix, add, affix] { controller->ChangeAffix(prefix, add, affix); }});
        }
        else if (button == &mFormatButton)
            StartJob({"FormatNames", {}, [controller] { controller->FormatNames(); }});
        else if (button == &mReformatButton)
            StartJob({"ReformatMacrosName", {}, [controller] { controller->ReformatMacrosName(); }});
        else if (button == &mConvertToVariationButton)
        {
            const std::string variation = mVariationBox.getText().toStdString();
            StartJob({"ConvertToVariation", {variation},
                      [controller, variation] { controller->ConvertToVariation(variation); }});
        }
        else if (button == &mResetResultListButton)
            RequireBrowserController(*controller).RefreshResults(false, false);
        else if (button == &mSetInstrumentButton)
        {
            // Looks the instrument up by the text shown, because the item id is the table row plus
            // one and not the index itself.
            const auto id = static_cast<std::int32_t>(GetInstrumentIndexFromKey(mInstrumentBox.getText().toStdString()));
            StartJob({"SetInstrumentId", {std::to_string(id)}, [controller, id] { controller->SetInstrumentId(id); }});
        }
        else if (button == &mCheckButton)
        {
            // Leaves its answer in mSameInstrument, so it has to run before that flag is read.
            controller->CheckSameInstrument();
            if (controller->mSameInstrument)
                controller->SetStatus(kStatusSuccess, "All presets shared the same instrument");
            else
                controller->SetStatus(kStatusFailure, "All presets doesnt share the same instrument");
        }
        else if (button == &mGetSetButton)
            ClickGetSet();
        else
            for (std::size_t k = 0; k < mResetMacroButtons.size(); ++k)
            {
                // One loop serves both macro rows, with the reset row's size as the limit;
                // mRenameMacroButtons must have the same length, or some of its buttons would be
                // missed or read past the end.
                const MacroSelector selector = SelectorOf(k);
                if (button == &mResetMacroButtons[k])
                    StartJob({"ResetMacros", {SelectorText(selector)},
                              [controller, selector] { controller->ResetMacros(selector); }, false});
                else if (button == &mRenameMacroButtons[k])
                    StartJob({"RenameMacros", {SelectorText(selector)},
                              [controller, selector] { controller->RenameMacros(selector); }});
            }
    });
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
