/*
 * Adds a title bar, a separator line and a close button to the top-level panel. Settings are
 * filled from theme colours and then from markup, and the constructor turns them into members and
 * a styled button. The button is placed and handed over as a child once loading reaches
 * UpdateAfterChildrenLoading, which also fixes the bar height as a share of the window height.
 * Drawing uses that share, so the bar grows and shrinks with the window.
 */
#include "jucecorvanelib/src/widgets/panels/AWindow.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"

#include "basictools/xml/XmlConstants.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

// Sets the three colours that come from the shared palette; the remaining fields keep the defaults
// of WindowSettings.
WindowSettings MakeDefaultWindowSettings()
{
    const AColour& colours = AColour::Instance();
    WindowSettings settings;
    settings.mTitleBackgroundColour = colours.GetColour(kColourWindowTitleBg);
    settings.mTitleTextColour = colours.GetColour(kColourWindowTitleText);
    settings.mTitleSeparatorColour = colours.GetColour(kColourWindowTitleTextInactive);
    return settings;
}

// Values already in settings act as fallbacks for absent attributes, the title excepted, so the
// caller should pass a filled structure such as the one from MakeDefaultWindowSettings.
void AWindow::ReadWindowAttributes(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                                   WindowSettings& settings)
{
    const XmlNode* style = shared.GetStyleNode(element);
    settings.mTitle = shared.GetRequiredAttribute("window-title", element, style, "");
    settings.mTitleHeight = XMLUtils::GetAttributeInt("title-height", element, style, settings.mTitleHeight,
                                                      shared.mDoubleConstants, std::numeric_limits<std::int32_t>::max());
    if (const XmlAttribute* attribute = FindAttribute("show-close-button", element, style))
    {
        settings.mShowCloseButton = GetBoolAttributeOrConstant(attribute, name, shared.mDoubleConstants);
    }
    const auto colour = [&](const char* attributeName, juce::Colour& value) {
        value = GetOptionalColourAttribute(attributeName, element, style, value, shared);
    };
    colour("title-bg-color", settings.mTitleBackgroundColour);
    colour("title-text-color", settings.mTitleTextColour);
    colour("close-button-hover-color", settings.mCloseButtonHoverColour);
    colour("title-separator-color", settings.mTitleSeparatorColour);
    settings.mTitleTextX = XMLUtils::GetFloatAttributeWithMax("title-text-x", element, style, settings.mTitleTextX,
                                                              shared.mDoubleConstants, std::numeric_limits<float>::max());
    // Zero means that the constructor derives the size from the title height.
    settings.mCloseButtonSize = XMLUtils::GetAttributeInt("close-button-size", element, style, settings.mCloseButtonSize,
                                                          shared.mDoubleConstants, std::numeric_limits<std::int32_t>::max());
}

// Centring is the single behaviour flag set at first; ReadTopLevelAttributes can change it and the
// others.
AWindow::AWindow(const std::string& name, const WindowSettings& settings)
    : ATopLevelComponent(name, kCenterOnOpening), mTitle(settings.mTitle), mTitleHeight(settings.mTitleHeight),
      mShowCloseButton(settings.mShowCloseButton), mTitleTextX(settings.mTitleTextX),
      mTitleBackgroundColour(settings.mTitleBackgroundColour), mTitleTextColour(settings.mTitleTextColour),
      mSeparatorColour(settings.mTitleSeparatorColour)
{
    // The unique_ptr owns the button until UpdateAfterChildrenLoading releases it; mCloseButton is
    // a plain pointer that stays in use afterwards.
    mOwnedCloseButton = std::make_unique<Button>(name + "_Close", false);
    mCloseButton = mOwnedCloseButton.get();
    // The default 26-pixel bar gets a 40-pixel button, which overhangs it.
    const int size = settings.mCloseButtonSize != 0 ? settings.mCloseButtonSize : std::max(mTitleHeight - 10, 40);
    mCloseButton->setSize(size, size);

    ButtonToggleAttributes colours;
    colours.mToggleable = false;
    colours.mOnTextColour = mTitleTextColour;
    colours.mHoverTextColour = mTitleTextColour;
    colours.mOnBackgroundColour = mTitleBackgroundColour;
    colours.mOnHoverBackgroundColour = mTitleBackgroundColour;
    // With a fully transparent title text the close glyph is invisible too, so the hover colour
    // stays that of the bar and no highlight appears.
    if (mTitleTextColour.getAlpha() != 0)
    {
        colours.mOnHoverBackgroundColour = settings.mCloseButtonHoverColour;
    }
    mCloseButton->SetToggleAttributes(colours);
    mCloseButton->SetTextColour(mTitleTextColour);
    if (mTitleTextColour.getAlpha() != 0)
    {
        mCloseButton->HoverDrawable().SetBackgroundColour(settings.mCloseButtonHoverColour);
        mCloseButton->SetRepaintOnMouseActivity(true);
    }
    mCloseButton->SetTextFont(Glyphs::IconFont(), false);
    mCloseButton->SetText(Glyphs::GlyphText(Glyphs::kClose));
    mCloseButton->SetBackgroundColour(mTitleBackgroundColour);
    addChildComponent(*mCloseButton);
    mCloseButton->setVisible(mShowCloseButton);
    mCloseButton->AddListener(this);

    SetBackgroundColour(AColour::Instance().GetColour(kColourWindowBg));

    // The argument is inverted: 0 shows the button, any other value hides it. The state is stored
    // because UpdateAfterChildrenLoading applies the visibility again.
    RegisterSlot<void(int)>("CloseOrOpenCloseButton", std::function<void(int)>([this](int value) {
                                mShowCloseButton = value == 0;
                                mCloseButton->setVisible(mShowCloseButton);
                            }));
}

AWindow::~AWindow()
{
    // Done in the destructor body, while a button still held by mOwnedCloseButton is alive.
    if (mCloseButton != nullptr)
    {
        mCloseButton->RemoveListener(this);
    }
}

void AWindow::UpdateAfterChildrenLoading()
{
    // Has to come first: it throws when the parent is not a SmartComponent, and the button is then
    // left untouched.
    ATopLevelComponent::UpdateAfterChildrenLoading();
    Button& button = *mCloseButton;
    // The button's drawables follow the window's UI scale.
    button.SetOwnerComponent(this);
    button.HoverDrawable().SetOwnerComponent(this);
    button.DisabledDrawable().SetOwnerComponent(this);
    button.setVisible(mShowCloseButton);
    button.Text().SetFontSize(Text().GetFontSize());
    button.SetAlphaHitTest(false);
    // Centres the button vertically and uses the same gap on the right. A 60-pixel bar with a
    // 50-pixel button gives 5, so in a window 400 wide the button sits at x 345. For 26 and 40 the
    // margin is -7, giving x 367 and y -7, so the button sticks out 7 pixels at the top and right.
    const int margin = (mTitleHeight - button.getHeight()) / 2;
    button.setTopLeftPosition(getWidth() - button.getWidth() - margin, margin);
    // release passes the raw pointer on and empties the unique_ptr, so a second call does not add
    // the button again.
    if (mOwnedCloseButton != nullptr)
    {
        AddChild(mOwnedCloseButton.release());
    }
    // A 26-pixel bar in a window 260 high is stored as 0.1; at height 390 GetTitleBarHeight
    // returns 39. A window without height stores 0 and gets no bar.
    mTitleHeightRatio = getHeight() > 0 ? static_cast<float>(mTitleHeight) / static_cast<float>(getHeight()) : 0.0f;
}

int AWindow::GetTitleBarHeight() const
{
    return static_cast<int>(static_cast<float>(getHeight()) * mTitleHeightRatio);
}

void AWindow::DrawComponent(juce::Graphics& g)
{
    // The base draws first so that the bar and title land on top of it.
    ATopLevelComponent::DrawComponent(g);
    const int width = getWidth();
    const int barHeight = GetTitleBarHeight();
    g.setColour(mTitleBackgroundColour);
    g.fillRect(0, 0, width, barHeight);
    if (mSeparatorColour.getAlpha() != 0)
    {
        g.setColour(mSeparatorColour);
        // The line lies directly below the bar, inset 16 pixels on both sides: a window 400 wide
        // gets a line of 368.
        g.fillRect(16.0f, static_cast<float>(barHeight), static_cast<float>(width - 32), 1.0f);
    }
    g.setColour(mTitleTextColour);
    g.setFont(Text().GetFont());
    const juce::String title = Utf8ToJuce(mTitle);
    // A negative text position means a title centred over the full width; zero or more means
    // left-aligned at that offset.
    if (mTitleTextX < 0.0f)
    {
        g.drawText(title, 0, 0, width, barHeight, juce::Justification::centred, false);
    }
    else
    {
        // The offset follows the UI scale: 10 at scale 1.5 starts the text at 15. The width
        // shrinks by the same amount, so the text area ends at the window's right edge.
        const int offset = static_cast<int>(GetScale() * mTitleTextX);
        g.drawText(title, offset, 0, width - offset, barHeight, juce::Justification::centredLeft, false);
    }
}

void AWindow::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    // The close button works whatever kCloseOnClick says; clicks on the overlay go on to the base,
    // which checks that flag.
    if (component == mCloseButton)
    {
        CloseComponent();
        return;
    }
    ATopLevelComponent::onSmartComponentClicked(component, event);
}


} // namespace Corvane::JuceCorvaneLib
