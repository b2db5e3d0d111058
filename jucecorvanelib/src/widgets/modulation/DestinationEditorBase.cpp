/*
 * Runs the editor that opens under a modulation source's control and lists the destinations of
 * that source, one row each. Loading goes in order: the constructor reads attributes and groups,
 * UpdateAfterChildrenLoading finds the row controls by name, and InitAfterAllGUILoaded looks up
 * the source editor. ShowForOwner then fills mEntries for the current owner, binds the rows to its
 * parameters, places the editor and opens it. Entry i belongs to row i from then on, and
 * setVisible and the mouse handlers rely on that when they send signals and tell the source editor
 * which modulation to show.
 */
#include "jucecorvanelib/src/widgets/modulation/DestinationEditorBase.h"

#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonBase.h"
#include "jucecorvanelib/src/widgets/modulation/SourceEditorBase.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftBar.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"

#include <algorithm>
#include <climits>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IViewControlled;
using DeclarativeUI::SmartComponent;

namespace
{
// The two names go into the exceptions thrown below, next to the line number, as the place of the
// error.
constexpr const char* kConstructorWhere = "Corvane::JuceCorvaneLib::DestinationEditorBase::DestinationEditorBase";
constexpr const char* kChildrenWhere = "Corvane::JuceCorvaneLib::DestinationEditorBase::UpdateAfterChildrenLoading";

/// The control of a button that carries parameters.
IViewControlled* ButtonControl(SmartComponent* child)
{
    // Both casts are needed: a control that is no button is refused, and so is a button without
    // parameters. A null child gives null, so an optional button can be passed in straight from
    // GetChild.
    return dynamic_cast<ButtonBase*>(child) != nullptr ? dynamic_cast<IViewControlled*>(child) : nullptr;
}
} // namespace

// Points a control at a parameter and shows its value. Passing -1 is allowed and takes the control
// off the parameter it had.
void BindControl(IViewControlled& control, std::int32_t paramId)
{
    // Done for -1 too, otherwise the control would go on editing the parameter of the previous
    // entry. It comes before the update so that the view is read for the new parameter.
    control.SetParamIdAt(0, paramId);
    // Unbound (-1) there is no value to show.
    if (paramId != -1)
    {
        control.UpdateViewFromModel(paramId);
    }
}

// Reads the attributes that need no children. The offset is kept unscaled here; ShowForOwner
// multiplies it by the current scale.
DestinationEditorAttributes::DestinationEditorAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    mOffsetXFromSource =
        XMLUtils::GetAttributeInt("offset-x-from-source", element, style, 0, shared.mDoubleConstants, INT_MAX);
    mDestNames = shared.GetStringListAttribute("dest-names", element, style, ",");
    mSourceEditorName = shared.GetAttribute("source-editor-name", element, style, "");
}

// Checks the destination names only in part: a list that is not empty but too short throws. With
// mNbDest at 8, six names fail here while none at all pass. UpdateAfterChildrenLoading later
// insists on the exact number, so an empty list must have been filled by then.
DestinationEditorBase::DestinationEditorBase(const XmlNode* element, const std::string& name,
                                             DeclarativeUI::SShared& shared)
    : IModulationEditor(element, name, shared), ISmartComponentListener(name + "_Listener"),
      DestinationEditorAttributes(element, shared), mShared(shared)
{
    ReadGroups(element, shared);
    // Connections find the signals by these strings, so a changed string cuts off the descriptions
    // that use it. What is registered is the address of a member, which ties each entry to the
    // life of this editor.
    RegisterSignal("AmountIsHovered", &mAmountIsHovered);
    RegisterSignal("DestIsEdited", &mDestIsEdited);
    RegisterSignal("GrouptIsEdited", &mGroupIsEdited);
    RegisterSignal("DestSwitchModId", &mDestSwitchModId);
    if (!mDestNames.empty() && mDestNames.size() < mNbDest)
        throw CException("[DestinationEditorBase] dest-names: Must declare " + std::to_string(mNbDest) +
                             " destination names. Only " + std::to_string(mDestNames.size()) +
                             " destination names are declared",
                         kConstructorWhere, __LINE__);
    RegisterSlot<void(const std::string&, int)>("SetDestName", [this](const std::string& text, int index)
                                                { SetDestName(text, index); });
}

// Fills mGroupsOfDestination, which gives the groups of each destination, and mGroupNames, from
// the "dest-group" elements inside "content". A group can list destinations one by one, as ranges,
// or both.
void DestinationEditorBase::ReadGroups(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const auto& constants = shared.mDoubleConstants;
    DeclarativeUI::ExpandTemplateNodes(
        element, shared, "content",
        [&](const XmlNode* content)
        {
            // The id for a group that states none. It follows the last id used: groups with no id,
            // id 5 and no id become 0, 5 and 6. It starts again at 0 for each "content" and wraps
            // to 0 after 255.
            std::uint8_t counter = 0;
            DeclarativeUI::ExpandTemplateNodes(
                content, shared, "dest-group",
                [&](const XmlNode* group)
                {
                    const auto id = static_cast<std::uint8_t>(
                        XMLUtils::GetAttributeUInt("id", group, nullptr, counter, constants, 255));
                    const std::string groupName = shared.GetAttribute("name", group, nullptr, "");
                    std::vector<std::int32_t> destinations;
                    // Constants are expanded before the split, so one constant may hold several
                    // items. Each item is then evaluated as an arithmetic expression.
                    if (const XmlAttribute* dests = FindAttribute("dests", group, nullptr))
                        for (const std::string& item : SplitString(shared.ExpandConstants(AttributeText(dests)), ","))
                            destinations.push_back(
                                static_cast<std::int32_t>(ArithmeticExpression::Evaluate(item, constants)));
                    // Reads dest-from and dest-to, then dest-from2 and dest-to2, and so on. The
                    // first pair that is missing ends the search, so the numbers must have no gap.
                    for (int range = 1;; ++range)
                    {
                        const std::string suffix = range == 1 ? std::string() : std::to_string(range);
                        const int from =
                            XMLUtils::GetAttributeInt("dest-from" + suffix, group, nullptr, -1, constants, INT_MAX);
                        const int to =
                            XMLUtils::GetAttributeInt("dest-to" + suffix, group, nullptr, -1, constants, INT_MAX);
                        // A missing attribute reads as -1. A range needs at least two
                        // destinations: 3 to 5 adds 3, 4 and 5, while 3 to 3 ends the loop. A
                        // single destination belongs in "dests".
                        if (from < 0 || to <= from)
                            break;
                        for (int d = from; d <= to; ++d)
                            destinations.push_back(d);
                    }
                    const int parent = XMLUtils::GetAttributeInt("parent", group, nullptr, -1, constants, INT_MAX);
                    mGroupNames.emplace(id, groupName);
                    // A destination also joins the group's parent, but only one level up: the
                    // parent of that parent is not added. The inner container is filled by
                    // insertion, so a destination named by several groups keeps them all.
                    for (const std::int32_t destination : destinations)
                    {
                        mGroupsOfDestination[destination].insert(id);
                        if (parent >= 0)
                            mGroupsOfDestination[destination].insert(static_cast<std::uint8_t>(parent));
                    }
                    counter = static_cast<std::uint8_t>(id + 1);
                },
                0);
        },
        0);
}

// Collects the controls of each row by name. An editor called "E" needs "E Dest 1 Container" with
// "E Dest 1 Text" and "E Dest 1 Amount" in it, then "E Dest 2 Container", and so on.
void DestinationEditorBase::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    for (int i = 1;; ++i)
    {
        const std::string prefix = name + " Dest " + std::to_string(i) + " ";
        // The first number without a container ends the search, so the rows have to be numbered
        // from 1 without a gap.
        SmartComponent* container = GetChild(prefix + "Container", true);
        if (container == nullptr)
            break;
        DestinationRow row;
        row.mContainer = container;
        row.mText = container->GetChild(prefix + "Text", false);
        // The cast gives null both for a missing child and for one of another type, so the check
        // below covers the two cases.
        row.mAmount = dynamic_cast<SoftBar*>(container->GetChild(prefix + "Amount", false));
        if (row.mText == nullptr || row.mAmount == nullptr)
            throw CException("[DestinationEditorBase] must define a Text component and an Amount Slider",
                             kChildrenWhere, __LINE__);
        // From here on the parts are optional and may be null, so code that uses them has to test
        // them first.
        row.mOnOff = ButtonControl(container->GetChild(prefix + "OffOn", false));
        row.mSidechainSource = dynamic_cast<IViewControlled*>(container->GetChild(prefix + "Sidechain Source", false));
        row.mSidechainAmount = dynamic_cast<SoftBar*>(container->GetChild(prefix + "Sidechain Amount", false));
        row.mSidechainAmountBorder = container->GetChild(prefix + "Sidechain Amount Border", false);
        // The amount is listened to for hovering, the sidechain source for edits. Both arrive
        // through the same onSmartComponent methods, which tell them apart by the child.
        row.mAmount->AddListener(this);
        if (auto* control = dynamic_cast<SmartComponent*>(row.mSidechainSource))
            control->AddListener(this);
        mRows.push_back(row);
    }
    mOnOff = ButtonControl(GetChild(name + " OffOn", true));
    // Gathered once, after the children exist; ShowForOwner fits them each time it opens the
    // editor.
    mZoomables = FindDescendantsOf<ZoomableComponent>(*this);
    // Stricter than the constructor: too many names fail here as well.
    if (mDestNames.size() != mNbDest)
        throw CException("[DestinationEditorBase] wrong number of destination names defined " +
                             std::to_string(mDestNames.size()) + " (param) vs " + std::to_string(mNbDest) +
                             " (gui attribute)",
                         kChildrenWhere, __LINE__);
}

// The lookup waits until all components are loaded because the source editor may come later in the
// description. A name that is not found, or that belongs to another type, leaves null, and the
// editor then works without showing modulations.
void DestinationEditorBase::InitAfterAllGUILoaded()
{
    const auto it = mShared.mComponents.find(mSourceEditorName);
    mSourceEditor = it != mShared.mComponents.end() ? dynamic_cast<SourceEditorBase*>(it->second) : nullptr;
}

// Opens or closes a row's sidechain amount to match the chosen source and gives it that source's
// colour. It reads the value from the controller, so the row must be bound first.
void DestinationEditorBase::UpdateSidechainAmount(const DestinationRow& row)
{
    if (row.mSidechainSource == nullptr || row.mSidechainAmount == nullptr)
        return;
    // A source control bound to nothing has no controller to read from, so the row is left as it
    // is.
    const auto& entries = row.mSidechainSource->GetEntries();
    if (entries.empty() || entries.front().mController == nullptr)
        return;
    DeclarativeUI::IParameterController& choice = row.mSidechainSource->GetParameterController(-1);
    const float value = choice.GetNormalizedValue();
    // Any choice above 0 opens the amount. This comes before the test for the source editor,
    // because only the colour needs one.
    row.mSidechainAmount->OpenOrClose(value > 0.0f ? 1 : 0);
    if (row.mSidechainAmountBorder != nullptr)
        row.mSidechainAmountBorder->OpenOrClose(value > 0.0f ? 1 : 0);
    if (mSourceEditor == nullptr)
        return;
    // Choice k names source k - 1; choice 0 names none.
    const int k = DeclarativeUI::NormalizedToStepIndex(value, choice.GetItemCount());
    // The test for k >= 1 also protects the subtraction: at choice 0, k - 1 would turn into
    // 4294967295 as an unsigned index.
    const std::optional<juce::Colour> colour =
        k >= 1 ? mSourceEditor->SourceColour(static_cast<std::uint32_t>(k - 1)) : std::nullopt;
    // With no colour to give, the bar and its border keep the one they had.
    if (!colour)
        return;
    row.mSidechainAmount->Foreground().SetColour(*colour);
    row.mSidechainAmount->repaint();
    if (row.mSidechainAmountBorder != nullptr)
    {
        row.mSidechainAmountBorder->SetBorderColour(*colour);
        row.mSidechainAmountBorder->repaint();
    }
}

// Fills the editor for the control that owns it now and opens it there, or closes it when that
// source has no destinations. Without rows it does nothing.
void DestinationEditorBase::ShowForOwner()
{
    if (mRows.empty())
        return;
    mEntries = GetDestinations(static_cast<std::uint8_t>(GetOwnerIndex()));
    if (mEntries.empty())
    {
        CloseComponent();
        return;
    }
    // Destinations beyond the last row are dropped: with 10 entries and 8 rows, the last two are
    // neither shown nor signalled. Afterwards each entry has a row at the same index.
    if (mEntries.size() > mRows.size())
        mEntries.resize(mRows.size());
    for (std::size_t i = 0; i < mEntries.size(); ++i)
    {
        const DestinationEntry& entry = mEntries[i];
        const DestinationRow& row = mRows[i];
        row.mContainer->OpenComponent();
        row.mText->SetText(entry.mName);
        row.mText->repaint();
        BindControl(*row.mAmount, entry.mAmountParam);
        if (row.mOnOff != nullptr && entry.mOnOffParam != -1)
            BindControl(*row.mOnOff, entry.mOnOffParam);
        // An entry without sidechain parameters (-1) leaves the pair bound to nothing, so the row
        // never edits a sidechain that belongs to another assignment; a control without a parameter
        // cannot be edited either, so the pair stays closed until an entry binds it again.
        if (row.mSidechainSource != nullptr && row.mSidechainAmount != nullptr)
        {
            // The sidechain counts as present only when both its source and its amount have a
            // parameter.
            const bool bound = entry.mSidechainSourceParam != -1 && entry.mSidechainAmountParam != -1;
            BindControl(*row.mSidechainSource, entry.mSidechainSourceParam);
            BindControl(*row.mSidechainAmount, entry.mSidechainAmountParam);
            if (auto* source = dynamic_cast<SmartComponent*>(row.mSidechainSource))
            {
                source->OpenOrClose(bound ? 1 : 0);
            }
            if (bound)
            {
                // Has to follow the two BindControl calls, since it reads the choice of the newly
                // bound source and decides from it whether the amount opens.
                UpdateSidechainAmount(row);
            }
            else
            {
                row.mSidechainAmount->OpenOrClose(0);
                if (row.mSidechainAmountBorder != nullptr)
                {
                    row.mSidechainAmountBorder->OpenOrClose(0);
                }
            }
        }
    }
    // This is the switch of the source as a whole, apart from the ones in the rows. Both the
    // button and its parameter are optional.
    if (mOnOff != nullptr)
        if (const std::int32_t id = GetSourceOnOffParam(static_cast<std::uint8_t>(GetOwnerIndex())); id != -1)
            BindControl(*mOnOff, id);
    // Rows may still be open from an owner with more destinations: with 8 rows and 3 entries, rows
    // 4 to 8 are closed.
    for (std::size_t i = mEntries.size(); i < mRows.size(); ++i)
        mRows[i].mContainer->CloseComponent();

    const juce::Rectangle<int> owner = GetOwnerBounds();
    const juce::Component* parent = getParentComponent();
    // The offset is scaled like the rest of the GUI: at scale 1.5, an offset of 20 moves the
    // editor 30 pixels from the owner's left edge.
    int x = owner.getX() + static_cast<int>(GetScale() * static_cast<float>(mOffsetXFromSource));
    // Without a parent the width is chosen so that the limit below equals x and changes nothing.
    const int parentWidth = parent != nullptr ? parent->getWidth() : x + getWidth();
    // Keeps the editor inside its parent: 200 wide in a parent of 800, an x of 700 becomes 600,
    // and a negative x becomes 0.
    x = x < 0 ? 0 : std::min(x, parentWidth - getWidth());
    setTopLeftPosition(x, owner.getBottom());
    for (ZoomableComponent* zoomable : mZoomables)
        zoomable->FitToAttachedComponent();
    // Comes last so that the entries, bindings and position are in place before the editor shows.
    OpenComponent();
}

// Sends `flag` for each group that holds the destination. A destination in no group sends nothing,
// and looking it up with find keeps the map from gaining an empty entry.
void DestinationEditorBase::EmitGroupsOf(std::int32_t destination, int flag)
{
    const auto it = mGroupsOfDestination.find(destination);
    if (it == mGroupsOfDestination.end())
        return;
    for (const std::uint8_t group : it->second)
        mGroupIsEdited(flag, group);
}

// Tells the signals and the source editor about a real change of visibility, using the entries
// ShowForOwner has set.
void DestinationEditorBase::setVisible(bool visible)
{
    // Repeating the current state sends no signals, so listeners don't get the same message twice.
    if (visible == isVisible())
    {
        SmartComponent::setVisible(visible);
        return;
    }
    if (visible)
        for (const DestinationEntry& entry : mEntries)
        {
            mDestIsEdited(1, entry.mDestination);
            mDestSwitchModId(entry.mAmountParam, entry.mDestination);
            EmitGroupsOf(entry.mDestination, 1);
        }
    else
    {
        // Goes over all destinations and not just mEntries: ShowForOwner may have replaced that
        // list already, for instance with an empty one right before closing, and the earlier
        // destinations would then stay marked.
        for (std::uint32_t d = 0; d < mNbDest; ++d)
            mDestIsEdited(0, static_cast<int>(d));
        for (const auto& [group, name] : mGroupNames)
            mGroupIsEdited(0, group);
    }
    // Nothing counts as hovered after the editor opens or closes, so the hover flags go back to 0
    // in both cases.
    for (const DestinationEntry& entry : mEntries)
        mAmountIsHovered(0, entry.mDestination);
    if (mSourceEditor != nullptr)
        for (const DestinationEntry& entry : mEntries)
        {
            if (visible)
                mSourceEditor->ShowDestModulation(entry.mDestination, static_cast<std::uint8_t>(GetOwnerIndex()),
                                                  entry.mAmountParam);
            else
                mSourceEditor->ClearDestModulation(entry.mDestination);
        }
    // Called after the signals, so a listener that asks isVisible() while they run still gets the
    // old state.
    SmartComponent::setVisible(visible);
}

// Handles the mouse entering (1) or leaving (0) an amount bar.
void DestinationEditorBase::AmountHovered(SmartComponent* child, int flag)
{
    // The sidechain sources report to the same listener; a child that is no bar is ignored here.
    if (dynamic_cast<SoftBar*>(child) == nullptr)
        return;
    // Takes back the marks of all named groups first, so that those of a row visited earlier don't
    // remain.
    for (const auto& [group, name] : mGroupNames)
        mGroupIsEdited(0, group);
    // Both limits matter: there can be fewer entries than rows, and none before the first
    // ShowForOwner. The pass covers all entries because the source editor must also drop the
    // modulation of the rows that are not under the mouse.
    for (std::size_t i = 0; i < mEntries.size() && i < mRows.size(); ++i)
    {
        const DestinationEntry& entry = mEntries[i];
        if (mRows[i].mAmount == child)
        {
            mAmountIsHovered(flag, entry.mDestination);
            EmitGroupsOf(entry.mDestination, 1);
            if (mSourceEditor != nullptr)
            {
                if (flag != 0)
                    mSourceEditor->ShowDestModulation(entry.mDestination, static_cast<std::uint8_t>(GetOwnerIndex()),
                                                      entry.mAmountParam);
                else
                    mSourceEditor->ClearDestModulation(entry.mDestination);
            }
        }
        else if (mSourceEditor != nullptr)
            mSourceEditor->ClearDestModulation(entry.mDestination);
    }
}

void DestinationEditorBase::onSmartComponentMouseEnter(SmartComponent* child, const juce::MouseEvent&)
{
    AmountHovered(child, 1);
}

void DestinationEditorBase::onSmartComponentMouseExit(SmartComponent* child, const juce::MouseEvent&)
{
    AmountHovered(child, 0);
}

// Refreshes the sidechain amount of the row whose source was just edited. Children that are no
// row's sidechain source match nothing, so the handlers can pass on whatever child they get.
void DestinationEditorBase::SidechainSourceEdited(SmartComponent* child)
{
    auto* control = dynamic_cast<IViewControlled*>(child);
    if (control == nullptr)
        return;
    // The comparison is between IViewControlled pointers, the type the row stores, which is why
    // the child is cast first.
    for (std::size_t i = 0; i < mEntries.size() && i < mRows.size(); ++i)
        if (mRows[i].mSidechainSource == control)
            UpdateSidechainAmount(mRows[i]);
}

// A double click and a drag can both change the chosen source, so both lead to the same refresh.
void DestinationEditorBase::onSmartComponentDoubleClicked(SmartComponent* child, const juce::MouseEvent&)
{
    SidechainSourceEdited(child);
}

void DestinationEditorBase::onSmartComponentMouseDrag(SmartComponent* child, const juce::MouseEvent&)
{
    SidechainSourceEdited(child);
}

// Replaces one destination name. It never adds one, so the number of names stays as
// UpdateAfterChildrenLoading checked it.
void DestinationEditorBase::SetDestName(const std::string& name, int index)
{
    // The sign is tested before the cast to an unsigned type. With 8 names, indices 0 to 7 are
    // accepted; any other is logged and changes nothing.
    if (index >= 0 && static_cast<std::size_t>(index) < mDestNames.size())
    {
        mDestNames[static_cast<std::size_t>(index)] = name;
        return;
    }
    CLOG("gui", CLog::kError, "[DestinationEditorBase] Slot SetDestNameused with an invalid index ", index);
}

} // namespace Corvane::JuceCorvaneLib
