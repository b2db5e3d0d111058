#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/CorvaneProcessor/BlockContext.h"
#include "wrapperlib/src/Params/ParametersParsingHelper.h"

#include <cstdint>
#include <unordered_map>

namespace Corvane::WrapperLib
{

/// The loader's side of the descriptor insertion while the "vst" and "internal" sections are
/// read: the section switches that the parameter reader needs, the parameter counts of the
/// counting pass, and a hook that sees every parameter after it was read. Insertion itself
/// (identifiers, the automatable-first rule) is the parameter model's helper this derives from.
/// Created through ContentLoader::CreateParametersParsingHelper, so that a derived loader may
/// supply its own.
class SectionParsingHelper : public Corvane::ParametersParsingHelper
{
public:
    SectionParsingHelper(InstrumentParamDesc& table, bool vstSection, bool readProcessors,
                         bool assignableInternalParams, bool midiAssignableByDefault);
    virtual ~SectionParsingHelper();

    /// Called with each parameter descriptor, its element and its block context after the
    /// element was read and before the descriptor is inserted. Does nothing here.
    virtual void OnParameterRead(const ParamDescriptor& descriptor, const XmlNode* element,
                                 const BlockContext& blockContext);

    /// Switches between the host ("vst") and the internal section.
    void SetVstSection(bool vstSection) noexcept;
    bool IsVstSection() const noexcept { return GetSection() == Section::kHost; }
    bool ReadsProcessors() const noexcept { return mReadProcessors; }
    bool AllowsAssignableInternalParams() const noexcept { return mAssignableInternalParams; }
    bool IsMidiAssignableByDefault() const noexcept { return mMidiAssignableByDefault; }

    /// Host application code (as the host-type detection gives it): decides what a
    /// non-automatable host parameter becomes (read-only, or plain under Studio One).
    void SetHostType(int32_t hostType) noexcept { mHostType = hostType; }
    int32_t GetHostType() const noexcept { return mHostType; }

    /// The number of parameter elements counted below each section, block, include and "if".
    std::unordered_map<const XmlNode*, uint64_t> mElementCounts;

private:
    bool mReadProcessors;
    bool mAssignableInternalParams;
    bool mMidiAssignableByDefault;
    int32_t mHostType = 0;
};

} // namespace Corvane::WrapperLib
