// Live parameters: value changes and notification modes, the host-visible parameter's
// conversions and texts, and the GUI parameter controller.
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/VstParam.h"

#include "basictools/math/mapping/PotardMapping.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/smartpointer.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using MappingTools::PotardMapper;

namespace
{
class LastChangeListener : public IParamListener
{
public:
    void ParamChangedNotification(ParamId, const ParamValue& value, int32_t origin) override
    {
        ++mCalls;
        mLastValue = value;
        mLastOrigin = origin;
    }
    int mCalls = 0;
    ParamValue mLastValue;
    int32_t mLastOrigin = -1;
};

std::u16string HostText(const Steinberg::Vst::String128 text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text));
}

std::u16string ToHost(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

using VstParamPtr = Steinberg::IPtr<VstParam>;

VstParamPtr MakeVstParam(ParameterNotifier& notifier, const std::vector<std::string>& items, bool discrete,
                         const PotardMapper& mapping = PotardMapper(), const std::string& units = "",
                         const std::string& title = "Gain", float defaultValue = 0.5f)
{
    return Steinberg::owned(new VstParam(3, discrete, title, units, defaultValue, HostFlags::kAutomatable, items, 0,
                                         mapping, notifier));
}

const std::vector<std::string> kNoItems;

/// The same kind, size and bytes (a NaN equals itself).
bool SameBits(const ParamValue& a, const ParamValue& b)
{
    return a.GetKind() == b.GetKind() && a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetData(), b.GetData(), a.GetSize()) == 0;
}
} // namespace

TEST(BaseParameterValues, NotificationModes)
{
    ParameterNotifier notifier;
    LastChangeListener listener;
    InternalParam param(MakeParamId(0, 1, true), "Level", false, kNoItems, "", ParamValue(0.0f), notifier);
    notifier.AddListener(param.GetId(), &listener);

    param.SetParamValue(ParamValue(0.5f), 2, BaseParameter::kNotifyIfChanged);
    param.SetParamValue(ParamValue(0.5f), 2, BaseParameter::kNotifyIfChanged);
    EXPECT_EQ(listener.mCalls, 1); // the same float twice notifies once

    param.SetParamValue(ParamValue(0.5f), 2, BaseParameter::kNotifyAlways);
    EXPECT_EQ(listener.mCalls, 2);

    const uint8_t bytes[3] = {1, 2, 3};
    param.SetParamValue(ParamValue(bytes, 3), 2, BaseParameter::kNotifyIfChanged);
    param.SetParamValue(ParamValue(bytes, 3), 2, BaseParameter::kNotifyIfChanged);
    EXPECT_EQ(listener.mCalls, 4); // data always counts as a change

    param.SetParamValue(ParamValue(0.25f), 4, BaseParameter::kNotifyNever);
    EXPECT_EQ(listener.mCalls, 4);
    EXPECT_TRUE(param.HasChangedSinceLastNotification());
    param.SetParamValue(ParamValue(0.25f), 4, BaseParameter::kNotifyIfChanged);
    EXPECT_EQ(listener.mCalls, 5); // the change accumulated by mode 0 is still pending
    EXPECT_EQ(listener.mLastOrigin, 4);
    EXPECT_EQ(listener.mLastValue.GetFloat(), 0.25f);
    EXPECT_FALSE(param.HasChangedSinceLastNotification());

    param.NotifyValueChanged(ParamValue(0.9f), 1); // forwards without storing
    EXPECT_EQ(listener.mLastValue.GetFloat(), 0.9f);
    EXPECT_EQ(param.GetParamValue().GetFloat(), 0.25f);
}

// The float and data writes of the preset loads must leave a parameter, its change mark and
// its listeners exactly as the general write of the same value does, whatever it held before.
TEST(BaseParameterValues, TheLeanWritesActAsTheGeneralWrite)
{
    struct Write
    {
        const char* what;
        int length; ///< bytes of a data write (-1: the float `value`)
        bool zeros; ///< a data write without bytes
        float value;
        int32_t origin;
        int mode;
    };
    const float nan = std::nanf("");
    const Write writes[] = {
        {"a new float", -1, false, 0.5f, 4, BaseParameter::kNotifyIfChanged},
        {"the same float", -1, false, 0.5f, 4, BaseParameter::kNotifyIfChanged},
        {"the same float, always", -1, false, 0.5f, 4, BaseParameter::kNotifyAlways},
        {"a float, never", -1, false, 0.75f, 1, BaseParameter::kNotifyNever},
        {"the pending float again", -1, false, 0.75f, 1, BaseParameter::kNotifyIfChanged},
        {"inline data", 3, false, 0.0f, 2, BaseParameter::kNotifyIfChanged},
        {"the same data again", 3, false, 0.0f, 2, BaseParameter::kNotifyIfChanged},
        {"a float over data", -1, false, 0.0f, 2, BaseParameter::kNotifyIfChanged},
        {"heap data", 40, false, 0.0f, 4, BaseParameter::kNotifyNever},
        {"shorter heap data", 24, false, 0.0f, 4, BaseParameter::kNotifyIfChanged},
        {"zeros", 20, true, 0.0f, 4, BaseParameter::kNotifyAlways},
        {"inline data over heap data", 16, false, 0.0f, 4, BaseParameter::kNotifyIfChanged},
        {"no bytes", 0, false, 0.0f, 4, BaseParameter::kNotifyIfChanged},
        {"a float over heap data", 40, false, 0.0f, 4, BaseParameter::kNotifyNever},
        {"a float after the data", -1, false, 0.25f, 4, BaseParameter::kNotifyIfChanged},
        {"NaN", -1, false, nan, 4, BaseParameter::kNotifyIfChanged},
        {"NaN again", -1, false, nan, 4, BaseParameter::kNotifyIfChanged},
        {"out of range, clamped by the host parameter", -1, false, 1.5f, 3, BaseParameter::kNotifyIfChanged},
    };
    uint8_t bytes[40];
    for (size_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = static_cast<uint8_t>(i + 1);
    ParameterNotifier notifier;
    for (const bool host : {false, true})
    {
        LastChangeListener generalHeard;
        LastChangeListener leanHeard;
        VstParamPtr hostOwned[2];
        std::unique_ptr<InternalParam> internalOwned[2];
        BaseParameter* made[2] = {};
        for (uint32_t i = 0; i < 2; ++i)
        {
            if (host)
                made[i] = (hostOwned[i] = Steinberg::owned(new VstParam(MakeParamId(0, i, false), false, "Gain", "", 0.0f,
                                                                        HostFlags::kAutomatable, kNoItems, 0,
                                                                        PotardMapper(), notifier))).get();
            else
                made[i] = (internalOwned[i] = std::make_unique<InternalParam>(MakeParamId(0, i, true), "Level", false,
                                                                              kNoItems, "", ParamValue(0.0f), notifier))
                              .get();
        }
        BaseParameter* const general = made[0];
        BaseParameter* const lean = made[1];
        notifier.AddListener(general->GetId(), &generalHeard);
        notifier.AddListener(lean->GetId(), &leanHeard);
        for (const Write& write : writes)
        {
            const std::string where = std::string(write.what) + (host ? " (host)" : " (internal)");
            if (write.length >= 0)
            {
                const uint8_t* source = write.zeros ? nullptr : bytes;
                const auto length = static_cast<size_t>(write.length);
                general->SetParamValue(ParamValue(source, length), write.origin, write.mode);
                lean->SetParamData(source, length, write.origin, write.mode);
            }
            else
            {
                general->SetParamValue(ParamValue(write.value), write.origin, write.mode);
                lean->SetParamFloat(write.value, write.origin, write.mode);
            }
            EXPECT_TRUE(SameBits(general->GetParamValue(), lean->GetParamValue())) << where;
            EXPECT_EQ(general->HasChangedSinceLastNotification(), lean->HasChangedSinceLastNotification()) << where;
            EXPECT_EQ(generalHeard.mCalls, leanHeard.mCalls) << where;
            EXPECT_EQ(generalHeard.mLastOrigin, leanHeard.mLastOrigin) << where;
            EXPECT_TRUE(SameBits(generalHeard.mLastValue, leanHeard.mLastValue)) << where;
        }
        EXPECT_GT(leanHeard.mCalls, 8) << host;
        notifier.RemoveListener(general->GetId(), &generalHeard);
        notifier.RemoveListener(lean->GetId(), &leanHeard);
    }
}

TEST(BaseParameterValues, InternalParameterStartsWithTheDescriptorDefault)
{
    ParameterNotifier notifier;
    const uint8_t initial[24] = {9};
    const std::vector<std::string> items{"Off", "On"};
    InternalParam data(MakeParamId(1, 2, true), "Blob", false, kNoItems, "", ParamValue(initial, 24), notifier);
    EXPECT_EQ(data.GetParamValue(), ParamValue(initial, 24));
    EXPECT_EQ(data.GetValue(), 0.0f);
    InternalParam discrete(MakeParamId(0, 0, true), "Switch", true, items, "", ParamValue(1.0f), notifier);
    EXPECT_EQ(discrete.GetType(), 1);
    EXPECT_EQ(discrete.GetNbItems(), 2u);
    EXPECT_EQ(discrete.GetValue(), 1.0f);
    discrete.SetValue(0.0f);
    EXPECT_EQ(discrete.GetValue(), 0.0f);
    discrete.SetName("Renamed");
    EXPECT_EQ(discrete.GetName(), "Renamed");
}

TEST(VstParamDiscrete, ItemIndicesAndTexts)
{
    ParameterNotifier notifier;
    const std::vector<std::string> items{"Sine", "Saw", "Square", "Noise"};
    VstParamPtr param = MakeVstParam(notifier, items, true);

    EXPECT_EQ(param->getInfo().stepCount, 3);
    struct PlainCase
    {
        double normalized;
        double plain;
    };
    for (const PlainCase& c : {PlainCase{0.0, 0}, PlainCase{0.24, 0}, PlainCase{0.25, 1}, PlainCase{0.74, 2},
                               PlainCase{1.0, 3}, PlainCase{-0.5, 0}, PlainCase{7.0, 3}})
        EXPECT_EQ(param->toPlain(c.normalized), c.plain) << c.normalized;
    EXPECT_NEAR(param->toNormalized(2), 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(param->toNormalized(2.9), 2.0 / 3.0, 1e-12);

    Steinberg::Vst::String128 text;
    param->toString(0.74, text);
    EXPECT_EQ(HostText(text), u"Square");

    struct FromCase
    {
        const char* text;
        bool ok;
        double normalized;
    };
    for (const FromCase& c : {FromCase{"Saw", true, 1.0 / 3.0}, FromCase{"2", true, 2.0 / 3.0},
                              FromCase{" 3", true, 1.0}, FromCase{"1xyz", true, 1.0 / 3.0},
                              FromCase{"7", false, 0}, FromCase{"-1", false, 0}, FromCase{"Triangle", false, 0},
                              FromCase{"saw", false, 0}, FromCase{"Saws", false, 0}, FromCase{"", false, 0}})
    {
        const std::u16string host = ToHost(c.text);
        double normalized = -42.0;
        EXPECT_EQ(param->fromString(reinterpret_cast<const Steinberg::Vst::TChar*>(host.c_str()), normalized), c.ok)
            << c.text;
        if (c.ok)
        {
            EXPECT_NEAR(normalized, c.normalized, 1e-12) << c.text;
        }
        else
        {
            EXPECT_EQ(normalized, -42.0) << c.text; // failures leave the output alone
        }
    }
}

TEST(VstParamDiscrete, WithoutItemsEverythingIsZero)
{
    ParameterNotifier notifier;
    const std::vector<std::string> single{"Only"};
    VstParamPtr empty = MakeVstParam(notifier, kNoItems, true);
    VstParamPtr one = MakeVstParam(notifier, single, true);
    EXPECT_EQ(empty->getInfo().stepCount, 0);
    EXPECT_EQ(empty->toPlain(0.7), 0.0);
    EXPECT_EQ(one->toPlain(0.7), 0.0);
    EXPECT_EQ(one->toNormalized(0), 0.0);
    Steinberg::Vst::String128 text;
    empty->toString(0.5, text);
    EXPECT_EQ(HostText(text), u"");
}

// The continuous conversions follow the descriptor's mapping for every mapping type.
TEST(VstParamContinuous, ConversionsThroughEachMapping)
{
    struct Case
    {
        unsigned type;
        float min;
        float max;
        float order;
        float center;
    };
    const Case cases[] = {
        {MappingTools::kMappingLinearUnit, 5, 10, 1, 0.5f},
        {MappingTools::kMappingLinear, -24, 24, 1, 0.5f},
        {MappingTools::kMappingPolynomial, 0, 100, 2, 0.5f},
        {MappingTools::kMappingInvPolynomial, 0, 100, 3, 0.5f},
        {MappingTools::kMappingExponential, 20, 20000, 3, 0.5f},
        {MappingTools::kMappingBipolarExp, -12, 12, 2, 0.5f},
        {MappingTools::kMappingBipolarPolynomial, -1, 1, 2, 0.5f},
        {MappingTools::kMappingBipolarVariableCenterInvPow, 0, 10, 2, 0.3f},
        {MappingTools::kMappingPotA, 0, 1, 0, 0},
        {MappingTools::kMappingEnveloppeTime, 0, 10, 0, 0},
        {MappingTools::kMappingMixerTime, 0, 10, 0, 0},
        {MappingTools::kMappingVuMeter, 0, 1, 0, 0},
        {MappingTools::kMappingHarmonic, 0, 1, 4, 0.5f},
        {MappingTools::kMappingReverse, 0, 50, 0, 0},
        {MappingTools::kMappingPiecewiseLinear, 0, 100, 0.2f, 0.5f},
        {MappingTools::kMappingInverse, 20, 20000, 20, 20000},
        {MappingTools::kMappingSemiToneToFreq, 0, 1, 20, 121},
    };
    ParameterNotifier notifier;
    for (const Case& c : cases)
    {
        const PotardMapper mapper(c.min, c.max, c.type, c.order, c.center);
        VstParamPtr param = MakeVstParam(notifier, kNoItems, false, mapper);
        for (double normalized : {0.0, 0.1, 0.35, 0.5, 0.8, 1.0})
        {
            const double plain = param->toPlain(normalized);
            EXPECT_FLOAT_EQ(static_cast<float>(plain), mapper.NormalizedToValue(static_cast<float>(normalized)))
                << "type " << c.type << " at " << normalized;
            EXPECT_FLOAT_EQ(static_cast<float>(param->toNormalized(plain)), mapper.ToNormalized(static_cast<float>(plain)))
                << "type " << c.type << " at " << normalized;
            // The meter law is not exactly invertible at its ends; every other mapping round-trips.
            if (c.type != MappingTools::kMappingVuMeter)
            {
                EXPECT_NEAR(param->toNormalized(plain), normalized, 2e-3) << "type " << c.type << " at " << normalized;
            }
        }
        EXPECT_EQ(param->toPlain(1.5), mapper.NormalizedToValue(1.0f)) << "type " << c.type;
    }
}

TEST(VstParamContinuous, TableMappingUsesItsOwnValues)
{
    const MappingTools::TablePotardMapping table(std::vector<float>{1.0f, 2.0f, 4.0f});
    const PotardMapper mapper(MappingTools::PotardMappingVariant(std::cref<MappingTools::IPotardMapping>(table)),
                              table.GetMin(), table.GetMax());
    ParameterNotifier notifier;
    VstParamPtr param = MakeVstParam(notifier, kNoItems, false, mapper);
    EXPECT_FLOAT_EQ(static_cast<float>(param->toPlain(1.0)), 4.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(param->toNormalized(3.0)), 0.75f);
    EXPECT_FLOAT_EQ(static_cast<float>(param->toNormalized(0.5)), 0.0f);
}

TEST(VstParamContinuous, TextDecimalsFollowThePlainValue)
{
    ParameterNotifier notifier;
    const PotardMapper mapper(-1000.0f, 1000.0f, MappingTools::kMappingLinear, 1.0f);
    VstParamPtr param = MakeVstParam(notifier, kNoItems, false, mapper);
    struct Case
    {
        float plain;
        const char16_t* text;
    };
    for (const Case& c : {Case{123.4f, u"123"}, Case{12.34f, u"12.3"}, Case{1.234f, u"1.23"}, Case{0.1234f, u"0.123"},
                          Case{0.5f, u"0.500"}, Case{-12.34f, u"-12.3"}})
    {
        Steinberg::Vst::String128 text;
        param->toString(param->toNormalized(c.plain), text);
        EXPECT_EQ(HostText(text), c.text) << c.plain;
    }

    double normalized = 0;
    const std::u16string number = u"250";
    EXPECT_TRUE(param->fromString(reinterpret_cast<const Steinberg::Vst::TChar*>(number.c_str()), normalized));
    EXPECT_NEAR(normalized, 0.625, 1e-6);
    const std::u16string word = u"loud";
    EXPECT_FALSE(param->fromString(reinterpret_cast<const Steinberg::Vst::TChar*>(word.c_str()), normalized));
}

TEST(VstParamHost, NormalisedValueAndOrigins)
{
    ParameterNotifier notifier;
    VstParamPtr param = MakeVstParam(notifier, kNoItems, false, PotardMapper(), "", "Gain", 0.25f);
    EXPECT_EQ(param->getNormalized(), 0.25);
    EXPECT_EQ(param->getInfo().defaultNormalizedValue, 0.25);
    EXPECT_EQ(param->GetParamValue().GetFloat(), 0.25f);

    EXPECT_TRUE(param->setNormalized(1.5));
    EXPECT_EQ(param->getNormalized(), 1.0);
    EXPECT_FALSE(param->setNormalized(1.0));

    param->SetParamValue(ParamValue(1.7f), 3, BaseParameter::kNotifyNever); // origin >= 2: clamped
    EXPECT_EQ(param->getNormalized(), 1.0);
    param->SetParamValue(ParamValue(1.7f), 1, BaseParameter::kNotifyNever); // origins 0, 1: stored as is
    EXPECT_FLOAT_EQ(static_cast<float>(param->getNormalized()), 1.7f);
    const uint8_t bytes[2] = {1, 2};
    param->SetParamValue(ParamValue(bytes, 2), 2, BaseParameter::kNotifyNever); // data reads as 0.0
    EXPECT_EQ(param->getNormalized(), 0.0);
}

TEST(VstParamHost, TitlesUnitsAndStepCount)
{
    ParameterNotifier notifier;
    struct UnitCase
    {
        const char* units;
        const char16_t* shown;
    };
    for (const UnitCase& c : {UnitCase{"ms-s", u"ms"}, UnitCase{"s-ms", u"s"}, UnitCase{"s-ms-x", u"s"},
                              UnitCase{"Hz", u"Hz"}, UnitCase{"", u""}})
    {
        VstParamPtr param = MakeVstParam(notifier, kNoItems, false, PotardMapper(), c.units);
        EXPECT_EQ(HostText(param->getInfo().units), c.shown) << c.units;
        EXPECT_EQ(param->GetUnits(), c.units);
    }

    VstParamPtr param = MakeVstParam(notifier, kNoItems, false, PotardMapper(), "", "Drive \xC3\xA9");
    EXPECT_EQ(HostText(param->getInfo().title), u"Drive \u00e9");
    EXPECT_EQ(param->getInfo().stepCount, 0);
    EXPECT_EQ(param->getInfo().id, 3u);
    param->SetName("");
    EXPECT_EQ(HostText(param->getInfo().title), u"Undefined");
    EXPECT_EQ(HostText(param->getInfo().shortTitle), u"Undefined");
    EXPECT_EQ(param->GetName(), "Undefined");

    const std::string longName(300, 'x');
    param->SetName(longName);
    EXPECT_EQ(HostText(param->getInfo().title).size(), 127u);
    EXPECT_EQ(param->GetName(), longName);
    param->SetUnits("ms-s");
    EXPECT_EQ(HostText(param->getInfo().units), u"ms");

    // Malformed UTF-8 from a description never throws into the host.
    const std::vector<std::string> badItems{"ok", "bad \xC3"};
    VstParamPtr malformed = MakeVstParam(notifier, badItems, true, PotardMapper(), "", "Drive \xFF");
    EXPECT_EQ(HostText(malformed->getInfo().title), u"Drive ?");
    Steinberg::Vst::String128 text;
    malformed->toString(1.0, text);
    EXPECT_EQ(HostText(text), u"bad ?");
}
