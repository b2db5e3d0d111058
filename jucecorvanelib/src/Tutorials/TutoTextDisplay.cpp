/*
 * Stacks one child component per text or image block of mBlocks from top to bottom and sets the
 * display's height to the running total. The styles are read once at creation, while the blocks
 * are filled in from outside and may differ at each layout. A layout with blocks deletes the old
 * children and builds new ones. UpdateChildrenBounds takes the same path, because the heights
 * depend on the width and the GUI scale.
 */
#include "jucecorvanelib/src/Tutorials/TutoTextDisplay.h"

#include "jucecorvanelib/src/Tutorials/TutoFormat.h"
#include "jucecorvanelib/src/graphics/TextDrawable.h"

#include "basictools/log/CLog.h"

#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
// The same flag goes to the measurement and to the drawable, so the height is measured with the
// justification the text is shown with.
constexpr int kHorizontallyJustified = 64;
constexpr int kMultiLineLayout = 1;
} // namespace

TutoTextDisplay* TutoTextDisplay::Create(const XmlNode* element, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    return new TutoTextDisplay(name, ReadTutoTextStyles(element, shared, false));
}

TutoTextDisplay::TutoTextDisplay(const std::string& name, TutoTextStyles styles)
    : SmartComponent(name), mStyles(std::move(styles))
{
}

void TutoTextDisplay::LayoutTextBlocks()
{
    if (mBlocks.empty())
        return;
    DeleteAllChildren();
    const float s = GetScale();
    const int width = getWidth();
    int y = 0;
    for (std::size_t i = 0; i < mBlocks.size(); ++i)
    {
        const TutoTextBlock& block = mBlocks[i];
        const std::string* kind = FindTutoStyleName(block.mKind);
        if (kind == nullptr)
            throw std::out_of_range("map::at");
        auto child = std::make_unique<SmartComponent>("TutoTextDisplay_" + *kind + "_" + std::to_string(i));
        // A text drawable keeps its size at the GUI scale of its component: in the display
        // before it is sized, so that the size set is the size shown.
        addAndMakeVisible(*child);
        if (block.mKind == kTutoTextImage)
        {
            child->SetImagePath("bg-image", kImageFolder + block.mText, false);
            int imageWidth = 0;
            int imageHeight = 0;
            int height = 0;
            // Keeps the picture's proportions at full width: 800 by 400 in a display 600 wide
            // gives a height of 300. The test for positive sizes also keeps the division off zero.
            if (child->GetImageSize("bg-image", imageWidth, imageHeight) && imageWidth > 0 && imageHeight > 0)
                height = static_cast<int>(static_cast<double>(imageHeight) * width / imageWidth);
            else
                CLog::GetInstance().Log("gui", CLog::kError, "Tutorials - Image ", block.mText,
                                        " could not be loaded: its block has no height");
            child->setBounds(0, y, width, height);
            y += height;
        }
        else
        {
            const TutoTextStyle& style = mStyles[static_cast<std::size_t>(block.mKind)];
            const juce::Font font = style.mFont.withPointHeight(s * style.mFontSize);
            child->SetText(block.mText);
            const int height = static_cast<int>(MeasureTutoText(block.mText, font, static_cast<float>(width),
                                                                juce::Justification(kHorizontallyJustified)));
            TextDrawable& text = child->Text();
            text.SetFont(font);
            text.SetFontSize(s * style.mFontSize);
            text.SetJustification(kHorizontallyJustified);
            text.SetLayoutMode(kMultiLineLayout);
            text.SetTextColour(style.mColour);
            text.SetCaseMode(style.mUppercase ? TextDrawable::kUpperCase : TextDrawable::kCaseNone);
            PlaceTutoText(*child, {0, y, width, height});
            // The gap is scaled and truncated apart from the height: at scale 1.5 the default 8
            // adds 12 below the text. Images add no gap.
            y += static_cast<int>(s * style.mTextY) + height;
        }
        // Until here the unique_ptr frees the child if a step throws; from here on the display's
        // child list has it.
        AddChild(child.release());
    }
    SetHeight(y);
}

void TutoTextDisplay::UpdateChildrenBounds()
{
    LayoutTextBlocks();
}

} // namespace Corvane::JuceCorvaneLib
