/*
 * Edits sets of floats, one value per voice, with a slider for each voice and a discrete parameter
 * choosing the set on show. The constructor checks the parameter ids and builds the child
 * controls, which wait in mPending until UpdateAfterChildrenLoading attaches them and fills the
 * sliders. A slider change writes the whole selected set to its parameter; a model change runs the
 * other way, with mUpdating set so that the sliders do not write back. Export and import handle
 * all sets as text, one line per set, and work on the parameter data directly instead of through
 * the sliders.
 */
#include "jucecorvanelib/src/widgets/patterns/DispersionPanel.h"

#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/combobox/Combobox.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/lists/Led.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kLocation = "Corvane::JuceCorvaneLib::DispersionPanel::DispersionPanel";
const juce::Colour kBlack(0xFF000000u);
const juce::Colour kWhite(0xFFFFFFFFu);

// Copies the bytes, since the view need not be aligned for float. Bytes that do not fill a whole
// float are dropped: 10 bytes give 2 values.
std::vector<float> FloatsOf(std::span<const std::uint8_t> data)
{
    std::vector<float> values(data.size() / sizeof(float));
    if (!values.empty())
        std::memcpy(values.data(), data.data(), values.size() * sizeof(float));
    return values;
}

// A view and not a copy: the vector must outlive the span and keep its size meanwhile.
std::span<const std::uint8_t> BytesOf(const std::vector<float>& values)
{
    return {reinterpret_cast<const std::uint8_t*>(values.data()), values.size() * sizeof(float)};
}

// Serves both the slider text and the export, so 0.5 becomes "0.500000" and finer digits are lost
// in an exported file.
std::string SixDecimals(float value)
{
    return juce::String(value, 6).toStdString();
}
} // namespace

DispersionSlider::DispersionSlider(const std::string& name, DispersionPanel& panel)
    : IUncontrolledSlider(name), mPanel(panel)
{
    mBipolar = true;
    mOrientation = 1;
    mBarColour = juce::Colour(0xFF555555u);
    SetBackgroundColour(kBlack);
    SetTextColour(kWhite);
    Text().SetFontSize(25.0f);
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    // Sets the text directly, because SetValue would make the panel write a set while it is still
    // being built.
    SetText(SixDecimals(0.0f));
}

void DispersionSlider::SetValue(float value)
{
    // Stored before the write below, which reads the values back from all sliders.
    mStoredValue = value;
    SetText(SixDecimals(value));
    repaint();
    // While the panel loads a set, a write from the first slider would store its new value along
    // with the old values of the others.
    if (!mPanel.IsUpdating())
        mPanel.WriteSelectedSet();
}

void DispersionSlider::mouseDown(const juce::MouseEvent& event)
{
    // The press opens before the base class handles the mouse and closes after it in mouseUp, so
    // changes made by either handler fall inside it.
    mPanel.GetPressEditScope().BeginPress();
    IUncontrolledSlider::mouseDown(event);
}

void DispersionSlider::mouseUp(const juce::MouseEvent& event)
{
    IUncontrolledSlider::mouseUp(event);
    mPanel.GetPressEditScope().EndPress();
}

void DispersionSlider::mouseDoubleClick(const juce::MouseEvent&)
{
    SetValue(0.0f);
}

DispersionPanel::DispersionPanel(const std::string& name, int voices,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<std::int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), ISmartComponentListener(name + "_Listener"),
      mIds(paramIds)
{
    // The selection parameter is found by its controller's name, and the first match wins. Entries
    // without a controller are passed over.
    for (const DeclarativeUI::ParamControllerEntry& entry : GetEntries())
        if (entry.mController && entry.mController->GetName() == kSelectionName)
        {
            mSelectionId = entry.mParamId;
            break;
        }
    // The test for -1 comes first, so no controller is looked up for an id that was not found.
    if (mSelectionId == -1 || !GetParameterController(mSelectionId).IsDiscrete())
        throw CException("[DispersionPanel] Dispersion panel must define a discrete parameter named "
                         "Dispersion_ParameterSelection",
                         kLocation, __LINE__);
    mSetCount = GetParameterController(mSelectionId).GetItemCount();
    const auto n = static_cast<std::size_t>(mSetCount);
    // A negative count becomes 0 here; cast straight to size_t it would turn into a huge number.
    const auto v = static_cast<std::size_t>(std::max(voices, 0));
    // The ids are laid out as the selection, then n sets, then optionally one LED per voice. With
    // 3 sets and 8 voices, 4 ids mean no LEDs and 12 mean LEDs; other sizes throw.
    const bool withLeds = mIds.size() == n + 1 + v;
    if (mIds.size() != n + 1 && !withLeds)
        throw CException("[DispersionPanel] Dispersion panel must define as many parameter as the number of discrete "
                         "value of Dispersion_ParameterSelection + 1. It can also defines nb-voices extra parameters "
                         "for voice led feedbacks",
                         kLocation, __LINE__);

    // The combobox works on the selection parameter itself, and SelectedSetId reads the choice
    // from there, so the panel never asks the combobox.
    auto* combobox = new Combobox(name + "_ParameterSelection", generator, {mSelectionId});
    combobox->setBounds(0, 0, 300, 75);
    combobox->Text().SetFontSize(30.0f);
    combobox->SetTextColour(kWhite);
    Attach(combobox);
    mCombobox = combobox;
    mResetButton = MakeButton("_ResetButton", "RST", 0);
    mExportButton = MakeButton("_ExportButton", "EXP", 100);
    mImportButton = MakeButton("_ImportButton", "IMP", 200);
    for (std::size_t i = 0; i < v; ++i)
    {
        // Voice 0 sits at 320, right of the 300 wide combobox, and voice 3 at 590. Each control is
        // 70 wide, which leaves a gap of 20.
        const int x = 320 + 90 * static_cast<int>(i);
        if (withLeds)
        {
            auto* led = new Led(name + "_VoiceLed_" + std::to_string(i), generator, mIds[n + 1 + i]);
            led->setBounds(x, 120, 70, 70);
            led->SetBackgroundColour(kBlack);
            led->Foreground().SetColour(juce::Colour(0xFFFF0000u));
            Attach(led);
            mLeds.push_back(led);
        }
        auto* slider = new DispersionSlider("Dispersion_Voice_" + std::to_string(i), *this);
        slider->setBounds(x, 0, 70, 100);
        Attach(slider);
        mSliders.push_back(slider);
    }
}

DispersionPanel::~DispersionPanel()
{
    // Undoes the AddListener of MakeButton before the base classes, the listener among them, are
    // torn down.
    for (Button* button : {mResetButton, mExportButton, mImportButton})
        if (button != nullptr)
            button->RemoveListener(this);
}

DispersionPanel* DispersionPanel::Create(const XmlNode* element, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    const XmlNode* style = shared.GetStyleNode(element);
    // The attribute is required, so the 0 passed to the read below does not stand in for a missing
    // one.
    if (FindAttribute("nb-voices", element, style) == nullptr)
        throw CException(MissingAttributeMessage("nb-voices", name), kLocation, __LINE__);
    const int voices = XMLUtils::GetAttributeInt("nb-voices", element, style, 0, shared.mDoubleConstants,
                                                 std::numeric_limits<std::int32_t>::max());
    // Held by a unique_ptr so that an exception cannot leak the panel; release then hands it to
    // the caller.
    auto panel = std::make_unique<DispersionPanel>(name, voices, shared.mParameterControllerGenerator,
                                                   parameters.mParamIds);
    panel->mShared = &shared;
    return panel.release();
}

void DispersionPanel::Attach(SmartComponent* child)
{
    // Takes ownership. The raw pointers in mSliders, mLeds and the button members stay valid
    // later, because only the ownership moves and not the object.
    mPending.emplace_back(child);
}

Button* DispersionPanel::MakeButton(const std::string& suffix, const std::string& text, int x)
{
    auto* button = new Button(getName().toStdString() + suffix, false);
    button->setBounds(x, 120, 100, 70);
    button->SetText(text);
    // The on look repeats the normal text and colours, so the button looks the same in both
    // states.
    ButtonToggleAttributes look;
    look.mOnText = text;
    look.mOnTextColour = kWhite;
    look.mOnBackgroundColour = kBlack;
    look.mToggleable = false;
    button->SetToggleAttributes(look);
    button->SetBackgroundColour(kBlack);
    button->SetTextColour(kWhite);
    button->AddListener(this);
    Attach(button);
    return button;
}

void DispersionPanel::UpdateAfterChildrenLoading()
{
    // Attached now that the panel has its size, so the children keep their fixed places.
    for (std::unique_ptr<SmartComponent>& child : mPending)
    {
        child->SetParent(this);
        addAndMakeVisible(child.get());
        // Ownership leaves mPending only in this last step, after the child has its parent and is
        // visible.
        AddChild(child.release());
    }
    // Only emptied pointers are left, so a second call would attach no child twice.
    mPending.clear();
    // The sliders show the selected set from the start: a first drag writes the others' values back.
    UpdateViewFromModel(mSelectionId);
}

void DispersionPanel::InitAfterAllGUILoaded()
{
    if (mShared == nullptr)
        return;
    // Looked up once the whole GUI is loaded, as the popup may be created after this panel. If it
    // is absent or of another type, mPopup is null and Tell only logs.
    const auto found = mShared->mComponents.find("MessagePopup");
    mPopup = found != mShared->mComponents.end() ? dynamic_cast<DeclarativeUI::IMessagePopup*>(found->second) : nullptr;
}

std::int32_t DispersionPanel::SelectedSetId()
{
    const int k = GetParameterController(mSelectionId).GetItemIndex();
    // Adding 1 steps over the selection entry: with 3 sets, index 2 gives entry 3, and an index of
    // 7 is first clamped to 2. The inner max keeps the clamp bounds in order when there are no
    // sets.
    const auto entry = static_cast<std::size_t>(std::clamp(k, 0, std::max(mSetCount - 1, 0))) + 1;
    return entry < mIds.size() ? mIds[entry] : -1;
}

// The id is ignored: whichever parameter changed, the sliders are filled again from the selected
// set.
void DispersionPanel::UpdateViewFromModel(std::int32_t)
{
    if (mSliders.empty())
        return;
    const std::int32_t id = SelectedSetId();
    if (id == -1)
        return;
    const std::vector<float> values = FloatsOf(GetParameterController(id).GetDataView());
    mUpdating = true;
    // A set longer than the voices gives the voices their values and no more.
    for (std::size_t v = 0; v < std::min(values.size(), mSliders.size()); ++v)
        mSliders[v]->SetValue(values[v]);
    mUpdating = false;
}

void DispersionPanel::WriteSelectedSet()
{
    const std::int32_t id = SelectedSetId();
    if (id == -1)
        return;
    // The stored set gets one value per slider, whatever length it had before.
    std::vector<float> values;
    for (DispersionSlider* slider : mSliders)
        values.push_back(slider->GetValue());
    // The lambda refers to the local vector, so it must run before this method returns.
    GetPressEditScope().Edit(id, [&] { SetParamData(id, BytesOf(values), true); });
}

void DispersionPanel::Reset()
{
    // One edit of the selected set for the whole reset.
    GetPressEditScope().BeginPress();
    // Each SetValue writes the whole set, so 8 voices make 8 writes; the press around the loop
    // holds them together.
    for (DispersionSlider* slider : mSliders)
        slider->SetValue(0.0f);
    GetPressEditScope().EndPress();
}

void DispersionPanel::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == mResetButton)
        Reset();
    else if (component == mExportButton)
        Export();
    else if (component == mImportButton)
        Import();
}

// Builds one line per set, such as "Name : 0.500000, -0.250000", in the form ParseImport reads.
std::string DispersionPanel::ExportText()
{
    std::string text;
    for (int k = 1; k <= mSetCount && static_cast<std::size_t>(k) < mIds.size(); ++k)
    {
        DeclarativeUI::IParameterController& controller = GetParameterController(mIds[static_cast<std::size_t>(k)]);
        text += controller.GetName() + " : ";
        const std::vector<float> values = FloatsOf(controller.GetDataView());
        for (std::size_t i = 0; i < values.size(); ++i)
            text += (i == 0 ? "" : ", ") + SixDecimals(values[i]);
        text += "\n";
    }
    return text;
}

// Only reads the text and changes no parameter. A line without " : " is noted and skipped, a line
// with an unknown name is skipped without note, and a bad number rejects the whole import.
DispersionPanel::ImportResult DispersionPanel::ParseImport(const std::string& text)
{
    ImportResult result;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        // Blank lines count too, so the numbers in messages match those in a text editor.
        ++number;
        // getline removes only the "\n", so files with Windows line ends still carry a "\r" here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::size_t colon = line.find(" : ");
        if (colon == std::string::npos)
        {
            result.mSkippedLines.push_back(number);
            continue;
        }
        const std::string name = line.substr(0, colon);
        std::int32_t id = -1;
        // The search does not stop at a match, so of two sets with the same name the later one
        // takes the line.
        for (int k = 1; k <= mSetCount && static_cast<std::size_t>(k) < mIds.size(); ++k)
            if (GetParameterController(mIds[static_cast<std::size_t>(k)]).GetName() == name)
                id = mIds[static_cast<std::size_t>(k)];
        if (id == -1)
            continue;
        ImportedSet set{id, {}};
        // Skips the three characters of " : ". For "A : 0.5, 1" the colon position is 1 and the
        // rest is "0.5, 1", which splits into "0.5" and "1".
        std::string rest = line.substr(colon + 3);
        std::size_t start = 0;
        // The equal case matters: after a trailing ", " the start equals the size, and the empty
        // last piece is then rejected as no number.
        while (start <= rest.size())
        {
            const std::size_t comma = rest.find(", ", start);
            const std::string piece = rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            std::size_t used = 0;
            float value = 0.0f;
            try
            {
                // Throws for text without a number and for values out of float range such as
                // "1e50"; both end as used == 0. For "0.5x" it stops after 3 characters, and the
                // check below rejects the leftover "x", while trailing blanks and tabs pass.
                value = std::stof(piece, &used);
            }
            catch (const std::exception&)
            {
                used = 0;
            }
            // "nan" and "inf" read as floats but are no value a voice can take.
            if (used == 0 || !std::isfinite(value) || piece.find_first_not_of(" \t", used) != std::string::npos)
            {
                result.mError = "Import failed: line " + std::to_string(number) + ": '" + piece + "' is not a number.";
                // Drops the sets read so far, so a result with an error never carries half an
                // import.
                result.mSets.clear();
                return result;
            }
            set.mValues.push_back(value);
            if (comma == std::string::npos)
                break;
            start = comma + 2;
        }
        result.mSets.push_back(std::move(set));
    }
    return result;
}

void DispersionPanel::Tell(int kind, const std::string& message)
{
    // Logged first, so the message is kept even when there is no popup to show it.
    CLOG("gui", kind == DeclarativeUI::IMessagePopup::kError ? CLog::kError : CLog::kWarning, "[DispersionPanel] ",
         getName().toStdString(), ": ", message);
    if (mPopup == nullptr)
        return;
    mPopup->SetType(kind);
    mPopup->SetMessage(message);
    mPopup->OpenPopup();
}

void DispersionPanel::ApplyImport(const ImportResult& result)
{
    if (!result.mError.empty())
    {
        Tell(DeclarativeUI::IMessagePopup::kError, result.mError);
        return;
    }
    // Written in file order, one edit per line; if a set appears twice, its later line wins.
    for (const ImportedSet& set : result.mSets)
        GetPressEditScope().Edit(set.mParamId, [&] { SetParamData(set.mParamId, BytesOf(set.mValues), true); });
    // The warning comes after the good lines have been applied and lists the others, for example
    // "2, 5".
    if (!result.mSkippedLines.empty())
    {
        std::string lines;
        for (const int line : result.mSkippedLines)
            lines += (lines.empty() ? "" : ", ") + std::to_string(line);
        Tell(DeclarativeUI::IMessagePopup::kWarning, "Import: lines without \" : \" skipped: " + lines + ".");
    }
}

void DispersionPanel::Export()
{
    FileChooserRunner::Request request;
    request.mTitle = "Export";
    request.mFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                     juce::FileBrowserComponent::warnAboutOverwriting;
    juce::Array<juce::File> results;
    // The panel may be deleted while the chooser is open. The pointer is checked after Run returns
    // and before any member is used.
    juce::Component::SafePointer<DispersionPanel> alive(this);
    if (!FileChooserRunner::Run(request, results) || alive == nullptr || results.isEmpty())
        return;
    // Writes UTF-8 without a byte order mark and keeps "\n" line ends on all platforms instead of
    // the JUCE default "\r\n".
    if (!results[0].replaceWithText(Utf8ToJuce(ExportText()), false, false, "\n"))
        Tell(DeclarativeUI::IMessagePopup::kError, "Export failed: cannot write " + results[0].getFullPathName().toStdString());
}

void DispersionPanel::Import()
{
    FileChooserRunner::Request request;
    request.mTitle = "Import";
    juce::Array<juce::File> results;
    juce::Component::SafePointer<DispersionPanel> alive(this);
    if (!FileChooserRunner::Run(request, results) || alive == nullptr || results.isEmpty())
        return;
    // A user-picked file: its size is checked before it is read (Tell logs the refusal).
    if (results[0].getSize() > kMaxImportFileBytes)
    {
        Tell(DeclarativeUI::IMessagePopup::kError, "Import failed: the file is larger than " +
                                                        std::to_string(kMaxImportFileBytes / (1024 * 1024)) + " MB.");
        return;
    }
    // Parsing finishes before anything is written, so a bad number on the last line leaves every
    // set unchanged.
    ApplyImport(ParseImport(results[0].loadFileAsString().toStdString()));
}

} // namespace Corvane::JuceCorvaneLib
