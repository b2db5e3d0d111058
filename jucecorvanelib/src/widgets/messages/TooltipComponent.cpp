/*
 * Sizes, positions and paints a bubble next to a followed component, or fills a ready-made content
 * component in its place. Follow stores the offsets and the anchor, SetContentComponent chooses
 * between the two ways of showing, and ShowMessages then works out the size and calls Place. Place
 * settles the side in mOnLeft, which BodyArea and DrawComponent read to turn the arrow. Follow and
 * SetContentComponent therefore have to come before ShowMessages when the target changes.
 */
#include "jucecorvanelib/src/widgets/messages/TooltipComponent.h"

#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/graphics/OnColour.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr int kAllCorners = 15;
constexpr int kGap = 5; ///< between the followed component and a bubble placed beside it

// The qualified call takes ADrawable's own attribute table even where a derived class has another,
// so `name` has to be an attribute described there.
void SetDrawableAttribute(ADrawable& drawable, const char* name, const AttributeValue& value)
{
    drawable.ADrawable::GetAttributesDescription().GetAttributeInfo(name).mSetter(drawable, value);
}
} // namespace

TooltipComponent::TooltipComponent(const std::string& name) : OpenGLRenderedSmartComponent(name)
{
    if (GetRoundedCorners() != kAllCorners)
        SetDrawableAttribute(*this, "rounded-corners", AttributeValue(int64_t{kAllCorners}));
    mTooltipMode = DeclarativeUI::UIBuilder::ReadGuiModeFile("tooltip");
}

TooltipComponent::~TooltipComponent()
{
    stopTimer();
}

void TooltipComponent::Follow(DeclarativeUI::SmartComponent* component)
{
    mFollowed = component;
    // The owner's scale: the bubble may not be in the tree yet.
    const float scale = IDrawable::GetScale(*this);
    // Offsets are kept scaled and as floats: 10 at a scale of 1.5 is stored as 15, and Place cuts
    // to whole pixels when it adds them.
    mLeftOffset = component == nullptr ? 0.0f : static_cast<float>(component->GetTooltipOffsetXLeft()) * scale;
    mRightOffset = component == nullptr ? 0.0f : static_cast<float>(component->GetTooltipOffset().x) * scale;
    mYOffset = component == nullptr ? 0.0f : static_cast<float>(component->GetTooltipOffset().y) * scale;
    mAnchor = component == nullptr ? kUnsetAnchor : component->GetPopupPosition();
    mOnLeft = component != nullptr && component->IsTooltipOnLeft();
    mFollowChanged = true;
    Place();
}

void TooltipComponent::SetContentComponent(DeclarativeUI::SmartComponent* content)
{
    if (content != mCurrent.content.getComponent() && mCurrent.content != nullptr)
        mCurrent.content->setVisible(false);
    // Contents deleted since they were met leave the table.
    std::erase_if(mContents, [](const auto& entry) { return entry.second.content == nullptr; });
    if (content == nullptr)
    {
        mCurrent = {};
        return;
    }
    // The name is the table's key and the stem of the children's names: "Card" leads to
    // "Card_param_name" and "Card_param_value". Contents therefore need distinct names.
    const std::string name = content->getName().toStdString();
    if (const auto known = mContents.find(name); known != mContents.end())
    {
        mCurrent = known->second;
        // The pointer is live here, because entries with a deleted content were erased above.
        mCurrent.content->setVisible(true);
        return;
    }
    Content found{content, content->GetChild(name + "_param_name", true), content->GetChild(name + "_param_value", true)};
    content->setVisible(true);
    addAndMakeVisible(content); // in front of the other children
    mContents.emplace(name, found);
    mCurrent = found;
}

void TooltipComponent::ShowMessages(const std::vector<DeclarativeUI::ParamInfoRow>& rows)
{
    if (rows.empty())
        return;
    const auto highlighted =
        std::find_if(rows.begin(), rows.end(), [](const DeclarativeUI::ParamInfoRow& row) { return row.mHighlighted; });
    const DeclarativeUI::ParamInfoRow& row = highlighted != rows.end() ? *highlighted : rows.front();

    if (DeclarativeUI::SmartComponent* content = mCurrent.content.getComponent())
    {
        setBounds(getX(), getY(), content->getWidth(), content->getHeight());
        if (mCurrent.nameChild != nullptr)
            mCurrent.nameChild->SetText(row.mTooltipName);
        if (mCurrent.valueChild != nullptr)
            mCurrent.valueChild->SetText(row.mValueText);
        // The anchor is read again, since it may have changed after Follow.
        if (mFollowed != nullptr)
            mAnchor = mFollowed->GetPopupPosition();
        Place();
        SetText("");
        // Alpha zero: nothing of the bubble itself shows behind the content.
        SetBackgroundColour(juce::Colour(0x00FFFFFFu));
        repaint();
        return;
    }

    // Brings back the body colour after a content was shown, which leaves the background
    // transparent.
    SetBackgroundColour(mBubbleColour);
    ADrawable::SetTextColour(row.mColour.getARGB() == kUnsetColourArgb ? mTextColour : row.mColour);
    std::string text = row.mValueText;
    // With the value text "440 Hz", the name "Cutoff" and the value string "0.25" this gives "440
    // Hz [Cutoff:0.25]".
    if (mTooltipMode && !row.mValueString.empty())
        text += " [" + row.mParamName + ":" + row.mValueString + "]";
    if (text.empty())
        return;

    const int height = getHeight();
    const auto h = static_cast<float>(height);
    mBubbleHeight = h;
    mArrowTop = mArrowWidth = 0.33333334f * h;
    const float textWidth = std::ceil(Text().GetFont().getStringWidthFloat(Utf8ToJuce(text)));
    // The height is given and the width follows from it. At height 30 the arrow takes 10; a 50
    // pixel text gives max(60, 21 + 50) + 10 = 81, a 20 pixel text the minimum of 60 + 10 = 70.
    const float width = std::max(2.0f * h, 0.7f * h + textWidth) + mArrowWidth;
    setBounds(getX(), getY(), static_cast<int>(width), height);
    // The side is forgotten just once after Follow. Later texts keep it, as Place tests mOnLeft
    // first, so a bubble does not jump across when its text gets shorter.
    if (mFollowChanged)
        mOnLeft = mFollowChanged = false;
    Place();
    SetDrawableAttribute(*this, "rounded-corners-size", AttributeValue(static_cast<double>(0.15f * h)));
    SetText(text);
    repaint();
}

void TooltipComponent::Place()
{
    const juce::Component* parent = getParentComponent();
    if (parent == nullptr)
        return;
    const int w = getWidth();
    const int h = getHeight();
    const DeclarativeUI::SmartComponent* followed = mFollowed.getComponent();
    if (mAnchor != kUnsetAnchor && followed != nullptr)
    {
        // A self-drawn bubble puts its top left corner on the anchor, with no choice of side.
        if (mCurrent.content == nullptr)
        {
            const float scale = GetScale();
            const juce::Point<int> topLeft = parent->getLocalPoint(followed, juce::Point<int>());
            setTopLeftPosition(topLeft.x + static_cast<int>(static_cast<float>(mAnchor.x) * scale),
                               topLeft.y + static_cast<int>(static_cast<float>(mAnchor.y) * scale));
            return;
        }
        const juce::Point<int> a = parent->getLocalPoint(followed, mAnchor);
        const int right = a.x + static_cast<int>(mRightOffset);
        // In a parent 400 wide, with zero offsets and a content 80 wide, an anchor at 300 ends at
        // 380 and stays right. At 330 it would end at 410, so for a followed width of 20 it goes
        // to 330 - 20 - 80 = 230.
        const int x = right + w <= parent->getWidth()
                          ? right
                          : a.x + static_cast<int>(mLeftOffset) - followed->getWidth() - w;
        setTopLeftPosition(x, a.y - h / 2);
        return;
    }
    const juce::Rectangle<int> f =
        followed == nullptr ? juce::Rectangle<int>() : parent->getLocalArea(followed, followed->getLocalBounds());
    const int y = f.getY() + static_cast<int>(mYOffset) + f.getHeight() / 2 - h / 2;
    const int rightOffset = static_cast<int>(mRightOffset);
    // A component ending at 320 with a bubble 81 wide needs 320 + 5 + 81 = 406, so in a parent of
    // 400 the bubble goes left.
    if (mOnLeft || rightOffset + w + f.getRight() + kGap > parent->getWidth() ||
        (followed != nullptr && followed->IsTooltipOnLeft()))
    {
        mOnLeft = true;
        setTopLeftPosition(f.getX() - kGap + static_cast<int>(mLeftOffset) - w, y);
    }
    else
    {
        mOnLeft = false;
        setTopLeftPosition(f.getRight() + kGap + rightOffset, y);
    }
}

juce::Rectangle<float> TooltipComponent::BodyArea() const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    return mOnLeft ? juce::Rectangle<float>(0.0f, 0.0f, w - mArrowWidth, h)
                   : juce::Rectangle<float>(mArrowWidth, 0.0f, w - mArrowWidth, h);
}

void TooltipComponent::DrawComponent(juce::Graphics& g)
{
    if (mCurrent.content != nullptr)
    {
        SmartComponent::DrawComponent(g);
        return;
    }
    const auto w = static_cast<float>(getWidth());
    const float a = mArrowWidth;
    const juce::Rectangle<float> body = BodyArea();
    juce::Path path;
    // The tip lies on the edge nearest the followed component; at height 30 it is at 15 and the
    // base runs from 10 to 20.
    if (mOnLeft)
        path.addTriangle(w, mBubbleHeight / 2.0f, w - a, mBubbleHeight - mArrowTop, w - a, mArrowTop);
    else
        path.addTriangle(0.0f, mBubbleHeight / 2.0f, a, mArrowTop, a, mBubbleHeight - mArrowTop);
    // Arrow and body are filled as one path, so a translucent colour is laid on once.
    path.addRoundedRectangle(body, GetRoundedCornersSize());
    g.setColour(Background().GetColour());
    g.fillPath(path);
    g.setColour(Text().GetTextColour());
    g.setFont(Text().GetFont());
    g.drawText(Utf8ToJuce(GetText()), body, juce::Justification::centred, true);
}

void TooltipComponent::timerCallback()
{
    stopTimer();
}

} // namespace Corvane::JuceCorvaneLib
