#include "tools/aaxhost/Description.h"

#include <cstdio>
#include <sstream>

namespace Corvane::Tools::AaxHost
{

const char* FieldKindName(FieldKind kind) noexcept
{
    switch (kind)
    {
    case FieldKind::AudioIn: return "audio-in";
    case FieldKind::AudioOut: return "audio-out";
    case FieldKind::PrivateData: return "private-data";
    case FieldKind::AudioBufferLength: return "buffer-length";
    case FieldKind::MidiNode: return "midi-node";
    case FieldKind::SampleRate: return "sample-rate";
    case FieldKind::DataInPort: return "data-in-port";
    }
    return "?";
}

FieldRecord MakeField(aax::AAX_CFieldIndex field, FieldKind kind, uint32_t size, int32_t option, std::string name,
                      uint32_t mask)
{
    FieldRecord record;
    record.field = field;
    record.kind = kind;
    record.size = size;
    record.option = option;
    record.name = std::move(name);
    record.mask = mask;
    return record;
}

void* EffectRecord::ProcPtr(int32_t procID) const noexcept
{
    for (const auto& [id, proc] : procPtrs)
        if (id == procID)
            return proc;
    return nullptr;
}

class RecordingCollection::PropertyMap final : public aax::AAX_IPropertyMap
{
public:
    aax::AAX_Result AddProperty(int32_t property, aax::AAX_CPropertyValue value) override
    {
        properties.emplace_back(property, value);
        return aax::AAX_SUCCESS;
    }

    PropertyList properties;
};

class RecordingCollection::ComponentDescriptor final : public aax::AAX_IComponentDescriptor
{
public:
    explicit ComponentDescriptor(const CollectionFailures& failures) : mFailures(failures) {}

    aax::AAX_Result AddAudioIn(aax::AAX_CFieldIndex field) override { return Add(MakeField(field, FieldKind::AudioIn)); }
    aax::AAX_Result AddAudioOut(aax::AAX_CFieldIndex field) override { return Add(MakeField(field, FieldKind::AudioOut)); }
    aax::AAX_Result AddPrivateData(aax::AAX_CFieldIndex field, int32_t dataSize, int32_t options) override
    {
        if (dataSize < 0)
            return kRefused;
        return Add(MakeField(field, FieldKind::PrivateData, static_cast<uint32_t>(dataSize), options));
    }
    aax::AAX_Result AddAudioBufferLength(aax::AAX_CFieldIndex field) override
    {
        return Add(MakeField(field, FieldKind::AudioBufferLength));
    }
    aax::AAX_Result AddMIDINode(aax::AAX_CFieldIndex field, int32_t nodeType, const char* nodeName, uint32_t channelMask) override
    {
        return Add(MakeField(field, FieldKind::MidiNode, 0, nodeType, nodeName != nullptr ? nodeName : "", channelMask));
    }
    aax::AAX_Result AddSampleRate(aax::AAX_CFieldIndex field) override { return Add(MakeField(field, FieldKind::SampleRate)); }
    aax::AAX_Result AddDataInPort(aax::AAX_CFieldIndex field, uint32_t packetSize, int32_t portType) override
    {
        return Add(MakeField(field, FieldKind::DataInPort, packetSize, portType));
    }
    aax::AAX_IPropertyMap* NewPropertyMap() override
    {
        if (mFailures.noPropertyMap)
            return nullptr;
        mMaps.push_back(std::make_unique<PropertyMap>());
        return mMaps.back().get();
    }
    aax::AAX_Result AddProcessProc_Native(aax::AAX_CProcessProc processProc, aax::AAX_IPropertyMap* properties,
                                          aax::AAX_CInstanceInitProc initProc, aax::AAX_CBackgroundProc backgroundProc) override
    {
        const PropertyMap* map = FindMap(properties);
        if (mFailures.failProcessProc || processProc == nullptr || map == nullptr)
            return kRefused;
        record.processes.push_back({processProc, initProc != nullptr, backgroundProc != nullptr, map->properties});
        return aax::AAX_SUCCESS;
    }

    ComponentRecord record;

private:
    aax::AAX_Result Add(FieldRecord field)
    {
        if (field.field == mFailures.refusedField || field.field < 0 || field.field >= aax::kMaxContextFields)
            return kRefused;
        for (const FieldRecord& declared : record.fields)
            if (declared.field == field.field)
                return kRefused;
        record.fields.push_back(std::move(field));
        return aax::AAX_SUCCESS;
    }
    const PropertyMap* FindMap(const aax::AAX_IPropertyMap* map) const
    {
        for (const auto& own : mMaps)
            if (own.get() == map)
                return own.get();
        return nullptr;
    }

    const CollectionFailures& mFailures;
    std::vector<std::unique_ptr<PropertyMap>> mMaps;
};

class RecordingCollection::EffectDescriptor final : public aax::AAX_IEffectDescriptor
{
public:
    explicit EffectDescriptor(const CollectionFailures& failures) : mFailures(failures) {}

    aax::AAX_IComponentDescriptor* NewComponentDescriptor() override
    {
        if (mFailures.noComponentDescriptor)
            return nullptr;
        mComponents.push_back(std::make_unique<ComponentDescriptor>(mFailures));
        return mComponents.back().get();
    }
    aax::AAX_Result AddName(const char* name) override
    {
        if (name == nullptr)
            return kRefused;
        record.names.emplace_back(name);
        return aax::AAX_SUCCESS;
    }
    aax::AAX_Result AddCategory(uint32_t category) override
    {
        record.categories.push_back(category);
        return aax::AAX_SUCCESS;
    }
    aax::AAX_Result AddComponent(aax::AAX_IComponentDescriptor* component) override
    {
        if (mFailures.failAddComponent)
            return kRefused;
        for (const auto& own : mComponents)
            if (own.get() == component)
            {
                record.components.push_back(own->record);
                return aax::AAX_SUCCESS;
            }
        return kRefused;
    }
    aax::AAX_Result AddProcPtr(void* procPtr, int32_t procID) override
    {
        if (procPtr == nullptr || procID == mFailures.refusedProcPtr)
            return kRefused;
        record.procPtrs.emplace_back(procID, procPtr);
        return aax::AAX_SUCCESS;
    }

    EffectRecord record;

private:
    const CollectionFailures& mFailures;
    std::vector<std::unique_ptr<ComponentDescriptor>> mComponents;
};

RecordingCollection::RecordingCollection(CollectionFailures failures) : mFailures(failures) {}

RecordingCollection::~RecordingCollection() = default;

aax::AAX_IEffectDescriptor* RecordingCollection::NewDescriptor()
{
    if (mFailures.noEffectDescriptor)
        return nullptr;
    mDescriptors.push_back(std::make_unique<EffectDescriptor>(mFailures));
    return mDescriptors.back().get();
}

aax::AAX_Result RecordingCollection::AddEffect(const char* effectID, aax::AAX_IEffectDescriptor* descriptor)
{
    if (mFailures.failAddEffect || effectID == nullptr)
        return kRefused;
    for (const auto& own : mDescriptors)
        if (own.get() == descriptor)
        {
            EffectRecord effect = own->record;
            effect.id = effectID;
            mDescription.effects.push_back(std::move(effect));
            return aax::AAX_SUCCESS;
        }
    return kRefused;
}

aax::AAX_Result RecordingCollection::SetManufacturerName(const char* name)
{
    if (name == nullptr)
        return kRefused;
    mDescription.manufacturer = name;
    return aax::AAX_SUCCESS;
}

aax::AAX_Result RecordingCollection::AddPackageName(const char* name)
{
    if (name == nullptr)
        return kRefused;
    mDescription.packages.emplace_back(name);
    return aax::AAX_SUCCESS;
}

aax::AAX_Result RecordingCollection::SetPackageVersion(uint32_t version)
{
    mDescription.packageVersion = version;
    mDescription.packageVersionSet = true;
    return aax::AAX_SUCCESS;
}

std::string FormatDescription(const Description& description)
{
    std::ostringstream out;
    char hex[16];
    out << "manufacturer: " << description.manufacturer << "\n";
    for (const std::string& package : description.packages)
        out << "package: " << package << "\n";
    out << "package version: " << (description.packageVersionSet ? std::to_string(description.packageVersion) : "not set")
        << "\n";
    out << "effects: " << description.effects.size() << "\n";
    for (const EffectRecord& effect : description.effects)
    {
        out << "effect: " << effect.id << "\n";
        for (const std::string& name : effect.names)
            out << "  name: " << name << "\n";
        for (uint32_t category : effect.categories)
        {
            std::snprintf(hex, sizeof hex, "0x%X", category);
            out << "  category: " << hex << "\n";
        }
        for (const auto& [id, proc] : effect.procPtrs)
            out << "  factory procedure: " << id << "\n";
        out << "  components: " << effect.components.size() << "\n";
        for (const ComponentRecord& component : effect.components)
        {
            for (const FieldRecord& field : component.fields)
            {
                out << "    field " << field.field << ": " << FieldKindName(field.kind);
                if (field.kind == FieldKind::PrivateData)
                    out << " size " << field.size << " options " << field.option;
                else if (field.kind == FieldKind::DataInPort)
                    out << " size " << field.size << " type " << field.option;
                else if (field.kind == FieldKind::MidiNode)
                {
                    std::snprintf(hex, sizeof hex, "0x%X", field.mask);
                    out << " type " << field.option << " name \"" << field.name << "\" mask " << hex;
                }
                out << "\n";
            }
            for (const ProcessRecord& process : component.processes)
            {
                out << "    process procedure: native" << (process.hasInitProc ? ", instance init" : "")
                    << (process.hasBackgroundProc ? ", background" : "") << "\n";
                for (const auto& [property, value] : process.properties)
                    out << "      property " << property << " = " << value << "\n";
            }
        }
    }
    return out.str();
}

} // namespace Corvane::Tools::AaxHost
