#pragma once

// A light bound to one parameter: its brightness is the parameter's normalised value. Drawn as
// an image faded by the value, or, without an image, as the background with an inner rectangle
// in the foreground colour. Nothing is drawn before the first parameter update. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

namespace Corvane::JuceCorvaneLib
{

class Led : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    Led(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId);

    /// "led": "param" and an optional "image"; an image that cannot be found throws CException.
    static Led* Create(const XmlNode* element, const std::string& componentName, DeclarativeUI::SShared& shared);

    /// The model's value, as the first update, once the element is loaded.
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    std::int32_t GetMainParamId() override;
    void DrawComponent(juce::Graphics& g) override;

    bool HasBeenUpdated() const noexcept { return mUpdated; }

private:
    float MainValue();

    bool mUpdated = false;
};

} // namespace Corvane::JuceCorvaneLib
