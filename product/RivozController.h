#pragma once

#include "basictools/math/mapping/PotardMapper.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <optional>

namespace Corvane::Product
{

/// The instrument's controller: component, audio processor and edit controller in one object,
/// with all of BaseController's behaviour. The product's specialisation is its GUI builder.
class RivozController : public WrapperLib::BaseController
{
public:
    RivozController();
    ~RivozController() override;

    RivozController(const RivozController&) = delete;
    RivozController& operator=(const RivozController&) = delete;

    /// Every GUI of the product is built by a RivozUIBuilder on the root GUI component, as the
    /// main builder: the text and the component passed are not used, and the builder that held
    /// that place is destroyed.
    void CreateSlotUIBuilder(int32_t slot, const std::string& text,
                             JuceCorvaneLib::DeclarativeUI::SmartComponent* root) override;
    /// The product's builder of `slot` on `root`, not installed (the widget previews' builders).
    std::unique_ptr<WrapperLib::DevazUIBuilder> MakeUIBuilder(uint32_t slot,
                                                              JuceCorvaneLib::DeclarativeUI::SmartComponent* root) override;

    /// BaseController's, then the host parameters the tail depends on are looked up.
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    /// The instrument's tail (TailSamples) from the parameters' current values, at the current
    /// sample rate; the infinite tail while the sustain pedal is held. Any thread; no lock.
    Steinberg::uint32 PLUGIN_API getTailSamples() override;
    /// The product's resources page (kResourcesUrl).
    std::string GetResourcesUrl() const override;

    OBJ_METHODS(RivozController, WrapperLib::BaseController)

private:
    /// One host parameter the tail reads, with the mapping of its plain value.
    struct TailInput
    {
        ParamId mId = kInvalidParamId;
        MappingTools::PotardMapper mMapping;
    };
    std::optional<float> ReadTailInput(const TailInput& input, bool plain);

    TailInput mSustain, mDamperDuration, mReverbBypass, mReverbWetOff, mReverbMix, mImpulse, mLength, mStretch,
        mPreDelay;
};

} // namespace Corvane::Product
