/*
 * Mirrors the product's preset records as plain structs that Boost can archive, so that a test can
 * compare both formats. FromRecord copies a product record into its mirror, Boost writes or reads
 * the mirror through the serialize members, and operator== compares the results field by field.
 * The order inside each serialize member is the archive format itself, and the version and
 * tracking settings at the end shape the class preambles.
 */
#pragma once

// Test-only mirror classes of the preset records, serialised by Boost.Serialization in the
// archive's field order, to check our own codec against an independent reader (and to compare
// speeds). Boost writes a vector of primitives without a class preamble, which our format has,
// so the product ids are a small class of their own here.

#include "jucecorvanelib/src/Preset/PresetData.h"

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace PresetMirror
{

// Being a class, it gets a preamble from Boost that a bare vector of integers would not get.
struct IntList
{
    std::vector<std::int32_t> values;

    // Writes the count, an item version of 0 and then the values: {5, 7} gives "2 0 5 7" after the
    // preamble. load must read in this same order.
    template <class Archive> void save(Archive& ar, unsigned) const
    {
        std::size_t count = values.size();
        unsigned itemVersion = 0;
        ar& count;
        ar& itemVersion;
        for (std::int32_t value : values)
            ar& value;
    }
    template <class Archive> void load(Archive& ar, unsigned)
    {
        std::size_t count = 0;
        unsigned itemVersion = 0;
        ar& count;
        ar& itemVersion;
        // Sizes the list first, so that the loop reads straight into its elements and replaces
        // earlier contents.
        values.resize(count);
        for (std::int32_t& value : values)
            ar& value;
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()
};

// The defaults matter when a test builds an identity by hand: instrumentVariation starts at -1,
// not 0.
struct Id
{
    std::string name, pack;
    std::int32_t instrumentId = 0;
    std::string soundDesigner, legacyType;
    std::vector<std::string> legacyCharacteristics;
    bool isFactory = false, isFavorite = false;
    std::string comment;
    std::uint64_t timeLastSave = 0;
    std::string instrumentVersion;
    unsigned char flag1 = 0, flag2 = 0, flag3 = 0;
    std::int32_t mode = 0, instrumentVariation = -1;
    IntList productIds;
    std::string extraText;
    std::map<std::string, std::string> metadata;

    template <class Archive> void serialize(Archive& ar, unsigned)
    {
        // One list serves both directions, since & writes on an output archive and reads on an
        // input archive. A text archive carries no field names, so swapping two fields would shift
        // all that follows. The version argument is ignored: the same fields are expected at every
        // version.
        ar& name& pack& instrumentId& soundDesigner& legacyType& legacyCharacteristics& isFactory& isFavorite& comment&
            timeLastSave& instrumentVersion& flag1& flag2& flag3& mode& instrumentVariation& productIds& extraText&
                metadata;
    }
};

// parts is a flat list of identities, partParts a list of such lists; each identity in them is
// archived with the full field list of Id.
struct Preset
{
    Id id;
    std::vector<Id> parts;
    std::vector<std::vector<Id>> partParts;
    std::map<std::string, float> paramValues;
    std::map<std::string, std::string> textValues;

    template <class Archive> void serialize(Archive& ar, unsigned)
    {
        ar& id& parts& partParts& paramValues& textValues;
    }
};

struct FactoryModified
{
    bool isFavorite = false;
    template <class Archive> void serialize(Archive& ar, unsigned) { ar& isFavorite; }
};

// The path comes before the content, both as length-prefixed strings, so blanks and line breaks
// inside them survive.
struct File
{
    std::string path, content;
    template <class Archive> void serialize(Archive& ar, unsigned) { ar& path& content; }
};

/// The mirror of an identity as our writer archives it (metadata already folded).
inline Id FromRecord(const Corvane::JuceCorvaneLib::PresetDataId& r)
{
    // A field added to Id must be copied here, archived in serialize and compared in operator==;
    // if one is left out, a difference in it can go unnoticed.
    Id m;
    m.name = r.name;
    m.pack = r.pack;
    m.instrumentId = r.instrumentId;
    m.soundDesigner = r.soundDesigner;
    m.legacyType = r.legacyType;
    m.legacyCharacteristics = r.legacyCharacteristics;
    m.isFactory = r.isFactory;
    m.isFavorite = r.isFavorite;
    m.comment = r.comment;
    m.timeLastSave = r.timeLastSave;
    m.instrumentVersion = r.instrumentVersion;
    m.flag1 = r.flag1;
    m.flag2 = r.flag2;
    m.flag3 = r.flag3;
    m.mode = r.mode;
    m.instrumentVariation = r.instrumentVariation;
    // The product's plain vector goes into the wrapper that supplies the preamble.
    m.productIds.values = r.productIds;
    m.extraText = r.extraText;
    m.metadata = r.metadata;
    return m;
}

inline Preset FromRecord(const Corvane::JuceCorvaneLib::PresetData& r)
{
    Preset m;
    m.id = FromRecord(r.id);
    for (const auto& part : r.parts)
        m.parts.push_back(FromRecord(part));
    for (const auto& group : r.partParts)
    {
        // The group is added before its parts are copied, so an empty group stays as an empty list
        // and the group count matches. The reference holds because partParts does not grow during
        // the inner loop.
        auto& out = m.partParts.emplace_back();
        for (const auto& part : group)
            out.push_back(FromRecord(part));
    }
    m.paramValues = r.paramValues;
    m.textValues = r.textValues;
    return m;
}

// Declared ahead of the comparison of Id, which uses it for productIds. These operators stand in
// the namespace of their types, so that std::vector's comparison finds them too.
inline bool operator==(const IntList& a, const IntList& b) { return a.values == b.values; }
inline bool operator==(const Id& a, const Id& b)
{
    return a.name == b.name && a.pack == b.pack && a.instrumentId == b.instrumentId &&
           a.soundDesigner == b.soundDesigner && a.legacyType == b.legacyType &&
           a.legacyCharacteristics == b.legacyCharacteristics && a.isFactory == b.isFactory &&
           a.isFavorite == b.isFavorite && a.comment == b.comment && a.timeLastSave == b.timeLastSave &&
           a.instrumentVersion == b.instrumentVersion && a.flag1 == b.flag1 && a.flag2 == b.flag2 &&
           a.flag3 == b.flag3 && a.mode == b.mode && a.instrumentVariation == b.instrumentVariation &&
           a.productIds == b.productIds && a.extraText == b.extraText && a.metadata == b.metadata;
}
// Floats compare exactly, without tolerance, so a value must survive the text form unchanged; a
// NaN makes two presets unequal.
inline bool operator==(const Preset& a, const Preset& b)
{
    return a.id == b.id && a.parts == b.parts && a.partParts == b.partParts && a.paramValues == b.paramValues &&
           a.textValues == b.textValues;
}

} // namespace PresetMirror

// These macros specialise Boost templates, so they stand outside the namespace and must be seen
// before an archive first uses the types. The numbers are written as class versions. With
// track_never, no object ids enter the archive and repeated equal objects are each written in
// full.
BOOST_CLASS_VERSION(PresetMirror::IntList, 0)
BOOST_CLASS_VERSION(PresetMirror::Id, 7)
BOOST_CLASS_VERSION(PresetMirror::Preset, 7)
BOOST_CLASS_VERSION(PresetMirror::FactoryModified, 7)
BOOST_CLASS_VERSION(PresetMirror::File, 1)
BOOST_CLASS_TRACKING(PresetMirror::IntList, boost::serialization::track_never)
BOOST_CLASS_TRACKING(PresetMirror::Id, boost::serialization::track_never)
BOOST_CLASS_TRACKING(PresetMirror::Preset, boost::serialization::track_never)
BOOST_CLASS_TRACKING(PresetMirror::FactoryModified, boost::serialization::track_never)
BOOST_CLASS_TRACKING(PresetMirror::File, boost::serialization::track_never)
