#pragma once

// The current step's text blocks (titles, headers, bodies, tips, images) stacked vertically,
// each styled by its kind. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/Tutorials/TutoCatalogue.h"
#include "jucecorvanelib/src/Tutorials/TutoTextStyle.h"

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class TutoTextDisplay : public DeclarativeUI::SmartComponent
{
public:
    static constexpr const char* kTag = "tuto_text_display";
    /// Image blocks name a file below the resources folder's bitmaps.
    static constexpr const char* kImageFolder = "bitmap/tutorials/";

    static TutoTextDisplay* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    TutoTextDisplay(const std::string& name, TutoTextStyles styles);

    /// The player replaces them at each step, then calls LayoutTextBlocks.
    std::vector<TutoTextBlock> mBlocks;

    /// One child per block, justified texts and full-width images; the display's height is
    /// their sum. An empty block list keeps the children as they are.
    void LayoutTextBlocks();
    void UpdateChildrenBounds() override;

    const TutoTextStyles& GetStyles() const noexcept { return mStyles; }

private:
    TutoTextStyles mStyles;
};

} // namespace Corvane::JuceCorvaneLib
