#pragma once

// The composed slider: one view joined with the feature mix-ins of one bundle.
//
// SliderComposer<View, Bundle, Features...> derives from the view and then from each feature,
// in the bundle's base order, and adds no data. It answers a fixed set of the view's virtual
// operations by folding the view's own answer with the hooks of the features that have them
// (found when the program is built; see SliderFeature.h for the hooks), always in base order,
// each operation by its own rule. The participant lists below name, per fold, the positions of
// the features that take part.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/composer/SliderBundleTags.h"
#include "jucecorvanelib/src/widgets/sliders/composer/SliderCreation.h"
#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"

#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class IMidiAssignmentLookup;

/// The feature hooks, by the signature that makes a member one.
namespace SliderHooks
{
template <class F>
concept DescribeAttributes = requires(AttributesDescription& d) { F::DescribeAttributes(d); };
template <class F>
concept InitFromXml = requires(F& f, const XmlNode* e, const std::string& n, DeclarativeUI::SShared& s,
                               DeclarativeUI::ParametersAttributes& p) { f.InitFromXml(e, n, s, p); };
template <class F>
concept Draw = requires(F& f, juce::Graphics& g) { f.Draw(g); };
template <class F>
concept HitTest = requires(F& f, int v) {
    { f.HitTest(v, v) } -> std::convertible_to<bool>;
};
template <class F>
concept PopupPosition = requires(F& f) {
    { f.GetPopupPosition() } -> std::convertible_to<SliderPopupPosition>;
};
template <class F>
concept OnMouseEvent = requires(F& f, const juce::MouseEvent& e, int& id) {
    { f.OnMouseEvent(0, e, id) } -> std::convertible_to<bool>;
};
template <class F>
concept OnMouseWheel = requires(F& f, const juce::MouseEvent& e, const juce::MouseWheelDetails& w, int& id) {
    { f.OnMouseWheel(e, w, id) } -> std::convertible_to<bool>;
};
template <class F>
concept GetDragSensitivity = requires(F& f, const juce::MouseEvent& e) {
    { f.GetDragSensitivity(e, 0) } -> std::convertible_to<float>;
};
template <class F>
concept AdjustValue = requires(F& f) {
    { f.AdjustValue(0.0f, 0.0f, 0) } -> std::convertible_to<AdjustedValue>;
};
template <class F>
concept UpdateWithId = requires(F& f) { f.UpdateViewFromModel(std::int32_t{0}); };
template <class F>
concept UpdateWithoutId = requires(F& f) { f.UpdateViewFromModel(); };
template <class F>
concept UpdateViewFromModel = UpdateWithId<F> || UpdateWithoutId<F>;
template <class F>
concept GetTooltipEntries = requires(F& f, std::vector<DeclarativeUI::ParamInfoRow>& rows) { f.GetTooltipEntries(rows); };
template <class F>
concept RepaintsOnGhostValue = requires { requires F::kRepaintsOnGhostValue; };
} // namespace SliderHooks

namespace SliderComposerDetail
{
/// The positions (in base order) whose flag is set.
template <bool... Takes>
constexpr auto Participants()
{
    constexpr std::array<bool, sizeof...(Takes)> flags{Takes...};
    constexpr std::size_t count = (std::size_t{0} + ... + std::size_t{Takes});
    std::array<std::size_t, count> positions{};
    std::size_t next = 0;
    for (std::size_t i = 0; i < flags.size(); ++i)
    {
        if (flags[i])
        {
            positions[next++] = i;
        }
    }
    return positions;
}

/// Whether a feature's answer is an opinion: not the sentinel and a number.
constexpr bool IsOpinion(float answer, float sentinel) noexcept
{
    return answer != sentinel && !std::isnan(answer);
}
} // namespace SliderComposerDetail

template <class View, class Bundle, class... Features>
class SliderComposer : public View, public Features...
{
public:
    // ---- who takes part in which fold (positions in base order) ----
    static constexpr auto kHitTestParticipants = SliderComposerDetail::Participants<SliderHooks::HitTest<Features>...>();
    static constexpr auto kDrawParticipants = SliderComposerDetail::Participants<SliderHooks::Draw<Features>...>();
    static constexpr auto kPopupPositionParticipants =
        SliderComposerDetail::Participants<SliderHooks::PopupPosition<Features>...>();
    static constexpr auto kMouseEventParticipants =
        SliderComposerDetail::Participants<SliderHooks::OnMouseEvent<Features>...>();
    static constexpr auto kMouseWheelParticipants =
        SliderComposerDetail::Participants<SliderHooks::OnMouseWheel<Features>...>();
    static constexpr auto kDragSensitivityParticipants =
        SliderComposerDetail::Participants<SliderHooks::GetDragSensitivity<Features>...>();
    static constexpr auto kAdjustValueParticipants =
        SliderComposerDetail::Participants<SliderHooks::AdjustValue<Features>...>();
    static constexpr auto kUpdateParticipants =
        SliderComposerDetail::Participants<SliderHooks::UpdateViewFromModel<Features>...>();
    static constexpr auto kTooltipParticipants =
        SliderComposerDetail::Participants<SliderHooks::GetTooltipEntries<Features>...>();
    static constexpr auto kGhostRepaintParticipants =
        SliderComposerDetail::Participants<SliderHooks::RepaintsOnGhostValue<Features>...>();
    static constexpr auto kDescribeParticipants =
        SliderComposerDetail::Participants<SliderHooks::DescribeAttributes<Features>...>();
    static constexpr auto kInitParticipants = SliderComposerDetail::Participants<SliderHooks::InitFromXml<Features>...>();

    /// The view's four arguments, unchanged; then each feature, default-constructed in base order.
    SliderComposer(const std::string& name, const ISliderAttribute& settings,
                   DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& paramIds)
        : View(name, settings, generator, paramIds), Features()...
    {
    }
    ~SliderComposer() override = default;

    /// Builds the slider of `element`: parameters (the main one first), settings, construction,
    /// bindings, the view's and then each feature's attributes, the first model update. Any
    /// error passes to the caller; the slider is destroyed then, never handed out half made.
    static std::unique_ptr<SliderComposer> Create(const XmlNode* element, const std::string& name,
                                                  IMidiAssignmentLookup* midi, DeclarativeUI::SShared& shared)
    {
        DeclarativeUI::ParametersAttributes parameters = ReadSliderParameters(element, name, shared);
        ISliderAttribute settings;
        ISlider::ReadISliderAttributes(element, shared, settings);
        auto slider =
            std::make_unique<SliderComposer>(name, settings, shared.mParameterControllerGenerator, parameters.mParamIds);
        BindSlider(*slider, element, name, midi, shared, parameters);
        slider->View::SetViewAttributes(element, shared);
        (slider->template InitFeature<Features>(element, name, shared, parameters), ...);
        slider->SliderComposer::UpdateViewFromModel(parameters.mParamIds.front());
        return slider;
    }

    // ---- the features' way back to their slider ----
    // (Overrides SliderFeature::GetSlider in every feature that has it.)
    ISlider& GetSlider() { return *this; }
    const ISlider& GetSlider() const { return *this; }

    // ---- hit test, drawing, popup position ----
    /// Everything hits when the component does not test alpha; else the view AND every
    /// feature's test (each one asked).
    bool hitTest(int x, int y) override
    {
        if (!this->IsAlphaHitTest())
        {
            return true;
        }
        bool hit = View::hitTest(x, y);
        ((hit = HitOf<Features>(x, y) && hit), ...);
        return hit;
    }

    /// The view (unless the display mode is 1), then each feature; each draws its own learn overlay.
    void DrawComponent(juce::Graphics& g) override
    {
        if (this->GetDisplayMode() != 1)
        {
            View::DrawComponent(g);
        }
        (DrawOf<Features>(g), ...);
    }

    /// The last feature's position that is set; else the component's own.
    juce::Point<int> GetPopupPosition() const override
    {
        SliderPopupPosition position = kUnsetPopupPosition;
        (PopupOf<Features>(position), ...);
        if (position == kUnsetPopupPosition)
        {
            return View::GetPopupPosition();
        }
        return {position.first, position.second};
    }

    // ---- mouse, wheel, drag sensitivity, value adjustment ----
    /// The features first while the view lets them (the first claim ends the call), then the view.
    bool HandleMouseEvent(int type, const juce::MouseEvent& event, int& paramId) override
    {
        if (View::CanFeaturesTakeMouse() && (MouseOf<Features>(type, event, paramId) || ...))
        {
            return true;
        }
        return View::HandleMouseEvent(type, event, paramId);
    }

    bool HandleMouseWheel(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel, int& paramId) override
    {
        if ((WheelOf<Features>(event, wheel, paramId) || ...))
        {
            return true;
        }
        return View::HandleMouseWheel(event, wheel, paramId);
    }

    /// The first feature's answer that is an opinion; else the view's.
    float GetDragSensitivity(const juce::MouseEvent& event, int paramId) override
    {
        float sensitivity = kNoDragSensitivity;
        if ((SensitivityOf<Features>(event, paramId, sensitivity) || ...))
        {
            return sensitivity;
        }
        return View::GetDragSensitivity(event, paramId);
    }

    /// The first feature's answer whose value is an opinion, whole; else the view's.
    AdjustedValue AdjustValue(float value, float delta, int paramId) override
    {
        AdjustedValue adjusted{};
        if ((AdjustOf<Features>(value, delta, paramId, adjusted) || ...))
        {
            return adjusted;
        }
        return View::AdjustValue(value, delta, paramId);
    }

    // ---- model, tooltip rows, ghost value, names ----
    void UpdateViewFromModel(std::int32_t paramId) override
    {
        View::UpdateViewFromModel(paramId);
        (UpdateOf<Features>(paramId), ...);
    }

    /// The slider's rows, each feature's, then the first row of the active parameter marked.
    void FillParamInfoList(std::vector<DeclarativeUI::ParamInfoRow>& rows) override
    {
        View::GetTooltipEntries(rows);
        (TooltipOf<Features>(rows), ...);
        MarkActiveRow(rows, this->GetActiveParamId());
    }

    void SetGhostValue(float first, float ghost) override
    {
        View::SetGhostValue(first, ghost);
        if constexpr ((SliderHooks::RepaintsOnGhostValue<Features> || ...))
        {
            this->repaint();
        }
    }

    std::string_view GetViewName() const override { return SliderViewWord<View>::kWord; }
    std::string_view GetTypeName() const override { return Bundle::Keyword(); }

    /// One description per class, built on first use: the view's entries under the view word,
    /// "type" (read-only, not copied, the keyword), then each feature's entries in base order.
    const AttributesDescription& GetAttributesDescription() const override
    {
        static const AttributesDescription description = BuildDescription(View::GetAttributesDescription());
        return description;
    }

private:
    static AttributesDescription BuildDescription(const AttributesDescription& viewDescription)
    {
        AttributesDescription working(std::string(SliderViewWord<View>::kWord), viewDescription);
        working.AddConstantAttribute("type", AttributeValue(TextReference{&Bundle::Keyword()}));
        AttributesDescription description(working.GetName(), working);
        (DescribeOf<Features>(description), ...);
        return description;
    }

    template <class F>
    static void DescribeOf(AttributesDescription& description)
    {
        if constexpr (SliderHooks::DescribeAttributes<F>)
        {
            F::DescribeAttributes(description);
        }
    }
    template <class F>
    void InitFeature(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters)
    {
        if constexpr (SliderHooks::InitFromXml<F>)
        {
            static_cast<F&>(*this).InitFromXml(element, name, shared, parameters);
        }
    }
    template <class F>
    bool HitOf(int x, int y)
    {
        if constexpr (SliderHooks::HitTest<F>)
        {
            return static_cast<F&>(*this).HitTest(x, y);
        }
        else
        {
            return true;
        }
    }
    template <class F>
    void DrawOf(juce::Graphics& g)
    {
        if constexpr (SliderHooks::Draw<F>)
        {
            static_cast<F&>(*this).Draw(g);
        }
    }
    template <class F>
    void PopupOf(SliderPopupPosition& position) const
    {
        if constexpr (SliderHooks::PopupPosition<F>)
        {
            // The feature's own (virtual) query; the composer does not override it.
            auto& feature = static_cast<F&>(const_cast<SliderComposer&>(*this));
            const SliderPopupPosition answer = feature.GetPopupPosition();
            if (answer != kUnsetPopupPosition)
            {
                position = answer;
            }
        }
    }
    template <class F>
    bool MouseOf(int type, const juce::MouseEvent& event, int& paramId)
    {
        if constexpr (SliderHooks::OnMouseEvent<F>)
        {
            return static_cast<F&>(*this).OnMouseEvent(type, event, paramId);
        }
        else
        {
            return false;
        }
    }
    template <class F>
    bool WheelOf(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel, int& paramId)
    {
        if constexpr (SliderHooks::OnMouseWheel<F>)
        {
            return static_cast<F&>(*this).OnMouseWheel(event, wheel, paramId);
        }
        else
        {
            return false;
        }
    }
    template <class F>
    bool SensitivityOf(const juce::MouseEvent& event, int paramId, float& sensitivity)
    {
        if constexpr (SliderHooks::GetDragSensitivity<F>)
        {
            const float answer = static_cast<F&>(*this).GetDragSensitivity(event, paramId);
            if (!SliderComposerDetail::IsOpinion(answer, kNoDragSensitivity))
            {
                return false;
            }
            sensitivity = answer;
            return true;
        }
        else
        {
            return false;
        }
    }
    template <class F>
    bool AdjustOf(float value, float delta, int paramId, AdjustedValue& adjusted)
    {
        if constexpr (SliderHooks::AdjustValue<F>)
        {
            const AdjustedValue answer = static_cast<F&>(*this).AdjustValue(value, delta, paramId);
            if (!SliderComposerDetail::IsOpinion(answer.mValue, kNoAdjustedValue))
            {
                return false;
            }
            adjusted = answer;
            return true;
        }
        else
        {
            return false;
        }
    }
    template <class F>
    void UpdateOf(std::int32_t paramId)
    {
        if constexpr (SliderHooks::UpdateWithId<F>)
        {
            static_cast<F&>(*this).UpdateViewFromModel(paramId);
        }
        else if constexpr (SliderHooks::UpdateWithoutId<F>)
        {
            static_cast<F&>(*this).UpdateViewFromModel();
        }
    }
    template <class F>
    void TooltipOf(std::vector<DeclarativeUI::ParamInfoRow>& rows)
    {
        if constexpr (SliderHooks::GetTooltipEntries<F>)
        {
            static_cast<F&>(*this).GetTooltipEntries(rows);
        }
    }
};

} // namespace Corvane::JuceCorvaneLib
