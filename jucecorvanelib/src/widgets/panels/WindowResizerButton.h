#pragma once
// Toggle buttons that grow the whole editor by fixed amounts when switched on and shrink it back
// when switched off. The plain one keeps its own state; the controlled one follows a parameter,
// so the editor size is restored with it. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IWindowResizer.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonControlled.h"

#include <juce_events/juce_events.h>

#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

/// The amounts of a resizer, in unscaled pixels.
struct ResizerAttributes
{
    int mWidthResize = 0;
    int mHeightResize = 0;

    /// "width-resize" and "height-resize" (element, then style). Throws CException above the
    /// largest int.
    static ResizerAttributes Read(const XmlNode* element, DeclarativeUI::SShared& shared);
};

/// The resize part of a resizer button: the builder tells it about resolution changes, and the
/// editor grows or shrinks by the amounts times the GUI scale. While the editor has no root view
/// yet, a 50 ms timer retries.
class WindowResizer : public DeclarativeUI::IWindowResizer, public juce::Timer, public ResizerAttributes
{
public:
    static constexpr int kRetryMs = 50;

    WindowResizer(Button& button, const ResizerAttributes& amounts);
    ~WindowResizer() override;
    WindowResizer(const WindowResizer&) = delete;
    WindowResizer& operator=(const WindowResizer&) = delete;

    /// Grows (or shrinks) the root view by floor(amount x scale) in each direction, from its
    /// width and its requested height. Without a root view yet: pending, retried by the timer.
    /// Without a render state at all: nothing, logged once.
    void Resize(bool grow);
    /// Grows once when the button is on.
    void ApplyIfOn();
    bool IsPending() const noexcept { return mPending; }
    /// The builder whose resolution listeners hold this resizer; it leaves them when destroyed.
    void SetBuilder(DeclarativeUI::UIBuilder* builder) noexcept { mBuilder = builder; }

    // ---- IWindowResizer ----
    void OnResolutionChanged() override { ApplyIfOn(); }
    int GetWidthResize() const override { return mWidthResize; }
    int GetHeightResize() const override { return mHeightResize; }

    void timerCallback() override;

protected:
    /// Registers the button's own listener and applies the on state (from InitAfterAllGUILoaded).
    void StartListening(DeclarativeUI::ISmartComponentListener& listener);

private:
    Button& mButton;
    DeclarativeUI::UIBuilder* mBuilder = nullptr;
    bool mPending = false;
    bool mNoRenderStateLogged = false;
};

class WindowResizerButton : public Button, public DeclarativeUI::ISmartComponentListener, public WindowResizer
{
public:
    WindowResizerButton(const std::string& name, bool toggleable, const ResizerAttributes& amounts);
    /// "windowresizerbutton". Throws CException.
    static WindowResizerButton* Create(const XmlNode* element, const std::string& componentName,
                                       DeclarativeUI::SShared& shared);

    void InitAfterAllGUILoaded() override;
    void onSmartComponentToggled(DeclarativeUI::SmartComponent* component) override;
};

class WindowResizerButtonControlled : public ButtonControlled,
                                      public DeclarativeUI::ISmartComponentListener,
                                      public WindowResizer
{
public:
    WindowResizerButtonControlled(const std::string& name, bool toggleable,
                                  DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId,
                                  const ResizerAttributes& amounts);
    /// "windowresizerbuttoncontrolled". Throws CException.
    static WindowResizerButtonControlled* Create(const XmlNode* element, const std::string& componentName,
                                                 DeclarativeUI::SShared& shared);

    void InitAfterAllGUILoaded() override;
    void onSmartComponentToggled(DeclarativeUI::SmartComponent* component) override;
};

/// The rows "windowresizerbutton" and "windowresizerbuttoncontrolled"; each resizer joins the
/// builder's resolution listeners.
void AddWindowResizerWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
