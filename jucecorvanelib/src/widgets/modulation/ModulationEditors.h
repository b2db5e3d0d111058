#pragma once

// The source and destination editors over the two parameter layouts: slots and matrix.

#include "jucecorvanelib/src/widgets/modulation/DestinationEditorBase.h"
#include "jucecorvanelib/src/widgets/modulation/ModulationParamControllers.h"
#include "jucecorvanelib/src/widgets/modulation/SourceEditorBase.h"

namespace Corvane::JuceCorvaneLib
{

class SourceEditorWithSlots : public SourceEditorBase, public ModulationSlotsParamController
{
public:
    SourceEditorWithSlots(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    static DeclarativeUI::SmartComponent* Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    std::vector<ModulationAssignment> GetAssignments(int destination) override;
    std::optional<std::int32_t> AddAssignment(std::uint8_t source, int destination) override;
    std::optional<std::int32_t> AddSidechain(std::uint8_t, int, std::uint8_t, std::optional<std::int32_t>) override
    {
        return std::nullopt;
    }
    void RemoveAssignment(std::int32_t amountParam) override;
    void RemoveSidechain(std::int32_t, std::optional<std::int32_t>) override {}
    void PruneSidechain(std::uint8_t, int, std::optional<std::int32_t>) override {}

private:
    /// The slot is free: no source chosen or no modulation.
    bool IsFree(std::uint32_t destination, std::uint32_t slot);
};

class DestinationEditorWithSlots : public DestinationEditorBase, public ModulationSlotsParamController
{
public:
    DestinationEditorWithSlots(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    static DeclarativeUI::SmartComponent* Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    std::vector<DestinationEntry> GetDestinations(std::uint8_t source) override;
    std::int32_t GetSourceOnOffParam(std::uint8_t source) override { return SourceSwitchId(source); }
};

class DestinationEditorWithMatrix : public DestinationEditorBase, public ModulationMatrixParamController
{
public:
    DestinationEditorWithMatrix(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    static DeclarativeUI::SmartComponent* Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    /// "allow-hiding-dests": the slot "HideDest"(destination, hidden).
    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override;
    std::vector<DestinationEntry> GetDestinations(std::uint8_t source) override;
    std::int32_t GetSourceOnOffParam(std::uint8_t source) override;
    void HideDest(int destination, int hidden);

private:
    std::vector<bool> mHidden;
};

class SourceEditorWithMatrix : public SourceEditorBase, public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum Role : int
    {
        kFirstAmount = 0,
        kFirstActivated,
        kFirstSidechain,
        kFirstSidechainAmount,
        kFirstSidechainActivated,
        kCurrentModSrc,
        kCurrentModDest,
        kGetter
    };

    SourceEditorWithMatrix(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    static DeclarativeUI::SmartComponent* Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    std::vector<ModulationAssignment> GetAssignments(int destination) override;
    bool IsAssignmentActive(std::uint8_t source, int destination) override;
    bool IsSidechainActive(std::uint8_t source, int destination) override;
    std::optional<std::int32_t> AddAssignment(std::uint8_t source, int destination) override;
    std::optional<std::int32_t> AddSidechain(std::uint8_t assignmentSource, int destination,
                                             std::uint8_t draggedSource,
                                             std::optional<std::int32_t> currentHandle) override;
    void RemoveAssignment(std::int32_t amountParam) override;
    void RemoveSidechain(std::int32_t handle, std::optional<std::int32_t> zoneHandle) override;
    void PruneSidechain(std::uint8_t source, int destination, std::optional<std::int32_t> handle) override;
    /// "current-mod-src" or "current-mod-dest" above 0 keeps the editor closed.
    void UpdateViewFromModel(std::int32_t paramId) override;

    std::int32_t Cell(Role role, std::uint32_t source, std::uint32_t destination) const;

private:
    std::int32_t RoleParam(Role role) const { return GetRoleParamIds()[static_cast<std::size_t>(role)]; }
    float Read(std::int32_t cell) { return ReadMatrixCell(*this, kGetter, cell); }
    void Write(std::int32_t cell, float value) { WriteMatrixCell(*this, kGetter, cell, value); }
    bool SwitchOn(Role role, std::uint8_t source, int destination);
};

/// The modulation family's rows: the routing widgets and editors, the modulation curve and the
/// ribbon.
void AddModulationWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
