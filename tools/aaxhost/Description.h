#pragma once

// What a module describes at registration, as the harness records it, and the host side of the
// description interfaces (a collection that can fail on demand).

#include "platform/aax/AAX_Interfaces.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::Tools::AaxHost
{

namespace aax = platform::aax;

enum class FieldKind
{
    AudioIn,
    AudioOut,
    PrivateData,
    AudioBufferLength,
    MidiNode,
    SampleRate,
    DataInPort,
};

/// "audio-in", "audio-out", "private-data", "buffer-length", "midi-node", "sample-rate", "data-in-port".
const char* FieldKindName(FieldKind kind) noexcept;

/// One declared context field.
struct FieldRecord
{
    aax::AAX_CFieldIndex field = 0;
    FieldKind kind = FieldKind::AudioIn;
    uint32_t size = 0;   ///< private-data bytes or packet bytes
    int32_t option = 0;  ///< private-data options, MIDI node type or data-in port type
    std::string name;    ///< MIDI node name
    uint32_t mask = 0;   ///< MIDI node channel mask

    bool operator==(const FieldRecord&) const = default;
};

/// A field record from its values.
FieldRecord MakeField(aax::AAX_CFieldIndex field, FieldKind kind, uint32_t size = 0, int32_t option = 0,
                      std::string name = {}, uint32_t mask = 0);

using PropertyList = std::vector<std::pair<int32_t, aax::AAX_CPropertyValue>>;

/// One registered native process procedure with the properties of its map at that time.
struct ProcessRecord
{
    aax::AAX_CProcessProc proc = nullptr;
    bool hasInitProc = false;
    bool hasBackgroundProc = false;
    PropertyList properties;
};

struct ComponentRecord
{
    std::vector<FieldRecord> fields; ///< in declaration order
    std::vector<ProcessRecord> processes;
};

struct EffectRecord
{
    std::string id;
    std::vector<std::string> names;
    std::vector<uint32_t> categories;
    std::vector<ComponentRecord> components;
    std::vector<std::pair<int32_t, void*>> procPtrs; ///< (proc id, factory procedure) in order

    /// The factory procedure registered with `procID`; null when none.
    void* ProcPtr(int32_t procID) const noexcept;
};

struct Description
{
    std::vector<EffectRecord> effects;
    std::string manufacturer;
    std::vector<std::string> packages;
    uint32_t packageVersion = 0;
    bool packageVersionSet = false;
};

/// Failures a recording collection produces on demand.
struct CollectionFailures
{
    bool noEffectDescriptor = false;    ///< NewDescriptor gives null
    bool noComponentDescriptor = false; ///< NewComponentDescriptor gives null
    int32_t refusedField = -1;          ///< the declaration of this field index fails
    bool noPropertyMap = false;         ///< NewPropertyMap gives null
    bool failAddEffect = false;         ///< AddEffect fails
    bool failAddComponent = false;      ///< AddComponent fails
    int32_t refusedProcPtr = -1;        ///< AddProcPtr with this proc id fails
    bool failProcessProc = false;       ///< AddProcessProc_Native fails
};

/// The result a refused call gives.
inline constexpr aax::AAX_Result kRefused = aax::AAX_ERROR_INVALID_ARGUMENT;

/// The host's collection: records every call into a Description. Descriptors it makes live
/// as long as it does.
class RecordingCollection final : public aax::AAX_ICollection
{
public:
    explicit RecordingCollection(CollectionFailures failures = {});
    ~RecordingCollection() override;
    RecordingCollection(const RecordingCollection&) = delete;
    RecordingCollection& operator=(const RecordingCollection&) = delete;

    aax::AAX_IEffectDescriptor* NewDescriptor() override;
    aax::AAX_Result AddEffect(const char* effectID, aax::AAX_IEffectDescriptor* descriptor) override;
    aax::AAX_Result SetManufacturerName(const char* name) override;
    aax::AAX_Result AddPackageName(const char* name) override;
    aax::AAX_Result SetPackageVersion(uint32_t version) override;

    const Description& GetDescription() const noexcept { return mDescription; }
    const CollectionFailures& Failures() const noexcept { return mFailures; }

private:
    class EffectDescriptor;
    class ComponentDescriptor;
    class PropertyMap;

    CollectionFailures mFailures;
    Description mDescription;
    std::deque<std::unique_ptr<EffectDescriptor>> mDescriptors;
};

/// The description as text, one line per item (the describe mode's output).
std::string FormatDescription(const Description& description);

} // namespace Corvane::Tools::AaxHost
