// The element base's drawing: painting, clipping, the overflow proxy and the image keys.
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponentShared.h"

#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

using SmartComponentShared::kEventDebugBit;

namespace
{
constexpr const char* kNoImage = "NO_IMAGE";
} // namespace

ADrawable& SmartComponent::GetCurrentDrawable()
{
    if (IsDisabled())
        return mDisabledDrawable;
    if (IsHovered())
        return mHoverDrawable;
    return *this;
}

// The state lookup only reads; it is not const because the widgets hand out their drawables.
Shape SmartComponent::GetShape() const
{
    const ADrawable& current = const_cast<SmartComponent*>(this)->GetCurrentDrawable();
    return &current == static_cast<const ADrawable*>(this) ? ADrawable::GetShape() : current.GetShape();
}

Shape SmartComponent::GetBorderShape() const
{
    const ADrawable& current = const_cast<SmartComponent*>(this)->GetCurrentDrawable();
    return &current == static_cast<const ADrawable*>(this) ? ADrawable::GetBorderShape() : current.GetBorderShape();
}

std::string SmartComponent::GetCurrentImageKey() const
{
    if (IsDisabled() && HasImage("disable-bg-image"))
        return "disable-bg-image";
    if (IsHovered() && HasImage("bg-image-hover"))
        return "bg-image-hover";
    return "bg-image";
}

bool SmartComponent::ApplyExcludedRegion(juce::Graphics& g) const
{
    if (!(mExcludedRegion.getWidth() > 0.0f && mExcludedRegion.getHeight() > 0.0f))
        return false;
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    g.saveState();
    g.excludeClipRegion({static_cast<int>(W * mExcludedRegion.getX()), static_cast<int>(H * mExcludedRegion.getY()),
                         static_cast<int>(mExcludedRegion.getWidth() * W),
                         static_cast<int>(mExcludedRegion.getHeight() * H)});
    return true;
}

void SmartComponent::paint(juce::Graphics& g)
{
    if (mBuildingMode)
        return;
    const bool saved = ApplyExcludedRegion(g);
    const SmartComponent* parent = FindParentSmartComponent();
    mAncestorShowsSnapshot = parent != nullptr && parent->IsSnapshotShown();
    if (mShowSnapshot && mCachedSnapshot.isValid())
        g.drawImage(mCachedSnapshot, getLocalBounds().toFloat());
    else if (!mShowSnapshot && !mAncestorShowsSnapshot)
    {
        mCachedSnapshot = {};
        PaintOwnLayers(g);
    }
    if (saved)
        g.restoreState();
}

void SmartComponent::paintOverChildren(juce::Graphics& g)
{
    if (mBuildingMode)
        return;
    if (mShowSnapshot)
        return;
    const bool saved = ApplyExcludedRegion(g);
    if (!mAncestorShowsSnapshot)
        DrawOverChildren(g);
    if (saved)
        g.restoreState();
    if (mEffects && !mAncestorShowsSnapshot)
        mEffects->PaintLayer(g, 2, LocalPaintArea());
}

void SmartComponent::PaintForOverflow(juce::Graphics& g)
{
    if (mShowSnapshot || IsSnapshotShownOf(getParentComponent()))
        return;
    PaintOwnLayers(g);
}

void SmartComponent::PaintOwnLayers(juce::Graphics& g)
{
    const juce::Rectangle<int> area = LocalPaintArea();
    if (mEffects)
        mEffects->PaintLayer(g, 0, area);
    PrepareDraw();
    DrawComponent(g);
    if (mEffects)
        mEffects->PaintLayer(g, 1, area);
}

void SmartComponent::SetPaintingExtension(juce::Rectangle<double> fractions)
{
    mPaintExtension = fractions;
    UpdateOverflowProxy();
}

void SmartComponent::SetEffects(std::unique_ptr<ComponentFXStack> effects)
{
    mEffects = std::move(effects);
    UpdateOverflowProxy();
    RepaintAll();
}

void SmartComponent::UpdateOverflowProxy()
{
    const bool needed = (mEffects && mEffects->HasOuterEffects()) ||
                        (mPaintExtension.getWidth() > 0.0 && mPaintExtension.getHeight() > 0.0);
    if (!needed)
    {
        mOverflowProxy.reset();
        return;
    }
    if (!mOverflowProxy)
        mOverflowProxy = std::make_unique<PaintOverflowProxy>(*this);
    mOverflowProxy->Follow();
}

void SmartComponent::RepaintAll()
{
    repaint();
    if (mOverflowProxy)
        mOverflowProxy->repaint();
}

void SmartComponent::SetClipChildren(bool clip, bool insideBorders)
{
    mClipChildren = clip;
    mClipInsideBorders = insideBorders;
    const juce::ScopedValueSetter<bool> moving(mMovingChildren, true);
    if (clip && !mClipHost)
    {
        mClipHost = std::make_unique<ClipChildrenHost>(*this);
        mClipHost->setBounds(getLocalBounds());
        std::vector<juce::Component*> children(getChildren().begin(), getChildren().end());
        addAndMakeVisible(*mClipHost);
        for (juce::Component* child : children)
            mClipHost->addChildComponent(child); // removes it from the element
    }
    else if (!clip && mClipHost)
    {
        std::vector<juce::Component*> children(mClipHost->getChildren().begin(), mClipHost->getChildren().end());
        for (juce::Component* child : children)
            addChildComponent(child);
        mClipHost.reset();
    }
    RepaintAll();
}

void SmartComponent::childrenChanged()
{
    if (!mClipHost || mMovingChildren)
        return;
    // Components added later go into the host too.
    const juce::ScopedValueSetter<bool> moving(mMovingChildren, true);
    std::vector<juce::Component*> children(getChildren().begin(), getChildren().end());
    for (juce::Component* child : children)
        if (child != mClipHost.get())
            mClipHost->addChildComponent(child);
}

ClipChildrenHost::ClipChildrenHost(SmartComponent& element) : mElement(element)
{
    setInterceptsMouseClicks(false, true);
    setComponentEffect(this);
}

ClipChildrenHost::~ClipChildrenHost()
{
    setComponentEffect(nullptr);
}

void ClipChildrenHost::applyEffect(juce::Image& image, juce::Graphics& g, float scaleFactor, float alpha)
{
    const juce::Graphics::ScopedSaveState state(g);
    if (const std::optional<juce::Path> path = mElement.GetChildrenClipPath())
        g.reduceClipRegion(*path, juce::AffineTransform::scale(scaleFactor));
    g.setOpacity(alpha);
    g.drawImageAt(image, 0, 0);
}

void SmartComponent::alphaChanged()
{
    if (mOverflowProxy)
        mOverflowProxy->Follow();
}

void SmartComponent::parentHierarchyChanged()
{
    if (mOverflowProxy)
        mOverflowProxy->Follow();
}

// ---- overflow proxy ----

PaintOverflowProxy::PaintOverflowProxy(SmartComponent& element) : mElement(element)
{
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);
    setAccessible(false);
    mElement.addComponentListener(this);
}

PaintOverflowProxy::~PaintOverflowProxy()
{
    mElement.removeComponentListener(this);
    if (juce::Component* parent = getParentComponent())
        parent->removeChildComponent(this);
}

void PaintOverflowProxy::Follow()
{
    juce::Component* parent = mElement.getParentComponent();
    if (parent != getParentComponent())
    {
        if (juce::Component* old = getParentComponent())
            old->removeChildComponent(this);
        if (parent != nullptr)
            parent->addChildComponent(this);
    }
    if (parent != nullptr)
    {
        const int elementIndex = parent->getIndexOfChildComponent(&mElement);
        const int ownIndex = parent->getIndexOfChildComponent(this);
        if (elementIndex >= 0 && ownIndex != elementIndex - 1)
            toBehind(&mElement);
    }
    setBounds(mElement.GetPaintBounds());
    setAlpha(mElement.getAlpha());
    setTransform(mElement.getTransform());
    setVisible(mElement.isVisible());
    repaint();
}

void PaintOverflowProxy::paint(juce::Graphics& g)
{
    // Only what lies outside the element: the element paints its own area itself.
    g.excludeClipRegion(mElement.getBounds() - getPosition());
    g.setOrigin(mElement.getPosition() - getPosition());
    mElement.PaintForOverflow(g);
}

void SmartComponent::DrawComponent(juce::Graphics& g)
{
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    if (mOverrideImage.isValid())
    {
        g.drawImage(mOverrideImage, 0, 0, getWidth(), getHeight(), 0, 0, mOverrideImage.getWidth(),
                    mOverrideImage.getHeight());
        return;
    }
    ADrawable& d = GetCurrentDrawable();
    d.DrawBackground(g);

    const float s = GetScale();
    const float mx = 2.0f * s * mImageMarginX;
    const float my = 2.0f * s * mImageMarginY;
    const juce::Rectangle<float> imageArea(mx, my, std::max(0.0f, W - 2.0f * mx), std::max(0.0f, H - 2.0f * my));
    const std::string key = GetCurrentImageKey();
    const std::string path = GetImagePath(key);
    const bool roundedCorners = d.GetRoundedCorners() != 0 && d.GetRoundedCornersSize() > 0.0f;
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0)
    {
        const juce::Colour c = d.Text().GetTextColour();
        if (juce::Drawable* drawing = CorvaneImageManager::GetInstance().GetDrawable(path))
        {
            g.setColour(c);
            drawing->replaceColour(juce::Colour(0xFF000000u), c);
            drawing->drawWithin(g, imageArea, juce::RectanglePlacement::centred, 1.0f);
            drawing->replaceColour(c, juce::Colour(0xFF000000u));
        }
    }
    else
    {
        const juce::Image image = GetImage(key);
        if (image.isValid())
        {
            const bool clip = mImageCorners && roundedCorners;
            if (clip)
            {
                g.saveState();
                g.reduceClipRegion(d.GetShape().ToPath());
            }
            g.drawImage(image, imageArea, juce::RectanglePlacement::stretchToFit);
            if (clip)
                g.restoreState();
        }
    }
    if (mNoise)
    {
        const juce::Image noise = GetImage("bg-noise-texture");
        if (noise.isValid())
        {
            g.saveState();
            if (roundedCorners)
                g.reduceClipRegion(d.GetShape().ToPath());
            g.setTiledImageFill(noise, 0, 0, mNoiseOpacity);
            g.fillRect(0.0f, 0.0f, W, H);
            g.restoreState();
        }
    }
    d.DrawBorder(g);
    if ((mDebugFlags & kEventDebugBit) != 0 && getName() != "RootWindow")
    {
        g.drawRect(0.0f, 0.0f, W, H, 1.0f);
        g.drawText(getName(), getLocalBounds(), juce::Justification::centred);
    }
    d.DrawText(g);
    for (auto& drawable : mExtraDrawables)
        drawable->Draw(g);
    d.DrawForeground(g);
}

void SmartComponent::DrawBackgroundColour(juce::Graphics& g)
{
    if (IsDisabled() && mDisabledColour != juce::Colour(0x00FFFFFFu))
        FillShape(g, mDisabledColour);
}

void SmartComponent::DrawOverChildren(juce::Graphics& g)
{
    if (!mSelectionHighlight)
        return;
    FillShape(g, juce::Colour(0x33FF0000u));
    DrawOutline(g, juce::Colour(0xFFFF0000u), 3.0f, GetBounds());
}

void SmartComponent::SetSelectionHighlight(bool on)
{
    mSelectionHighlight = on;
    repaint();
}

void SmartComponent::RequestRepaint(IDrawable& drawable)
{
    ADrawable& current = GetCurrentDrawable();
    bool accepted = &drawable == &current || &drawable == &current.Background() || &drawable == &current.Border() ||
                    &drawable == &current.Text() || &drawable == &current.Foreground();
    for (auto& extra : mExtraDrawables)
        accepted = accepted || extra.get() == &drawable;
    if (accepted)
    {
        // Members keep no area of their own: they paint within the element drawable's bounds.
        juce::Rectangle<int> area = drawable.GetBounds().getSmallestIntegerContainer();
        if (area.isEmpty())
            area = ADrawable::GetBounds().getSmallestIntegerContainer();
        if (area.isEmpty())
            area = getLocalBounds();
        repaint(area);
        if (mOverflowProxy)
            mOverflowProxy->repaint();
    }
}

void SmartComponent::SetOverrideImage(const juce::Image& image)
{
    mOverrideImage = image;
}

void SmartComponent::AddExtraDrawable(std::unique_ptr<IDrawable> drawable)
{
    if (!drawable)
        return;
    // The element owns it (UI scale) and repaints it, but is no parent: an extra inherits none of
    // the element's text, colours, border or font.
    drawable->SetParent(nullptr);
    drawable->SetOwnerComponent(this);
    drawable->SetRepaintHandler(this);
    drawable->SetArea(getLocalBounds().toFloat());
    mExtraDrawables.push_back(std::move(drawable));
}

// ---- image keys ----------------------------------------------------------------------------------------

bool SmartComponent::SetImagePath(const std::string& key, const std::string& name, bool searchFlag)
{
    if (name.empty())
        return false;
    if (name == kNoImage)
    {
        mImageKeys[key] = name;
        return true;
    }
    std::string path;
    if (!CorvaneImageManager::GetInstance().FindImageFile(name, path, false, searchFlag))
        return false;
    mImageKeys[key] = path;
    return true;
}

bool SmartComponent::SetAndLoadImagePath(const std::string& key, const std::string& name)
{
    if (name.empty())
        return false;
    std::string path;
    CorvaneImageManager& manager = CorvaneImageManager::GetInstance();
    if (!manager.FindImageFile(name, path, true, true))
        return false;
    manager.ReloadImageStrip(path);
    mImageKeys[key] = path;
    return true;
}

std::string SmartComponent::GetImagePath(const std::string& key) const
{
    const auto it = mImageKeys.find(key);
    return it != mImageKeys.end() ? it->second : std::string();
}

juce::Image SmartComponent::GetImage(const std::string& key) const
{
    const auto it = mImageKeys.find(key);
    if (it == mImageKeys.end() || it->second == kNoImage)
        return {};
    CorvaneImageManager& manager = CorvaneImageManager::GetInstance();
    juce::Image image = manager.GetCachedImage(it->second);
    if (!image.isValid())
    {
        manager.ReloadImage(it->second);
        image = manager.GetCachedImage(it->second);
    }
    return image;
}

bool SmartComponent::GetImageSize(const std::string& key, int& width, int& height) const
{
    const auto it = mImageKeys.find(key);
    if (it == mImageKeys.end() || it->second == kNoImage)
        return false;
    CorvaneImageManager& manager = CorvaneImageManager::GetInstance();
    return manager.GetImageSize(manager.ResolveImagePath(it->second), width, height, true);
}

bool SmartComponent::GetImageFrameSize(const std::string& key, int frame, int& width, int& height) const
{
    const auto it = mImageKeys.find(key);
    if (it == mImageKeys.end() || it->second == kNoImage)
        return false;
    return CorvaneImageManager::GetInstance().GetImageFileSize(it->second, frame, width, height);
}

juce::Image SmartComponent::GetImageFromStrip(const std::string& key, int frame) const
{
    const auto it = mImageKeys.find(key);
    if (it == mImageKeys.end() || it->second == kNoImage)
        return {};
    return CorvaneImageManager::GetInstance().GetImageFromStrip(it->second, frame);
}

void SmartComponent::SetSizeFromImage(const std::string& key)
{
    int w = 0;
    int h = 0;
    if (!GetImageSize(key, w, h))
        return;
    setBounds(getX(), getY(), getWidth() <= 0 ? w : getWidth(), getHeight() <= 0 ? h : getHeight());
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
