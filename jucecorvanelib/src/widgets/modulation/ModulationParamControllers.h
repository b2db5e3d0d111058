#pragma once

// The two parameter layouts of the modulation routing. Slots: every destination owns
// "src-limit" slots (amount, source choice, optional switch), the first slot's parameters
// declared, the further ones at the first one's id plus the slot number. Matrix: every role is
// a block of nb-src x nb-dest consecutive ids, cell (source, destination) at
// first + source + nb-src x destination. An amount of exactly 0.5 is no modulation.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace ModulationValues
{
inline constexpr float kNoModulation = 0.5f;
inline constexpr float kNewAmount = 0.625f;
inline constexpr float kNewSidechainAmount = 0.75f;
/// The normalised value of a source choice naming `source` (0 with no sources).
float SourceChoice(std::uint32_t source, std::uint32_t nbSrc);
} // namespace ModulationValues

/// The id -1 stands for no parameter: it reads as no modulation and is never written.
inline constexpr std::int32_t kNoParam = -1;

/// The value of `paramId` through the view's controller; no modulation for kNoParam.
float ReadModulationParam(DeclarativeUI::IViewControlled& view, std::int32_t paramId);
/// The discrete index of `paramId`; 0 for kNoParam.
int ReadModulationChoice(DeclarativeUI::IViewControlled& view, std::int32_t paramId);
/// One write in its own edit gesture; nothing for kNoParam.
void WriteModulationParam(DeclarativeUI::IViewControlled& view, std::int32_t paramId, float value);

class ModulationSlotsParamController : public DeclarativeUI::IViewControlledWithParamList
{
public:
    /// Reads the element's parameters; a count other than 2 x nb-dest (without switches) or
    /// nb-src + 3 x nb-dest (with) throws.
    ModulationSlotsParamController(DeclarativeUI::SmartComponent* owner, const XmlNode* element,
                                   DeclarativeUI::SShared& shared, std::uint32_t nbDest, std::uint32_t nbSrc,
                                   std::uint32_t srcLimit);

    /// The role names of the slots, in list order.
    static std::vector<std::string> RoleNames(std::uint32_t nbDest, std::uint32_t nbSrc, std::uint32_t srcLimit,
                                              bool withSwitches);

    void UpdateViewFromModel(std::int32_t) override {}

    bool HasSwitches() const noexcept { return mWithSwitches; }
    std::int32_t AmountId(std::uint32_t destination, std::uint32_t slot) const;
    std::int32_t SourceId(std::uint32_t destination, std::uint32_t slot) const;
    std::int32_t SwitchId(std::uint32_t destination, std::uint32_t slot) const;
    std::int32_t SourceSwitchId(std::uint32_t source) const;

protected:
    std::uint32_t mSlotsNbDest;
    std::uint32_t mSlotsNbSrc;
    std::uint32_t mSlotsSrcLimit;

private:
    std::size_t Position(std::uint32_t destination, std::uint32_t slot) const;
    std::int32_t RoleId(std::size_t position) const;

    bool mWithSwitches = false;
};

/// A cell of a matrix block: -1 for an unbound block; an index out of range is -1 with an error
/// line on "param" led by `who`.
std::int32_t MatrixCell(std::int32_t first, std::uint32_t source, std::uint32_t destination, std::uint32_t nbSrc,
                        std::uint32_t nbDest, const char* who);

/// Reads or writes a cell through the view's getter role: the role is bound to the cell first.
float ReadMatrixCell(DeclarativeUI::IViewControlledWithParamList& view, int getterRole, std::int32_t cell);
int ReadMatrixChoice(DeclarativeUI::IViewControlledWithParamList& view, int getterRole, std::int32_t cell);
void WriteMatrixCell(DeclarativeUI::IViewControlledWithParamList& view, int getterRole, std::int32_t cell,
                     float value);

class ModulationMatrixParamController : public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum Role : int
    {
        kFirstAmount = 0,
        kFirstActivated,
        kFirstCurve,
        kFirstSourceActivated,
        kFirstMinRange,
        kFirstMaxRange,
        kDestNames,
        kPresetLoading,
        kGetter
    };
    static const std::vector<std::string>& RoleNames();

    ModulationMatrixParamController(DeclarativeUI::SmartComponent* owner, const XmlNode* element,
                                    DeclarativeUI::SShared& shared, std::uint32_t nbDest, std::uint32_t nbSrc);

    void UpdateViewFromModel(std::int32_t) override {}

    std::int32_t RoleParam(Role role) const { return GetRoleParamIds()[static_cast<std::size_t>(role)]; }
    std::int32_t Cell(Role role, std::uint32_t source, std::uint32_t destination) const;
    float Read(std::int32_t cell) { return ReadMatrixCell(*this, kGetter, cell); }

protected:
    std::uint32_t mMatrixNbDest;
    std::uint32_t mMatrixNbSrc;
};

} // namespace Corvane::JuceCorvaneLib
