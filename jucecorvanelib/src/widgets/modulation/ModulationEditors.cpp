#include "jucecorvanelib/src/widgets/modulation/ModulationEditors.h"

#include "jucecorvanelib/src/DeclarativeUI/ParamListInfo.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::SShared;
using ModulationValues::kNewAmount;
using ModulationValues::kNewSidechainAmount;
using ModulationValues::kNoModulation;

// ---- slots ----

SourceEditorWithSlots::SourceEditorWithSlots(const XmlNode* element, const std::string& name, SShared& shared)
    : SourceEditorBase(element, name, shared),
      ModulationSlotsParamController(this, element, shared, mNbDest, mNbSrc, mSrcLimit)
{
}

SmartComponent* SourceEditorWithSlots::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    return new SourceEditorWithSlots(element, name, shared);
}

bool SourceEditorWithSlots::IsFree(std::uint32_t destination, std::uint32_t slot)
{
    return ReadModulationChoice(*this, SourceId(destination, slot)) == 0 ||
           ReadModulationParam(*this, AmountId(destination, slot)) == kNoModulation;
}

std::vector<ModulationAssignment> SourceEditorWithSlots::GetAssignments(int destination)
{
    std::vector<ModulationAssignment> assignments;
    if (destination < 0 || static_cast<std::uint32_t>(destination) >= mSlotsNbDest)
        return assignments;
    const auto d = static_cast<std::uint32_t>(destination);
    for (std::uint32_t s = 0; s < mSlotsSrcLimit; ++s)
    {
        if (IsFree(d, s))
            continue;
        ModulationAssignment assignment;
        assignment.mSource = ReadModulationChoice(*this, SourceId(d, s)) - 1;
        assignment.mAmountParam = AmountId(d, s);
        assignments.push_back(assignment);
    }
    return assignments;
}

std::optional<std::int32_t> SourceEditorWithSlots::AddAssignment(std::uint8_t source, int destination)
{
    if (destination < 0 || static_cast<std::uint32_t>(destination) >= mSlotsNbDest)
        return std::nullopt;
    const auto d = static_cast<std::uint32_t>(destination);
    for (std::uint32_t s = 0; s < mSlotsSrcLimit; ++s)
    {
        if (!IsFree(d, s))
            continue;
        WriteModulationParam(*this, SourceId(d, s), ModulationValues::SourceChoice(source, mSlotsNbSrc));
        WriteModulationParam(*this, AmountId(d, s), kNewAmount);
        return AmountId(d, s);
    }
    return std::nullopt;
}

void SourceEditorWithSlots::RemoveAssignment(std::int32_t amountParam)
{
    for (std::uint32_t s = 0; s < mSlotsSrcLimit; ++s)
        for (std::uint32_t d = 0; d < mSlotsNbDest; ++d)
            if (AmountId(d, s) == amountParam)
            {
                WriteModulationParam(*this, amountParam, kNoModulation);
                WriteModulationParam(*this, SourceId(d, s), 0.0f);
                return;
            }
}

DestinationEditorWithSlots::DestinationEditorWithSlots(const XmlNode* element, const std::string& name,
                                                       SShared& shared)
    : DestinationEditorBase(element, name, shared),
      ModulationSlotsParamController(this, element, shared, mNbDest, mNbSrc, mSrcLimit)
{
}

SmartComponent* DestinationEditorWithSlots::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    return new DestinationEditorWithSlots(element, name, shared);
}

std::vector<DestinationEntry> DestinationEditorWithSlots::GetDestinations(std::uint8_t source)
{
    std::vector<DestinationEntry> entries;
    for (std::uint32_t d = 0; d < mSlotsNbDest; ++d)
        for (std::uint32_t s = 0; s < mSlotsSrcLimit; ++s)
        {
            const int k = ReadModulationChoice(*this, SourceId(d, s));
            if (k == 0 || ReadModulationParam(*this, AmountId(d, s)) == kNoModulation || k - 1 != source)
                continue;
            DestinationEntry entry;
            entry.mAmountParam = AmountId(d, s);
            entry.mOnOffParam = SwitchId(d, s);
            entry.mDestination = static_cast<std::int32_t>(d);
            entry.mName = d < mDestNames.size() ? mDestNames[d] : "Dest " + std::to_string(d);
            entries.push_back(entry);
        }
    return entries;
}

// ---- matrix ----

DestinationEditorWithMatrix::DestinationEditorWithMatrix(const XmlNode* element, const std::string& name,
                                                         SShared& shared)
    : DestinationEditorBase(element, name, shared),
      ModulationMatrixParamController(this, element, shared, mNbDest, mNbSrc)
{
    if (const std::int32_t names = RoleParam(kDestNames); names != kNoParam)
        mDestNames = GetParameterController(names).GetItemNames();
}

SmartComponent* DestinationEditorWithMatrix::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    return new DestinationEditorWithMatrix(element, name, shared);
}

void DestinationEditorWithMatrix::ReadOwnAttributes(const XmlNode* element, const XmlNode* style, SShared& shared)
{
    if (!GetOptionalBoolAttributeOrConstant("allow-hiding-dests", element, style, false, shared.mDoubleConstants))
        return;
    mHidden.assign(mNbDest, false);
    RegisterSlot<void(int, int)>("HideDest", [this](int destination, int hidden) { HideDest(destination, hidden); });
}

void DestinationEditorWithMatrix::HideDest(int destination, int hidden)
{
    if (destination >= 0 && static_cast<std::size_t>(destination) < mHidden.size())
        mHidden[static_cast<std::size_t>(destination)] = (hidden & 0xff) != 0;
}

std::vector<DestinationEntry> DestinationEditorWithMatrix::GetDestinations(std::uint8_t source)
{
    std::vector<DestinationEntry> entries;
    for (std::uint32_t d = 0; d < mMatrixNbDest; ++d)
    {
        if (d < mHidden.size() && mHidden[d])
            continue;
        const std::int32_t amount = Cell(kFirstAmount, source, d);
        if (Read(amount) == kNoModulation || d >= mDestNames.size())
            continue;
        DestinationEntry entry;
        entry.mAmountParam = amount;
        entry.mOnOffParam = Cell(kFirstActivated, source, d);
        entry.mDestination = static_cast<std::int32_t>(d);
        entry.mName = mDestNames[d];
        entries.push_back(entry);
    }
    return entries;
}

std::int32_t DestinationEditorWithMatrix::GetSourceOnOffParam(std::uint8_t source)
{
    const std::int32_t first = RoleParam(kFirstSourceActivated);
    return first == kNoParam ? kNoParam : first + source;
}

namespace
{
const std::vector<std::string> kSourceMatrixRoles = {
    "first-amount",     "first-activated",  "first-sidechain", "first-sidechain-amount", "first-sidechain-activated",
    "current-mod-src",  "current-mod-dest", "__param_getter__"};

DeclarativeUI::ParamListInfo SourceMatrixParamList(const SmartComponent* owner, const XmlNode* element, SShared& shared)
{
    DeclarativeUI::ParamListInfo info(
        DeclarativeUI::GetParametersAttributes(element, owner->getName().toStdString(), shared, "param"));
    info.mRoleNames = kSourceMatrixRoles;
    return info;
}
} // namespace

SourceEditorWithMatrix::SourceEditorWithMatrix(const XmlNode* element, const std::string& name, SShared& shared)
    : SourceEditorBase(element, name, shared),
      IViewControlledWithParamList(shared.mParameterControllerGenerator, this,
                                   SourceMatrixParamList(this, element, shared))
{
    RequireParam(kFirstAmount);
    if (const std::int32_t dest = RoleParam(kCurrentModDest); dest != kNoParam)
        mNbDest = static_cast<std::uint32_t>(std::max(0, GetParameterController(dest).GetItemCount() - 1));
    SetParamIdAt(kGetter, RoleParam(kFirstAmount));
}

SmartComponent* SourceEditorWithMatrix::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    return new SourceEditorWithMatrix(element, name, shared);
}

std::int32_t SourceEditorWithMatrix::Cell(Role role, std::uint32_t source, std::uint32_t destination) const
{
    return MatrixCell(RoleParam(role), source, destination, mNbSrc, mNbDest, "SourceEditorWithMatrix");
}

bool SourceEditorWithMatrix::SwitchOn(Role role, std::uint8_t source, int destination)
{
    if (RoleParam(role) == kNoParam)
        return true;
    return Read(Cell(role, source, static_cast<std::uint32_t>(destination))) >= 0.5f;
}

bool SourceEditorWithMatrix::IsAssignmentActive(std::uint8_t source, int destination)
{
    return SwitchOn(kFirstActivated, source, destination);
}

bool SourceEditorWithMatrix::IsSidechainActive(std::uint8_t source, int destination)
{
    return SwitchOn(kFirstSidechainActivated, source, destination);
}

std::vector<ModulationAssignment> SourceEditorWithMatrix::GetAssignments(int destination)
{
    std::vector<ModulationAssignment> assignments;
    const auto d = static_cast<std::uint32_t>(destination);
    for (const std::uint8_t source : mSrcDisplayed)
    {
        const std::int32_t amount = Cell(kFirstAmount, source, d);
        if (Read(amount) == kNoModulation)
            continue;
        ModulationAssignment assignment;
        assignment.mSource = source;
        assignment.mAmountParam = amount;
        assignment.mActivationParam = Cell(kFirstActivated, source, d);
        const int k = ReadMatrixChoice(*this, kGetter, Cell(kFirstSidechain, source, d));
        const std::int32_t sidechainAmount = Cell(kFirstSidechainAmount, source, d);
        if (k != 0 && Read(sidechainAmount) != kNoModulation)
        {
            assignment.mSidechainSource = static_cast<std::uint32_t>(k - 1);
            assignment.mSidechainAmountParam = sidechainAmount;
            if (RoleParam(kFirstSidechainActivated) != kNoParam)
                assignment.mSidechainActivationParam = Cell(kFirstSidechainActivated, source, d);
            assignment.mHasSidechain = true;
        }
        assignments.push_back(assignment);
    }
    return assignments;
}

std::optional<std::int32_t> SourceEditorWithMatrix::AddAssignment(std::uint8_t source, int destination)
{
    const std::int32_t amount = Cell(kFirstAmount, source, static_cast<std::uint32_t>(destination));
    if (amount == kNoParam)
        return std::nullopt;
    Write(amount, kNewAmount);
    return amount;
}

std::optional<std::int32_t> SourceEditorWithMatrix::AddSidechain(std::uint8_t assignmentSource, int destination,
                                                                 std::uint8_t draggedSource,
                                                                 std::optional<std::int32_t>)
{
    const auto d = static_cast<std::uint32_t>(destination);
    Write(Cell(kFirstSidechainAmount, assignmentSource, d), kNewSidechainAmount);
    const std::int32_t choice = Cell(kFirstSidechain, assignmentSource, d);
    Write(choice, ModulationValues::SourceChoice(draggedSource, mNbSrc));
    if (RoleParam(kFirstSidechainActivated) != kNoParam)
        Write(Cell(kFirstSidechainActivated, assignmentSource, d), 1.0f);
    if (choice == kNoParam)
        return std::nullopt;
    return choice;
}

void SourceEditorWithMatrix::RemoveAssignment(std::int32_t amountParam)
{
    Write(amountParam, kNoModulation);
}

void SourceEditorWithMatrix::RemoveSidechain(std::int32_t handle, std::optional<std::int32_t>)
{
    Write(handle, 0.0f);
}

void SourceEditorWithMatrix::PruneSidechain(std::uint8_t source, int destination, std::optional<std::int32_t> handle)
{
    const auto d = static_cast<std::uint32_t>(destination);
    const std::int32_t choice = Cell(kFirstSidechain, source, d);
    if (ReadMatrixChoice(*this, kGetter, choice) != 0 && Read(Cell(kFirstSidechainAmount, source, d)) == kNoModulation)
        RemoveSidechain(choice, handle);
    if (Read(Cell(kFirstAmount, source, d)) == kNoModulation)
        RemoveSidechain(choice, handle);
}

void SourceEditorWithMatrix::UpdateViewFromModel(std::int32_t paramId)
{
    const std::int32_t src = RoleParam(kCurrentModSrc);
    const std::int32_t dest = RoleParam(kCurrentModDest);
    if (src == kNoParam || dest == kNoParam || (paramId != src && paramId != dest))
        return;
    const float srcValue = GetParameterController(src).GetNormalizedValue();
    const float destValue = GetParameterController(dest).GetNormalizedValue();
    if (srcValue > 0.0f || destValue > 0.0f)
    {
        mSuppressed = true;
        CloseComponent();
    }
    else
        mSuppressed = false;
}

} // namespace Corvane::JuceCorvaneLib
