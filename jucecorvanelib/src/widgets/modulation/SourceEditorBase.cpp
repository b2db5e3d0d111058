#include "jucecorvanelib/src/widgets/modulation/SourceEditorBase.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationDragDest.h"
#include "jucecorvanelib/src/widgets/modulation/SidechainDropZone.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftKnob.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"

#include <algorithm>
#include <climits>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kAttributesWhere = "Corvane::JuceCorvaneLib::SourceEditorAttributes::SourceEditorAttributes";

std::uint8_t SmallIndex(const std::string& text, const DeclarativeUI::SShared& shared)
{
    const double value = ArithmeticExpression::Evaluate(text, shared.mDoubleConstants);
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(value));
}

int ScaledSize(float scale, int size)
{
    return static_cast<int>(scale * static_cast<float>(size));
}
} // namespace

SourceEditorAttributes::SourceEditorAttributes(const XmlNode* element, DeclarativeUI::SShared& shared,
                                               std::uint32_t nbSrc)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const auto& constants = shared.mDoubleConstants;
    mKnobSize = XMLUtils::GetAttributeInt("knob-size", element, style, 60, constants, INT_MAX);
    mSidechainKnobSize = XMLUtils::GetAttributeInt("sidechain-knob-size", element, style, 30, constants, INT_MAX);
    mSpaceBetweenKnobs = XMLUtils::GetAttributeInt("space-between-knobs", element, style, 0, constants, INT_MAX);
    mMaxKnobPerRow =
        static_cast<std::uint8_t>(XMLUtils::GetAttributeUInt("max-knob-per-row", element, style, 4, constants, 255));
    mBgMargin = XMLUtils::GetAttributeInt("bg-margin", element, style, 15, constants, INT_MAX);
    mMargin = XMLUtils::GetAttributeInt("margin", element, style, 10, constants, INT_MAX);
    mSidechainZoneBgColour =
        GetOptionalColourAttribute("sidechain-zone-bg-color", element, style, juce::Colour(0xff2b2b2bu), shared);

    XMLUtils::CheckRequiredAttribute(FindAttribute("src-colors", element, style), kAttributesWhere, __LINE__,
                                     "src-colors", "");
    mSrcColours = shared.GetColourListAttribute("src-colors", element, style, ",");
    if (mSrcColours.size() != nbSrc)
        throw CException("[SourceEditorBase] must define a color for each source through the attribute src-colors",
                         kAttributesWhere, __LINE__);

    mSrcTooltips = shared.GetStringListAttribute("src-tooltips", element, style, ",");
    if (!mSrcTooltips.empty() && mSrcTooltips.size() != nbSrc)
        throw CException("[SourceEditorBase] if defined, src-tooltips must declare a tooltip text for each source",
                         kAttributesWhere, __LINE__);

    if (FindAttribute("src-displayed", element, style) != nullptr)
        for (const std::string& item : shared.GetStringListAttribute("src-displayed", element, style, ","))
            mSrcDisplayed.push_back(SmallIndex(item, shared));
    else
        for (std::uint32_t i = 0; i < nbSrc && i < 256; ++i)
            mSrcDisplayed.push_back(static_cast<std::uint8_t>(i));

    mSrcBipolar.assign(nbSrc, false);
    for (const std::string& item : shared.GetStringListAttribute("src-bipolar", element, style, ","))
    {
        const std::uint8_t index = SmallIndex(item, shared);
        if (index >= nbSrc)
            throw CException("[SourceEditorBase] source index " + std::to_string(index) + " out of range",
                             kAttributesWhere, __LINE__);
        mSrcBipolar[index] = true;
    }
}

SourceEditorBase::SourceEditorBase(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
    : IModulationEditor(element, name, shared), ISmartComponentListener(name + "_Listener"),
      SourceEditorAttributes(element, shared, mNbSrc), mShared(shared)
{
    RegisterSignal("SrcAssignedToCurrentDst", &mSrcAssignedToCurrentDst);
    RegisterSignal("SrcIsEdited", &mSrcIsEdited);
    RegisterSignal("OneAmountIsHovered", &mOneAmountIsHovered);
    RegisterSignal("EditedModAmountId", &mEditedModAmountId);
    RegisterSignal("EditedModAmountDestId", &mEditedModAmountDestId);
    RegisterSignal("EditedModAmountSrc", &mEditedModAmountSrc);
    RegisterSlot<void(int, int)>("SetSrcIsBipolar",
                                 [this](int source, int flag)
                                 {
                                     if (source >= 0 && static_cast<std::size_t>(source) < mSrcBipolar.size())
                                         mSrcBipolar[static_cast<std::size_t>(source)] = flag != 0;
                                 });
    RegisterSlot<void(const std::string&, int)>(
        "SetSrcTooltip",
        [this](const std::string& text, int source)
        {
            if (source >= 0 && static_cast<std::size_t>(source) < mSrcTooltips.size())
                mSrcTooltips[static_cast<std::size_t>(source)] = text;
        });
    RegisterSlot<void(const std::string&, int)>(
        "SetSrcColor",
        [this](const std::string& text, int source)
        {
            if (source < 0 || static_cast<std::size_t>(source) >= mSrcColours.size())
                return;
            try
            {
                mSrcColours[static_cast<std::size_t>(source)] = ParseColour(mShared, text);
            }
            catch (const std::exception& error)
            {
                CLOG("gui", CLog::kError, getName().toStdString(), ": SetSrcColor: ", error.what());
            }
        });
}

SourceEditorBase::~SourceEditorBase()
{
    for (int id : {int(kHighlightTimer), int(kHoverReleaseTimer), int(kAmountHoverTimer)})
        stopTimer(id);
}

// ---- defaults of the concrete editors' operations ----

bool SourceEditorBase::IsAssignmentActive(std::uint8_t, int)
{
    return true;
}

bool SourceEditorBase::IsSourceFree(std::uint8_t source)
{
    return std::none_of(mShown.begin(), mShown.end(),
                        [source](const ModulationAssignmentView& view) { return view.mSource == source; });
}

std::string SourceEditorBase::GetSourceTooltip(std::uint8_t source, int, std::int32_t)
{
    return source < mSrcTooltips.size() ? mSrcTooltips[source] : std::string();
}

bool SourceEditorBase::IsSidechainActive(std::uint8_t, int)
{
    return true;
}

void SourceEditorBase::ShowAssignmentOnDest(const ModulationAssignmentView& assignment)
{
    auto* dest = dynamic_cast<ModulationDragDest*>(GetEditorOwner());
    if (dest == nullptr)
        return;
    const bool bipolar = assignment.mSource < mSrcBipolar.size() && mSrcBipolar[assignment.mSource];
    dest->ShowModulation(assignment.mAmountParam, assignment.mActivationParam,
                         SourceColour(assignment.mSource).value_or(juce::Colour(kFallbackColour)), bipolar);
}

void SourceEditorBase::ClearDestHighlight()
{
    if (auto* dest = dynamic_cast<ModulationDragDest*>(GetEditorOwner()))
        dest->ClearModulationDisplays();
}

// ---- children ----

void SourceEditorBase::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    mBackground = GetChild(name + " Background", true);
    if (mBackground == nullptr)
        mBgMargin = 0;
    SmartComponent& zoneParent = mBackground != nullptr ? *mBackground : static_cast<SmartComponent&>(*this);
    const float scale = GetScale();
    // The background's rim and corners, unscaled: the layout gives them back at the current scale.
    mBgBorderThickness = mBackground != nullptr && scale > 0.0f ? mBackground->Border().GetThickness() / scale : 0.0f;
    mBgCornerSize = mBackground != nullptr && scale > 0.0f ? mBackground->GetRoundedCornersSize() / scale : 0.0f;
    for (std::uint32_t j = 1; j <= mSrcLimit; ++j)
    {
        const std::string number = std::to_string(j);
        if (auto* knob = dynamic_cast<SoftKnob*>(GetChild(name + " Amount " + number, true)))
        {
            mAmountKnobs.push_back(knob);
            knob->AddListener(this);
        }
        if (auto* knob = dynamic_cast<SoftKnob*>(GetChild(name + " Sidechain " + number, true)))
        {
            mSidechainKnobs.push_back(knob);
            knob->AddListener(this);
            const std::string zoneName = name + "Drop Amount " + number;
            auto* zone = new SidechainDropZone(zoneName, *this, mSidechainKnobSize, mSidechainZoneBgColour, mSrcColours);
            auto* element = new SmartComponent(zoneName + " Zone");
            // Declared children are not JUCE children by themselves: both are added to the
            // hierarchy too, so the disc is drawn and the zone takes drops at the UI scale.
            zone->addAndMakeVisible(element);
            zone->AddChild(element);
            element->setVisible(true);
            zone->SetZoneElement(element);
            zoneParent.addAndMakeVisible(zone);
            zoneParent.AddChild(zone);
            zone->setBounds(0, 0, ScaledSize(scale, mKnobSize), ScaledSize(scale, mKnobSize + mSidechainKnobSize));
            zone->setVisible(true);
            mZones.push_back(zone);
        }
        if (SmartComponent* placeholder = GetChild(name + " Fixed Modulation Placeholder " + number, true))
            mPlaceholders.push_back(placeholder);
    }
}

bool SourceEditorBase::ListsMatch() const noexcept
{
    return mZones.size() == mAmountKnobs.size() && mAmountKnobs.size() == mSidechainKnobs.size();
}

std::optional<juce::Colour> SourceEditorBase::SourceColour(std::uint32_t source) const
{
    if (source < mSrcColours.size())
        return mSrcColours[source];
    return std::nullopt;
}

void SourceEditorBase::SetKnobColour(SoftKnob& knob, juce::Colour colour, bool active)
{
    const juce::Colour shown = active ? colour : colour.withAlpha(kDimmedAlpha);
    if (knob.Foreground().GetColour() != shown)
    {
        knob.Foreground().SetColour(shown);
        knob.repaint();
    }
    knob.SetBorderColour(shown);
}

void SourceEditorBase::RebuildAssignments()
{
    mShown.clear();
    for (const ModulationAssignment& assignment : GetAssignments(GetOwnerIndex()))
    {
        if (mShown.size() >= mAmountKnobs.size())
            break;
        ModulationAssignmentView view;
        view.mAmountParam = assignment.mAmountParam;
        view.mActivationParam = assignment.mActivationParam;
        view.mSidechainSource = assignment.mSidechainSource;
        view.mSidechainAmountParam = assignment.mSidechainAmountParam;
        view.mSidechainActivationParam = assignment.mSidechainActivationParam;
        view.mHasSidechain = assignment.mHasSidechain;
        view.mSource = static_cast<std::uint8_t>(assignment.mSource & 0xff);
        view.mSourceColour = SourceColour(view.mSource).value_or(juce::Colour());
        view.mSidechainColour = assignment.mHasSidechain
                                    ? SourceColour(assignment.mSidechainSource).value_or(juce::Colour(kFallbackColour))
                                    : juce::Colour(kFallbackColour);
        view.mIsPreview = mPreview.has_value() && *mPreview == assignment.mAmountParam;
        view.mSidechainHandle = assignment.mSidechainHandle;
        mShown.push_back(view);
    }
    if (ListsMatch())
        for (std::size_t k = 0; k < mShown.size() && k < mZones.size(); ++k)
            mZones[k]->SetSidechainHandle(mShown[k].mSidechainHandle);
}

// ---- layout ----

void SourceEditorBase::PositionZone(SidechainDropZone& zone, const ModulationAssignmentView& assignment, int x, int y)
{
    const float scale = GetScale();
    const int knob = ScaledSize(scale, mKnobSize);
    const int sidechainKnob = ScaledSize(scale, mSidechainKnobSize);
    const bool shown = mDragOver && !assignment.mHasSidechain;
    zone.setVisible(shown);
    if (SmartComponent* element = zone.GetZoneElement())
        element->setVisible(shown);
    zone.setBounds(x, y, knob, knob + sidechainKnob);
    zone.SetSource(assignment.mSource);
    if (!mSrcColours.empty())
        if (SmartComponent* element = zone.GetZoneElement())
            if (const auto colour = SourceColour(mDraggedSource))
                element->SetBorderColour(*colour);
    zone.repaint();
}

void SourceEditorBase::PlaceItem(std::size_t index, int x, int y, std::size_t visiblePlaceholders,
                                 const std::vector<SmartComponent*>& placeholders)
{
    const float scale = GetScale();
    const int knob = ScaledSize(scale, mKnobSize);
    const int sidechainKnob = ScaledSize(scale, mSidechainKnobSize);
    const std::size_t n = mShown.size();
    if (index >= n)
    {
        if (index - n < visiblePlaceholders)
            placeholders[index - n]->setBounds(x, y, knob, knob);
        return;
    }
    const ModulationAssignmentView& assignment = mShown[index];
    if (ListsMatch() && !mDropOnEditor && !assignment.mIsPreview)
        PositionZone(*mZones[index], assignment, x, y);

    SoftKnob& amount = *mAmountKnobs[index];
    amount.setBounds(x, y, knob, knob);
    amount.SetParamIdAt(0, assignment.mAmountParam);
    amount.UpdateViewFromModel(assignment.mAmountParam);
    amount.setVisible(true);
    const int destination = GetOwnerIndex();
    if (!mSrcTooltips.empty())
        amount.mTooltipTemplate = GetSourceTooltip(assignment.mSource, destination, assignment.mAmountParam) + ": @";
    const bool active =
        IsAssignmentActive(assignment.mSource, destination) && (!mPreview.has_value() || assignment.mIsPreview);
    if (const auto colour = SourceColour(assignment.mSource))
        SetKnobColour(amount, *colour, active);

    if (index >= mSidechainKnobs.size())
        return;
    SoftKnob& sidechain = *mSidechainKnobs[index];
    if (!assignment.mHasSidechain)
    {
        sidechain.setVisible(false);
        return;
    }
    sidechain.setBounds(x + (knob - sidechainKnob) / 2, y + knob, sidechainKnob, sidechainKnob);
    sidechain.SetParamIdAt(0, assignment.mSidechainAmountParam);
    sidechain.UpdateViewFromModel(assignment.mSidechainAmountParam);
    sidechain.setVisible(true);
    SetKnobColour(sidechain, assignment.mSidechainColour,
                  active && IsSidechainActive(assignment.mSource, destination));
    if (!mSrcTooltips.empty())
        sidechain.mTooltipTemplate =
            GetSourceTooltip(static_cast<std::uint8_t>(assignment.mSidechainSource), destination,
                             assignment.mSidechainAmountParam) +
            " SC: @";
}

void SourceEditorBase::LayOutOnEditor(std::size_t n)
{
    std::size_t gap = n;
    for (std::size_t i = 0; i < n; ++i)
        if (mAmountKnobs[i]->GetParamIdFromIdx(0) != mShown[i].mAmountParam)
        {
            gap = i;
            break;
        }
    if (gap < n)
    {
        mAmountKnobs[gap]->setVisible(false);
        mZones[gap]->setVisible(false);
    }
    if (n < mZones.size())
    {
        mAmountKnobs[n]->setVisible(false);
        mZones[n]->setVisible(false);
    }
    for (std::size_t i = 0; i < n; ++i)
    {
        const std::size_t k = i >= gap ? i + 1 : i;
        if (k >= mAmountKnobs.size())
            continue;
        const juce::Point<int> at = mAmountKnobs[k]->getPosition();
        PlaceItem(i, at.x, at.y, 0, {});
        const ModulationAssignmentView& assignment = mShown[i];
        bool active = false;
        if (mSidechainPreview.has_value() && assignment.mHasSidechain &&
            assignment.mSidechainAmountParam == *mSidechainPreview)
            PositionZone(*mZones[k], assignment, at.x, at.y);
        else
        {
            active = !assignment.mHasSidechain;
            if (!assignment.mHasSidechain)
                PositionZone(*mZones[k], assignment, at.x, at.y);
        }
        if (const auto colour = SourceColour(assignment.mSource))
            SetKnobColour(*mAmountKnobs[i], *colour, active);
        SetKnobColour(*mSidechainKnobs[i], assignment.mSidechainColour, active);
    }
}

void SourceEditorBase::LayOut(std::size_t n, std::size_t items, const std::vector<SmartComponent*>& placeholders,
                              bool previewOnly)
{
    const float scale = GetScale();
    const int knob = ScaledSize(scale, mKnobSize);
    const int sidechainKnob = ScaledSize(scale, mSidechainKnobSize);
    const int spacing = ScaledSize(scale, mSpaceBetweenKnobs);
    const int margin = ScaledSize(scale, mMargin);
    const int bgMargin = ScaledSize(scale, mBgMargin);
    // A row width of 0 means nothing; it lays out as one knob per row.
    const std::size_t perRow = std::max<std::size_t>(1, mMaxKnobPerRow);
    const std::size_t columns = std::min(perRow, items);
    const std::size_t rows = (items - 1) / perRow + 1;
    const bool match = ListsMatch();

    std::vector<bool> rowHasSidechain(rows, false);
    if (match)
        for (std::size_t i = 0; i < n; ++i)
            if (mShown[i].mHasSidechain && i / columns < rows)
                rowHasSidechain[i / columns] = true;
    const auto sidechainRowsAbove = [&](std::size_t r)
    {
        if (mDragOver && match)
            return r;
        return static_cast<std::size_t>(std::count(rowHasSidechain.begin(), rowHasSidechain.begin() + r, true));
    };
    const std::size_t sidechainRows = mDragOver && match && !previewOnly
                                          ? rows
                                          : static_cast<std::size_t>(
                                                std::count(rowHasSidechain.begin(), rowHasSidechain.end(), true));

    const int c = static_cast<int>(columns);
    const int r = static_cast<int>(rows);
    const int innerWidth = c * knob + (c + 1) * spacing + 2 * margin;
    const int innerHeight =
        r * knob + (r + 1) * spacing + static_cast<int>(sidechainRows) * sidechainKnob + 2 * margin;
    const int outerWidth = innerWidth + 2 * bgMargin;
    const int outerHeight = innerHeight + 2 * bgMargin;

    const juce::Rectangle<int> owner = GetOwnerBounds();
    const juce::Component* parent = getParentComponent();
    const int parentWidth = parent != nullptr ? parent->getWidth() : outerWidth;
    const int parentHeight = parent != nullptr ? parent->getHeight() : INT_MAX;
    int x = owner.getX() - (innerWidth - owner.getWidth()) / 2 - bgMargin;
    x = x < 0 ? 0 : std::min(x, parentWidth - outerWidth);
    int y = owner.getBottom() - bgMargin - 1;
    if (parentHeight != INT_MAX && y + outerHeight > parentHeight)
        y = owner.getY() - outerHeight + 1;
    setBounds(x, y, outerWidth, outerHeight);
    if (mBackground != nullptr)
    {
        mBackground->setBounds(bgMargin, bgMargin, innerWidth, innerHeight);
        mBackground->Border().SetThickness(mBgBorderThickness * GetScale());
        mBackground->SetRoundedCornersSize(mBgCornerSize * GetScale());
    }

    const auto columnX = [&](std::size_t column) { return margin + spacing + static_cast<int>(column) * (knob + spacing); };
    const auto rowY = [&](std::size_t row)
    {
        return static_cast<int>(row) * (knob + spacing) + margin +
               sidechainKnob * static_cast<int>(sidechainRowsAbove(row)) + spacing;
    };
    const std::size_t remainder = items < perRow ? 0 : items % perRow;
    const std::size_t full = items - remainder;
    for (std::size_t i = 0; i < full; ++i)
        PlaceItem(i, columnX(i % perRow), rowY(i / perRow), placeholders.size(), placeholders);
    if (remainder > 0)
    {
        const std::size_t first = (perRow - remainder + 1) / 2;
        const int shift = (remainder + perRow) % 2 == 1 ? (knob + spacing) / 2 : 0;
        for (std::size_t i = 0; i < remainder; ++i)
            PlaceItem(full + i, columnX(first + i) - shift, rowY(full / perRow), placeholders.size(), placeholders);
    }

    if (match)
        for (std::size_t i = n; i < mZones.size(); ++i)
        {
            mAmountKnobs[i]->setVisible(false);
            mZones[i]->setVisible(false);
        }
    else
        for (std::size_t i = n; i < mAmountKnobs.size(); ++i)
            mAmountKnobs[i]->setVisible(false);
    for (std::size_t i = n; i < mSidechainKnobs.size(); ++i)
        mSidechainKnobs[i]->setVisible(false);
}

void SourceEditorBase::ShowForOwner()
{
    std::vector<SmartComponent*> placeholders;
    for (SmartComponent* placeholder : mPlaceholders)
        if (placeholder->isVisible())
            placeholders.push_back(placeholder);
    if ((mAmountKnobs.empty() && placeholders.empty()) || mSuppressed)
        return;
    RebuildAssignments();
    if (mShown.empty() && placeholders.empty())
    {
        if (isVisible())
            CloseComponent();
        return;
    }
    const std::size_t n = mShown.size();
    const std::size_t items = static_cast<std::uint8_t>(n + placeholders.size());
    const bool previewOnly = (n == 1 && mPreview.has_value()) || (n == 0 && !mPreview.has_value());
    if (mDropOnEditor && ListsMatch() && !previewOnly)
        LayOutOnEditor(n);
    else if (items > 0)
        LayOut(n, items, placeholders, previewOnly);
    OpenComponent();
}

// ---- visibility and hover ----

void SourceEditorBase::setVisible(bool visible)
{
    if (visible == isVisible())
    {
        SmartComponent::setVisible(visible);
        return;
    }
    for (std::uint32_t i = 0; i < mNbSrc; ++i)
    {
        const bool edited = visible && !IsSourceFree(static_cast<std::uint8_t>(i));
        mSrcIsEdited(edited ? 1 : 0, static_cast<int>(i));
    }
    SmartComponent::setVisible(visible);
}

void SourceEditorBase::CloseComponent()
{
    setVisible(false);
    mDragOver = false;
    mDropOnEditor = false;
    if (!mSidechainKnobs.empty() && GetEditorOwner() != nullptr)
        PruneShownSidechains();
}

void SourceEditorBase::PruneShownSidechains()
{
    const std::vector<ModulationAssignmentView> shown = mShown;
    for (const ModulationAssignmentView& assignment : shown)
        if (assignment.mHasSidechain)
            PruneSidechain(assignment.mSource, GetOwnerIndex(), assignment.mSidechainHandle);
}

void SourceEditorBase::EditorEntered()
{
    IModulationEditor::EditorEntered();
    StartDelay(kHighlightTimer, kHighlightDelayMs);
}

void SourceEditorBase::EditorLeft(juce::Point<int> pointInParent)
{
    IModulationEditor::EditorLeft(pointInParent);
    StopDelay(kHighlightTimer);
    StartDelay(kHoverReleaseTimer, kHighlightDelayMs);
    PruneShownSidechains();
}

void SourceEditorBase::EmitSourceHighlight()
{
    for (std::uint32_t i = 0; i < mSrcLimit; ++i)
    {
        const bool flagged = i == mHoveredSource || (mHoveredSidechainSource && i == *mHoveredSidechainSource);
        mSrcAssignedToCurrentDst(flagged ? 1 : 0, static_cast<int>(i));
    }
    mOneAmountIsHovered(1);
}

void SourceEditorBase::OwnDelayElapsed(int id)
{
    if (id == kHighlightTimer)
        EmitSourceHighlight();
    else if (id == kHoverReleaseTimer)
        mOneAmountIsHovered(0);
    else if (id == kAmountHoverTimer && mHoveredAssignment && *mHoveredAssignment < mShown.size())
        ShowAssignmentOnDest(mShown[*mHoveredAssignment]);
}

void SourceEditorBase::onSmartComponentMouseEnter(SmartComponent* child, const juce::MouseEvent&)
{
    if (GetEditorOwner() == nullptr)
        return;
    for (std::size_t i = 0; i < mShown.size(); ++i)
    {
        const bool amount = i < mAmountKnobs.size() && child == mAmountKnobs[i];
        const bool sidechain = i < mSidechainKnobs.size() && child == mSidechainKnobs[i];
        if (!amount && !sidechain)
            continue;
        const ModulationAssignmentView& assignment = mShown[i];
        StartDelay(kAmountHoverTimer, kHighlightDelayMs);
        mHoveredAssignment = static_cast<std::uint8_t>(i);
        mHoveredSource = assignment.mSource;
        mHoveredSidechainSource.reset();
        if (!mSidechainKnobs.empty() && assignment.mHasSidechain)
            mHoveredSidechainSource = static_cast<std::uint8_t>(assignment.mSidechainSource);
        EmitSourceHighlight();
        const int destination = GetOwnerIndex();
        mEditedModAmountId(assignment.mAmountParam, destination);
        mEditedModAmountDestId(1, destination);
        mEditedModAmountSrc(assignment.mSource);
        return;
    }
}

void SourceEditorBase::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&)
{
    mEditedModAmountDestId(0, GetOwnerIndex());
    ClearDestHighlight();
    StopDelay(kAmountHoverTimer);
    mHoveredAssignment.reset();
    mHoveredSidechainSource.reset();
}

// ---- drag and drop onto the editor ----

bool SourceEditorBase::isInterestedInDragSource(const SourceDetails& details)
{
    return IDragSource::Of(details) != nullptr;
}

void SourceEditorBase::itemDragExit(const SourceDetails& details)
{
    const IDragSource* source = IDragSource::Of(details);
    if (source == nullptr || source->IsDraggedOver(*this))
        return;
    if (GetEditorOwner() != nullptr && source->IsDraggedOver(GetEditorOwner()->GetComponent()))
    {
        mDropOnEditor = false;
        ShowForOwner();
        return;
    }
    CloseComponent();
}

void SourceEditorBase::itemDropped(const SourceDetails&)
{
    RefreshKnobColours();
    mDragOver = false;
}

void SourceEditorBase::RefreshKnobColours()
{
    mDropOnEditor = false;
    if (!ListsMatch())
        return;
    for (std::size_t i = 0; i < mShown.size() && i < mZones.size(); ++i)
    {
        mZones[i]->setVisible(false);
        if (const auto colour = SourceColour(mShown[i].mSource))
            SetKnobColour(*mAmountKnobs[i], *colour, true);
        SetKnobColour(*mSidechainKnobs[i], mShown[i].mSidechainColour, true);
    }
}

// ---- the destination registry ----

void SourceEditorBase::RegisterDestination(int destination, ModulationDragDest& target)
{
    mRegistry[destination].push_back(&target);
}

void SourceEditorBase::ShowDestModulation(int destination, std::uint8_t source, std::int32_t amountParam)
{
    const auto it = mRegistry.find(destination);
    if (it == mRegistry.end())
        return;
    const juce::Colour colour = SourceColour(source).value_or(juce::Colour(kFallbackColour));
    const bool bipolar = source < mSrcBipolar.size() && mSrcBipolar[source];
    for (ModulationDragDest* target : it->second)
        target->ShowModulation(amountParam, amountParam, colour, bipolar);
}

void SourceEditorBase::ClearDestModulation(int destination)
{
    const auto it = mRegistry.find(destination);
    if (it == mRegistry.end())
        return;
    for (ModulationDragDest* target : it->second)
        target->ClearModulationDisplays();
}

} // namespace Corvane::JuceCorvaneLib
