#pragma once
// The sample memory that keeps one slot loaded at a time: the slot a "selected-slot" parameter
// chooses. Changing the selection unloads the previous slot and loads the new one.

#include "jucecorvanelib/src/widgets/memories/MultiSampleMemory.h"

namespace Corvane::JuceCorvaneLib
{

/// Keeps only the selected slot loaded ("selected-slot" parameter).
class SwappableSampleMemory : public MultiSampleMemory
{
public:
    SwappableSampleMemory(DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<std::int32_t>& ids, std::vector<std::int32_t> slotIds,
                          std::int32_t selectionId, DeclarativeUI::SmartComponent* root);

    /// "swappable_sample_memory". Throws CException.
    static std::unique_ptr<SwappableSampleMemory> Create(const XmlNode* element, DeclarativeUI::SShared& shared);

    const SampleRecord* GetSample(std::uint64_t slot) const override;
    bool IsSlotEmpty(std::uint64_t slot) const override;
    bool LoadSample(std::uint64_t slot, const std::string& path) override;
    bool ClearSample(std::uint64_t slot) override;
    void UpdateViewFromModel(std::int32_t paramId) override;

    std::uint64_t GetCurrentSlot() const noexcept { return mCurrentSlot; }

private:
    std::uint64_t mCurrentSlot = 0;
    std::int32_t mSelectionParamId;
};

} // namespace Corvane::JuceCorvaneLib
