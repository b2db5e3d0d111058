#pragma once

// Magnetic dragging: the drag travel is cut into zones, each mapping a stretch of travel onto a
// stretch of values or holding one value (a magnet) over it. Zones come from "zone" children or
// are generated from "magnet-values" lists; the wheel jumps from magnet to magnet and each zone
// may show a tooltip whose {expression:decimals} fields are evaluated over the current value.
//
// Values are the main parameter's normalised values in the slider's display sense; positions
// are in the zones' own drag space.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

struct MagnetZone
{
    float mFrom = 0.0f;
    float mTo = 0.0f;
    float mValFrom = 0.0f;
    float mValTo = 0.0f;
    bool mSkipAtDragStart = false; ///< a drag starting on this dead zone leaves it at once
    std::string mTooltip;

    bool IsDeadZone() const noexcept { return mValFrom == mValTo; }
    bool operator==(const MagnetZone&) const = default;
};

class WithMagnetism : public SliderFeature
{
public:
    /// Builds the zones ("zone" or "magnet-values" children of the element or of its style) and
    /// sets the slider's "slider-tooltip" switch from their tooltips. Throws on bad zones.
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    /// Tracks the press and the first drag step that leaves the pressed value; never claims.
    bool OnMouseEvent(int type, const juce::MouseEvent& event, int& paramId);
    /// Jumps to the next magnet in the wheel's direction; true when consumed.
    bool OnMouseWheel(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel, int& paramId);
    /// Maps the drag step through the zones (restart when a skipping magnet was just left).
    AdjustedValue AdjustValue(float value, float delta, int paramId);
    /// The current zone's tooltip row, or the slider's own rows when it has none.
    void GetTooltipEntries(std::vector<DeclarativeUI::ParamInfoRow>& rows);

    /// The zone holding `value`, else the nearest one (ties to the one below); null when none.
    const MagnetZone* FindZoneByValue(float value) const;
    const std::vector<MagnetZone>& GetZones() const noexcept { return mZones; }

private:
    float GetMainValue();
    void ReadZone(const XmlNode* zone, float& prevTo, float& prevValTo);
    void ReadMagnetValues(const std::vector<const XmlNode*>& lists);
    /// The template with its fields evaluated; throws when an expression fails.
    std::string ExpandTooltip(const std::string& text, float value, const MagnetZone& zone);

    std::vector<MagnetZone> mZones;
    std::string mName;
    DeclarativeUI::SShared* mShared = nullptr;
    bool mAtDragStart = false;
    bool mLeftDragStart = false;
    float mMouseDownValue = -1.0f;
    bool mBadDecimalsLogged = false;
};

} // namespace Corvane::JuceCorvaneLib
