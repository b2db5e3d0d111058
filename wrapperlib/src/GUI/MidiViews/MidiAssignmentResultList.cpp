#include "wrapperlib/src/GUI/MidiViews/MidiAssignmentResultList.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "wrapperlib/src/GUI/DevazGuiParamController.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <utility>

namespace Corvane::WrapperLib
{
using namespace JuceCorvaneLib;

namespace
{
constexpr const char* kSource = "wrapperlib/src/GUI/MidiViews/MidiAssignmentResultList";
constexpr const char* kAssignButtonName = "Midi Assign From List";
constexpr juce::uint32 kEditorHoverColour = 0x16FFFFFFu;
} // namespace

const std::array<MidiAssignmentColumn, 5> kMidiAssignmentColumns{{
    {"Ch", 0.1f, juce::Justification::centred, juce::Justification::centred},
    {"CC", 0.15f, juce::Justification::centred, juce::Justification::centred},
    {"Control", 0.35f, juce::Justification::centredLeft, juce::Justification::centredLeft},
    {"Min", 0.2f, juce::Justification::centred, juce::Justification::centredLeft},
    {"Max", 0.2f, juce::Justification::centred, juce::Justification::centredLeft},
}};

std::string MidiAssignmentRow::GetCellText(int column) const
{
    switch (column)
    {
    case 0:
        return mChannel == -1 ? "-" : std::to_string(mChannel + 1);
    case 1:
        return mCC == -1 ? "-" : std::string();
    case 2:
        return mController ? mController->GetName() : std::string();
    case 3:
    case 4:
        return {};
    default:
        throw CException("Out of bound column index in MidiAssignmentResultList", kSource, __LINE__);
    }
}

// ---- creation -------------------------------------------------------------------------------------

MidiAssignmentResultList* MidiAssignmentResultList::Create(const XmlNode* element, const std::string& name,
                                                           DeclarativeUI::SShared& shared, IPresetManager* presets,
                                                           WrapperLib::IMidiAssignmentManager& manager,
                                                           DeclarativeUI::IParameterControllerGenerator& generator)
{
    const ResultListAttributes style = ReadResultListStyle(element, name, shared);
    const XmlNode* styleNode = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    const auto colour = [&](std::string_view attribute) {
        return GetRequiredColourAttribute(attribute, element, styleNode, shared, name);
    };
    const auto number = [&](std::string_view attribute) {
        return XMLUtils::GetRequiredAttributeFloat(attribute, element, styleNode, constants, name,
                                                   std::numeric_limits<float>::max());
    };
    MidiAssignmentListOptions options;
    options.mSliderMargin = static_cast<int>(
        GetRequiredDoubleAttribute("slider-margin", element, styleNode, constants, name, static_cast<double>(INT_MAX)));
    options.mSliderEmptyColour = colour("slider-empty-color");
    options.mSliderFillColour = colour("slider-fill-color");
    options.mSliderBorderColour = colour("slider-border-color");
    options.mSliderBorderThickness = number("slider-border-thickness");
    options.mSliderTextColour = colour("slider-text-color");
    options.mSliderBackgroundTransparency = number("slider-background-transparency");
    options.mControllerEditMode =
        GetOptionalBoolAttributeOrConstant("controller-edit-mode", element, styleNode, false, constants);
    return new MidiAssignmentResultList(name, style, options, shared, presets, manager, generator);
}

MidiAssignmentResultList::MidiAssignmentResultList(const std::string& name, const ResultListAttributes& style,
                                                   const MidiAssignmentListOptions& options,
                                                   DeclarativeUI::SShared& shared, IPresetManager* presets,
                                                   WrapperLib::IMidiAssignmentManager& manager,
                                                   DeclarativeUI::IParameterControllerGenerator& generator)
    : ResultList(name, style, this),
      IViewControlled(&generator, manager.GetReservedLearnParamId(), this),
      ISmartComponentListener(name + "_Listener"),
      mOptions(options),
      mShared(&shared),
      mPresets(presets),
      mManager(&manager),
      mGenerator(&generator)
{
    mRows.emplace_back();
    mManager->AddListener(this);
    if (mPresets != nullptr)
        mPresets->AddListener(this);
    mColumns.clear();
    for (const MidiAssignmentColumn& definition : kMidiAssignmentColumns)
    {
        ResultListColumn& column = mColumns.emplace_back();
        column.mRelativeWidth = definition.mWidth;
        column.mJustification = definition.mListJustification;
    }
    mDeleteKeyEnabled = !mOptions.mControllerEditMode;
    mExtraRows = 0;
    mEllipsizeCells = false;
    startTimer(kPendingUpdateTimer, kPendingUpdateMs);
}

MidiAssignmentResultList::~MidiAssignmentResultList()
{
    if (mAssignButton != nullptr)
        mAssignButton->RemoveListener(static_cast<DeclarativeUI::ISmartComponentListener*>(this));
    if (mPresets != nullptr)
        mPresets->RemoveListener(this);
    mManager->RemoveListener(this);
    stopTimer(kPendingUpdateTimer);
    // The editors and controllers go while the list they belong to still exists.
    mPending.reset();
    mRows.clear();
}

// ---- rows -----------------------------------------------------------------------------------------

void MidiAssignmentResultList::Rebuild()
{
    const bool mode = mOptions.mControllerEditMode;
    const WrapperLib::MidiAssignmentConfig& config = mManager->GetCurrentMidiConfig(mode);
    const int rowHeight = GetRowHeight();
    std::vector<MidiAssignmentRow> rows;
    for (int channel = 0; channel < WrapperLib::MidiAssignmentConfig::kNbChannels; ++channel)
        for (int cc = 0; cc < WrapperLib::MidiAssignmentConfig::kNbControllersPerChannel; ++cc)
        {
            if (!config.IsCCAssigned(cc, channel) || (mode && !config.IsEditable(cc, channel)))
                continue;
            auto controller = mGenerator->CreateParameterController(config.GetParamOfCC(cc, channel), this, this);
            const int top = rowHeight * static_cast<int>(rows.size());
            rows.push_back(BuildRow(std::move(controller), channel, cc, top));
        }
    mRows = std::move(rows);
    // A pending update names a row of the old list.
    mPending.reset();
    RowsChanged();
    Relayout(false);
}

MidiAssignmentRow MidiAssignmentResultList::BuildRow(std::unique_ptr<DeclarativeUI::IParameterController> controller,
                                                     int channel, int cc, int top)
{
    const bool mode = mOptions.mControllerEditMode;
    MidiAssignmentRow row;
    row.mParamId = controller ? controller->GetParamId() : -1;
    row.mController = std::move(controller);
    row.mChannel = channel;
    row.mCC = cc;
    const MidiRowAssignment stored = ReadMidiRowAssignment(*mManager, cc, channel, mode);
    row.mMin = stored.min;
    row.mMax = stored.max;
    const std::string id = std::to_string(row.mParamId);
    row.mMinSlider = std::make_unique<MidiMinMaxSlider>("Param_" + id + "_Min_Slider", *mManager, row.mController.get(),
                                                        cc, channel, MidiMinMaxSlider::kMinimum, mode);
    row.mMaxSlider = std::make_unique<MidiMinMaxSlider>("Param_" + id + "_Max_Slider", *mManager, row.mController.get(),
                                                        cc, channel, MidiMinMaxSlider::kMaximum, mode);
    row.mChannelSelector = std::make_unique<MidiAssignementChannel>("Channel_Selector_" + id, *mManager, cc, channel, mode);
    TextBoxAttribute attributes;
    attributes.mEditable = !mode;
    row.mCCBox = std::make_unique<MidiAssignementCC>("CC_Selector_" + id, attributes, *mManager, cc, channel, mode);
    for (MidiMinMaxSlider* slider : {row.mMinSlider.get(), row.mMaxSlider.get()})
        slider->Text().SetJustification(juce::Justification::centredLeft);
    PlaceEditors(row, top);
    return row;
}

void MidiAssignmentResultList::PlaceSlider(MidiMinMaxSlider& slider, const ResultListColumn& column, int top)
{
    const int rowHeight = GetRowHeight();
    const int margin = mOptions.mSliderMargin;
    // The bound's share in the style's fill colour, faint enough that the value's text over it
    // stays readable.
    slider.Background().SetColour(mOptions.mSliderEmptyColour);
    slider.setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    slider.SetBarColour(mOptions.mSliderFillColour.withMultipliedAlpha(0.35f));
    slider.SetBorderFlag(true);
    slider.SetTextColour(mOptions.mSliderTextColour);
    slider.Text().SetFontSize(static_cast<float>(rowHeight / 2));
    slider.setBounds(column.mX + margin, top, column.mWidth - 2 * margin, rowHeight - 1);
    // The value's text over the whole slider, a little in from its left edge.
    slider.Text().SetBounds(slider.getLocalBounds().toFloat().withTrimmedLeft(4.0f));
    addAndMakeVisible(slider);
}

void MidiAssignmentResultList::PlaceEditors(MidiAssignmentRow& row, int top)
{
    const bool mode = mOptions.mControllerEditMode;
    const int rowHeight = GetRowHeight();
    if (row.mMinSlider)
        PlaceSlider(*row.mMinSlider, mColumns[3], top);
    if (row.mMaxSlider)
        PlaceSlider(*row.mMaxSlider, mColumns[4], top);
    if (MidiAssignementChannel* selector = row.mChannelSelector.get())
    {
        selector->HoverDrawable().Background().SetColour(juce::Colour(kEditorHoverColour));
        selector->setRepaintsOnMouseActivity(true);
        selector->setBounds(mColumns[0].mX, top, mColumns[0].mWidth, rowHeight - 1);
        selector->setEnabled(!mode);
        addAndMakeVisible(*selector);
    }
    if (MidiAssignementCC* box = row.mChannelSelector ? row.mCCBox.get() : nullptr)
    {
        box->setBounds(mColumns[1].mX, top, mColumns[1].mWidth, rowHeight);
        box->SetTextFont(RowFont(), true);
        box->SetTextColour(Text().GetTextColour());
        box->HoverDrawable().Background().SetColour(juce::Colour(kEditorHoverColour));
        box->setRepaintsOnMouseActivity(true);
        box->GetEditor().setColour(juce::TextEditor::backgroundColourId, juce::Colour(kEditorHoverColour));
        box->Background().SetColour(juce::Colours::transparentBlack);
        box->SetInputRestriction(3, "0123456789");
        if (!mode)
            box->setMouseCursor(juce::MouseCursor::IBeamCursor);
        else if (box->IsEditing())
        {
            box->CommitEditorText();
            box->SetEditMode(false);
        }
        box->setEnabled(!mode);
        box->GetEditor().setEnabled(!mode);
        addAndMakeVisible(*box);
    }
}

void MidiAssignmentResultList::UpdateChildrenBounds()
{
    const bool updating = mUpdating;
    mUpdating = updating || mSuppressScroll;
    ResultList::UpdateChildrenBounds();
    mUpdating = updating;
    const int rowHeight = GetRowHeight();
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        PlaceEditors(mRows[i], static_cast<int>(i) * rowHeight);
    }
    repaint();
}

void MidiAssignmentResultList::Relayout(bool suppressScroll)
{
    mSuppressScroll = suppressScroll;
    UpdateChildrenBounds();
    mSuppressScroll = false;
}

void MidiAssignmentResultList::ClearSelection()
{
    mSelection.clear();
    mHighlightedRow = -1;
    NotifySelectionChanged(mSelection);
    repaint();
}

void MidiAssignmentResultList::RemoveRowsWithoutCC(bool alsoKept)
{
    std::erase_if(mRows, [alsoKept](const MidiAssignmentRow& row) { return row.mCC == -1 && (alsoKept || !row.mKeep); });
}

int MidiAssignmentResultList::FindRow(int cc, int channel) const
{
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].mCC == cc && mRows[i].mChannel == channel)
            return static_cast<int>(i);
    return -1;
}

int MidiAssignmentResultList::FindRowOfParam(int paramId) const
{
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].mParamId == paramId)
            return static_cast<int>(i);
    return -1;
}

void MidiAssignmentResultList::ApplyPendingUpdate()
{
    if (!mPending)
        return;
    PendingUpdate update = std::move(*mPending);
    mPending.reset();
    if (update.mRow < 0 || update.mRow >= NumRows())
        return;
    mRows[static_cast<std::size_t>(update.mRow)] =
        BuildRow(std::move(update.mController), update.mChannel, update.mCC, update.mTop);
    if (mSelection.empty())
        AddToSelection(update.mRow);
    Relayout(false);
}

void MidiAssignmentResultList::timerCallback(int timerId)
{
    if (timerId == kPendingUpdateTimer)
        ApplyPendingUpdate();
    else
        ResultList::timerCallback(timerId);
}

// ---- manager notifications ------------------------------------------------------------------------

void MidiAssignmentResultList::OnMidiConfigChanged()
{
    Rebuild();
}

void MidiAssignmentResultList::OnFallbackMidiConfigChanged()
{
    if (mOptions.mControllerEditMode)
        Rebuild();
}

void MidiAssignmentResultList::OnSelectedParamChanged(int paramId, bool fallback)
{
    if (!IsMine(fallback))
        return;
    const std::vector<int> remembered = mSelection;
    ClearSelection();
    RemoveRowsWithoutCC(false);
    if (paramId != -1)
    {
        if (remembered.size() > 1)
            for (const int index : remembered)
                if (index >= 0 && index < NumRows() && mRows[static_cast<std::size_t>(index)].mParamId != paramId)
                    AddToSelection(index);
        const int shown = FindRowOfParam(paramId);
        if (shown >= 0)
        {
            AddToSelection(shown);
            if (!mHandlingClick)
                ScrollToRow(shown);
        }
        else
        {
            MidiAssignmentRow& row = mRows.emplace_back();
            row.mController = mGenerator->CreateParameterController(paramId, this, this);
            row.mParamId = paramId;
            row.mMin = -1.0f;
            row.mMax = -1.0f;
            AddToSelection(NumRows() - 1);
        }
    }
    Relayout(false);
}

void MidiAssignmentResultList::OnParamAssignmentChanged(int paramId, int cc, int channel, float /*min*/,
                                                        float /*max*/, bool fallback)
{
    if (!IsMine(fallback))
        return;
    if (paramId == -1)
    {
        const int index = FindRow(cc, channel);
        if (index < 0)
            return;
        if (IsSelected(index))
            RemoveFromSelection(index);
        MidiAssignmentRow& row = mRows[static_cast<std::size_t>(index)];
        row.mChannel = -1;
        row.mCC = -1;
        row.mMinSlider.reset();
        row.mMaxSlider.reset();
        // An editor applying its own change stays alive until it returns.
        const bool busy = row.mChannelSelector && row.mCCBox && (row.mChannelSelector->IsBusy() || row.mCCBox->IsBusy());
        if (busy)
        {
            row.mChannelSelector->SetCC(-1);
            row.mCCBox->SetCC(-1);
        }
        else
        {
            row.mChannelSelector.reset();
            row.mCCBox.reset();
        }
        row.mKeep = true;
        Relayout(false);
        return;
    }
    int index = -1;
    for (std::size_t i = 0; i < mRows.size() && index < 0; ++i)
        if (mRows[i].mParamId == paramId || (mRows[i].mCC == cc && mRows[i].mChannel == channel))
            index = static_cast<int>(i);
    auto controller = mGenerator->CreateParameterController(paramId, this, this);
    const int rowHeight = GetRowHeight();
    if (index < 0)
    {
        const int appended = NumRows();
        mRows.push_back(BuildRow(std::move(controller), channel, cc, rowHeight * appended));
        mSelection = {appended};
        mHighlightedRow = -1;
        NotifySelectionChanged(mSelection);
        ScrollToRow(appended);
    }
    else
    {
        // The row is replaced from the timer: the editor that caused this change may still be running.
        mPending = PendingUpdate{index, std::move(controller), channel, cc, index * rowHeight};
    }
    Relayout(false);
}

void MidiAssignmentResultList::OnMinMaxChanged(int cc, int channel, float min, float max, bool fallback)
{
    if (!IsMine(fallback))
        return;
    const int index = FindRow(cc, channel);
    if (index < 0)
        return;
    MidiAssignmentRow& row = mRows[static_cast<std::size_t>(index)];
    row.mMin = min;
    row.mMax = max;
    if (row.mMinSlider && std::fabs(row.mMinSlider->GetValue() - min) > 0.01f)
        row.mMinSlider->Refresh();
    if (row.mMaxSlider && std::fabs(row.mMaxSlider->GetValue() - max) > 0.01f)
        row.mMaxSlider->Refresh();
    RowsChanged();
}

void MidiAssignmentResultList::OnCurrentPresetChanged()
{
    mHoverRow = -1;
    Relayout(true);
    repaint();
    mListChanged();
}

// ---- GUI life ---------------------------------------------------------------------------------------

void MidiAssignmentResultList::InitAfterAllGUILoaded()
{
    ResultList::InitAfterAllGUILoaded();
    mAssignButton = mShared->GetRequiredComponentAs<Button>(kAssignButtonName, getName().toStdString(), "");
    mAssignButton->AddListener(static_cast<DeclarativeUI::ISmartComponentListener*>(this));
    mHoverRow = -1;
    Relayout(true);
    repaint();
    mListChanged();
    mPending.reset();
}

void MidiAssignmentResultList::ShowingStateChanged(bool showing)
{
    ResultList::ShowingStateChanged(showing);
    // Only a list the user saw ends the learn session: one built hidden changes nothing.
    const bool wasShowing = std::exchange(mShowing, showing);
    if (showing || !wasShowing || mOptions.mControllerEditMode)
        return;
    mManager->SetMidiLearnActive(false);
    mManager->SetCurrentParamIdSelectedForMidiCCAssignment(-1, false);
    ClearSelection();
    RemoveRowsWithoutCC(true);
    Relayout(false);
}

void MidiAssignmentResultList::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                       const juce::MouseEvent& /*event*/)
{
    if (component == nullptr || component != mAssignButton)
        return;
    const bool mode = mOptions.mControllerEditMode;
    PickParameter([this, mode](int paramId) { mManager->SetCurrentParamIdSelectedForMidiCCAssignment(paramId, mode); });
    if (mAssignButton != nullptr)
        mAssignButton->mouseExit(DeclarativeUI::MakeDefaultMouseEvent(*mAssignButton));
}

void MidiAssignmentResultList::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == mAssignButton)
        mAssignButton = nullptr;
}

void MidiAssignmentResultList::PickParameter(std::function<void(int paramId)> chosen)
{
    juce::PopupMenu menu;
    std::vector<int> ids;
    if (mPresets != nullptr)
        for (const unsigned id : mPresets->GetParameterIdList(0))
        {
            const auto controller = mGenerator->CreateParameterController(static_cast<int>(id), nullptr, nullptr);
            if (!controller || !controller->IsMidiAssignable())
                continue;
            ids.push_back(static_cast<int>(id));
            menu.addItem(static_cast<int>(ids.size()), controller->GetMidiPrefixName() + controller->GetName());
        }
    MenuRunner::Show(menu, *this, [ids, chosen = std::move(chosen)](int item) {
        if (item >= 1 && static_cast<std::size_t>(item) <= ids.size())
            chosen(ids[static_cast<std::size_t>(item - 1)]);
    });
}

// ---- mouse and keys -------------------------------------------------------------------------------

void MidiAssignmentResultList::mouseUp(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        const int row = std::clamp(GetRowAtY(event.y), 0, NumRows());
        if (!Rows().GetCellText(row, 0).empty())
            mRightClickOnSelected = IsSelected(row);
    }
    // A right click on a selected row keeps the whole selection for the menu.
    const bool locked = mSelectionLocked;
    mSelectionLocked = locked || mRightClickOnSelected;
    ResultList::mouseUp(event);
    mSelectionLocked = locked;
    mRightClickOnSelected = false;
}

void MidiAssignmentResultList::HandleRowClick(int clickType, int row, int x, juce::ModifierKeys mods)
{
    mHandlingClick = true;
    ResultList::HandleRowClick(clickType, row, x, mods);
    if (clickType == kRightClick && row >= 0 && row < NumRows())
        ShowContextMenu(row);
    mHandlingClick = false;
}

void MidiAssignmentResultList::ShowContextMenu(int index)
{
    const bool mode = mOptions.mControllerEditMode;
    const MidiAssignmentRow& row = mRows[static_cast<std::size_t>(index)];
    const bool relative = row.mCC != -1 && mManager->GetCurrentMidiConfig(mode).IsRelative(row.mCC, row.mChannel);
    juce::PopupMenu menu;
    menu.addItem(1, "Absolute", true, !relative);
    menu.addItem(2, "Relative", true, relative);
    menu.addItem(3, "Delete", !mode, false);
    if (mSelection.size() == 1 && row.mChannel != -1 && row.mCC != -1)
        menu.addItem(4, "Change Parameter");
    juce::PopupMenu::Options options = juce::PopupMenu::Options().withMinimumWidth(200);
    if (row.mMinSlider)
        options = options.withTargetComponent(row.mMinSlider.get());
    else
        options = options.withTargetScreenArea(juce::Rectangle<int>(1, 1) + juce::Desktop::getMousePosition());
    MenuRunner::Show(menu, *this, [this, index](int result) { ApplyContextMenu(result, index); }, options);
}

void MidiAssignmentResultList::ApplyContextMenu(int result, int index)
{
    const bool mode = mOptions.mControllerEditMode;
    if (index < 0 || index >= NumRows())
        return;
    if (result == 1 || result == 2)
    {
        CLOG("gui", CLog::kInfo, "Right-Click - Set Absolute/Relative");
        for (const int selected : std::vector<int>(mSelection))
            if (selected >= 0 && selected < NumRows() && mRows[static_cast<std::size_t>(selected)].mCC != -1)
            {
                const MidiAssignmentRow& row = mRows[static_cast<std::size_t>(selected)];
                mManager->SetMIDICCRelative(result == 2, row.mCC, row.mChannel, mode);
            }
    }
    else if (result == 3)
    {
        DeleteSelectedRows();
    }
    else if (result == 4)
    {
        PickParameter([this, index, mode](int paramId) {
            if (index >= NumRows())
                return;
            const MidiAssignmentRow& clicked = mRows[static_cast<std::size_t>(index)];
            const int oldId = clicked.mParamId;
            const int cc = clicked.mCC;
            const int channel = clicked.mChannel;
            int other = -1;
            for (int i = 0; i < NumRows() && other < 0; ++i)
                if (i != index && mRows[static_cast<std::size_t>(i)].mParamId == paramId)
                    other = i;
            if (other >= 0)
            {
                mManager->SetMIDICCAssigned(paramId, -1, channel, mode, false);
                mRows.erase(mRows.begin() + other);
            }
            else
            {
                mRows[static_cast<std::size_t>(index)].mParamId = paramId;
            }
            mManager->SetMIDICCAssigned(oldId, -1, channel, mode, false);
            mManager->SetMIDICCAssigned(paramId, cc, channel, mode, false);
        });
    }
}

void MidiAssignmentResultList::DeleteSelectedRows()
{
    if (!mDeleteKeyEnabled)
        return;
    std::vector<int> selected = mSelection;
    std::sort(selected.begin(), selected.end(), std::greater<>());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    for (const int index : selected)
    {
        if (index < 0 || index >= NumRows())
            continue;
        const MidiAssignmentRow& row = mRows[static_cast<std::size_t>(index)];
        mManager->SetMIDICCAssigned(row.mParamId, -1, row.mChannel, false, true);
        mRows.erase(mRows.begin() + index);
    }
    ClearSelection();
    Relayout(false);
}

bool MidiAssignmentResultList::keyPressed(const juce::KeyPress& key)
{
    const int n = NumRows();
    if ((key.getKeyCode() == 'A' || key.getKeyCode() == 'a') && key.getModifiers().isCommandDown())
    {
        std::vector<int> all(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            all[static_cast<std::size_t>(i)] = i;
        std::vector<int> current = mSelection;
        std::sort(current.begin(), current.end());
        current.erase(std::unique(current.begin(), current.end()), current.end());
        if (current == all)
            ClearSelection();
        else
            SetSelection(all, false);
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::backspaceKey) || key.isKeyCode(juce::KeyPress::deleteKey))
    {
        if (!mDeleteKeyEnabled)
            return true;
        if (n == 0)
            return false;
        DeleteSelectedRows();
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::escapeKey))
    {
        ClearSelection();
        repaint();
    }
    return ResultList::keyPressed(key);
}

// ---- header -------------------------------------------------------------------------------------------

MidiAssignmentResultListHeader* MidiAssignmentResultListHeader::Create(const XmlNode* element, const std::string& name,
                                                                       DeclarativeUI::SShared& shared)
{
    return new MidiAssignmentResultListHeader(name, ReadResultListStyle(element, name, shared));
}

MidiAssignmentResultListHeader::MidiAssignmentResultListHeader(const std::string& name, const ResultListAttributes& style)
    : ResultListHeader(name, style)
{
    mDisplayTitle = false;
    mColumns.clear();
    for (const MidiAssignmentColumn& definition : kMidiAssignmentColumns)
    {
        ResultListColumn& column = mColumns.emplace_back();
        column.SetOptions({definition.mTitle});
        column.mRelativeWidth = definition.mWidth;
        column.mJustification = definition.mHeaderJustification;
    }
}

} // namespace Corvane::WrapperLib
