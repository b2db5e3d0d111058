/*
 * Connects the parameters of an envelope to the base point editor in both directions.
 * SetAttributes and BuildParamLayout fill tables that hold positions in the bound parameter list,
 * with -1 for a parameter that isn't there, and reads and writes go through those positions. Edits
 * leave through the Send methods and WriteAt, while model changes enter at UpdateViewFromModel,
 * which passes them to a handler for the kind of parameter. Both directions work on the same value
 * arrays (mXValues, mLevels, mTensions, mRandomX, mRandomY), and mOwnWrites stops a write made
 * here from being handled again as a model change.
 */
#include "jucecorvanelib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/math/mapping/MapRangeWithCurve.h"

#include <algorithm>
#include <stdexcept>
#include <cfloat>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kBasicMultiPointEnvelopEditorSource = "src/widgets/BasicMultiPointEnvelopEditor";

/// The role a parameter name binds, tested in the table's order; -1 for none.
int RoleOfName(const std::string& name)
{
    using Editor = BasicMultiPointEnvelopEditor;
    // The count is matched by its whole name; the entries below match a fragment anywhere in the
    // name.
    if (name == "EnvelopLastActivePointIndex")
        return Editor::kCount;
    // Order decides when a name holds two fragments: "Feedback Current Phase Position" gives
    // kFeedbackSegment, because that entry stands before "Current Phase Position".
    static constexpr std::pair<const char*, int> kContains[] = {
        {"Edited Point", Editor::kEditedPoint},
        {"Edited X", Editor::kEditedX},
        {"Edited Y", Editor::kEditedY},
        {"Feedback Current Phase", Editor::kFeedbackSegment},
        {"Current Phase Position", Editor::kFeedbackPhase},
        {"Bipolar", Editor::kBipolarRole},
        {"Added Point", Editor::kAddedPoint},
        {"Removed Point", Editor::kRemovedPoint},
        {"LinkFirstAndLast", Editor::kLink},
        {"Scale", Editor::kScale},
        {"Snap To Grid", Editor::kSnap},
    };
    for (const auto& [fragment, role] : kContains)
        if (name.find(fragment) != std::string::npos)
            return role;
    return -1;
}

/// An integer expression over the number constants; none when absent.
std::optional<int> IntExpression(const char* name, const XmlNode* element, const XmlNode* style,
                                 DeclarativeUI::SShared& shared)
{
    const std::optional<double> value = XMLUtils::EvaluateAttribute(name, element, style, shared.mDoubleConstants);
    if (!value)
        return std::nullopt;
    // The cast cuts off the fraction, so an expression worth 2.9 gives 2.
    return static_cast<int>(*value);
}

} // namespace

// Stands in for the bendable segment when the editor has no tension. It lets mouse clicks through
// to what lies behind it, so it can't be dragged.
BasicMultiPointEnvelopEditor::NotBendableSegment::NotBendableSegment(const std::string& name,
                                                                     IMultiPointEnvelopeEditor* editor, int index)
    : IMultiPointEnvelopeEditor::BendableSegment(name, editor, index)
{
    setInterceptsMouseClicks(false, false);
}

BasicMultiPointEnvelopEditor::BasicMultiPointEnvelopEditor(const std::string& name,
                                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                                           const std::vector<std::int32_t>& ids)
    : IMultiPointEnvelopeEditor(name), IViewControlled(generator, ids, this), mGenerator(generator)
{
    // Until SetAttributes has run, a role lookup gives -1, which IdAt turns into kUnboundId;
    // writes to a role are then dropped.
    mRoles.fill(-1);
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    // An unchanged value returns early, which spares a rebuild of the points.
    RegisterSlot<void(int)>("ShowRandom", [this](int v) {
        const bool show = v != 0;
        if (show == mShowRandom)
            return;
        mShowRandom = show;
        RebuildPoints(false);
    });
    RegisterSignal<void(double)>("SendLastPtPosition", &mSendLastPtPosition);
    RegisterSlot<void()>("LastPtPositionAsked", [this] { SendLastPointPosition(); });
    RegisterSignal<void(int)>("IsFirstPointSelected", &mIsFirstPointSelected);
    RegisterSignal<void(int)>("IsLastPointSelected", &mIsLastPointSelected);
    // The signal counts editors from 0 and mEditorNumber from 1, so editor 0 addresses the one
    // whose "index" is 1.
    RegisterSlot<void(int, int)>("Status", [this](int editor, int status) {
        if (mEditorNumber == editor + 1)
            SetStatus(status);
    });
    // Turns a value in 0..1 into three grid widths: 0.2 gives step 0 and 128 columns, 0.5 gives
    // step 1 and 64, 0.7 gives step 2 and 32. At 1.0 the step is 3, which also means 32.
    RegisterSlot<void(double, double)>("SetGridSize", [this](double v, double) {
        const int step = static_cast<int>(3.0 * v);
        mGridSizeX = step <= 0 ? 128 : step == 1 ? 64 : 32;
        repaint();
    });
    RegisterSlot<void()>("ResetEditedPoint", [this] { SelectPoint(0, true); });
    RegisterSlot<void(int)>("SetEditedPoint", [this](int index) { SelectPoint(index, true); });
    RegisterSlot<void(int)>("UpdatingParamBlock", [this](int v) { mUpdatingParamBlock = v > 0; });
    SetStatus(3);
}

BasicMultiPointEnvelopEditor::~BasicMultiPointEnvelopEditor()
{
    // The segments were created with a pointer to this editor, so the children are cleared while
    // this class's members still exist.
    ClearChildren();
}

void BasicMultiPointEnvelopEditor::SetAttributes(const std::vector<std::string>& names, const XmlNode* element,
                                                 DeclarativeUI::SShared& shared)
{
    // The base goes first: the tables below are sized from mMaxPoints and mWithLevel, which this
    // method doesn't set itself.
    IMultiPointEnvelopeEditor::SetAttributes(element, shared);
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    const auto readBool = [&](const char* name, bool current) {
        return GetOptionalBoolAttributeOrConstant(name, element, style, current, constants);
    };

    // Roles by name; the randomness parameters by the number after "RandX"/"RandY".
    mRoles.fill(-1);
    const int m = mMaxPoints;
    // With levels a point takes two neighbouring slots, X then Y; without them it takes one. Slots
    // that no name claims stay at -1.
    mRandomLayout.assign(static_cast<std::size_t>(std::max(mWithLevel ? 2 * m : m, 0)), -1);
    bool hasSnap = false;
    for (std::size_t p = 0; p < names.size(); ++p)
    {
        const std::string& name = names[p];
        // A role match wins over the randomness names, so a name with both "Scale" and "RandX" is
        // taken as the scale. If two names give the same role, the later one stays.
        if (const int role = RoleOfName(name); role >= 0)
        {
            mRoles[static_cast<std::size_t>(role)] = static_cast<int>(p);
            hasSnap = hasSnap || role == kSnap;
            continue;
        }
        const bool horizontal = name.find("RandX") != std::string::npos;
        const bool vertical = !horizontal && mWithLevel && name.find("RandY") != std::string::npos;
        if (!horizontal && !vertical)
            continue;
        // The number is read from the sixth character on, so the name has to start with the
        // prefix: "RandX3" gives 3. std::stoi throws if no number is found there.
        const int k = std::stoi(name.size() > 5 ? name.substr(5) : std::string());
        // Points are numbered from 1 in the names; numbers outside 1..m are skipped, which keeps
        // the slot below inside the table.
        if (k < 1 || k > m)
            continue;
        // With levels, "RandX3" lands in slot 4 and "RandY3" in slot 5; without levels, "RandX3"
        // lands in slot 2. RandomIndexOf uses the same formula, so the two have to change
        // together.
        const int slot = mWithLevel ? 2 * (k - 1) + (vertical ? 1 : 0) : k - 1;
        mRandomLayout[static_cast<std::size_t>(slot)] = static_cast<int>(p);
    }
    // A snap parameter without a grid to snap to is a layout error, reported as an exception while
    // the editor is being built.
    if (hasSnap && FindAttribute("grid-size", element, style) == nullptr)
        throw CException(MissingAttributeMessage("grid-size"), kBasicMultiPointEnvelopEditorSource, __LINE__);

    if (const std::optional<int> number = IntExpression("index", element, style, shared))
        mEditorNumber = *number;
    if (const XmlAttribute* image = FindAttribute("sustain-point-img", element, style))
        mSustainPointImage = shared.ExpandConstants(AttributeText(image));
    mHasTension = readBool("has-tension", mHasTension);
    mDisplayColour = GetOptionalColourAttribute("display-color", element, style, juce::Colour(0x00000000u), shared);
    mHighlightColour = GetOptionalColourAttribute("hl-color", element, style, juce::Colour(0x00000000u), shared);
    // SetStatus overwrites mSegmentColour for statuses 0 to 3, so the colour in force now is kept
    // for the return to status 3.
    mState3Colour = mSegmentColour;
    mLinkFirstLast = readBool("link-first-last", mLinkFirstLast);
    mZeroFirstLast = readBool("zero-first-last", mZeroFirstLast);
    mZeroLastY = readBool("zero-last-y", mZeroLastY);
    mShowRandom = readBool("show-random", mShowRandom);
    mDisplayGrid = readBool("display-grid", mDisplayGrid);
    // Magnetism is the snapping distance in grid cells. No position is further than 0.5 from its
    // nearest line, hence the limit; a value outside the range leaves the former setting in place.
    if (const std::optional<double> magnetism = XMLUtils::EvaluateAttribute("magnetism", element, style, constants))
        if (*magnetism >= 0.0 && *magnetism <= 0.5)
            mMagnetism = static_cast<float>(*magnetism);
    mDisplayFeedbackLine = readBool("display-feedback-line", mDisplayFeedbackLine);
    // Zero or less means no grid on that axis. The sizes are read only when a snap parameter is
    // bound, though the SetGridSize slot can still set the horizontal one later.
    mGridSizeX = -1;
    mGridSizeY = -1;
    if (hasSnap)
    {
        mGridSizeX = IntExpression("grid-size", element, style, shared).value_or(-1);
        mGridSizeY = IntExpression("grid-size-y", element, style, shared).value_or(-1);
    }
    const auto readFloat = [&](const char* name, float current) {
        return XMLUtils::GetFloatAttributeWithMax(name, element, style, current, constants, FLT_MAX);
    };
    mGridAlpha = readFloat("grid-color-alpha", mGridAlpha);
    mSnapFactor = readFloat("grid-color-alpha-snap-to-grid-factor", mSnapFactor);
    mQuarterLineFactor = readFloat("grid-color-alpha-quarter-line-factor", mQuarterLineFactor);
    mInvertLink = readBool("invert-link-param", mInvertLink);
    BuildParamLayout();
}

// Fixes where the points and tensions sit in the parameter list. With levels and 5 points, indices
// 0..9 are x0, y0, x1, y1 and so on, and the four tensions follow at 10..13. The ids given to the
// constructor have to keep this order.
void BasicMultiPointEnvelopEditor::BuildParamLayout()
{
    const int m = mMaxPoints;
    if (m < 2)
        throw std::logic_error("BasicMultiPointEnvelopEditor needs at least 2 points");
    mPointLayout.resize(static_cast<std::size_t>(mWithLevel ? 2 * m : m));
    for (std::size_t i = 0; i < mPointLayout.size(); ++i)
        mPointLayout[i] = static_cast<int>(i);
    mTensionLayout.clear();
    if (mHasTension)
        for (int j = 0; j < m - 1; ++j)
            mTensionLayout.push_back(2 * m + j);
}

// ---- parameter access -------------------------------------------------------------------------

std::int32_t BasicMultiPointEnvelopEditor::IdAt(int listIndex)
{
    const auto& entries = GetEntries();
    if (listIndex < 0 || listIndex >= static_cast<int>(entries.size()))
        return kUnboundId;
    const auto& entry = entries[static_cast<std::size_t>(listIndex)];
    return entry.mController != nullptr ? entry.mParamId : kUnboundId;
}

// An unbound index reads as 0. Otherwise IdAt has shown that the index is in range and the
// controller is set, which makes the direct access valid.
float BasicMultiPointEnvelopEditor::ValueAt(int listIndex)
{
    const std::int32_t id = IdAt(listIndex);
    return id == kUnboundId ? 0.0f : GetEntries()[static_cast<std::size_t>(listIndex)].mController->GetNormalizedValue();
}

int BasicMultiPointEnvelopEditor::StepAt(int listIndex)
{
    const std::int32_t id = IdAt(listIndex);
    return id == kUnboundId ? 0 : GetEntries()[static_cast<std::size_t>(listIndex)].mController->GetItemIndex();
}

// The single way out for values written by this class; an unbound index is ignored.
void BasicMultiPointEnvelopEditor::WriteAt(int listIndex, float value)
{
    const std::int32_t id = IdAt(listIndex);
    if (id == kUnboundId)
        return;
    // UpdateViewFromModel returns at once while this is above zero. It is a counter rather than a
    // flag so that an inner write can't lift the guard of an outer one.
    ++mOwnWrites;
    // A correction made while answering a model change is written directly, since no user gesture
    // belongs to it. If a press is held, it joins that press like any other edit.
    if (mAnsweringModel && !GetPressEditScope().IsPressHeld())
        SetParamValue(id, value, true);
    else
        GetPressEditScope().SetParamValue(id, value, true);
    --mOwnWrites;
}

void BasicMultiPointEnvelopEditor::WriteStepAt(int listIndex, int step)
{
    const std::int32_t id = IdAt(listIndex);
    if (id == kUnboundId)
        return;
    // The step is scaled with the controller's own item count, read only after IdAt has ruled out
    // a null controller.
    const int items = GetEntries()[static_cast<std::size_t>(listIndex)].mController->GetItemCount();
    WriteAt(listIndex, DeclarativeUI::StepIndexToNormalized(step, items));
}

// With levels, point 3 looks in slot 6 for its X, and slot 7 holds its Y. A point outside the
// layout gives -1.
int BasicMultiPointEnvelopEditor::XIndexOf(int point) const
{
    const int slot = mWithLevel ? 2 * point : point;
    return point >= 0 && slot < static_cast<int>(mPointLayout.size()) ? mPointLayout[static_cast<std::size_t>(slot)] : -1;
}

int BasicMultiPointEnvelopEditor::YIndexOf(int point) const
{
    if (!mWithLevel || point < 0 || 2 * point + 1 >= static_cast<int>(mPointLayout.size()))
        return -1;
    return mPointLayout[static_cast<std::size_t>(2 * point + 1)];
}

// Follows the slot order that SetAttributes used for the randomness names; -1 also stands for a
// point whose parameter was not found.
int BasicMultiPointEnvelopEditor::RandomIndexOf(int point, bool vertical) const
{
    if (vertical && !mWithLevel)
        return -1;
    const int slot = mWithLevel ? 2 * point + (vertical ? 1 : 0) : point;
    return point >= 0 && slot < static_cast<int>(mRandomLayout.size()) ? mRandomLayout[static_cast<std::size_t>(slot)]
                                                                         : -1;
}

// Null when there is no generator, no preset manager or no undo system, so callers have to test
// the result.
IUndoSystem* BasicMultiPointEnvelopEditor::GetUndoSystem() const
{
    IPresetManager* presets = mGenerator != nullptr ? mGenerator->GetPresetManager() : nullptr;
    return presets != nullptr ? presets->GetUndoSystem() : nullptr;
}

// Tells the model handlers that the present values may soon be replaced. While it is true, the
// edited-point handlers do nothing and UpdatePointFromModel leaves out its order and zero-level
// corrections.
bool BasicMultiPointEnvelopEditor::IsStateChangePending()
{
    if (HasControllers() && GetParameterControllerAt(0).IsManagerBusy())
    {
        return true;
    }
    // A slot swapping its engine is pending too: its parameters are about to be replaced.
    const IPresetManager* presets = mGenerator != nullptr ? mGenerator->GetPresetManager() : nullptr;
    return presets != nullptr && presets->IsPresetTransitionInProgress();
}

// Opens the press that WriteAt tests with IsPressHeld; EndUserEdit closes it, so the two calls
// belong in pairs.
void BasicMultiPointEnvelopEditor::BeginUserEdit()
{
    GetPressEditScope().BeginPress();
}

void BasicMultiPointEnvelopEditor::EndUserEdit()
{
    GetPressEditScope().EndPress();
}

// ---- the model --------------------------------------------------------------------------------

int BasicMultiPointEnvelopEditor::GetPointCount()
{
    // The count parameter is a step from 0, so step 4 means five points; SendPointCount subtracts
    // the same 1. Without the parameter the editor shows mMinPoints.
    const int role = GetRoleIndex(kCount);
    return IdAt(role) == kUnboundId ? mMinPoints : StepAt(role) + 1;
}

float BasicMultiPointEnvelopEditor::GetPointX(int index)
{
    return ValueAt(XIndexOf(index));
}

float BasicMultiPointEnvelopEditor::GetPointY(int index)
{
    // Without levels the points sit at half height.
    return mWithLevel ? ValueAt(YIndexOf(index)) : 0.5f;
}

// The fallback of 0.5 stands for a straight segment: UpdateTensionFromModel maps it to 2 * 0.5 - 1
// = 0.
float BasicMultiPointEnvelopEditor::GetSegmentTension(int index)
{
    if (!mHasTension || index < 0 || index >= static_cast<int>(mTensionLayout.size()))
        return 0.5f;
    return ValueAt(mTensionLayout[static_cast<std::size_t>(index)]);
}

float BasicMultiPointEnvelopEditor::GetRandomX(int index)
{
    return ValueAt(RandomIndexOf(index, false));
}

float BasicMultiPointEnvelopEditor::GetRandomY(int index)
{
    return ValueAt(RandomIndexOf(index, true));
}

// Pulls a position to the nearest grid line only if it is closer than mMagnetism cells. With 32
// cells and a magnetism of 0.2, 0.255 scales to 8.16 and becomes 8 / 32 = 0.25, while 0.26 scales
// to 8.32 and stays. The grid must be above zero, which the callers check.
float BasicMultiPointEnvelopEditor::Snap(float e, int grid) const
{
    const float scaled = e * static_cast<float>(grid);
    const float rounded = std::round(scaled);
    return (std::abs(rounded - scaled) < mMagnetism ? rounded : scaled) / static_cast<float>(grid);
}

// Gives the X value for a pixel. Snapping is tested first, so with a grid in use the result is an
// absolute position even when relative rates are set.
float BasicMultiPointEnvelopEditor::PixelToX(float x, int previous)
{
    const juce::Rectangle<int> plot = PlotBounds();
    if (getWidth() <= 0)
        return 0.0f;
    if (mSnap && mGridSizeX > 0)
        return Snap(kUnitArea.PlotToX(x, plot), mGridSizeX);
    if (!(mUsingRates && mXRelative))
        return kUnitArea.PlotToX(x, plot);
    // With relative rates a segment can be at most an equal share of the plot wide, and the value
    // is the part of that share used. For 400 pixels and 5 points the share is 100; a previous
    // point at 150 and a pixel at 175 give 0.25, or 0.75 when inverted.
    const int step = mMaxPoints > 1 ? plot.getWidth() / (mMaxPoints - 1) : plot.getWidth();
    // Integer division gives 0 when the plot has fewer pixels than segments; returning here avoids
    // dividing by it.
    if (step <= 0)
        return 0.0f;
    const float origin = static_cast<float>(previous != 0 ? XToPixel(previous) : plot.getX());
    float e = (x - origin) / static_cast<float>(step);
    if (mInvertedRates)
        e = 1.0f - e;
    return std::clamp(e, 0.0f, 1.0f);
}

float BasicMultiPointEnvelopEditor::PixelToY(float y)
{
    return kUnitArea.PlotToY(y, PlotBounds());
}

int BasicMultiPointEnvelopEditor::XToPixel(int index)
{
    const juce::Rectangle<int> plot = PlotBounds();
    const auto x = [this](int i) { return mXValues[static_cast<std::size_t>(i)]; };
    // Absolute positions depend on the point's own value only; an index outside the arrays falls
    // back to the left edge.
    if (!(mUsingRates && mXRelative))
        return index >= 0 && index < mMaxPoints ? static_cast<int>(kUnitArea.XToPlot(x(index), plot)) : plot.getX();
    if (index < 1 || index > mPointCount - 1)
        return plot.getX();
    const int step = mMaxPoints > 1 ? plot.getWidth() / (mMaxPoints - 1) : plot.getWidth();
    const float r = mInvertedRates ? 1.0f - x(index) : x(index);
    // Reverses the relative case of PixelToX, starting from the centre of the point before. A
    // point can therefore be placed only after its predecessor, and moving one shifts those that
    // follow.
    return CentreX(index - 1) + static_cast<int>(static_cast<float>(step) * r);
}

int BasicMultiPointEnvelopEditor::YToPixel(int index)
{
    const juce::Rectangle<int> plot = PlotBounds();
    if (index < 0 || index >= mMaxPoints)
        return plot.getY();
    // A level from a preset or a host state may be anything; the pixel stays inside the editor.
    const float level = mLevels[static_cast<std::size_t>(index)];
    // The finite test has to come before the clamp: std::clamp would pass a NaN through, and
    // converting that to int is undefined.
    const float bounded = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.0f;
    return static_cast<int>(kUnitArea.YToPlot(bounded, plot));
}

int BasicMultiPointEnvelopEditor::ClampPointX(int index, int x, bool relative)
{
    const juce::Rectangle<int> plot = PlotBounds();
    // The pixel goes to the grid first and the base method limits it afterwards, so its limits
    // have the last word over the grid.
    if (mSnap && mGridSizeX > 0 && plot.getWidth() > 0)
        x = static_cast<int>(kUnitArea.XToPlot(Snap(kUnitArea.PlotToX(static_cast<float>(x), plot), mGridSizeX), plot));
    return IMultiPointEnvelopeEditor::ClampPointX(index, x, relative);
}

// Leaves the pixel alone without levels, snapping or a vertical grid. With a height of 200, 4 rows
// and a magnetism of 0.1, pixel 98 scales to 1.96, snaps to 2 and comes back as 100.
int BasicMultiPointEnvelopEditor::ClampPointY(int, int y)
{
    if (!mWithLevel || !mSnap || mGridSizeY <= 0 || getHeight() <= 0)
        return y;
    const auto h = static_cast<float>(getHeight());
    return static_cast<int>(h * Snap(static_cast<float>(y) / h, mGridSizeY));
}

// ---- writes -----------------------------------------------------------------------------------

void BasicMultiPointEnvelopEditor::SendPointToParams(int index)
{
    // Pushes the stored values of one point to its parameters. For the selected point the Edited X
    // and Edited Y parameters are written too, so that they keep showing the point being moved.
    if (index < 0 || index >= mMaxPoints)
        return;
    const auto s = static_cast<std::size_t>(index);
    WriteAt(XIndexOf(index), mXValues[s]);
    if (mWithLevel)
        WriteAt(YIndexOf(index), mLevels[s]);
    if (index == mSelectedIndex)
    {
        WriteAt(GetRoleIndex(kEditedX), mXValues[s]);
        WriteAt(GetRoleIndex(kEditedY), mLevels[s]);
    }
}

void BasicMultiPointEnvelopEditor::SendPointCount()
{
    // Five points are sent as step 4, which GetPointCount reads back as 5.
    WriteAt(GetRoleIndex(kCount), DeclarativeUI::StepIndexToNormalized(mPointCount - 1, mMaxPoints));
}

// Takes the tension from the segment, stores it in 0..1 and writes it out. With a maximum of 2, a
// tension of 1 becomes (1 + 2) / 4 = 0.75; UpdateTensionFromModel does the reverse.
void BasicMultiPointEnvelopEditor::SendTensionToParams(int index)
{
    if (index < 0 || index >= static_cast<int>(mSegments.size()) || index >= static_cast<int>(mTensions.size()))
        return;
    const float tension = mSegments[static_cast<std::size_t>(index)]->GetTension();
    // A maximum of zero would make the divisor zero, so 0 is stored instead.
    mTensions[static_cast<std::size_t>(index)] =
        mMaxTension == 0.0f ? 0.0f : (tension + mMaxTension) / (2.0f * mMaxTension);
    if (mHasTension && index < static_cast<int>(mTensionLayout.size()))
        WriteAt(mTensionLayout[static_cast<std::size_t>(index)], mTensions[static_cast<std::size_t>(index)]);
}

void BasicMultiPointEnvelopEditor::SendRandomToParams(int index)
{
    if (index < 0 || index >= mMaxPoints)
        return;
    WriteAt(RandomIndexOf(index, false), mRandomX[static_cast<std::size_t>(index)]);
    if (mWithLevel)
        WriteAt(RandomIndexOf(index, true), mRandomY[static_cast<std::size_t>(index)]);
}

void BasicMultiPointEnvelopEditor::SendAddedPoint(int index)
{
    WriteAt(GetRoleIndex(kAddedPoint), DeclarativeUI::StepIndexToNormalized(index + 1, mMaxPoints));
}

void BasicMultiPointEnvelopEditor::SendRemovedPoint(int index)
{
    WriteAt(GetRoleIndex(kRemovedPoint), DeclarativeUI::StepIndexToNormalized(index + 1, mMaxPoints));
}

void BasicMultiPointEnvelopEditor::AddPointInTransaction(int index, const char* what, bool added)
{
    IUndoSystem* undo = GetUndoSystem();
    // Opens a named transaction only if none is open, so that the writes made by the base call are
    // grouped together. An outer transaction is left for its owner to close, which is why the end
    // below depends on the same flag.
    const bool opened = undo != nullptr && !undo->IsNamedTransactionOpen();
    if (opened)
        undo->BeginNamedTransaction(getName().toStdString() + what, false);
    if (added)
        IMultiPointEnvelopeEditor::PointAdded(index);
    else
        IMultiPointEnvelopeEditor::PointRemoved(index);
    if (opened)
        undo->EndNamedTransaction(true);
}

void BasicMultiPointEnvelopEditor::PointAdded(int index)
{
    AddPointInTransaction(index, " : Adding Point", true);
}

void BasicMultiPointEnvelopEditor::PointRemoved(int index)
{
    AddPointInTransaction(index, " : Removing Point", false);
}

// A constrained, linked or zeroed last point carries a rule of its own, so any one of these
// settings keeps it from being removed.
bool BasicMultiPointEnvelopEditor::CanRemoveLastPoint(int)
{
    return !mConstrainedLastPoint && !mLinkFirstLast && !mZeroFirstLast && !mZeroLastY;
}

// The choice is made when a segment is created, so mHasTension has to be set before the segments
// are built.
std::unique_ptr<IMultiPointEnvelopeEditor::BendableSegment> BasicMultiPointEnvelopEditor::CreateSegment(
    const std::string& name, int index)
{
    if (mHasTension)
        return std::make_unique<IMultiPointEnvelopeEditor::BendableSegment>(name, this, index);
    return std::make_unique<NotBendableSegment>(name, this, index);
}

// Segment j starts at point j, so bending a segment also selects the point at its left end and
// remembers it.
void BasicMultiPointEnvelopEditor::StoreSegmentTension(int index)
{
    IMultiPointEnvelopeEditor::StoreSegmentTension(index);
    mRememberedIndex = index;
    SelectPoint(index, true);
}

// Moving a point also moves the handles of the segments on both sides of it.
void BasicMultiPointEnvelopEditor::UpdatePointPosition(int index)
{
    IMultiPointEnvelopeEditor::UpdatePointPosition(index);
    const int handles = mPointCount - 1;
    // Stops a remainder by zero with fewer than two points, and an access past the end while there
    // are fewer segments than the point count asks for.
    if (mPointCount < 2 || handles > static_cast<int>(mSegments.size()))
        return;
    // The index wraps around the ends. With 5 points there are 4 handles: point 2 updates handles
    // 1 and 2, while point 0 updates 3 and 0. The extra addition is needed because -1 % 4 is -1 in
    // C++.
    PlaceSegmentHandle(((index - 1) % handles + handles) % handles);
    PlaceSegmentHandle(index % handles);
}

void BasicMultiPointEnvelopEditor::NotifyPointMoved(int index)
{
    // Indices beyond the last point in use are not announced.
    if (index <= mPointCount - 1)
        IMultiPointEnvelopeEditor::NotifyPointMoved(index);
}

// Copies only the level, not the position. It changes the target directly instead of calling
// MovePointTo, so two linked ends can't keep triggering each other.
void BasicMultiPointEnvelopEditor::CopyLinkedLevel(int from, int to, bool notify)
{
    if (from < 0 || to < 0 || from >= mPointCount || to >= mPointCount)
        return;
    const auto t = static_cast<std::size_t>(to);
    mLevels[t] = mLevels[static_cast<std::size_t>(from)];
    SendPointToParams(to);
    UpdatePointPosition(to);
    if (notify)
    {
        NotifyPointMoved(to);
    }
}

void BasicMultiPointEnvelopEditor::MovePointTo(int x, int y, int index, bool writeNow, bool relative)
{
    const int last = mPointCount - 1;
    // Ends that are held at the zero level can't be dragged at all, not even sideways.
    if (mZeroFirstLast && (index == 0 || index == last))
        return;
    IMultiPointEnvelopeEditor::MovePointTo(x, y, index, writeNow, relative);
    if (!mWithLevel)
        return;
    // The base has already stored the new level, so the copy to the other end takes the final
    // value and not the one before the move.
    if (mLinkFirstLast && index == last)
    {
        CopyLinkedLevel(last, 0, false);
    }
    else if (mLinkFirstLast && index == 0)
    {
        CopyLinkedLevel(0, last, false);
    }
    // Runs after the link copy, so the last point ends at zero whatever level the move or the link
    // gave it.
    if (mZeroLastY && index == last && last >= 0)
    {
        mLevels[static_cast<std::size_t>(last)] = 0.0f;
        SendPointToParams(last);
        UpdatePointPosition(last);
    }
}

void BasicMultiPointEnvelopEditor::SetBipolar(bool bipolar)
{
    IMultiPointEnvelopeEditor::SetBipolar(bipolar);
    if (!mZeroFirstLast || mPointCount < 1)
        return;
    for (const int end : {0, mPointCount - 1})
    {
        // The zero line of a bipolar envelope lies at half height, so ends held at zero move to
        // 0.5, and back to 0 when the mode is switched off.
        mLevels[static_cast<std::size_t>(end)] = bipolar ? 0.5f : 0.0f;
        SendPointToParams(end);
        UpdatePointPosition(end);
        NotifyPointMoved(end);
    }
}

void BasicMultiPointEnvelopEditor::WriteEditedFromSelection()
{
    // A hidden editor leaves the Edited X and Edited Y parameters alone, so it doesn't overwrite
    // what a visible one put there.
    if (!isShowing() || mSelectedIndex < 0 || mSelectedIndex >= mPointCount)
        return;
    const auto s = static_cast<std::size_t>(mSelectedIndex);
    WriteAt(GetRoleIndex(kEditedX), mXValues[s]);
    WriteAt(GetRoleIndex(kEditedY), mLevels[s]);
}

// Selects a point and tells the rest of the interface. With notify false, as used for selections
// coming from the model, the edited-point parameter isn't written back; Edited X and Edited Y are
// refreshed either way.
void BasicMultiPointEnvelopEditor::SelectPoint(int index, bool notify)
{
    IMultiPointEnvelopeEditor::SelectPoint(index, notify);
    // Both signals are cleared before one is set, so a middle point leaves both at 0. If there is
    // just one point, it counts as the first only.
    mIsFirstPointSelected(0);
    mIsLastPointSelected(0);
    if (index == 0)
        mIsFirstPointSelected(1);
    else if (index == mPointCount - 1)
        mIsLastPointSelected(1);
    if (notify)
    {
        const int role = GetRoleIndex(kEditedPoint);
        if (IdAt(role) != kUnboundId)
        {
            const int items = GetEntries()[static_cast<std::size_t>(role)].mController->GetItemCount();
            // Uses mSelectedIndex as the base call left it, not the index that was asked for.
            const float value = DeclarativeUI::StepIndexToNormalized(mSelectedIndex, items);
            // Writing only on a difference avoids a needless parameter change when the same point
            // is selected again.
            if (value != ValueAt(role))
                WriteAt(role, value);
        }
        EmitDiscreteParameterValueChanged(mSelectedIndex);
    }
    WriteEditedFromSelection();
}

void BasicMultiPointEnvelopEditor::PointDoubleClicked(DraggablePoint* point, int index, const juce::MouseEvent& event)
{
    // The base handles the double click first, and its resulting level is then carried to the
    // other linked end.
    IMultiPointEnvelopeEditor::PointDoubleClicked(point, index, event);
    if (!mLinkFirstLast)
        return;
    if (index == 0)
        CopyLinkedLevel(0, mPointCount - 1);
    else if (index == mPointCount - 1)
        CopyLinkedLevel(mPointCount - 1, 0);
}

// ---- states and signals -----------------------------------------------------------------------

void BasicMultiPointEnvelopEditor::SetStatus(int s)
{
    // Status 3 is the editing state: only there can the points be edited, does the glow show and
    // do clicks reach the component. Status 0 puts it behind its siblings with a pale highlight
    // colour (alpha 51 of 255, or 20%) and without changing the fill alpha. An unknown status
    // keeps the former colour.
    mStatus = s;
    if (s != 0)
        toFront(false);
    else
        toBack();
    SetEditable(s == 3);
    mDrawGlow = s == 3;
    mDrawAlpha = s != 0;
    switch (s)
    {
    case 0:
        mSegmentColour = mHighlightColour.withAlpha(static_cast<juce::uint8>(51));
        break;
    case 1:
        mFillAlpha = mAlphaMultiplier * 0.2f;
        mSegmentColour = mDisplayColour;
        break;
    case 2:
        mFillAlpha = mAlphaMultiplier * 0.2f;
        mSegmentColour = mHighlightColour;
        break;
    case 3:
        mFillAlpha = mAlphaMultiplier * 0.1f;
        mSegmentColour = mState3Colour;
        break;
    default:
        break;
    }
    setInterceptsMouseClicks(s == 3, s == 3);
    repaint();
}

void BasicMultiPointEnvelopEditor::SendLastPointPosition()
{
    // Only an editor in status 2 or 3 answers, and only when it is visible, has points and has a
    // width, since otherwise there is no position to report.
    if ((mStatus != 2 && mStatus != 3) || !isVisible() || mPoints.empty() || getWidth() <= 0)
        return;
    mSendLastPtPosition(static_cast<double>(GetLastPointPosition()));
}

// ---- following the model ----------------------------------------------------------------------

float BasicMultiPointEnvelopEditor::GetXParamValue(std::int32_t paramId)
{
    return GetParameterController(paramId).GetNormalizedValue();
}

float BasicMultiPointEnvelopEditor::GetYParamValue(std::int32_t paramId)
{
    return GetParameterController(paramId).GetNormalizedValue();
}

void BasicMultiPointEnvelopEditor::ApplyLinkChange(bool on)
{
    // Only a link that turns on copies the first point to the last.
    const bool turnedOn = on && !mLinkFirstLast;
    // Stored before the early return, so that switching the link off takes effect too. Values that
    // already agree aren't written again below.
    mLinkFirstLast = on;
    const int last = mPointCount - 1;
    if (!turnedOn || last < 1)
        return;
    const auto l = static_cast<std::size_t>(last);
    if (mRandomY[l] != mRandomY[0])
    {
        mRandomY[l] = mRandomY[0];
        SendRandomToParams(last);
    }
    if (mLevels[l] != mLevels[0])
        CopyLinkedLevel(0, last);
}

// Follows the edited-point parameter and repairs it when it names a point that isn't in use.
void BasicMultiPointEnvelopEditor::UpdateEditedPointFromModel(int p, bool busy)
{
    if (busy)
        return;
    int k = StepAt(p);
    if (k >= 0 && k < mPointCount)
    {
        SelectPoint(k, false);
        mRememberedIndex = k;
        return;
    }
    // With five points, index 5 steps back to 4; a negative index goes to 0. Here the parameter
    // itself was out of range, so the selection is written back to it at the end.
    k = k >= 2 ? k - 1 : 0;
    SelectPoint(k, false);
    mRememberedIndex = k;
    const int items = GetEntries()[static_cast<std::size_t>(p)].mController->GetItemCount();
    WriteAt(p, DeclarativeUI::StepIndexToNormalized(mSelectedIndex, items));
}

// Moves the selected point to the value of the Edited X parameter and copies the result to the
// point's own X parameter. The first point stays at 0 and a constrained last point at 1.
void BasicMultiPointEnvelopEditor::UpdateEditedXFromModel(std::int32_t paramId, int p, bool busy)
{
    const int last = mPointCount - 1;
    const int i = mSelectedIndex;
    if (busy || !isShowing() || i < 0 || i > last)
        return;
    float v = GetXParamValue(paramId);
    if (i == 0)
        v = 0.0f;
    else if (i == last && mConstrainedLastPoint)
        v = 1.0f;
    else if (!(mUsingRates && mXRelative))
    {
        const float upper = i == last ? 1.0f : mXValues[static_cast<std::size_t>(i + 1)];
        const float lower = mXValues[static_cast<std::size_t>(i - 1)];
        if (v < lower || v > upper)
            WriteAt(p, mXValues[static_cast<std::size_t>(i)]);
        v = std::clamp(v, lower, upper);
    }
    mXValues[static_cast<std::size_t>(i)] = v;
    UpdatePointPosition(i);
    NotifyPointMoved(i);
    WriteAt(XIndexOf(i), v);
    // In relative mode the following points are placed from this one, so they have to move along.
    if (mUsingRates && mXRelative)
        UpdatePointPositionsFrom(i);
}

void BasicMultiPointEnvelopEditor::UpdateEditedYFromModel(std::int32_t paramId, bool busy)
{
    const int last = mPointCount - 1;
    const int i = mSelectedIndex;
    if (busy || !isShowing() || i < 0 || i > last)
        return;
    float v = GetYParamValue(paramId);
    // An end held at zero ignores the incoming value and takes the zero line of the current mode:
    // 0.5 if bipolar, otherwise 0.
    if (mZeroFirstLast && (i == 0 || i == last))
        v = mBipolar ? 0.5f : 0.0f;
    mLevels[static_cast<std::size_t>(i)] = v;
    UpdatePointPosition(i);
    NotifyPointMoved(i);
    WriteAt(YIndexOf(i), v);
}

// Returns true if the index belongs to a tension, even when that segment doesn't exist at present;
// the caller then stops looking.
bool BasicMultiPointEnvelopEditor::UpdateTensionFromModel(int p)
{
    for (int j = 0; j < static_cast<int>(mTensionLayout.size()); ++j)
        if (mTensionLayout[static_cast<std::size_t>(j)] == p)
        {
            if (j >= static_cast<int>(mSegments.size()))
                return true;
            const float value = ValueAt(p);
            mTensions[static_cast<std::size_t>(j)] = value;
            // Maps 0..1 to the tension range: with a maximum of 2, 0.75 gives 2 * (1.5 - 1) = 1.
            // The clamp catches parameter values outside 0..1.
            mSegments[static_cast<std::size_t>(j)]->SetTension(
                std::clamp(mMaxTension * (2.0f * value - 1.0f), -mMaxTension, mMaxTension));
            PlaceSegmentHandle(j);
            RebuildCurvePath();
            return true;
        }
    return false;
}

// Looks for the point that owns the list index and reads both its coordinates again, whichever of
// the two changed. True means the index was a point parameter, even if there was nothing to
// update.
bool BasicMultiPointEnvelopEditor::UpdatePointFromModel(std::int32_t paramId, int p, bool busy, bool attachedBusy)
{
    const int last = mPointCount - 1;
    for (int i = 0; i < mMaxPoints; ++i)
    {
        const bool isX = XIndexOf(i) == p;
        const bool isY = !isX && YIndexOf(i) == p;
        if (!isX && !isY)
            continue;
        // Parameters of points beyond the current count are recognised but have no effect on the
        // view.
        if (i > last)
            return true;
        const auto s = static_cast<std::size_t>(i);
        mXValues[s] = GetXParamValue(IdAt(XIndexOf(i)) != kUnboundId ? IdAt(XIndexOf(i)) : paramId);
        mLevels[s] = GetPointY(i);
        // These corrections write to the model, so they wait while a state change is pending: the
        // neighbour compared against may still hold an old value.
        if (!busy)
        {
            // Keeps inner points in order from left to right: an X of 0.4 after a point at 0.5 is
            // raised to 0.5 and written back.
            if (!mXRelative && !mUsingRates && mConstrainedLastPoint && i > 0 && i < last &&
                mXValues[s] < mXValues[s - 1])
            {
                mXValues[s] = mXValues[s - 1];
                WriteAt(XIndexOf(i), mXValues[s]);
            }
            if (mWithLevel && mZeroLastY && i == last && mLevels[s] != 0.0f)
            {
                mLevels[s] = 0.0f;
                WriteAt(YIndexOf(i), 0.0f);
            }
        }
        if (mLinkFirstLast && isY && (i == 0 || i == last))
        {
            const int other = i == 0 ? last : 0;
            // The copy is made only if the levels differ, so when the linked parameter reports the
            // same value nothing more is written.
            if (mLevels[static_cast<std::size_t>(other)] != mLevels[s])
                CopyLinkedLevel(i, other);
        }
        UpdatePointPosition(i);
        NotifyPointMoved(i);
        if (mUsingRates || mXRelative)
            UpdatePointPositionsFrom(i);
        // Passes the new value on to Edited X or Edited Y if this is the selected point. It is
        // left out during a block update or a pending state change, when those parameters may be
        // about to get values of their own.
        if (!mUpdatingParamBlock && i == mSelectedIndex && !busy && !attachedBusy)
        {
            const int edited = GetRoleIndex(isX ? kEditedX : kEditedY);
            const float value = isX ? mXValues[s] : mLevels[s];
            if (IdAt(edited) != kUnboundId && ValueAt(edited) != value)
                WriteAt(edited, value);
        }
        repaint();
        return true;
    }
    return false;
}

// Does for the randomness parameters what UpdatePointFromModel does for positions, with points
// beyond the count recognised and skipped in the same way.
bool BasicMultiPointEnvelopEditor::UpdateRandomFromModel(int p)
{
    const int last = mPointCount - 1;
    for (int i = 0; i < mMaxPoints; ++i)
    {
        const bool horizontal = RandomIndexOf(i, false) == p;
        const bool vertical = !horizontal && RandomIndexOf(i, true) == p;
        if (!horizontal && !vertical)
            continue;
        if (i > last)
            return true;
        const auto s = static_cast<std::size_t>(i);
        mRandomX[s] = GetRandomX(i);
        mRandomY[s] = GetRandomY(i);
        // Linked ends share their vertical randomness; the comparison keeps equal values from
        // being written again.
        if (vertical && mLinkFirstLast && (i == 0 || i == last))
        {
            const int other = i == 0 ? last : 0;
            if (mRandomY[static_cast<std::size_t>(other)] != mRandomY[s])
            {
                mRandomY[static_cast<std::size_t>(other)] = mRandomY[s];
                SendRandomToParams(other);
                UpdatePointPosition(other);
            }
        }
        // The first point and a constrained last point have a fixed position, so their horizontal
        // randomness is set back to 0 in the parameter as well.
        if (horizontal && (i == 0 || (i == last && mConstrainedLastPoint)))
        {
            mRandomX[s] = 0.0f;
            SendRandomToParams(i);
        }
        UpdatePointPosition(i);
        return true;
    }
    return false;
}

void BasicMultiPointEnvelopEditor::UpdateViewFromModel(std::int32_t paramId)
{
    // Drops the echo of values written by WriteAt; without this an edit would be handled a second
    // time as a change from outside.
    if (mOwnWrites > 0 || paramId == kUnboundId)
        return;
    // Makes WriteAt send corrections directly while this call runs. The setter restores the old
    // value at each of the returns below.
    const juce::ScopedValueSetter<bool> answering(mAnsweringModel, true);
    // From here on the parameter is known by its place in the list, which is what the role and
    // layout tables hold.
    const int p = GetParamIdxFromId(paramId);
    if (p < 0)
        return;
    const bool busy = IsStateChangePending();
    const bool attachedBusy = HasControllers() && GetParameterControllerAt(0).IsAttachedStateChangePending();
    const auto roleIs = [&](Role role) { return GetRoleIndex(role) == p; };

    if (roleIs(kCount))
    {
        SetPointCount(GetPointCount());
        repaint();
        return;
    }
    if (roleIs(kEditedPoint))
    {
        UpdateEditedPointFromModel(p, busy);
        return;
    }
    if (roleIs(kEditedX))
    {
        UpdateEditedXFromModel(paramId, p, busy);
        return;
    }
    if (roleIs(kEditedY))
    {
        UpdateEditedYFromModel(paramId, busy);
        return;
    }
    if (roleIs(kFeedbackSegment) || roleIs(kFeedbackPhase))
    {
        // Negative steps become 0 before the cast to unsigned; DrawComponent draws no marker for
        // segment 0.
        if (roleIs(kFeedbackSegment))
            mFeedbackSegment = static_cast<unsigned>(std::max(StepAt(p), 0));
        else
            mFeedbackPhase = ValueAt(p);
        repaint();
        return;
    }
    if (roleIs(kBipolarRole))
    {
        SetBipolar(ValueAt(p) > 0.0f);
        return;
    }
    if (roleIs(kLink))
    {
        // The comparison works as an exclusive or: with mInvertLink set, a parameter value of 1
        // switches the link off and 0 switches it on.
        ApplyLinkChange((ValueAt(p) > 0.0f) != mInvertLink);
        return;
    }
    if (roleIs(kSnap))
    {
        mSnap = ValueAt(p) > 0.0f;
        // The grid lines are drawn with a different alpha while snapping is on, hence the repaint.
        repaint();
        return;
    }
    if (roleIs(kScale))
    {
        // Maps 0..1 to -1..1, so 0.25 gives -0.5. The segments and the curve depend on this scale
        // and are placed again when it changes.
        const float s = 2.0f * ValueAt(p) - 1.0f;
        if (s != mYScale)
        {
            mYScale = s;
            PlaceSegmentsFrom(0);
            RebuildCurvePath();
        }
        return;
    }
    // The search stops at the first handler that recognises the index; randomness is tried last.
    if (UpdateTensionFromModel(p) || UpdatePointFromModel(paramId, p, busy, attachedBusy))
        return;
    UpdateRandomFromModel(p);
}

// ---- drawing ----------------------------------------------------------------------------------

void BasicMultiPointEnvelopEditor::DrawComponent(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    if (mDisplayGrid && (mGridSizeX > 0 || mGridSizeY > 0))
    {
        const juce::Colour colour = Border().GetColour();
        const float alpha = mSnap ? mGridAlpha * mSnapFactor : mGridAlpha;
        const juce::Rectangle<int> plot = PlotBounds();
        // Limited to 255 because the alpha factors come from attributes and may exceed 1; a larger
        // number would wrap in the cast to 8 bits.
        const int base = std::min(255, juce::roundToInt(static_cast<float>(colour.getAlpha()) * alpha));
        const auto lines = [&](int count, bool vertical) {
            for (int i = 1; i <= count; ++i)
            {
                const bool quarter = i % 4 == 0 && i != count;
                const int a = std::min(
                    255, juce::roundToInt(static_cast<float>(base) * (quarter ? mQuarterLineFactor : 1.0f)));
                g.setColour(colour.withAlpha(static_cast<juce::uint8>(a)));
                if (vertical)
                    g.fillRect(plot.getX() + static_cast<int>(static_cast<double>(i) * plot.getWidth() / count), 0, 1, h);
                else
                    g.fillRect(0, static_cast<int>(static_cast<double>(i) * h / count), w, 1);
            }
        };
        if (mGridSizeX > 0)
            lines(mGridSizeX, true);
        if (mGridSizeY > 0)
            lines(mGridSizeY, false);
    }
    // Drawn after the grid, so the curve lies on top of the lines.
    IMultiPointEnvelopeEditor::DrawComponent(g);

    const auto segment = static_cast<int>(mFeedbackSegment);
    // The feedback segment is counted from 1: segment 1 runs from point 0 to point 1. Outside the
    // points in use, no marker is drawn.
    if (segment < 1 || segment > mPointCount - 1)
        return;
    const auto x0 = static_cast<float>(CentreX(segment - 1));
    const auto x1 = static_cast<float>(CentreX(segment));
    const float y0 = MappedHeight(segment - 1);
    const float y1 = MappedHeight(segment);
    // A phase of 0.25 between pixels 100 and 200 puts the marker at 125.
    const float u = x0 + (x1 - x0) * mFeedbackPhase;
    float y = y1;
    // The curve is evaluated only strictly between two points with different X. At the ends the
    // point's own height is used, and a segment without width takes the height of its right point.
    if (x0 != x1 && u != x0 && u != x1)
        y = MappingTools::MapRangeWithCurve(x0, y0, x1, y1, u, ClampedTension(segment - 1));
    else if (u == x0 && x0 != x1)
        y = y0;
    // The marker scales with the point handles, at 0.4 of the height of the first one.
    const float d = 0.4f * static_cast<float>(mPoints.front()->getHeight());
    g.setColour(mSegmentColour.withAlpha(static_cast<juce::uint8>(mDrawGlow ? 255 : 102)));
    // Either a one-pixel line from the curve downwards or a dot centred on the curve.
    if (mDisplayFeedbackLine)
        g.fillRect(u - d / 2.0f, y, 1.0f, static_cast<float>(h));
    else
        g.fillEllipse(u - d / 2.0f, y - d / 2.0f, d, d);
}

} // namespace Corvane::JuceCorvaneLib
