// Reading of the mapping configuration files.

#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "basictools/common/Paths.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/CorvaneProcessor/DescriptionReading.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>

namespace Corvane::WrapperLib
{

namespace
{

constexpr const char* kCategory = "parameters";

/// True when the path names a regular file that opens for reading.
bool CanOpen(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return false;
    return std::ifstream(path, std::ios::binary).is_open();
}

/// Reads a mapping document and its "rootnode"; fails with the opening error otherwise.
XmlNode* OpenMappingDocument(const std::string& path, XmlDom& document, std::string& text)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > MappingReadLimits::kMaxFileSize)
        THROW_CEXCEPTION("Mapping file " + path + " is larger than the limit of " +
                         std::to_string(MappingReadLimits::kMaxFileSize) + " bytes");
    XmlNode* root = LoadXmlRootNode(path, document, text);
    if (!root)
        THROW_CEXCEPTION("Error on opening mapping XML file : " + path);
    return root;
}

void AddLayoutNames(const std::vector<MappingDestination>& destinations, std::set<std::string>& names)
{
    for (const MappingDestination& destination : destinations)
        for (const MappingLayout& layout : destination.layouts)
            names.insert(layout.controllerName);
}

} // namespace

std::string ParamMappingMgr::GetMappingFilePath() const
{
    std::string folder = mResourcesFolderOverride.empty() ? Resources::GetInstance().GetResourcesFolder()
                                                          : mResourcesFolderOverride;
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder + "/mapping.pref.xml";
}

bool ParamMappingMgr::LoadConfig()
{
    const std::string path = GetMappingFilePath();
    // Without a resources folder the path would name the file system's root: no file then.
    if (path.size() == std::string_view("/mapping.pref.xml").size() || !CanOpen(path))
    {
        CLOG(kCategory, CLog::kInfo, " No param mapping file : ", path);
        return true;
    }

    try
    {
        mLimits = {};
        const int32_t mainInstrument = mStagingSlots[0].instrumentId;
        if (JuceCorvaneLib::IsContainerInstrument(mainInstrument))
        {
            const std::string folder = path.substr(0, path.size() - std::string_view("/mapping.pref.xml").size());
            for (uint32_t index = 0; index < kMappingInstrumentCount; ++index)
            {
                const std::string instrumentPath =
                    JoinPath({folder, JuceCorvaneLib::GetInstrumentName(index, true), "resources/mapping.pref.xml"});
                if (!CanOpen(instrumentPath))
                    continue;
                XmlDom document;
                std::string text;
                const XmlNode* root = OpenMappingDocument(instrumentPath, document, text);
                LoadDefaultMacros(FindChildElement(root, mWords.defaultMappingMacro), index, mInstrumentData);
            }
        }

        XmlDom document;
        std::string text;
        const XmlNode* root = OpenMappingDocument(path, document, text);
        if (!LoadMappedParams(root, std::string(), 0))
            THROW_CEXCEPTION("Load mapped parameter failed on file : " + path);

        if (!JuceCorvaneLib::IsContainerInstrument(mainInstrument))
        {
            const size_t macroCount =
                mCurrentSlot < mStagingSlots.size() ? mStagingSlots[mCurrentSlot].macroIds.size() : 0;
            for (size_t macro = 0; macro < macroCount; ++macro)
            {
                MappingFamilyConfig generated;
                generated.name = MacroFamilyName(macro);
                generated.kind = MappingKindDefault;
                generated.pages.resize(1);
                generated.defaultMapping = false;
                generated.index = static_cast<int32_t>(macro);
                generated.destinationSlot = kDestinationSlotAny;
                mFamilyConfigs.push_back(std::move(generated));
            }
        }

        std::set<std::string> controllerNames;
        for (const std::vector<DefaultMacro>& macros : mDefaultMacros)
            for (const DefaultMacro& macro : macros)
                AddLayoutNames(macro.destinations, controllerNames);
        for (const MappingFamilyConfig& config : mFamilyConfigs)
            for (const std::vector<MappingDestination>& page : config.pages)
                AddLayoutNames(page, controllerNames);
        for (const std::string& name : controllerNames)
            if (std::find(mControllerNames.begin(), mControllerNames.end(), name) == mControllerNames.end())
                THROW_CEXCEPTION("Midi Controller name " + name +
                                 " used in mapping.pref.xml not existing in controllers.pref.xml");
        return true;
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "[XML] Error on parse mapping file ", path, " : ", error.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "[XML] Error on parse mapping file ", path);
    }
    return false;
}

bool ParamMappingMgr::LoadMappedParams(const XmlNode* element, const std::string& prefix, int32_t blockIndex,
                                       int depth)
{
    for (const XmlNode* child = FirstChildElement(element); child; child = NextSiblingElement(child))
    {
        const std::string name = GetRequiredAttribute(child, mWords.name);
        const std::string fullName = prefix.empty() ? name : (name.empty() ? prefix : prefix + "_" + name);
        const std::string_view tag = XmlName(child);

        if (tag == mWords.block)
        {
            const uint32_t count = StringToUInt32(GetRequiredAttribute(child, mWords.nbblock));
            if (count > MappingReadLimits::kMaxBlockRepetitions)
                THROW_CEXCEPTION("Attribute (nbblock) of block " + fullName + ": " + std::to_string(count) +
                                 " above the limit " + std::to_string(MappingReadLimits::kMaxBlockRepetitions));
            if (depth >= MappingReadLimits::kMaxBlockNesting)
                THROW_CEXCEPTION("Block " + fullName + " nested deeper than the limit " +
                                 std::to_string(MappingReadLimits::kMaxBlockNesting));
            for (uint32_t repetition = 0; repetition < count; ++repetition)
            {
                const std::string repetitionPrefix = count < 2 ? fullName : fullName + std::to_string(repetition + 1);
                if (!LoadMappedParams(child, repetitionPrefix, static_cast<int32_t>(repetition), depth + 1))
                    return false;
            }
        }
        else if (tag == mWords.param)
        {
            const XmlNode* instrument = FindChildElement(child, mWords.instrument);
            const XmlNode* slot = FindChildElement(child, mWords.slot);
            const XmlNode* dest = FindChildElement(child, mWords.dest);
            if ((instrument ? 1 : 0) + (slot ? 1 : 0) + (dest ? 1 : 0) != 1)
            {
                CLOG(kCategory, CLog::kError,
                     "mapping file: 'param' node must have either 'instrument' or 'slot' or 'default_param_name' as "
                     "children");
                return false;
            }

            mLimits.Count();
            MappingFamilyConfig config;
            config.name = fullName;
            if (const XmlAttribute* defaultMapping = FindXmlAttribute(child, mWords.defaultMapping))
                config.defaultMapping = StringToBool(AttributeText(defaultMapping), fullName, mWords.defaultMapping);
            const std::string destSlot = GetRequiredAttribute(child, mWords.destSlot);
            const int32_t destinationSlot = destSlot == mWords.current ? kDestinationSlotCurrent
                                            : destSlot == mWords.any   ? kDestinationSlotAny
                                                                       : StringToInt32(destSlot);
            for (size_t n = 0; n < config.slotPrefixes.size(); ++n)
                config.slotPrefixes[n] = OptionalAttribute(child, mWords.prefixSlot + std::to_string(n));

            bool read = false;
            if (instrument)
            {
                config.kind = MappingKindPerInstrument;
                config.destinationSlot = destinationSlot;
                mFamilyConfigs.push_back(std::move(config));
                read = LoadInstrumentPages(child, mFamilyConfigs.back());
            }
            else if (slot)
            {
                config.kind = MappingKindPerSlot;
                config.destinationSlot = destinationSlot;
                mFamilyConfigs.push_back(std::move(config));
                read = LoadSlotPages(child, mFamilyConfigs.back());
            }
            else
            {
                config.kind = MappingKindDefault;
                config.destinationSlot = kDestinationSlotCurrent;
                config.index = blockIndex;
                config.pages.resize(1);
                mFamilyConfigs.push_back(std::move(config));
                read = mInstrumentData[0].LoadDefaultParams(child, mFamilyConfigs.back().pages[0], &mLimits);
            }
            if (!read)
                return false;
        }
        else if (tag == mWords.defaultMappingMacro)
        {
            LoadDefaultMacros(child, static_cast<uint32_t>(mStagingSlots[0].instrumentId), mInstrumentData);
        }
    }
    return true;
}

bool ParamMappingMgr::LoadSlotPages(const XmlNode* param, MappingFamilyConfig& family)
{
    uint32_t pageCount = 0;
    for (const XmlNode* slot = FindChildElement(param, mWords.slot); slot; slot = FindNextSiblingElement(slot, mWords.slot))
    {
        const uint32_t id = StringToUInt32(GetRequiredAttribute(slot, mWords.id));
        if (id > MappingReadLimits::kMaxSlotId)
            THROW_CEXCEPTION("Attribute (id) of slot: " + std::to_string(id) + " above the limit " +
                             std::to_string(MappingReadLimits::kMaxSlotId));
        pageCount = std::max(pageCount, id + 1);
    }
    family.pages.assign(pageCount, {});
    for (const XmlNode* slot = FindChildElement(param, mWords.slot); slot; slot = FindNextSiblingElement(slot, mWords.slot))
    {
        const uint32_t id = StringToUInt32(GetRequiredAttribute(slot, mWords.id));
        if (!mInstrumentData[0].LoadDefaultParams(slot, family.pages[id], &mLimits))
            return false;
    }
    return true;
}

bool ParamMappingMgr::LoadInstrumentPages(const XmlNode* param, MappingFamilyConfig& family)
{
    family.pages.assign(kMappingInstrumentCount, {});
    for (const XmlNode* instrument = FindChildElement(param, mWords.instrument); instrument;
         instrument = FindNextSiblingElement(instrument, mWords.instrument))
    {
        const int32_t index = ReadInstrumentIndex(instrument);
        if (index == 0)
            return false;
        if (!mInstrumentData[index].LoadDefaultParams(instrument, family.pages[index], &mLimits))
        {
            if (index == JuceCorvaneLib::kHostMultiInstrumentId)
                return true;
            CLog::GetInstance().Log(kCategory, CLog::kError, "[XML] Mapping : instrument ",
                                    JuceCorvaneLib::GetInstrumentTableName(static_cast<uint32_t>(index)), " not found.");
            return false;
        }
        if (const XmlNode* macros = FindChildElement(instrument, mWords.defaultMappingMacro))
        {
            // The default macros of the instrument are replaced; their instrument data is dropped.
            auto scratch = std::make_unique<std::array<ParamMappingInstrumentData, kMappingInstrumentCount>>();
            LoadDefaultMacros(macros, static_cast<uint32_t>(index), *scratch);
        }
    }
    return true;
}

bool ParamMappingMgr::LoadDefaultMacros(const XmlNode* element, uint32_t index,
                                        std::array<ParamMappingInstrumentData, kMappingInstrumentCount>& instrumentData)
{
    if (index >= kMappingInstrumentCount)
        throw std::out_of_range("Default macros of instrument " + std::to_string(index) + ": index out of range");
    std::vector<DefaultMacro>& macros = mDefaultMacros[index];
    macros.clear();
    if (!element)
        return true;
    for (const XmlNode* macro = FindChildElement(element, "macro"); macro; macro = FindNextSiblingElement(macro, "macro"))
    {
        mLimits.Count();
        DefaultMacro entry;
        entry.name = OptionalAttribute(macro, "name");
        entry.displayParamName = OptionalAttribute(macro, "display_param_name");
        instrumentData[index].LoadDefaultParams(macro, entry.destinations, &mLimits);
        macros.push_back(std::move(entry));
    }
    return true;
}

int32_t ReadInstrumentIndex(const XmlNode* element)
{
    const std::string name = GetRequiredAttribute(element, "name");
    const uint32_t byKey = JuceCorvaneLib::GetInstrumentIndexFromKey(name);
    if (byKey >= 1 && byKey < kMappingInstrumentCount)
        return static_cast<int32_t>(byKey);
    const uint32_t byName = JuceCorvaneLib::GetInstrumentIndex(name);
    if (byName >= 1 && byName < kMappingInstrumentCount)
        return static_cast<int32_t>(byName);
    CLog::GetInstance().Log(kCategory, CLog::kError, "[XML] Mapping : bad instrument name found : ", name);
    return 0;
}

} // namespace Corvane::WrapperLib
