#pragma once

// The "abcomparison" action: two settings of the instrument, A and B. The parameters hold one of
// them (the current state), the action a copy of the other (the stored state). "SwitchStates"
// writes the stored state into the parameters and keeps the previous current one; "DuplicateState"
// makes the stored state a copy of the current one. Which side shows as A or B is the "ABView"
// parameter's business; only the undo and redo of a switch flip it. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class IUndoSystem;

class ABComparison : public DeclarativeUI::IViewControlled,
                     public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::Signals,
                     public DeclarativeUI::Slots
{
public:
    /// The largest data parameter the action compares; larger ones are left out.
    static constexpr std::size_t kMaxDataSize = 5120;
    /// The first internal parameter id.
    static constexpr std::uint32_t kFirstInternalId = 0x80000000u;

    /// `ids`: the compared parameters, the AB view parameter last.
    ABComparison(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::int32_t>& ids);
    ~ABComparison() override;

    /// The action of an element naming "LastVSTParam", "LastInternalParam" and "ABView".
    static ABComparison* Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(std::int32_t paramId) override;
    /// The current state takes the parameters' values, then the stored state becomes a copy.
    void onAllGUILoaded() override;

    void SwitchStates();
    void DuplicateState();

    /// The compared parameters (the AB view parameter excluded), in binding order.
    std::vector<std::int32_t> GetComparedIds() const;
    std::int32_t GetABViewId() const noexcept { return mABViewId; }
    bool IsSwitching() const noexcept { return mSwitching; }

private:
    using Buffer = std::vector<std::uint8_t>;
    struct StoredState
    {
        std::map<std::int32_t, float> floats;
        std::map<std::int32_t, Buffer> data;
    };

    /// The parameter's current data size, at most kMaxDataSize.
    std::size_t DataSize(std::int32_t id);
    void Write(std::int32_t id, const std::function<void()>& write);
    void RestoreStored(const StoredState& state);

    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    std::int32_t mABViewId = -1;
    std::map<std::int32_t, float> mCurrentFloats;
    std::map<std::int32_t, float> mStoredFloats;
    std::map<std::int32_t, Buffer> mCurrentData;
    std::map<std::int32_t, Buffer> mStoredData;
    std::map<std::int32_t, Buffer> mBackupData;
    bool mSwitching = false;
    boost::signals2::signal<void(int)> mStartSwitching;
    /// The undo records hold it weakly: a step replayed after the GUI is gone does nothing.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

} // namespace Corvane::JuceCorvaneLib
