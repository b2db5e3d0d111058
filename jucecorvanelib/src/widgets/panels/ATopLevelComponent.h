#pragma once

// A panel shown above the editor's normal content: a child of an ordinary element (its parent),
// hidden until opened. Open, it lays a transparent (or darkening) panel over the whole parent
// that catches clicks outside it, comes to the front, stays on top and takes the keyboard
// focus; closed, it gives the focus back. It sits at the centre of its parent or relative to
// a reference component.

#include "jucecorvanelib/src/DeclarativeUI/ReferencePosition.h"
#include "jucecorvanelib/src/widgets/base/OpenGLRenderedSmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

class ATopLevelComponent : public OpenGLRenderedSmartComponent,
                           public DeclarativeUI::ISmartComponentListener,
                           public ReferencePositionHandler
{
public:
    /// Flag bits of the constructor (bit 2 is not used).
    enum Flags : std::uint8_t
    {
        kCloseOnClick = 1,
        kCloseOnEscape = 2,
        kDarkeningParent = 8,
        kCenterOnOpening = 16,
        kCaptureAllKeys = 32
    };

    ATopLevelComponent(const std::string& name, std::uint8_t flags);
    ~ATopLevelComponent() override;

    /// Reads the flags, the darkening colour, the reference position and the overlay switch.
    virtual void ReadTopLevelAttributes(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// The reference's position when there is one, else the centre when center-on-opening is set.
    void PlaceInParent();

    // ---- SmartComponent ----
    /// Finds the parent (which must be an element), hides the panel and lays the transparent
    /// panel into the parent.
    void UpdateAfterChildrenLoading() override;
    /// Resolves and initialises the reference position.
    void InitAfterAllGUILoaded() override;
    /// The layout, then the texture is dirty; open again while showing, else re-placed.
    void UpdateChildrenBounds() override;
    void OpenComponent() override;
    void CloseComponent() override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    bool keyPressed(const juce::KeyPress& key) override;

    // ---- listener ----
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    std::uint8_t GetFlags() const noexcept { return mFlags; }
    bool HasFlag(Flags flag) const noexcept { return (mFlags & flag) != 0; }
    void SetFlag(Flags flag, bool on) noexcept { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }
    juce::Colour GetDarkeningColour() const noexcept { return mDarkeningColour; }
    bool IsOverlayDisabled() const noexcept { return mOverlayDisabled; }
    DeclarativeUI::SmartComponent& GetTransparentPanel() noexcept { return mTransparentPanel; }
    DeclarativeUI::SmartComponent* GetTopLevelParent() const noexcept { return mParent; }
    /// The component that had the focus when the panel opened; null when none (or gone).
    DeclarativeUI::SmartComponent* GetFocusOwner() const noexcept { return mFocusOwner; }
    const ReferencePosition& GetDeclaredPosition() const noexcept { return mDeclaredPosition; }

private:
    /// Covers the parent while the panel is open; its overlay colour is filled in the component
    /// layer too, which the root views draw over the OpenGL one.
    class TransparentPanel : public DeclarativeUI::SmartComponent
    {
    public:
        using SmartComponent::SmartComponent;
        void DrawComponent(juce::Graphics& g) override;
    };

    /// "SetReferencePosition": another reference until the panel closes.
    void SetReferenceByName(const std::string& name);
    void ForgetFocusOwner();
    /// The transparent panel takes the parent's size at its current position.
    void CoverParent();

    std::unique_ptr<boost::signals2::signal<void()>> mOpenFinished;
    TransparentPanel mTransparentPanel;
    DeclarativeUI::SmartComponent* mParent = nullptr;
    DeclarativeUI::SmartComponent* mFocusOwner = nullptr;
    std::uint8_t mFlags;
    juce::Colour mDarkeningColour{0x80000000u};
    bool mOverlayDisabled = false;
    ReferencePosition mDeclaredPosition;
    DeclarativeUI::SShared* mShared = nullptr;
};

} // namespace Corvane::JuceCorvaneLib
