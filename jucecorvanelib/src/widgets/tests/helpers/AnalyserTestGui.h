/*
 * Prepares a fake parameter table and matching XML, so that tests can build spectrum widgets and
 * feed them audio streams. The constructor fills the rows and mappings first, because the builder
 * resolves the ids in the XML against them. ForceEq then assembles a document from the row helpers
 * and builds it, after which Connect puts the streams in the builder's table and tells the widget
 * to fetch them. The constructor and the XML helpers share the same ids and role names, so a
 * change to one has to be made in the other.
 */
#pragma once

// Fixture GUIs of the analyser tests: two stream parameters (200, 201), the nine equaliser
// parameters (210 to 218, with the product's mappings), four filter parameters (220 to 223) and
// a feedback curve (230) with its resolution (231), each stream fed by a test stream.

#include "helpers/MeterTestTools.h"
#include "helpers/TestAudioStream.h"
#include "jucecorvanelib/src/widgets/analysers/EqualiserAnalyser.h"

#include "basictools/math/mapping/PotardMappingFactory.h"

#include <string>

namespace Corvane::JuceCorvaneLib::test
{

// Ids are computed by adding an index to a first id, so each block needs room: the nine equaliser
// rows end at 218, just below the filter block at 220, and kStream2 has to stay kStream1 + 1.
inline constexpr std::int32_t kStream1 = 200;
inline constexpr std::int32_t kStream2 = 201;
inline constexpr std::int32_t kEqFirst = 210;
inline constexpr std::int32_t kFilterFirst = 220;
inline constexpr std::int32_t kFeedback = 230;
inline constexpr std::int32_t kResolution = 231;
inline constexpr std::int32_t kEditedBand = 232;

class SpectrumGui : public MeterGui
{
protected:
    using Kind = DeclarativeUI::FakeParameter::Kind;

    SpectrumGui()
    {
        // Data rows start zero-filled: eight bytes for each stream, none for the feedback curve.
        Data(kStream1, "Stream One", 8);
        Data(kStream2, "Stream Two", 8);
        Data(kFeedback, "Feedback", 0);
        const MappingTools::PotardMapper frequency(10.0f, 22000.0f, MappingTools::kMappingExponential, 7.6f);
        const MappingTools::PotardMapper gain(-15.0f, 15.0f, MappingTools::kMappingLinear, 1.0f);
        const MappingTools::PotardMapper unit;
        const MappingTools::PotardMapper q(0.1f, 12.0f, MappingTools::kMappingExponential, 5.0f);
        // The order has to follow the role names, three entries to a band. The middle band's third
        // entry uses `q`, the outer bands' use `unit`: i = 5 gives id 215 with the `q` mapping and
        // the default 0.43.
        const MappingTools::PotardMapper* eq[] = {&frequency, &gain, &unit, &frequency, &gain, &q, &frequency, &gain, &unit};
        // These are normalised values, not plain ones: a gain of 0.5 on the linear range -15 to 15
        // is a plain 0.
        const float defaults[] = {0.29f, 0.5f, 0.0f, 0.59f, 0.5f, 0.43f, 0.87f, 0.5f, 0.0f};
        for (int i = 0; i < 9; ++i)
            Continuous(kEqFirst + i, EQSpectrum::RoleNames(EQSpectrum::kForceEq)[static_cast<std::size_t>(i)],
                       defaults[i], *eq[i]);
        const MappingTools::PotardMapper cutoff(20.0f, 20000.0f, MappingTools::kMappingExponential, 6.9f);
        const MappingTools::PotardMapper* filter[] = {&cutoff, &unit, &cutoff, &unit};
        for (int i = 0; i < 4; ++i)
            Continuous(kFilterFirst + i, EQSpectrum::RoleNames(EQSpectrum::kForceFilter)[static_cast<std::size_t>(i)], 0.5f,
                       *filter[i]);
        Continuous(kResolution, "Resolution", 0.0f, MappingTools::PotardMapper(0.0f, 4096.0f, MappingTools::kMappingLinear, 1.0f));
        // No mapping is stored for this row, nor for the data rows, so Plain() has nothing to
        // convert them with and its at() throws.
        mExtraRows[kEditedBand] = {Kind::Discrete, "Edited Band", 3, 0.0f, 0.0f, {}};
    }

    void Data(std::int32_t id, const std::string& name, std::size_t size)
    {
        mExtraRows[id] = {Kind::Data, name, 0, 0.0f, 0.0f, std::vector<std::uint8_t>(size, 0)};
    }
    void Continuous(std::int32_t id, const std::string& name, float value, const MappingTools::PotardMapper& mapping)
    {
        mExtraRows[id] = {Kind::Continuous, name, 0, value, value, {}};
        // Keeps a copy, which matters because the constructor passes mappers that are its own
        // locals.
        mExtraMappings[id] = mapping;
    }

    /// The plain value of a row through its own mapping.
    float Plain(std::int32_t id) { return mExtraMappings.at(id).NormalizedToValue(mBuilder->mTable.Find(id)->mValue); }


    /// Hands the streams to the builder and binds them, as a new processing set-up does.
    template <class Widget> void Connect(Widget& widget)
    {
        // The table has to hold the streams before the widget is told to update, or it would find
        // nothing to bind. It keeps plain pointers to the fixture's members, and a GUI must have
        // been built first, since the table belongs to the builder.
        mBuilder->mTable.mStreams[kStream1] = &mStream1;
        mBuilder->mTable.mStreams[kStream2] = &mStream2;
        widget.UpdateViewFromModel(kStream1);
        widget.UpdateViewFromModel(kStream2);
    }

    /// The multiple_params rows of a named parameter list.
    static std::string Named(std::int32_t id, const std::string& role)
    {
        return "<multiple_params param=\"" + std::to_string(id) + "\" title=\"" + role + "\"/>";
    }
    // Streams(2) gives param 200 as "Spectrum Stream 1" and 201 as "Spectrum Stream 2". The
    // constructor adds rows for just these two, so a larger count would name ids it has not set up
    // as streams.
    static std::string Streams(int count)
    {
        std::string rows;
        for (int k = 1; k <= count; ++k)
            rows += Named(kStream1 + k - 1, "Spectrum Stream " + std::to_string(k));
        return rows;
    }
    static std::string EqRoles()
    {
        std::string rows;
        for (int i = 0; i < 9; ++i)
            rows += Named(kEqFirst + i, EQSpectrum::RoleNames(EQSpectrum::kForceEq)[static_cast<std::size_t>(i)]);
        return rows;
    }

    /// A force-eq display of two streams, 400 x 200, log axis 20 Hz to 20 kHz.
    EQSpectrum& ForceEq(const std::string& attributes = "", const std::string& extraRows = "")
    {
        // `attributes` lands inside the start tag and `extraRows` among the child elements, after
        // the streams and roles.
        const std::string error =
            Build("<eq_spectrum title=\"e\" x=\"0\" y=\"0\" w=\"400\" h=\"200\" nb-spectrum-streams=\"2\" "
                  "filter-curve-type=\"force-eq\" min-frequency=\"20\" max-frequency=\"20000\" " +
                  attributes + ">" + Streams(2) + EqRoles() + extraRows + "</eq_spectrum>");
        // An exception is used because gtest's ASSERT macros need a function returning void, and
        // this one returns a reference. gtest reports it as a failure of the test.
        if (!error.empty())
            throw std::runtime_error(error);
        return Find<EQSpectrum>("e");
    }

    TestAudioStream mStream1{48000.0f};
    TestAudioStream mStream2{48000.0f};
};

} // namespace Corvane::JuceCorvaneLib::test
