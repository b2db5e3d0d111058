#pragma once

// The typed image buttons: an IButton joined with exactly one feature mix-in. A kind tag names
// the composition and carries the "type" keyword that selects it; the composer answers a few of
// the button's virtual operations by calling the feature's hook of the same purpose after (or
// instead of) the button's own, where the feature has one.
//
//   "type"            kind               feature
//   "mousegroup"      MouseGroupButton   WithMouseOverGroup
//   "toggle-switch"   ToggleSwitch       WithToggleSwitch
//   "icon"            IconButton         WithIcon
//   "increment"       IncrementButton    WithParamIncrement

#include "jucecorvanelib/src/widgets/buttons/IButton.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{

/// The base of the button features: the way back to their button.
class ButtonFeature
{
public:
    virtual ~ButtonFeature() = default;
    virtual IButton& GetButton() = 0;
    virtual const IButton& GetButton() const = 0;
};

/// The kind tags and their keywords, in the order the type dispatch compares them.
namespace ButtonKindKeywords
{
inline const std::string kMouseGroup{"mousegroup"};
inline const std::string kToggleSwitch{"toggle-switch"};
inline const std::string kIcon{"icon"};
inline const std::string kIncrement{"increment"};
} // namespace ButtonKindKeywords

struct MouseGroupButton
{
    static const std::string& Keyword() noexcept { return ButtonKindKeywords::kMouseGroup; }
};
struct ToggleSwitch
{
    static const std::string& Keyword() noexcept { return ButtonKindKeywords::kToggleSwitch; }
};
struct IconButton
{
    static const std::string& Keyword() noexcept { return ButtonKindKeywords::kIcon; }
};
struct IncrementButton
{
    static const std::string& Keyword() noexcept { return ButtonKindKeywords::kIncrement; }
};

/// The feature hooks, by the signature that makes a member one.
namespace ButtonHooks
{
template <class F>
concept Describe = requires(AttributesDescription& d) { F::DescribeAttributes(d); };
template <class F>
concept Draw = requires(F& f, juce::Graphics& g) { f.Draw(g); };
template <class F>
concept PrepareDraw = requires(F& f) { f.PrepareDraw(); };
template <class F>
concept UpdateBounds = requires(F& f) { f.UpdateBounds(); };
template <class F>
concept ValueForState = requires(F& f) {
    { f.GetValueForState(true) } -> std::convertible_to<float>;
};
/// The feature keeps the button's state off the parameter's value.
template <class F>
concept StateIgnoresModel = requires { requires F::kStateIgnoresModel; };
} // namespace ButtonHooks

template <class Kind, class Feature>
class ButtonComposer : public IButton, public Feature
{
public:
    using IButton::IButton;
    ~ButtonComposer() override = default;

    IButton& GetButton() override { return *this; }
    const IButton& GetButton() const override { return *this; }

    /// The button's attributes, then the feature's.
    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override
    {
        IButton::ReadOwnAttributes(element, style, shared);
        Feature::SetAttributes(element, style, shared);
    }

    void DrawComponent(juce::Graphics& g) override
    {
        IButton::DrawComponent(g);
        if constexpr (ButtonHooks::Draw<Feature>)
            Feature::Draw(g);
    }

    void PrepareDraw() override
    {
        IButton::PrepareDraw();
        if constexpr (ButtonHooks::PrepareDraw<Feature>)
            Feature::PrepareDraw();
    }

    void UpdateChildrenBounds() override
    {
        IButton::UpdateChildrenBounds();
        if constexpr (ButtonHooks::UpdateBounds<Feature>)
            Feature::UpdateBounds();
    }

    float GetValueForState(bool state) override
    {
        if constexpr (ButtonHooks::ValueForState<Feature>)
            return Feature::GetValueForState(state);
        else
            return IButton::GetValueForState(state);
    }

    bool GetToggleStateFromModel() override
    {
        if constexpr (ButtonHooks::StateIgnoresModel<Feature>)
            return GetToggleState();
        else
            return IButton::GetToggleStateFromModel();
    }

    /// "ibutton": the button's entries, "type" (the kind's keyword), then the feature's.
    const AttributesDescription& GetAttributesDescription() const override
    {
        static const AttributesDescription description = [this] {
            AttributesDescription d("ibutton", IButton::GetAttributesDescription());
            d.AddConstantAttribute("type", AttributeValue(TextReference{&Kind::Keyword()}));
            if constexpr (ButtonHooks::Describe<Feature>)
                Feature::DescribeAttributes(d);
            return d;
        }();
        return description;
    }
};

/// Builds a composed button before its attributes are read; bound to `paramId` unless it is -1.
using TypedButtonFactory = std::unique_ptr<IButton> (*)(const std::string& title,
                                                        DeclarativeUI::IParameterControllerGenerator* generator,
                                                        std::int32_t paramId);

/// The factory of the kind a "type" keyword names, found before anything else of the element is
/// read. A keyword of no kind throws "IButton: Button unknown type='<type>'".
TypedButtonFactory FindTypedButtonFactory(const std::string& type);

} // namespace Corvane::JuceCorvaneLib
