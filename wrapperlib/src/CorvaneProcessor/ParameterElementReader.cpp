// One "param" element of the instrument description into one ParamDescriptor. The steps run in
// a fixed order: it decides which error a faulty element reports first and which attribute
// wins where several write one field.

#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/CorvaneProcessor/AudioSampleRecord.h"
#include "wrapperlib/src/CorvaneProcessor/BlockIndices.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoader.h"
#include "wrapperlib/src/CorvaneProcessor/DescriptionReading.h"
#include "wrapperlib/src/CorvaneProcessor/ItemListReader.h"
#include "wrapperlib/src/CorvaneProcessor/ParamAttributes.h"
#include "wrapperlib/src/CorvaneProcessor/ParamMappingReader.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "wrapperlib/src/CorvaneProcessor/ActionFileParsingHelper.h"

#include <cstring>
#include <unordered_map>

namespace Corvane::WrapperLib
{

// Looks a name up in a hash index and returns nullopt for a name that is not in the table, so the
// caller decides what an unknown attribute means. A successful lookup gives the slot number as a
// ParamAttribute, usable directly as an array index.
std::optional<ParamAttribute> GetParamAttributeIndex(std::string_view name)
{
    // Built once, on the first call, and shared by later ones. The keys are views into
    // kParamAttributeNames, not copies, so the characters behind that table must stay alive and
    // unchanged as long as the index is used.
    static const std::unordered_map<std::string_view, ParamAttribute> sIndex = []
    {
        std::unordered_map<std::string_view, ParamAttribute> index;
        index.reserve(kParamAttributeCount);
        // The position in kParamAttributeNames is the enum value: the name at slot 3 maps to the
        // ParamAttribute with value 3. The table and the enum must therefore keep the same order.
        // With a name listed twice, emplace would keep the lower slot.
        for (int slot = 0; slot < kParamAttributeCount; ++slot)
            index.emplace(kParamAttributeNames[static_cast<size_t>(slot)], static_cast<ParamAttribute>(slot));
        return index;
    }();
    const auto found = sIndex.find(name);
    if (found == sIndex.end())
        return std::nullopt;
    return found->second;
}

namespace
{
/// The Studio One host code of the host-type detection.
constexpr int32_t kHostStudioOne = 38;
/// Bytes of the default value of an audio-sample path parameter.
constexpr size_t kAudioSamplePathSize = 260;

/// The element's attributes by slot; a name given twice keeps the last one.
class ParamAttributes
{
public:
    explicit ParamAttributes(const XmlNode* element)
    {
        // One pass over the XML list fills the slots, so later reads are plain array accesses.
        // Names without a slot are skipped silently, so a misspelt attribute raises no error here.
        for (const XmlAttribute* attribute = element->first_attribute(); attribute;
             attribute = attribute->next_attribute())
            if (const std::optional<ParamAttribute> slot = GetParamAttributeIndex(XmlName(attribute)))
                mSlots[*slot] = attribute;
    }

    // Returns null for an attribute the element does not have. The mapping code relies on this and
    // hands such null pointers on to its helpers.
    const XmlAttribute* operator[](ParamAttribute slot) const noexcept { return mSlots[slot]; }
    bool Has(ParamAttribute slot) const noexcept { return mSlots[slot] != nullptr; }
    // Callers in this class test Has first, because an absent slot would pass a null attribute to
    // AttributeText.
    std::string Text(ParamAttribute slot) const { return std::string(AttributeText(mSlots[slot])); }

private:
    // The empty braces matter: they set the slots to null, which is what Has takes as absent. The
    // pointers are not owned and refer to the XML document, which must outlive this object.
    std::array<const XmlAttribute*, kParamAttributeCount> mSlots{};
};

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string Ticked(std::string_view text)
{
    return "`" + std::string(text) + "`";
}

/// The reading of one element, step by step.
class ParamElementReader
{
public:
    // Keeps references to its arguments and copies none of them, so they must outlive the reader.
    // The attribute index is built here, before Read starts.
    ParamElementReader(ParamDescriptor& descriptor, const XmlNode* element, ContentLoaderContext& context,
                       const ParameterReadSettings& settings, const BlockContext& block)
        : mDescriptor(descriptor), mElement(element), mContext(context), mSettings(settings), mBlock(block),
          mAttributes(element)
    {
    }

    // Later steps depend on earlier ones. ReadProcessor settles mTransmission, which the
    // variable-size and audio-sample checks test; ReadInitialData settles whether the default is
    // data before the macro-name check; ReadHostFlags may clear the save flags before
    // ReadDescriptorFlags applies explicit ones. An error leaves the remaining steps undone and
    // the descriptor partly filled.
    void Read()
    {
        // Starts from a fresh descriptor, so nothing from an earlier use of the same object
        // survives. Attributes that are absent keep these defaults unless a step sets something
        // else.
        mDescriptor = ParamDescriptor();
        ReadNames();
        ReadProcessor();
        ReadInitialData();
        ReadSingleIdAndMidi();
        ReadMappingRoles();
        ReadMappingAndDefault();
        ReadHostFlags();
        ReadDescriptorFlags();
        ReadSamplesAndRest();
    }

private:
    // Passes mName along, so it is meant for use after ReadNames has set the name.
    bool Bool(ParamAttribute slot) const { return GetBoolAttribute(mAttributes[slot], mDescriptor.mName); }
    // Takes the numeric constants of the context as well, so the attribute may name a constant.
    // Which of the two helpers a flag uses decides what its attribute accepts.
    bool BoolOrConstant(ParamAttribute slot) const
    {
        return GetBoolAttributeOrConstant(mAttributes[slot], mDescriptor.mName, mContext.mNumericConstants);
    }
    // The offset goes to the index replacement. The names, mapping_param, mappable_param and
    // mapped_slot pass 0, while singleid passes -1.
    std::string WithIndices(ParamAttribute slot, int offset) const
    {
        return ReplaceBlockIndices(AttributeText(mAttributes[slot]), mDescriptor.mName, offset);
    }
    const std::string& Name() const noexcept { return mDescriptor.mName; }

    // Steps 3 to 7.
    void ReadNames()
    {
        if (!mAttributes.Has(kAttrName))
            THROW_DESCRIPTION_ERROR(MissingAttributeMessage("name"));
        // The unprefixed text is kept apart from mName because the display name falls back to it
        // further down.
        const std::string nameText = mAttributes.Text(kAttrName);
        mDescriptor.mName = nameText;
        // With prefix "Osc1", the underscore option and name "Gain" the result is "Osc1_Gain".
        // With an empty name it is just "Osc1", since the underscore is left out when nothing
        // follows it.
        if (!mBlock.mNamePrefix.empty())
            mDescriptor.mName =
                mBlock.mNamePrefix + (mBlock.mUnderscore && !nameText.empty() ? "_" : "") + nameText;

        // Falls back to the bare name, not to the prefixed mName, so that the block's name prefix
        // does not turn up next to its display prefix.
        std::string displayName =
            mAttributes.Has(kAttrDisplayName) ? WithIndices(kAttrDisplayName, 0) : nameText;
        // Joined by a space whatever the underscore option says: display prefix "Osc 1" and text
        // "Gain" give "Osc 1 Gain". An empty text leaves the prefix without a trailing space.
        if (!mBlock.mDisplayPrefix.empty())
            displayName = mBlock.mDisplayPrefix + (displayName.empty() ? "" : " " + displayName);
        mDescriptor.mDisplayName = std::move(displayName);

        // The short name gets the block indices but not the display prefix.
        if (mAttributes.Has(kAttrShortDisplayName))
            mDescriptor.mShortDisplayName = WithIndices(kAttrShortDisplayName, 0);

        if (mAttributes.Has(kAttrParentGroupName))
            mDescriptor.mParentGroupName = mAttributes.Text(kAttrParentGroupName);
        if (mAttributes.Has(kAttrGroupName))
            mDescriptor.mGroupName = mAttributes.Text(kAttrGroupName);
        // The element's own group names win over those of the block. The test is for an empty
        // string, so a group attribute given as empty text also takes the block's value.
        if (mDescriptor.mParentGroupName.empty() && !mBlock.mParentGroup.empty())
            mDescriptor.mParentGroupName = mBlock.mParentGroup;
        if (mDescriptor.mGroupName.empty() && !mBlock.mGroup.empty())
            mDescriptor.mGroupName = mBlock.mGroup;

        if (mAttributes.Has(kAttrTextDesc))
            mDescriptor.mTextDescription = mAttributes.Text(kAttrTextDesc);
    }

    // Steps 8 to 12.
    void ReadProcessor()
    {
        // processor_instance overrides the main processor of the settings. Leaving it out is an
        // error only where the settings name no main processor.
        std::string processorName = mSettings.mMainProcessorName;
        if (mAttributes.Has(kAttrProcessorInstance))
            processorName = mAttributes.Text(kAttrProcessorInstance);
        else if (mSettings.mMainProcessorName.empty())
            THROW_DESCRIPTION_ERROR(MissingAttributeMessage("processor_instance"));
        const ProcessorDescriptor& processor = ProcessorDescriptors::GetInstance().Find(processorName);
        // Find reports an unknown processor through a descriptor with an empty name, so this test
        // must come before mId is used.
        if (processor.mName.empty())
            THROW_DESCRIPTION_ERROR("Processor name not defined " + processorName);
        mDescriptor.mProcessorId = processor.mId;

        // Only an explicit false turns transmission off; without the attribute the descriptor's
        // default transmission stays. When it is off, mProcessorParamName is not set, and
        // processor_paramname and the preset-change attribute are not read.
        if (mAttributes.Has(kAttrTransmittedToProcessor) && !Bool(kAttrTransmittedToProcessor))
        {
            mDescriptor.mTransmission = kNotTransmitted;
        }
        else
        {
            // Name() already carries the block's name prefix, so the fallback is used as it is.
            // Adding a prefix here would double it.
            if (!mAttributes.Has(kAttrProcessorParamName))
                mDescriptor.mProcessorParamName = Name();
            else
            {
                const std::string text = mAttributes.Text(kAttrProcessorParamName);
                const std::string separator = mBlock.mUnderscore && !text.empty() ? "_" : "";
                // The block's processor prefix comes first, then its name prefix unless
                // mNoProcessorNamePrefix is set, then the bare text. With processor prefix "eng",
                // the underscore option and text "gain" the result is "eng_gain", even if a name
                // prefix exists too.
                if (!mBlock.mProcessorPrefix.empty())
                    mDescriptor.mProcessorParamName = mBlock.mProcessorPrefix + separator + text;
                else if (!mBlock.mNoProcessorNamePrefix && !mBlock.mNamePrefix.empty())
                    mDescriptor.mProcessorParamName = mBlock.mNamePrefix + separator + text;
                else
                    mDescriptor.mProcessorParamName = text;
            }
            if (mAttributes.Has(kAttrUpdatePresetChangeFromEngine))
                mDescriptor.mUpdatePresetChangeFromEngine = Bool(kAttrUpdatePresetChangeFromEngine);
        }
        // Must follow the block above, because its checks test whether that block has turned
        // transmission off.
        ReadPreProcessorRouting();
    }

    void ReadPreProcessorRouting()
    {
        const std::string one = Quoted("1");
        if (mAttributes.Has(kAttrPreprocessor))
        {
            // The check runs whenever the attribute is present, before its value is read, so
            // preprocessor with a false value is also refused on a parameter that is not
            // transmitted.
            if (mDescriptor.mTransmission == kNotTransmitted)
                THROW_DESCRIPTION_ERROR(Name() + ": " + Ticked("preprocessor") +
                                        " param MUST have transmittedtoprocessor=" + one);
            if (Bool(kAttrPreprocessor))
                mDescriptor.mTransmission = kTransmitToPreProcessor;
        }
        if (mAttributes.Has(kAttrSharedByPreAndProcessor))
        {
            if (mDescriptor.mTransmission == kNotTransmitted)
                THROW_DESCRIPTION_ERROR(Name() + ": " + Ticked("shared_by_pre_and_processor") +
                                        " param MUST have transmittedtoprocessor=" + one);
            if (Bool(kAttrSharedByPreAndProcessor))
            {
                // Works because preprocessor has been handled first: if it was true, the
                // transmission is now kTransmitToPreProcessor and would otherwise be overwritten
                // by kTransmitToBoth without notice.
                if (mDescriptor.mTransmission == kTransmitToPreProcessor)
                    THROW_DESCRIPTION_ERROR(Name() + ": " + Ticked("shared_by_pre_and_processor=" + one) +
                                            " and " + Ticked("processor=" + one) + " are exclusive");
                mDescriptor.mTransmission = kTransmitToBoth;
            }
        }
        if (mAttributes.Has(kAttrSendToPreproDuringTransition))
        {
            // Tests the outcome of the two attributes above rather than the attributes themselves,
            // so it has to stay below them.
            if (mDescriptor.mTransmission != kTransmitToPreProcessor &&
                mDescriptor.mTransmission != kTransmitToBoth)
                THROW_DESCRIPTION_ERROR(Name() + ": " + Ticked("send_to_prepro_during_transition=" + one) +
                                        " requires to have " + Ticked("preprocessor=" + one) + " or " +
                                        Ticked("shared_by_pre_and_processor=" + one));
            mDescriptor.mSendToPreProcessorDuringTransition = true;
        }
        if (mAttributes.Has(kAttrTriggerTransition))
        {
            if (mDescriptor.mTransmission == kNotTransmitted)
                THROW_DESCRIPTION_ERROR(Name() + ": " + Ticked("trigger_transition=" + one) +
                                        " requires to be sent to processor or preprocessor");
            mDescriptor.mTriggersTransition = true;
        }
    }

    // Steps 13 and 14.
    void ReadInitialData()
    {
        // A string default brings its own length, so datasize is not consulted on this path. "abc"
        // is stored as three bytes, with no terminating zero.
        if (mAttributes.Has(kAttrDataInitType) && mAttributes.Text(kAttrDataInitType) == "string")
        {
            if (mSettings.mVstSection)
                THROW_DESCRIPTION_ERROR("Param Data not allowed in vst params " + Name());
            const std::string text =
                mAttributes.Has(kAttrDataInitVal) ? mAttributes.Text(kAttrDataInitVal) : "";
            mDescriptor.mDefaultValue.SetData(text.data(), text.size());
            ReadVariableSize();
            return;
        }
        // Without datasize the parameter is not given a data block here. Child items are looked
        // for on this path alone, so an element with datasize does not get its items read by this
        // method.
        if (!mAttributes.Has(kAttrDataSize))
        {
            if (FindChildElement(mElement, "item") || FindChildElement(mElement, "item_list"))
                ReadParamItems(mElement, mContext, mDescriptor);
            return;
        }

        // The same rule as for string data: parameters of the host section cannot hold data. It is
        // tested before the size is evaluated, so it is the error reported first.
        if (mSettings.mVstSection)
            THROW_DESCRIPTION_ERROR("Param Data not allowed in vst params " + Name());
        // The size may be an expression evaluated with the context, while datainitval below is
        // parsed as plain numbers.
        const int64_t size =
            TruncateToInt64(EvaluateExpression(AttributeText(mAttributes[kAttrDataSize]), mContext));
        // A negative or absurd size would be an allocation failure or an exhausted machine.
        if (size < 0 || size > kMaxDataSize)
            THROW_DESCRIPTION_ERROR(Name() + ": datasize " + std::to_string(size) +
                                    " must be between 0 and " + std::to_string(kMaxDataSize) + ".");
        const size_t bytes = static_cast<size_t>(size);
        // Zero-filled, so an element with datasize but no datainitval gets a block of zeros.
        std::vector<uint8_t> data(bytes, 0);
        if (mAttributes.Has(kAttrDataInitVal))
        {
            const std::string initialValue = mAttributes.Text(kAttrDataInitVal);
            const std::string type =
                mAttributes.Has(kAttrDataInitType) ? mAttributes.Text(kAttrDataInitType) : "float";
            if (type == "float")
            {
                // The value is repeated as whole four-byte floats, so a size such as 6 would cut
                // the last one in half. A size of 0 passes and gives an empty block.
                if (bytes % 4 != 0)
                    THROW_DESCRIPTION_ERROR(
                        Name() + ": When using datainitval, the datasize should be a multiple of " + "4");
                // The bit pattern is written lowest byte first by shifting, so the stored order
                // does not depend on the machine. For 1 the bits are 0x3f800000 and the bytes 00
                // 00 80 3f; a datasize of 8 holds that sequence twice.
                const float value = static_cast<float>(ParseLeadingNumber(initialValue));
                uint32_t bits = 0;
                std::memcpy(&bits, &value, sizeof(bits));
                for (size_t i = 0; i < bytes; ++i)
                    data[i] = static_cast<uint8_t>(bits >> (8 * (i % 4)));
            }
            else if (type == "byte")
            {
                // Parsed as 64 bits and checked before the narrowing cast, which would otherwise
                // turn 256 into 0. The one value then fills the whole block.
                const int64_t value = ParsePlainInteger(initialValue);
                if (value < 0 || value > 255)
                    THROW_DESCRIPTION_ERROR(Name() + ": byte datainitval must be between 0 and 255.");
                std::fill(data.begin(), data.end(), static_cast<uint8_t>(value));
            }
            else if (type == "bytes")
            {
                const std::vector<std::string> pieces = SplitString(initialValue, ",");
                // Nothing is padded or cut: with a datasize of 3, "1,2,3" fits and "1,2" is an
                // error. The equal count also keeps the index into pieces below in range.
                if (pieces.size() != bytes)
                    THROW_DESCRIPTION_ERROR(
                        Name() +
                        ": you need to provide as many values as there are bytes in the data. "
                        "Expected " +
                        Ticked(std::to_string(bytes)) + " but found " +
                        Ticked(std::to_string(pieces.size())));
                for (size_t i = 0; i < bytes; ++i)
                {
                    const int64_t value = ParsePlainInteger(pieces[i]);
                    if (value < 0 || value > 255)
                        THROW_DESCRIPTION_ERROR(Name() + ": bytes datainitval must be between 0 and 255.");
                    data[i] = static_cast<uint8_t>(value);
                }
            }
            else
            {
                THROW_DESCRIPTION_ERROR(Name() + ": unknown value " + Ticked(type) + " for attribute " +
                                        Ticked("datainittype"));
            }
        }
        mDescriptor.mDefaultValue.SetData(data.data(), data.size());
        ReadVariableSize();
    }

    // Called after a string or a sized data block has been stored as the default. The flag is
    // refused for a transmitted parameter, which is why ReadProcessor must have settled the
    // transmission before. A missing or false attribute changes nothing.
    void ReadVariableSize()
    {
        if (!mAttributes.Has(kAttrVariableSize) || !Bool(kAttrVariableSize))
            return;
        if (mDescriptor.mTransmission != kNotTransmitted)
            THROW_DESCRIPTION_ERROR(Name() +
                                    ": variablesize param MUST have transmittedtoprocessor=" + Quoted("0"));
        mDescriptor.SetFlag(kFlagVariableSize);
    }

    // Steps 15 to 17.
    void ReadSingleIdAndMidi()
    {
        // Parsed from the text after index replacement, so parameters of a repeated block can
        // derive their id from the block index. The offset of -1 is particular to this attribute.
        if (mAttributes.Has(kAttrSingleId))
            mDescriptor.mSingleId =
                ParseDecimalInteger(WithIndices(kAttrSingleId, -1), Name() + ": singleid");

        const bool mayBeAssignable = mSettings.mVstSection || mSettings.mAssignableInternalParams;
        if (mayBeAssignable)
        {
            // An explicit attribute wins. Without it the flag is cleared if the settings say so,
            // and otherwise keeps the value a new ParamDescriptor starts with.
            if (mAttributes.Has(kAttrMidiAssignable))
                mDescriptor.SetFlag(kFlagMidiAssignable, Bool(kAttrMidiAssignable));
            else if (!mSettings.mMidiAssignableByDefault)
                mDescriptor.SetFlag(kFlagMidiAssignable, false);
        }
        else
        {
            // The presence of the attribute is enough for the error, whatever its value, because
            // internal parameters are not assignable under these settings.
            if (mAttributes.Has(kAttrMidiAssignable))
                THROW_DESCRIPTION_ERROR("An internal parameter cannot be midiassignable : " + Name());
            mDescriptor.SetFlag(kFlagMidiAssignable, false);
        }
        // The keyboard shows the moves of the description's host parameters, not of the
        // reserved and helper ones.
        mDescriptor.mShownOnKeyboard = mSettings.mVstSection;

        if (mAttributes.Has(kAttrMidiPrefixName))
            mDescriptor.mMidiPrefixName = mAttributes.Text(kAttrMidiPrefixName);
    }

    // Steps 18 to 21.
    void ReadMappingRoles()
    {
        if (mAttributes.Has(kAttrMappable))
        {
            mDescriptor.SetMappingRole(kRoleMappable, Bool(kAttrMappable));
            // Required as soon as mappable is present, whatever its value. The count, slot and
            // map_assignable attributes are likewise read only inside this block.
            if (!mAttributes.Has(kAttrMappingParam))
                THROW_DESCRIPTION_ERROR(MissingAttributeMessage("mapping_param"));
            mDescriptor.mMappingParam = WithIndices(kAttrMappingParam, 0);
            if (mAttributes.Has(kAttrNbMapping))
            {
                const int64_t count = TruncateToInt64(
                    EvaluateExpression(AttributeText(mAttributes[kAttrNbMapping]), mContext));
                // The bounds are checked while the count is still signed. A negative count cast to
                // uint64_t first would become a huge number.
                if (count < 0 || count > kMaxMappingCount)
                    THROW_DESCRIPTION_ERROR(Name() + ": nb_mapping " + std::to_string(count) +
                                            " must be between 0 and " + std::to_string(kMaxMappingCount) +
                                            ".");
                mDescriptor.mMappingCount = static_cast<uint64_t>(count);
            }
            if (mAttributes.Has(kAttrMappedSlot))
                mDescriptor.mMappedSlot =
                    ParseDecimalInteger(WithIndices(kAttrMappedSlot, 0), Name() + ": mapped_slot");
            // A missing map_assignable counts as true here.
            mDescriptor.SetMappingRole(kRoleMapAssignable,
                                       mAttributes.Has(kAttrMapAssignable) ? Bool(kAttrMapAssignable) : true);
        }

        if (mAttributes.Has(kAttrIsMappingParam))
        {
            // A mapping parameter is saved in state and preset by default, and its default becomes
            // four 0xff bytes, replacing what ReadInitialData stored. Explicit save attributes are
            // applied later in ReadDescriptorFlags and can still switch the two flags off.
            const bool isMappingParam = Bool(kAttrIsMappingParam);
            mDescriptor.SetMappingRole(kRoleMappingParam, isMappingParam);
            if (isMappingParam)
            {
                mDescriptor.SetFlag(kFlagSavedInState);
                mDescriptor.SetFlag(kFlagSavedInPreset);
                const uint8_t unset[4] = {0xff, 0xff, 0xff, 0xff};
                mDescriptor.mDefaultValue.SetData(unset, sizeof(unset));
            }
            if (!mAttributes.Has(kAttrMappableParam))
                THROW_DESCRIPTION_ERROR(MissingAttributeMessage("mappable_param"));
            mDescriptor.mMappableParam = WithIndices(kAttrMappableParam, 0);
        }

        // The order is part of the logic: the loop pairs the first attribute with
        // kRoleMappingAmountParam and each following one with the next role number, up to
        // kRoleMappingAmountParam + 5. A new entry or a changed order must be matched in the role
        // constants.
        const ParamAttribute roleAttributes[] = {kAttrIsMappingAmountParam,    kAttrIsMappingAmountEnvParam,
                                                 kAttrIsMappingBaseValueParam, kAttrIsMappingTotalValueParam,
                                                 kAttrIsMappingMinValueParam,  kAttrIsMappingMaxValueParam};
        unsigned role = kRoleMappingAmountParam;
        // The helper is called for absent attributes too, with a null pointer. mappable_param and
        // mapping_index are passed along in the same way.
        for (ParamAttribute slot : roleAttributes)
            CheckMappingRoleAttribute(mAttributes[slot], kParamAttributeNames[slot], role++,
                                      mAttributes[kAttrMappableParam], mAttributes[kAttrMappingIndex],
                                      mDescriptor, mContext);

        if (mAttributes.Has(kAttrIsMacroNameParam))
        {
            mDescriptor.SetMappingRole(kRoleMacroNameParam, Bool(kAttrIsMacroNameParam));
            // Needs the roles set by the code above, so this block has to come after both
            // is_mapping_param and the role loop.
            if (mDescriptor.HasMappingRole(kRoleMacroNameParam) &&
                (mDescriptor.HasMappingRole(kRoleMappingParam) ||
                 mDescriptor.HasMappingRole(kRoleMappingAmountParam)))
                THROW_DESCRIPTION_ERROR("Param " + Name() + " can't have " + "is_macro_name_param" + " and " +
                                        "is_mapping_param" + " or " + "is_mapping_amount_param" +
                                        " at the same time.");
            // Relies on ReadInitialData having stored any data default already. If this ran
            // earlier, the descriptor would still hold the default it was created with.
            if (mDescriptor.mDefaultValue.IsFloat())
                THROW_DESCRIPTION_ERROR(std::string("Parameter with ") + "is_macro_name_param" +
                                        " must be a data parameter. " + "(requires attribute " + "datasize" +
                                        ")");
        }
    }

    // Steps 22 to 24.
    void ReadMappingAndDefault()
    {
        // Collects the raw attributes without checking them; absent ones are null.
        // ReadParamMappings gets the element as well as these.
        MappingAttributes mapping;
        mapping.mElementName = Name();
        mapping.mMapping = mAttributes[kAttrMapping];
        mapping.mMin = mAttributes[kAttrMappingMin];
        mapping.mMax = mAttributes[kAttrMappingMax];
        mapping.mPrecision = mAttributes[kAttrMappingPrecision];
        mapping.mFinePrecision = mAttributes[kAttrMappingPrecisionFinetune];
        mapping.mFlipped = mAttributes[kAttrMappingFlipped];
        mapping.mTable = mAttributes[kAttrMappingTable];
        // Must run before the default value is read, because defaultvalmapped is converted through
        // mDescriptor.mMapping.
        ReadParamMappings(mElement, mapping, mDescriptor, mContext);

        const bool norm = mAttributes.Has(kAttrDefaultValNorm);
        const bool eval = mAttributes.Has(kAttrDefaultValNormEval);
        const bool mapped = mAttributes.Has(kAttrDefaultValMapped);
        // Together the two checks allow at most one of the three default attributes, so the order
        // of the branches below decides nothing.
        if (norm && eval)
            THROW_DESCRIPTION_ERROR("Param " + Name() +
                                    ": can't have both defaultvalnorm and defaultvalnormeval.");
        if ((norm || eval) && mapped)
            THROW_DESCRIPTION_ERROR("Param " + Name() +
                                    ": can't have both defaultvalnorm and defaultvalmapped.");
        if (norm || eval || mapped)
        {
            float value = 0.0f;
            // The first two forms are already normalized and differ in that one is a plain number
            // and the other an expression. The mapped form is given in the parameter's own range
            // and goes through ToNormalized.
            if (norm)
                value =
                    static_cast<float>(ParseLeadingNumber(AttributeText(mAttributes[kAttrDefaultValNorm])));
            else if (eval)
                value = static_cast<float>(
                    EvaluateExpression(AttributeText(mAttributes[kAttrDefaultValNormEval]), mContext));
            else
                value = mDescriptor.mMapping.ToNormalized(static_cast<float>(
                    ParseLeadingNumber(AttributeText(mAttributes[kAttrDefaultValMapped]))));
            // The default also becomes the reset value, so an element that gives no resetvalnorm
            // resets to its default.
            mDescriptor.mDefaultValue.SetFloat(value);
            mDescriptor.mResetValue = value;
        }

        if (mAttributes.Has(kAttrResetable))
            mDescriptor.mResettable = Bool(kAttrResetable);
        // Read after the default so that an explicit reset value replaces the one copied from it.
        if (mAttributes.Has(kAttrResetValNorm))
            mDescriptor.mResetValue =
                static_cast<float>(ParseLeadingNumber(AttributeText(mAttributes[kAttrResetValNorm])));
    }

    // Steps 25 to 27.
    void ReadHostFlags()
    {
        // The five listed attributes count by being present, automatable only when its value is 1.
        // So bypass with midicc counts 2 and is refused, while bypass with automatable="0" counts
        // 1 and passes.
        int exclusive = 0;
        for (ParamAttribute slot :
             {kAttrIsProgramChange, kAttrIsMeterValue, kAttrMidiCC, kAttrBypass, kAttrVstNoFlag})
            exclusive += mAttributes.Has(slot) ? 1 : 0;
        if (mAttributes.Has(kAttrAutomatable) &&
            ParsePlainInteger(AttributeText(mAttributes[kAttrAutomatable])) == 1)
            ++exclusive;
        if (exclusive > 1)
            THROW_DESCRIPTION_ERROR(std::string("Attributes ") + "vstnoflag" + ", " + "bypass" + ", " +
                                    "automatable" + ", " + "midicc" + ", and " + "isprogramchange" +
                                    " are exclusive.");
        // Internal parameters may carry none of the counted attributes, and the host flags a new
        // descriptor starts with are cleared for them.
        if (!mSettings.mVstSection)
        {
            if (exclusive > 0)
                THROW_DESCRIPTION_ERROR("Internal parameter " + Name() + " can't have vst flags.");
            mDescriptor.mHostFlags = HostFlags::kNone;
        }

        // From here on most branches assign the whole flag set, so a later one replaces what an
        // earlier one wrote. The order of these blocks is thus the order of precedence.
        if (mAttributes.Has(kAttrVstNoFlag))
        {
            if (mAttributes.Text(kAttrVstNoFlag) != "1")
                THROW_DESCRIPTION_ERROR("Useless parameters vstnoflag");
            mDescriptor.mHostFlags = HostFlags::kNone;
        }
        if (mAttributes.Has(kAttrBypass))
        {
            if (mAttributes.Text(kAttrBypass) != "1")
                THROW_DESCRIPTION_ERROR("Useless parameters bypass");
            mDescriptor.mHostFlags = HostFlags::kBypass;
        }
        if (mAttributes.Has(kAttrAutomatable))
        {
            // A nonzero value changes no flag and just logs a notice. For zero, Studio One loses
            // the automatable bit alone and keeps its other flags, while for other hosts the whole
            // set is replaced by kReadOnly.
            if (EvaluateExpression(AttributeText(mAttributes[kAttrAutomatable]), mContext) != 0.0)
                CLog::GetInstance().Log("description", CLog::kNotice,
                                        "Useless parameters CanAutomate for param ", Name());
            else if (mSettings.mHostType == kHostStudioOne)
                mDescriptor.mHostFlags &= ~HostFlags::kAutomatable;
            else
                mDescriptor.mHostFlags = HostFlags::kReadOnly;
        }
        // Compared as text, so exactly "0" is refused as having no effect, and other values set
        // the flag.
        if (mAttributes.Has(kAttrMidiCC))
        {
            if (mAttributes.Text(kAttrMidiCC) == "0")
                THROW_DESCRIPTION_ERROR("Useless parameters IsMidiCCHelper");
            mDescriptor.mHostFlags = HostFlags::kMidiCCHelper;
        }
        if (mAttributes.Has(kAttrIsMeterValue))
        {
            if (mAttributes.Text(kAttrIsMeterValue) == "0")
                THROW_DESCRIPTION_ERROR("Useless parameters metervalue");
            mDescriptor.mHostFlags = HostFlags::kMeterValue;
            // A meter value also gives up its save flags. As ReadDescriptorFlags runs later, an
            // explicit savedinstate or savedinpreset can set them again.
            SetNotSetModified();
        }
        // Comes last and so wins over the earlier flags. A false value leaves them alone, though
        // the attribute has still counted in the exclusivity check above.
        if (mAttributes.Has(kAttrIsProgramChange) && Bool(kAttrIsProgramChange))
            mDescriptor.mHostFlags = HostFlags::kProgramChange;

        if (mAttributes.Has(kAttrUnit))
        {
            const std::string unit = mAttributes.Text(kAttrUnit);
            // "noUnit" is stored as an empty unit.
            mDescriptor.mUnit = unit == "noUnit" ? std::string() : unit;
        }
    }

    /// Changes that do not mark the preset modified are saved nowhere.
    void SetNotSetModified()
    {
        // Shared by meter values, savedinpreffile and notsetmodified. It clears the two save flags
        // but does not lock them, so the order in which callers and explicit attributes run
        // matters.
        mDescriptor.SetFlag(kFlagNotSetModified);
        mDescriptor.SetFlag(kFlagSavedInState, false);
        mDescriptor.SetFlag(kFlagSavedInPreset, false);
    }

    // Steps 28 to 31.
    void ReadDescriptorFlags()
    {
        if (mAttributes.Has(kAttrSavedInPrefFile))
        {
            // Storing in the preference file takes the parameter out of state and preset. A false
            // value clears just the one flag and does not touch the save flags.
            if (BoolOrConstant(kAttrSavedInPrefFile))
            {
                mDescriptor.SetFlag(kFlagSavedInPrefFile);
                SetNotSetModified();
            }
            else
                mDescriptor.SetFlag(kFlagSavedInPrefFile, false);
        }
        if (mAttributes.Has(kAttrNotSetModified))
        {
            // A false value clears just kFlagNotSetModified. Save flags cleared earlier, for
            // instance by savedinpreffile, do not come back through it.
            if (BoolOrConstant(kAttrNotSetModified))
                SetNotSetModified();
            else
                mDescriptor.SetFlag(kFlagNotSetModified, false);
        }
        // Applied after the blocks above so that explicit attributes win. A host parameter with
        // ismetervalue="1" and savedinstate="1" ends up saved in state but not in the preset.
        const std::pair<ParamAttribute, unsigned> orConstantFlags[] = {
            {kAttrSavedInState, kFlagSavedInState},
            {kAttrSavedInPreset, kFlagSavedInPreset},
            {kAttrSavedInPresetIfUserChangeMacro, kFlagSavedInPresetIfUserChangeMacro},
            {kAttrHistoryIgnoreFromUI, kFlagHistoryIgnoreFromUI},
            {kAttrHistoryIgnoreFromProcessor, kFlagHistoryIgnoreFromProcessor},
        };
        for (const auto& [slot, flag] : orConstantFlags)
            if (mAttributes.Has(slot))
                mDescriptor.SetFlag(flag, BoolOrConstant(slot));
        // Has to be read before the optimize attributes, whose conflict checks test this flag.
        if (mAttributes.Has(kAttrIgnoreOnLoad))
            mDescriptor.SetFlag(kFlagIgnoreOnLoad, Bool(kAttrIgnoreOnLoad));
        if (mAttributes.Has(kAttrResetOnLoad))
            mDescriptor.SetFlag(kFlagResetOnLoad, Bool(kAttrResetOnLoad));

        if (mAttributes.Has(kAttrEngineListener))
            mDescriptor.mEngineListener = Bool(kAttrEngineListener);
        if (mAttributes.Has(kAttrCanLoseMessageFromProcessor))
            mDescriptor.mMayLoseMessagesFromProcessor = Bool(kAttrCanLoseMessageFromProcessor);

        // Shared by both branches below, since optimizesaveload includes the load half and meets
        // the same conflict.
        const std::string optimizeLoadConflict =
            Name() + ": Can't have " + "optimizeload" + " and " + "ignoreonload" + " on a parameter.";
        if (mAttributes.Has(kAttrOptimizeSaveLoad))
        {
            // The combined attribute stands for both single ones, so giving it together with
            // either is refused instead of letting one win. If both are present, the message names
            // optimizesave.
            if (mAttributes.Has(kAttrOptimizeSave) || mAttributes.Has(kAttrOptimizeLoad))
                THROW_DESCRIPTION_ERROR(
                    Name() + ": Can't have " +
                    (mAttributes.Has(kAttrOptimizeSave) ? "optimizesave" : "optimizeload") + " if " +
                    "optimizesaveload" + " is present.");
            // Tests the flag of ignoreonload, not its presence, so ignoreonload with a false value
            // causes no conflict. The value of optimizesaveload itself has not been read yet and
            // plays no part.
            if (mDescriptor.HasFlag(kFlagIgnoreOnLoad))
                THROW_DESCRIPTION_ERROR(optimizeLoadConflict);
            const bool value = Bool(kAttrOptimizeSaveLoad);
            mDescriptor.SetFlag(kFlagOptimizeSave, value);
            mDescriptor.SetFlag(kFlagOptimizeLoad, value);
        }
        else
        {
            if (mAttributes.Has(kAttrOptimizeSave))
                mDescriptor.SetFlag(kFlagOptimizeSave, Bool(kAttrOptimizeSave));
            if (mAttributes.Has(kAttrOptimizeLoad))
            {
                if (mDescriptor.HasFlag(kFlagIgnoreOnLoad))
                    THROW_DESCRIPTION_ERROR(optimizeLoadConflict);
                mDescriptor.SetFlag(kFlagOptimizeLoad, Bool(kAttrOptimizeLoad));
            }
        }

        if (mAttributes.Has(kAttrStream))
        {
            // Presence is recorded separately from the index.
            mDescriptor.mHasStream = true;
            mDescriptor.mStreamIndex =
                ParseDecimalInteger(mAttributes.Text(kAttrStream), Name() + ": stream");
        }
        if (mAttributes.Has(kAttrHideOnMono))
            mDescriptor.SetFlag(kFlagHideOnMono, Bool(kAttrHideOnMono));
    }

    // Steps 32 to 34.
    void ReadSamplesAndRest()
    {
        if (mAttributes.Has(kAttrIsAudioSampleObject) && Bool(kAttrIsAudioSampleObject))
        {
            // With a default path the sample is built with 0 as its second argument, without one
            // with -1. Its serialized form becomes the default value below.
            const ISamplesManager::AudioSample sample =
                mAttributes.Has(kAttrDefaultSamplePath)
                    ? ISamplesManager::AudioSample(AttributeText(mAttributes[kAttrDefaultSamplePath]), 0)
                    : ISamplesManager::AudioSample(std::string_view(), -1);
            const std::vector<uint8_t> bytes = SerializeAudioSample(sample);
            mDescriptor.SetFlag(kFlagAudioSampleObject);
            mDescriptor.SetFlag(kFlagVariableSize);
            // Tests the transmission settled in ReadProcessor, the same rule ReadVariableSize
            // applies, since this kind of parameter is variable in size as well.
            if (mDescriptor.mTransmission != kNotTransmitted)
                THROW_DESCRIPTION_ERROR(Name() +
                                        ": audio sample object param MUST have processor_paramname=" +
                                        Quoted("DONT_TRANSMIT_TO_ENGINE"));
            // Replaces a default stored by any earlier step, including defaultvalnorm.
            mDescriptor.mDefaultValue.SetData(bytes.data(), bytes.size());
        }
        else if (mAttributes.Has(kAttrIsAudioSamplePath) && Bool(kAttrIsAudioSamplePath))
        {
            if (mAttributes.Has(kAttrDefaultSamplePath))
                THROW_DESCRIPTION_ERROR(
                    Name() + ": default_sample_path must be on the audio_sample_object, not on the "
                             "audio_sample_path.");
            mDescriptor.SetFlag(kFlagAudioSamplePath);
            // Passes no source bytes, just the fixed size, and replaces an earlier default value.
            mDescriptor.mDefaultValue.SetData(nullptr, kAudioSamplePathSize);
        }

        if (mAttributes.Has(kAttrRpnScaleFactor))
        {
            const float factor =
                static_cast<float>(ParseLeadingNumber(AttributeText(mAttributes[kAttrRpnScaleFactor])));
            // A factor of zero is ignored and leaves the descriptor's own default in place.
            if (factor != 0.0f)
                mDescriptor.mRpnScaleFactor = factor;
        }
        if (mAttributes.Has(kAttrRealtimeMidi))
            mDescriptor.SetFlag(kFlagRealtimeMidi, BoolOrConstant(kAttrRealtimeMidi));
        if (mAttributes.Has(kAttrParamTransferTarget))
            mDescriptor.SetFlag(kFlagParamTransferTarget, BoolOrConstant(kAttrParamTransferTarget));
    }

    // The output of the reading. The steps write into it directly and also read back what earlier
    // steps have stored, such as the name and the transmission.
    ParamDescriptor& mDescriptor;
    const XmlNode* mElement;
    ContentLoaderContext& mContext;
    const ParameterReadSettings& mSettings;
    const BlockContext& mBlock;
    // Holds pointers into the XML element, so it is valid only as long as the document is.
    ParamAttributes mAttributes;
};
} // namespace

void ContentLoader::ReadParameterNode(ParamDescriptor& descriptor, const XmlNode* element,
                                      ContentLoaderContext& context, const ParameterReadSettings& settings,
                                      const BlockContext& blockContext, const std::string& /*loadArgument*/)
{
    // The reader is a temporary that is gone after this statement, so the references it holds to
    // the arguments cannot outlive them.
    ParamElementReader(descriptor, element, context, settings, blockContext).Read();
}

} // namespace Corvane::WrapperLib
