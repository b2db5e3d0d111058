#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/IParamAction.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/CorvaneProcessor/SShared.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane
{

class IParamManager;

/// A float reset value: normalised.
struct ResetFloatValue
{
    ParamId mId = kInvalidParamId;
    float mValue = 0.0f;
};

/// A data reset value: the parameter's bytes.
struct ResetDataValue
{
    ParamId mId = kInvalidParamId;
    std::vector<uint8_t> mBytes;
};

/// The values written when the master selects one item.
struct ResetItemEntry
{
    std::string mItemName;
    std::vector<ResetFloatValue> mFloatValues;
    std::vector<ResetDataValue> mDataValues;
};

/// The action of a "param_reseter" element: whenever its discrete master parameter changes
/// (by a user edit, outside preset loads and state restores), writes the values declared for
/// the master's current item, then the values declared for every item ("all"). A bypass
/// parameter at 0.5 or above switches it off; "bypass-on-undo-redo" keeps it quiet while the
/// undo system replays history. Writes carry the origin of the change that caused them.
class ParamReseter : public IParamAction
{
public:
    /// Configuration errors throw CException with a "[ParamReseter] " text (see the reader).
    static std::unique_ptr<ParamReseter> Create(const XmlNode* node, const std::string& actionName,
                                                const ParamNameResolver& resolve, IParamManager* controller,
                                                const SShared& shared);

    /// Attaches to the master, and to the bypass parameter when there is one.
    ParamReseter(ParamId master, ParamId bypass, std::vector<ResetItemEntry> entries,
                 std::vector<ResetFloatValue> commonFloats, std::vector<ResetDataValue> commonData,
                 IParamManager* controller, bool bypassOnUndoRedo);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;

    ParamId GetMaster() const noexcept { return mMaster; }
    ParamId GetBypass() const noexcept { return mBypass; }
    bool IsBypassed() const noexcept { return mBypassed; }
    bool GetBypassOnUndoRedo() const noexcept { return mBypassOnUndoRedo; }
    const std::vector<ResetItemEntry>& GetEntries() const noexcept { return mEntries; }
    const std::vector<ResetFloatValue>& GetCommonFloatValues() const noexcept { return mCommonFloats; }
    const std::vector<ResetDataValue>& GetCommonDataValues() const noexcept { return mCommonData; }

private:
    bool IsResetAllowed(int32_t origin) const;
    void Write(const std::vector<ResetFloatValue>& floats, const std::vector<ResetDataValue>& data, int32_t origin);

    std::vector<ResetFloatValue> mCommonFloats;
    std::vector<ResetDataValue> mCommonData;
    ParamId mMaster;
    float mLastMasterValue = -1.0f;
    std::vector<ResetItemEntry> mEntries;
    IParamManager* mController;
    ParamId mBypass;
    bool mBypassed = false;
    bool mBypassOnUndoRedo;
};

} // namespace Corvane
