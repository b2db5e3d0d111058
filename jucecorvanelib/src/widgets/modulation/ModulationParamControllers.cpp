#include "jucecorvanelib/src/widgets/modulation/ModulationParamControllers.h"

#include "jucecorvanelib/src/DeclarativeUI/ParamListInfo.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IViewControlled;
using DeclarativeUI::IViewControlledWithParamList;
using DeclarativeUI::ParamListInfo;

float ModulationValues::SourceChoice(std::uint32_t source, std::uint32_t nbSrc)
{
    return nbSrc == 0 ? 0.0f : static_cast<float>(source + 1) / static_cast<float>(nbSrc);
}

float ReadModulationParam(IViewControlled& view, std::int32_t paramId)
{
    if (paramId == kNoParam)
        return ModulationValues::kNoModulation;
    return view.GetParameterController(paramId).GetNormalizedValue();
}

int ReadModulationChoice(IViewControlled& view, std::int32_t paramId)
{
    if (paramId == kNoParam)
        return 0;
    return view.GetParameterController(paramId).GetItemIndex();
}

void WriteModulationParam(IViewControlled& view, std::int32_t paramId, float value)
{
    if (paramId == kNoParam)
        return;
    view.GetPressEditScope().SetParamValue(paramId, value, false);
}

namespace
{
constexpr const char* kSlotsWhere =
    "Corvane::JuceCorvaneLib::ModulationSlotsParamController::GetParamAttributesWithExpectedNames";

/// The declared parameters under the slots' role names, the derived slots at first id + slot.
ParamListInfo SlotsParamList(const DeclarativeUI::SmartComponent* owner, const XmlNode* element,
                             DeclarativeUI::SShared& shared, std::uint32_t nbDest, std::uint32_t nbSrc,
                             std::uint32_t srcLimit)
{
    DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, owner->getName().toStdString(), shared, "param");
    const std::size_t declared = parameters.mParamIds.size();
    const std::size_t without = 2u * nbDest;
    const std::size_t with = nbSrc + 3u * nbDest;
    if (declared != without && declared != with)
        throw CException("[ModulationSlotsParamController] Must declare " + std::to_string(without) + " or  " +
                             std::to_string(with) + " param ids",
                         kSlotsWhere, __LINE__);
    const bool withSwitches = declared == with && declared != without;
    ParamListInfo info(std::move(parameters));
    info.mRoleNames = ModulationSlotsParamController::RoleNames(nbDest, nbSrc, srcLimit, withSwitches);
    const std::size_t perSlot = withSwitches ? 3 : 2;
    const std::size_t offset = withSwitches ? nbSrc : 0;
    // The further slots follow their destination's first slot.
    std::vector<std::int32_t> firstIds(perSlot * nbDest, kNoParam);
    for (std::size_t k = 0; k < info.mParamKeys.size(); ++k)
    {
        const auto role = std::find(info.mRoleNames.begin(), info.mRoleNames.end(), info.mParamKeys[k]);
        const auto position = static_cast<std::size_t>(role - info.mRoleNames.begin());
        if (role != info.mRoleNames.end() && position >= offset && position < offset + firstIds.size())
            firstIds[position - offset] = info.mParamIds[k];
    }
    for (std::uint32_t s = 1; s < srcLimit; ++s)
        for (std::uint32_t d = 0; d < nbDest; ++d)
            for (std::size_t part = 0; part < perSlot; ++part)
            {
                const std::int32_t first = firstIds[d * perSlot + part];
                info.mParamKeys.push_back(info.mRoleNames[offset + (d + s * nbDest) * perSlot + part]);
                info.mParamIds.push_back(first == kNoParam ? kNoParam : first + static_cast<std::int32_t>(s));
            }
    return info;
}
} // namespace

std::vector<std::string> ModulationSlotsParamController::RoleNames(std::uint32_t nbDest, std::uint32_t nbSrc,
                                                                   std::uint32_t srcLimit, bool withSwitches)
{
    std::vector<std::string> names;
    if (withSwitches)
        for (std::uint32_t i = 0; i < nbSrc; ++i)
            names.push_back("src" + std::to_string(i) + "-activated");
    for (std::uint32_t d = 0; d < nbDest; ++d)
    {
        const std::string dest = "dest" + std::to_string(d) + "-";
        names.push_back(dest + "amount-first");
        names.push_back(dest + "src-first");
        if (withSwitches)
            names.push_back(dest + "activated-first");
    }
    for (std::uint32_t s = 1; s < srcLimit; ++s)
        for (std::uint32_t d = 0; d < nbDest; ++d)
        {
            const std::string dest = "dest" + std::to_string(d) + "-";
            const std::string slot = std::to_string(s);
            names.push_back(dest + "INTERNAL-amount-" + slot);
            names.push_back(dest + "INTERNAL-src-" + slot);
            if (withSwitches)
                names.push_back(dest + "INTERNAL-bypass-" + slot);
        }
    return names;
}

ModulationSlotsParamController::ModulationSlotsParamController(DeclarativeUI::SmartComponent* owner,
                                                               const XmlNode* element, DeclarativeUI::SShared& shared,
                                                               std::uint32_t nbDest, std::uint32_t nbSrc,
                                                               std::uint32_t srcLimit)
    : IViewControlledWithParamList(shared.mParameterControllerGenerator, owner,
                                   SlotsParamList(owner, element, shared, nbDest, nbSrc, srcLimit)),
      mSlotsNbDest(nbDest), mSlotsNbSrc(nbSrc), mSlotsSrcLimit(srcLimit)
{
    mWithSwitches = GetRoleParamIds().size() != RoleNames(nbDest, nbSrc, srcLimit, false).size();
    const std::size_t declared = mWithSwitches ? nbSrc + 3u * nbDest : 2u * nbDest;
    for (std::size_t i = 0; i < declared; ++i)
        RequireParam(static_cast<int>(i));
}

std::size_t ModulationSlotsParamController::Position(std::uint32_t destination, std::uint32_t slot) const
{
    const std::size_t width = mWithSwitches ? 3 : 2;
    const std::size_t offset = mWithSwitches ? mSlotsNbSrc : 0;
    return (destination + static_cast<std::size_t>(slot) * mSlotsNbDest) * width + offset;
}

std::int32_t ModulationSlotsParamController::RoleId(std::size_t position) const
{
    const auto& ids = GetRoleParamIds();
    return position < ids.size() ? ids[position] : kNoParam;
}

std::int32_t ModulationSlotsParamController::AmountId(std::uint32_t destination, std::uint32_t slot) const
{
    return RoleId(Position(destination, slot));
}

std::int32_t ModulationSlotsParamController::SourceId(std::uint32_t destination, std::uint32_t slot) const
{
    return RoleId(Position(destination, slot) + 1);
}

std::int32_t ModulationSlotsParamController::SwitchId(std::uint32_t destination, std::uint32_t slot) const
{
    return mWithSwitches ? RoleId(Position(destination, slot) + 2) : kNoParam;
}

std::int32_t ModulationSlotsParamController::SourceSwitchId(std::uint32_t source) const
{
    return mWithSwitches && source < mSlotsNbSrc ? RoleId(source) : kNoParam;
}

std::int32_t MatrixCell(std::int32_t first, std::uint32_t source, std::uint32_t destination, std::uint32_t nbSrc,
                        std::uint32_t nbDest, const char* who)
{
    if (first == kNoParam)
        return kNoParam;
    if (source >= nbSrc)
    {
        CLOG("param", CLog::kError, who, ": out of range src index.");
        return kNoParam;
    }
    if (destination >= nbDest)
    {
        CLOG("param", CLog::kError, who, ": out of range dest index.");
        return kNoParam;
    }
    return first + static_cast<std::int32_t>(source + nbSrc * destination);
}

namespace
{
/// Binds the getter role to the cell; false for no cell.
bool BindGetter(IViewControlledWithParamList& view, int getterRole, std::int32_t cell)
{
    if (cell == kNoParam)
        return false;
    view.SetParamIdAt(getterRole, cell);
    return true;
}
} // namespace

float ReadMatrixCell(IViewControlledWithParamList& view, int getterRole, std::int32_t cell)
{
    return BindGetter(view, getterRole, cell) ? ReadModulationParam(view, cell) : ModulationValues::kNoModulation;
}

int ReadMatrixChoice(IViewControlledWithParamList& view, int getterRole, std::int32_t cell)
{
    return BindGetter(view, getterRole, cell) ? ReadModulationChoice(view, cell) : 0;
}

void WriteMatrixCell(IViewControlledWithParamList& view, int getterRole, std::int32_t cell, float value)
{
    if (BindGetter(view, getterRole, cell))
        WriteModulationParam(view, cell, value);
}

const std::vector<std::string>& ModulationMatrixParamController::RoleNames()
{
    static const std::vector<std::string> names = {"first-amount",     "first-activated", "first-curve",
                                                   "first-source-activated", "first-min-range", "first-max-range",
                                                   "dest-names",       "preset-loading",  "__internal-param-getter__"};
    return names;
}

namespace
{
ParamListInfo MatrixParamList(const DeclarativeUI::SmartComponent* owner, const XmlNode* element,
                              DeclarativeUI::SShared& shared, const std::vector<std::string>& roles)
{
    ParamListInfo info(DeclarativeUI::GetParametersAttributes(element, owner->getName().toStdString(), shared, "param"));
    info.mRoleNames = roles;
    return info;
}
} // namespace

ModulationMatrixParamController::ModulationMatrixParamController(DeclarativeUI::SmartComponent* owner,
                                                                 const XmlNode* element,
                                                                 DeclarativeUI::SShared& shared, std::uint32_t nbDest,
                                                                 std::uint32_t nbSrc)
    : IViewControlledWithParamList(shared.mParameterControllerGenerator, owner,
                                   MatrixParamList(owner, element, shared, RoleNames())),
      mMatrixNbDest(nbDest), mMatrixNbSrc(nbSrc)
{
}

std::int32_t ModulationMatrixParamController::Cell(Role role, std::uint32_t source, std::uint32_t destination) const
{
    return MatrixCell(RoleParam(role), source, destination, mMatrixNbSrc, mMatrixNbDest,
                      "ModulationMatrixParamController");
}

} // namespace Corvane::JuceCorvaneLib
