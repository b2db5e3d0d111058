#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XmlDocument.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include <charconv>
#include <fstream>
#include <memory>

namespace Corvane
{

namespace
{
constexpr std::string_view kSlotPrefix = "_Slot";

const InstrumentParamDesc* FindTable(uint32_t instrumentId)
{
    return InstrumentParamDescArray::GetInstance().Find(instrumentId);
}
} // namespace

// ---- InstrumentParamDescProxy ---------------------------------------------------------------

bool InstrumentParamDescProxy::GetSlotIdFromParamId(ParamId id, uint32_t& outSlot) const
{
    outSlot = GetSlotFromParamId(id);
    if (outSlot < mSlotNb)
        return true;
    CLOG("internal", CLog::kError, "out of range slot id ", "\n", "[LOG] ## ", "outSlotId", " = ", outSlot, "\n",
         "[LOG] ## ", "mSlotNb", " = ", mSlotNb);
    return false;
}

const ParamDescriptor& InstrumentParamDescProxy::GetDescriptor(ParamId id, uint32_t instrumentId) const
{
    const uint32_t slot = GetSlotFromParamId(id);
    if (slot < mSlotNb)
        return ParameterDescriptors::GetDescriptor(*this, instrumentId, RemoveSlotFromParamId(id));
    CLOG("internal", CLog::kError, "out of range param id ", id, ". Deduced slot id :", slot);
    return mDefaultDescriptor;
}

// ---- ParameterDescriptors -------------------------------------------------------------------

const ParamDescriptor& ParameterDescriptors::GetDescriptor(const InstrumentParamDescProxy& proxy,
                                                           uint32_t instrumentId, ParamId id)
{
    const InstrumentParamDesc* table = FindTable(instrumentId);
    return table ? table->GetDescriptor(id) : proxy.GetDefaultDescriptor();
}

std::optional<ParamId> ParameterDescriptors::GetParamIdxFromName(uint32_t instrumentId, std::string_view name)
{
    const InstrumentParamDesc* table = FindTable(instrumentId);
    return table ? table->GetParamIdxFromName(name) : std::nullopt;
}

std::optional<ParamId> ParameterDescriptors::GetSlotParamIdFromName(uint32_t instrumentId, uint32_t slot,
                                                                    std::string_view name)
{
    const std::optional<ParamId> id = GetParamIdxFromName(instrumentId, name);
    if (!id)
        return std::nullopt;
    return AddSlotToParamId(*id, slot);
}

std::optional<ParamId> ParameterDescriptors::GetParamIdFromName(uint32_t instrumentId, std::string_view name)
{
    uint32_t slot = 0;
    std::string_view lookedUp = name;
    if (name.substr(0, kSlotPrefix.size()) == kSlotPrefix)
    {
        const char* numberBegin = name.data() + kSlotPrefix.size();
        const char* end = name.data() + name.size();
        uint32_t number = 0;
        const auto [numberEnd, error] = std::from_chars(numberBegin, end, number);
        // Only "_Slot<n>_<name>" is a slot prefix; anything else is part of the name.
        if (error == std::errc() && numberEnd != end && *numberEnd == '_')
        {
            slot = number;
            lookedUp = std::string_view(numberEnd + 1, static_cast<size_t>(end - numberEnd - 1));
        }
    }
    return GetSlotParamIdFromName(instrumentId, slot, lookedUp);
}

// ---- Free functions -------------------------------------------------------------------------

InstrumentParamDesc* GetInstrumentParamDesc(uint32_t instrumentId)
{
    if (instrumentId == 0)
        return nullptr;
    return const_cast<InstrumentParamDesc*>(FindTable(instrumentId));
}

size_t GetNbVstParams(uint32_t instrumentId)
{
    const InstrumentParamDesc* table = FindTable(instrumentId);
    return table ? table->GetNbVstParams() : 0;
}

size_t GetNbInternalParams(uint32_t instrumentId)
{
    const InstrumentParamDesc* table = FindTable(instrumentId);
    return table ? table->GetNbInternalParams() : 0;
}

int64_t GetFirstMIDICCHelperVstIndex(uint32_t instrumentId)
{
    const InstrumentParamDesc* table = FindTable(instrumentId);
    return table ? static_cast<int64_t>(table->GetFirstMIDICCHelperVstIndex()) : -1;
}

bool IsMIDICCHelperIndex(uint32_t firstHelperIndex, uint32_t hostIndex) noexcept
{
    return firstHelperIndex <= hostIndex &&
           static_cast<uint64_t>(hostIndex) <
               static_cast<uint64_t>(firstHelperIndex) + InstrumentParamDesc::kMIDICCHelperCount;
}

bool IsParamIndexOutOfRange(uint32_t instrumentId, uint32_t slotParamIndex, bool host)
{
    const InstrumentParamDesc* table = FindTable(instrumentId);
    if (table == nullptr)
        return true;
    const size_t count = host ? table->GetNbVstParams() : table->GetNbInternalParams();
    if (slotParamIndex < count)
        return false;
    // Ids past the instrument table have no name: the number stands for them.
    CLOG("parameters", CLog::kError,
         host ? "InstrumentParamDescProxy: out of range vst param index "
              : "InstrumentParamDescProxy: out of range internal param index ",
         "\n", "[LOG] ## ", "inSlotParamIdx", " = ", slotParamIndex, "\n", "[LOG] ## ", "inInstrumentId", " = ",
         instrumentId < JuceCorvaneLib::kInstrumentCount
             ? JuceCorvaneLib::GetInstrumentName(instrumentId, true)
             : std::to_string(instrumentId));
    return true;
}

bool GetParamIdFromProcessorParamIndex(uint32_t instrumentId, uint32_t slot, uint32_t processorParamIndex,
                                       ParamId& outId)
{
    const InstrumentParamDesc* table = FindTable(instrumentId);
    if (table == nullptr)
        return false;
    const std::optional<ParamId> bound = table->GetProcessorBinding(processorParamIndex);
    if (!bound)
        return false;

    const bool internal = IsInternalParamId(*bound);
    const uint32_t index = static_cast<uint32_t>(*bound) & ~kInternalParamBit;
    if (IsParamIndexOutOfRange(instrumentId, index, !internal))
    {
        if (internal)
            outId = static_cast<ParamId>(~0u);
        return false;
    }
    outId = MakeParamId(slot, index, internal);
    return true;
}

std::optional<ParamId> GetMidiControllerParam(uint32_t instrumentId, int32_t controller, int32_t channel)
{
    const InstrumentParamDesc* table = FindTable(instrumentId);
    return table ? table->GetMidiControllerParam(controller, channel) : std::nullopt;
}

int GetMidiEventParam(uint32_t instrumentId, int32_t channel, int32_t controller, ParamId& outId)
{
    const InstrumentParamDesc* table = FindTable(instrumentId);
    if (table == nullptr)
        return 1;
    const std::optional<ParamId> id = table->GetMidiEventParam(channel, controller);
    if (!id)
        return 1;
    outId = *id;
    return 0;
}

bool DumpParamNames(const std::filesystem::path& path, uint32_t instrumentId)
{
    const InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Get(instrumentId);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        return false;

    const auto writeParam = [&file](const ParamDescriptor& descriptor) {
        file << "<param name=\"" << descriptor.mName << "\" display_name=\"" << descriptor.mDisplayName << "\"/>\n";
    };
    file << "<rootnode>\n<vst>\n";
    for (const ParamDescriptor& descriptor : table.GetVstParamDescriptors())
        if (descriptor.mHostFlags != HostFlags::kMidiCCHelper)
            writeParam(descriptor);
    file << "</vst>\n<internal>\n";
    for (const ParamDescriptor& descriptor : table.GetInternalParamDescriptors())
        writeParam(descriptor);
    file << "</internal>\n</rootnode>\n\n";
    return true;
}

bool ReadParamNames(const std::filesystem::path& path, uint32_t instrumentId)
{
    InstrumentParamDescArray& array = InstrumentParamDescArray::GetInstance();
    if (!array.Contains(instrumentId))
    {
        CLOG("parameters", CLog::kError, "Parameter names file ", path.string(), ": no parameters for instrument ",
             instrumentId);
        return false;
    }
    std::unique_ptr<XmlDocument> document;
    try
    {
        if (!LoadXmlDocument(path, document))
        {
            CLOG("parameters", CLog::kError, "Parameter names file ", path.string(), " could not be read");
            return false;
        }
    }
    catch (const std::exception& error)
    {
        CLOG("parameters", CLog::kError, "Parameter names file ", path.string(), " is not valid XML: ", error.what());
        return false;
    }
    const XmlNode* root = document->GetFirstNode();
    if (root == nullptr || std::string_view(root->name(), root->name_size()) != "rootnode")
    {
        CLOG("parameters", CLog::kError, "Parameter names file ", path.string(), " has no rootnode");
        return false;
    }
    InstrumentParamDesc& table = array.Get(instrumentId);
    for (const char* list : {"vst", "internal"})
        for (const XmlNode* section = root->first_node(list); section != nullptr; section = section->next_sibling(list))
            for (const XmlNode* param = section->first_node("param"); param != nullptr; param = param->next_sibling("param"))
            {
                const XmlAttribute* name = param->first_attribute("name");
                const XmlAttribute* displayName = param->first_attribute("display_name");
                if (name != nullptr && displayName != nullptr)
                    table.SetDisplayName(std::string_view(name->value(), name->value_size()),
                                         std::string(displayName->value(), displayName->value_size()));
            }
    return true;
}

} // namespace Corvane
