#include "wrapperlib/src/actions/ParamReseter.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/CorvaneProcessor/ActionFileParsingHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Corvane
{

namespace
{
/// The longest run a "first"/"nb" pair may name: one slot's identifier range.
constexpr double kMaxRunLength = kParamIdSlotStride;

constexpr char kBackQuote = '`';

std::string Quoted(const std::string& text)
{
    return kBackQuote + text + kBackQuote;
}

bool Has(const XmlNode* node, std::string_view name)
{
    return FindAttribute(name, node, nullptr) != nullptr;
}

std::string RawText(const XmlNode* node, std::string_view name)
{
    const XmlAttribute* attribute = FindAttribute(name, node, nullptr);
    return std::string(attribute->value(), attribute->value_size());
}

/// Reads the "param" children of a "child" or "all" element into the value lists.
class ResetValueReader
{
public:
    ResetValueReader(const ParamNameResolver& resolve, IParamManager* controller, const SShared& shared)
        : mResolve(resolve), mController(controller), mShared(shared)
    {
    }

    void ReadParams(const XmlNode* holder, std::vector<ResetFloatValue>& floats, std::vector<ResetDataValue>& data)
    {
        ForEachExpandedChild(holder, mShared, "param", [&](const XmlNode* param) {
            for (ParamId id : NamedIds(param))
            {
                const ParamDescriptor& descriptor = GetDescriptorOrDefault(mController, id);
                if (descriptor.mDefaultValue.IsFloat())
                    floats.push_back({id, FloatResetValue(param, descriptor)});
                else
                    data.push_back({id, DataResetValue(param, descriptor)});
            }
        });
    }

private:
    std::vector<ParamId> NamedIds(const XmlNode* param) const
    {
        const bool hasName = Has(param, "name");
        const bool hasFirst = Has(param, "first");
        const bool hasNb = Has(param, "nb");
        if (hasName ? (hasFirst || hasNb) : !(hasFirst && hasNb))
            THROW_CEXCEPTION("[ParamReseter] param must either have a \"name\" attribute, or have the \"first\" "
                             "and \"nb\" attributes.");
        if (hasName)
            return {mResolve(mShared.GetRequiredAttribute("name", param, nullptr, {}))};

        const std::string firstName = mShared.GetRequiredAttribute("first", param, nullptr, {});
        const ParamId first = mResolve(firstName);
        // A run from an unknown name would continue at 0, 1, ... and reset unrelated parameters.
        if (first == kInvalidParamId)
            THROW_CEXCEPTION("[ParamReseter] param first: " + firstName + " is not a parameter.");
        const double count = std::trunc(ArithmeticExpression::Evaluate(RawText(param, "nb"), mShared.mDoubleConstants));
        if (count > kMaxRunLength)
            THROW_CEXCEPTION("[ParamReseter] param first: " + firstName + ": nb " + FormatDefaultDouble(count) +
                             " is more than a slot holds.");
        std::vector<ParamId> ids;
        for (int64_t offset = 0; offset < static_cast<int64_t>(count); ++offset)
            ids.push_back(static_cast<ParamId>(static_cast<int64_t>(first) + offset));
        return ids;
    }

    float FloatResetValue(const XmlNode* param, const ParamDescriptor& descriptor) const
    {
        const bool hasNorm = Has(param, "defaultvalnorm");
        const bool hasMapped = Has(param, "defaultvalmapped");
        const bool hasItem = Has(param, "default_item");
        if (int(hasNorm) + int(hasMapped) + int(hasItem) > 1)
            THROW_CEXCEPTION("[ParamReseter] param " + descriptor.mName +
                             ": \"defaultvalnorm\", \"defaultvalmapped\", and \"default_item\" are exclusive.");
        const ConstantsTable& numbers = mShared.mDoubleConstants;
        if (hasNorm)
            return static_cast<float>(ArithmeticExpression::Evaluate(RawText(param, "defaultvalnorm"), numbers));
        if (hasMapped)
            return descriptor.mMapping.ToNormalized(
                static_cast<float>(ArithmeticExpression::Evaluate(RawText(param, "defaultvalmapped"), numbers)));
        if (hasItem)
        {
            const double item = std::trunc(ArithmeticExpression::Evaluate(RawText(param, "default_item"), numbers));
            const size_t count = descriptor.GetItemList().texts.size();
            if (!(item >= 0.0 && item < static_cast<double>(count)))
                THROW_CEXCEPTION("[ParamReseter] " + descriptor.mName + ": default_item " + FormatDefaultDouble(item) +
                                 " invalid. Parameter has " + std::to_string(count) + " discrete values.");
            return count == 1 ? 0.0f : static_cast<float>(item / static_cast<double>(count - 1));
        }
        return descriptor.mResetValue;
    }

    std::vector<uint8_t> DataResetValue(const XmlNode* param, const ParamDescriptor& descriptor) const
    {
        if (!Has(param, "datainitval"))
            THROW_CEXCEPTION("[ParamReseter] When using data, you must provide a data reset value.");
        const std::string text = mShared.GetRequiredAttribute("datainitval", param, nullptr, {});
        const std::string type = mShared.GetAttribute("datainitype", param, nullptr, "float");
        const size_t size = descriptor.mDefaultValue.GetSize();
        std::vector<uint8_t> bytes(size, 0);

        if (type == "float")
        {
            if (size % 4 != 0)
                THROW_CEXCEPTION("When using datainitval, the datasize should be a multiple of " + std::string("4"));
            const float value = static_cast<float>(std::atof(text.c_str()));
            for (size_t offset = 0; offset < size; offset += 4)
                std::memcpy(bytes.data() + offset, &value, sizeof(value));
        }
        else if (type == "byte")
        {
            const int value = std::atoi(text.c_str());
            if (value < 0 || value > 255)
                THROW_CEXCEPTION("byte datainitval must be between 0 and 255.");
            std::fill(bytes.begin(), bytes.end(), static_cast<uint8_t>(value));
        }
        else if (type == "bytes")
        {
            const std::vector<std::string> pieces = SplitString(text, ",");
            if (pieces.size() != size)
                THROW_CEXCEPTION("bytes datainitval : you need to provide as many values as there are bytes in the "
                                 "data. Expected " +
                                 Quoted(std::to_string(size)) + " but found " + Quoted(std::to_string(pieces.size())));
            for (size_t index = 0; index < pieces.size(); ++index)
            {
                const int value = std::atoi(pieces[index].c_str());
                if (value < 0 || value > 255)
                    THROW_CEXCEPTION("bytes datainitval must be between 0 and 255 (received token " +
                                     Quoted(pieces[index]) + " at index " + std::to_string(index) + ")");
                bytes[index] = static_cast<uint8_t>(value);
            }
        }
        // Any other type leaves the bytes zero.
        return bytes;
    }

    const ParamNameResolver& mResolve;
    IParamManager* mController;
    const SShared& mShared;
};
} // namespace

std::unique_ptr<ParamReseter> ParamReseter::Create(const XmlNode* node, const std::string& actionName,
                                                   const ParamNameResolver& resolve, IParamManager* controller,
                                                   const SShared& shared)
{
    const ParamId master = resolve(shared.GetAttribute("src", node, nullptr, {}));
    if (master == kInvalidParamId)
        THROW_CEXCEPTION("[ParamReseter] master param not found");
    ParamId bypass = kInvalidParamId;
    if (Has(node, "bypass-param"))
        bypass = resolve(shared.GetAttribute("bypass-param", node, nullptr, {}));

    const ParamDescriptor& masterDescriptor = GetDescriptorOrDefault(controller, master);
    if (!masterDescriptor.mDiscrete)
        THROW_CEXCEPTION("[ParamReseter] SrcParam must be discrete: " + masterDescriptor.mName + " [" + actionName + "]");
    const std::vector<std::string>& masterItems = masterDescriptor.GetItemList().texts;

    ResetValueReader reader(resolve, controller, shared);
    std::vector<ResetItemEntry> entries;
    std::vector<ResetFloatValue> commonFloats;
    std::vector<ResetDataValue> commonData;
    ForEachExpandedChild(node, shared, {}, [&](const XmlNode* child) {
        const std::string_view name = ElementName(child);
        if (name == "child")
        {
            ResetItemEntry entry;
            entry.mItemName = shared.GetRequiredAttribute("name", child, nullptr, {});
            if (std::find(masterItems.begin(), masterItems.end(), entry.mItemName) == masterItems.end())
                THROW_CEXCEPTION("[ParamReseter] Child name:  " + entry.mItemName + " not in params names.");
            reader.ReadParams(child, entry.mFloatValues, entry.mDataValues);
            entries.push_back(std::move(entry));
        }
        else if (name == "all")
        {
            reader.ReadParams(child, commonFloats, commonData);
        }
        else
        {
            THROW_CEXCEPTION("[ParamReseter] Unknown node " + std::string(name));
        }
    });
    if (entries.size() != masterItems.size())
        THROW_CEXCEPTION("[ParamReseter] Number of child:  " + std::to_string(entries.size()) +
                         " != Numbers of param values: " + std::to_string(masterItems.size()));

    bool bypassOnUndoRedo = false;
    if (const XmlAttribute* attribute = FindAttribute("bypass-on-undo-redo", node, nullptr))
        bypassOnUndoRedo = GetBoolAttributeOrConstant(attribute, actionName, shared.mDoubleConstants);

    return std::make_unique<ParamReseter>(master, bypass, std::move(entries), std::move(commonFloats),
                                          std::move(commonData), controller, bypassOnUndoRedo);
}

ParamReseter::ParamReseter(ParamId master, ParamId bypass, std::vector<ResetItemEntry> entries,
                           std::vector<ResetFloatValue> commonFloats, std::vector<ResetDataValue> commonData,
                           IParamManager* controller, bool bypassOnUndoRedo)
    : mCommonFloats(std::move(commonFloats)), mCommonData(std::move(commonData)), mMaster(master),
      mEntries(std::move(entries)), mController(controller), mBypass(bypass), mBypassOnUndoRedo(bypassOnUndoRedo)
{
    if (mController == nullptr)
        return;
    mController->AttachParamAction(mMaster, this);
    if (mBypass != kInvalidParamId)
        mController->AttachParamAction(mBypass, this);
}

bool ParamReseter::IsResetAllowed(int32_t origin) const
{
    return !mBypassed && !mController->IsPresetLoading() && !mController->IsRestoringState() &&
           origin != EditOrigin::kControllerOwn && origin != EditOrigin::kLockedValues && !mController->IsBusy() &&
           !(mBypassOnUndoRedo && mController->IsUndoingOrRedoing());
}

void ParamReseter::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin)
{
    if (mController == nullptr)
        return;
    if (id == mBypass)
    {
        mBypassed = FloatOrZero(value) >= 0.5f;
        return;
    }
    if (!IsResetAllowed(origin))
    {
        // The master's value is followed all the same, so that a change made during a load,
        // a restore or a replayed undo step does not count as a change afterwards.
        if (id == mMaster)
            mLastMasterValue = FloatOrZero(value);
        return;
    }
    if (id != mMaster)
        return;
    if (value.IsFloat() && value.GetFloat() == mLastMasterValue)
        return;
    mLastMasterValue = FloatOrZero(value);

    const std::vector<std::string>& items = mController->GetParamDescriptor(mMaster).GetItemList().texts;
    if (!items.empty())
    {
        const std::string& item = items[ItemIndexFromValue(mLastMasterValue, items.size())];
        const auto entry = std::find_if(mEntries.begin(), mEntries.end(),
                                        [&item](const ResetItemEntry& candidate) { return candidate.mItemName == item; });
        if (entry != mEntries.end())
            Write(entry->mFloatValues, entry->mDataValues, origin);
    }
    Write(mCommonFloats, mCommonData, origin);
}

void ParamReseter::Write(const std::vector<ResetFloatValue>& floats, const std::vector<ResetDataValue>& data,
                         int32_t origin)
{
    for (const ResetFloatValue& reset : floats)
        mController->SetParam(origin, reset.mId, reset.mValue);
    for (const ResetDataValue& reset : data)
        mController->SetParam(origin, reset.mId, ParamValue(reset.mBytes.data(), reset.mBytes.size()));
}

} // namespace Corvane
