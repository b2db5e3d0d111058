#pragma once

// The authoring editor's model of one tutorial step: read from the step's "screen" element of
// the open tutorial document, edited by the editor, and written back into that element before
// the document is printed.

#include "jucecorvanelib/src/Tutorials/TutoZone.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// What gives the step its GUI scale, between the file's units and the screen's: the editor's
/// zone-drawing overlay.
class ITutoZoneScale
{
public:
    virtual ~ITutoZoneScale() = default;
    virtual float GetScale() const = 0;
};

/// One text block of a step: its text (the image path for the style kTutoTextImage) and its
/// style number.
struct StepTextBlock
{
    std::string mText;
    std::int32_t mStyle = 0;

    bool operator==(const StepTextBlock&) const = default;
};

class StepController
{
public:
    /// Reads `element`. A zone coordinate or "offset-y" that is no decimal integer throws
    /// std::invalid_argument "invalid stoi argument", one out of range std::out_of_range
    /// "stoi argument out of range". The element's "text" attribute becomes the first text
    /// block and is removed from the element.
    StepController(std::int32_t index, XmlNode* element, const ITutoZoneScale* zoneSelection);
    /// A new step with a new "screen" element allocated in `document` and not attached to it.
    StepController(std::int32_t index, XmlDom& document, const ITutoZoneScale* zoneSelection);

    /// Sets the preset and the element's "preset": an existing attribute takes the path (even
    /// an empty one); a missing one is added for a path that is not empty.
    void SetPreset(const std::string& path, XmlDom& document);

    /// Writes the step into its element: the lists, then the "signal", "body" and "zone"
    /// children replaced, appended in that order after the element's other children. Texts are
    /// allocated in `document`.
    void WriteComponentsAndListeners(XmlDom& document);

    std::int32_t mIndex = 0;
    std::vector<std::string> mComponents;
    std::vector<std::string> mListeners;
    std::map<std::string, std::int32_t> mSignals; ///< component name to slot number
    XmlNode* mElement = nullptr;                  ///< belongs to the document
    std::vector<StepTextBlock> mTextBlocks;
    const ITutoZoneScale* mZoneSelection = nullptr; ///< not owned; null: scale 1
    std::vector<TutoZone> mZones; ///< scaledBounds in the editor root view's coordinates
    std::string mTitle;
    std::string mPreset; ///< relative to the presets root; empty: none

private:
    float Scale() const;
};

} // namespace Corvane::JuceCorvaneLib
