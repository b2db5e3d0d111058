#include "wrapperlib/src/CorvaneProcessor/SectionParsingHelper.h"

namespace Corvane::WrapperLib
{

SectionParsingHelper::SectionParsingHelper(InstrumentParamDesc& table, bool vstSection, bool readProcessors,
                                           bool assignableInternalParams, bool midiAssignableByDefault)
    : Corvane::ParametersParsingHelper(table), mReadProcessors(readProcessors),
      mAssignableInternalParams(assignableInternalParams), mMidiAssignableByDefault(midiAssignableByDefault)
{
    SetVstSection(vstSection);
}

SectionParsingHelper::~SectionParsingHelper() = default;

void SectionParsingHelper::OnParameterRead(const ParamDescriptor&, const XmlNode*, const BlockContext&) {}

void SectionParsingHelper::SetVstSection(bool vstSection) noexcept
{
    SetSection(vstSection ? Section::kHost : Section::kInternal);
}

} // namespace Corvane::WrapperLib
