#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{
constexpr const char* kGui = "gui";
constexpr const char* kGuiEvent = "gui_event";
constexpr const char* kNoImage = "NO_IMAGE";
constexpr std::uint32_t kEventDebugBit = 1u;

/// Truncation toward zero of a layout product, as an int.
int Trunc(double value) noexcept
{
    return static_cast<int>(value);
}

/// Single-precision quotient; 0 for a zero divisor (an element without size has no fractions).
double Fraction(float numerator, float denominator) noexcept
{
    return denominator == 0.0f ? 0.0 : static_cast<double>(numerator / denominator);
}

std::mutex& LauncherMutex()
{
    static std::mutex mutex;
    return mutex;
}

UrlLauncher& Launcher()
{
    static UrlLauncher launcher;
    return launcher;
}

/// The accessibility handler of an element: unspecified role unless a class gives its own,
/// press sends Return.
class SmartComponentAH : public juce::AccessibilityHandler
{
public:
    explicit SmartComponentAH(SmartComponent& element, juce::AccessibilityRole role = juce::AccessibilityRole::unspecified)
        : juce::AccessibilityHandler(element, role,
                                     juce::AccessibilityActions().addAction(
                                         juce::AccessibilityActionType::press, [&element] {
                                             element.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
                                         }))
    {
    }
};
} // namespace

// ---- listener ---------------------------------------------------------------------------------

ISmartComponentListener::~ISmartComponentListener()
{
    mBeingDestroyed = true;
    const auto watched = mWatched;
    for (SmartComponent* element : watched)
        element->RemoveListener(this);
    mWatched.clear();
}

void ISmartComponentListener::Forget(SmartComponent* element)
{
    if (element == nullptr || mBeingDestroyed)
        return;
    mWatched.erase(element);
}

// ---- construction -------------------------------------------------------------------------------

SmartComponent::SmartComponent(const std::string& name) : CompatComponent(juce::String(name))
{
    ADrawable::SetName(name);
    ADrawable::SetOwnerComponent(this);
    ADrawable::SetRepaintHandler(this);
    mHoverDrawable.SetParent(this);
    mDisabledDrawable.SetParent(this);
}

SmartComponent::~SmartComponent()
{
    const auto listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
    {
        listener->onSmartComponentDeleted(this);
        listener->Forget(this);
    }
    mListeners.clear();

    mNewTooltipMessage.reset();
    mEnablementChanged.reset();
    mIsShown.reset();
    mVisibilityChanged.reset();
    mTextChangedVoid.reset();
    mTextChanged.reset();
    mComponentDraggedY.reset();
    mWidthChanged.reset();
    mHeightChanged.reset();
    mSwitchToNotVisible.reset();
    mSwitchToVisible.reset();
    mIsNotVisible.reset();
    mIsVisible.reset();
    mMouseHover.reset();
    mMouseDoubleClickVoid.reset();
    mMouseClick.reset();
    mMouseUpVoid.reset();
    mMouseDownVoid.reset();
    mMouseDown.reset();
    mComponentChanged.reset();
    // The children go while every member they may call back into (component callbacks) still exists.
    DeleteAllChildren();
    if (mOwnLookAndFeel)
    {
        setLookAndFeel(nullptr);
        mOwnLookAndFeel.reset();
    }
    mOverflowProxy.reset();
    // Children in the host are owned elsewhere (declared records or callers): hand them back
    // to the element first, so that the host's destruction leaves them alone.
    if (mClipHost)
    {
        mMovingChildren = true;
        mClipHost->removeAllChildren();
        mClipHost.reset();
    }
}

bool SmartComponent::CreateSignal(const std::string& name)
{
    struct VoidEntry
    {
        const char* name;
        std::unique_ptr<VoidSignal> SmartComponent::*member;
    };
    struct IntEntry
    {
        const char* name;
        std::unique_ptr<IntSignal> SmartComponent::*member;
    };
    struct StringEntry
    {
        const char* name;
        std::unique_ptr<StringSignal> SmartComponent::*member;
    };
    static const VoidEntry voids[] = {{"MouseDownVoid", &SmartComponent::mMouseDownVoid},
                                      {"MouseUpVoid", &SmartComponent::mMouseUpVoid},
                                      {"MouseDoubleClickVoid", &SmartComponent::mMouseDoubleClickVoid},
                                      {"IsVisible", &SmartComponent::mIsVisible},
                                      {"IsNotVisible", &SmartComponent::mIsNotVisible},
                                      {"SwitchToVisible", &SmartComponent::mSwitchToVisible},
                                      {"SwitchToNotVisible", &SmartComponent::mSwitchToNotVisible},
                                      {"TextChangedVoid", &SmartComponent::mTextChangedVoid}};
    static const IntEntry ints[] = {{"MouseClick", &SmartComponent::mMouseClick},
                                    {"MouseHover", &SmartComponent::mMouseHover},
                                    {"HeightChanged", &SmartComponent::mHeightChanged},
                                    {"WidthChanged", &SmartComponent::mWidthChanged},
                                    {"ComponentDraggedY", &SmartComponent::mComponentDraggedY},
                                    {"VisibilityChanged", &SmartComponent::mVisibilityChanged},
                                    {"IsShown", &SmartComponent::mIsShown},
                                    {"EnablementChanged", &SmartComponent::mEnablementChanged}};
    static const StringEntry strings[] = {{"ComponentChanged", &SmartComponent::mComponentChanged},
                                          {"MouseDown", &SmartComponent::mMouseDown},
                                          {"TextChanged", &SmartComponent::mTextChanged},
                                          {"NewTooltipMessage", &SmartComponent::mNewTooltipMessage}};
    auto make = [&](auto& table) {
        for (const auto& entry : table)
            if (name == entry.name)
                return RegisterOwnedSignal(name, this->*entry.member);
        return false;
    };
    if (make(voids) || make(ints) || make(strings))
        return true;
    if (mParameterView != nullptr)
        return static_cast<IRegisterSignalSlotListener&>(*mParameterView).CreateSignal(*this, name);
    return Signals::CreateSignal(name);
}

// ---- children -----------------------------------------------------------------------------------

void SmartComponent::AddChild(SmartComponent* child)
{
    if (child == nullptr)
        return;
    ChildRecord record;
    record.name = child->getName().toStdString();
    record.component.reset(child);
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    record.rx = Fraction(static_cast<float>(child->getX()), w);
    record.ry = Fraction(static_cast<float>(child->getY()), h);
    record.rw = Fraction(static_cast<float>(child->getWidth()), w);
    record.rh = Fraction(static_cast<float>(child->getHeight()), h);
    record.ux = child->getX();
    record.uy = child->getY();
    record.uw = child->getWidth();
    record.uh = child->getHeight();
    mLastChildName = record.name;
    mChildren.push_back(std::move(record));
}

void SmartComponent::RemoveChild(SmartComponent* child)
{
    auto it = std::find_if(mChildren.begin(), mChildren.end(),
                           [child](const ChildRecord& r) { return r.component.get() == child; });
    if (it == mChildren.end())
        return;
    (void)it->component.release();
    mChildren.erase(it);
}

SmartComponent* SmartComponent::ReleaseChild(const std::string& name)
{
    auto it = std::find_if(mChildren.begin(), mChildren.end(), [&](const ChildRecord& r) { return r.name == name; });
    if (it == mChildren.end())
        return nullptr;
    SmartComponent* child = it->component.release();
    mChildren.erase(it);
    return child;
}

void SmartComponent::DeleteChild(SmartComponent* child)
{
    auto it = std::find_if(mChildren.begin(), mChildren.end(),
                           [child](const ChildRecord& r) { return r.component.get() == child; });
    if (it == mChildren.end())
        return;
    // Out of the list before the child goes, so that its destructor never sees a stale record.
    std::unique_ptr<SmartComponent> doomed = std::move(it->component);
    mChildren.erase(it);
}

void SmartComponent::DeleteAllChildren()
{
    std::vector<ChildRecord> doomed;
    doomed.swap(mChildren);
}

SmartComponent* SmartComponent::FindChild(const std::string& name, bool recursive, int& searched)
{
    for (const ChildRecord& record : mChildren)
        if (record.name == name)
            return record.component.get();
    if (recursive)
        for (const ChildRecord& record : mChildren)
        {
            if (!record.component)
                continue;
            if (SmartComponent* hit = record.component->FindChild(name, true, searched))
                return hit;
            ++searched;
        }
    if (searched == 0)
        CLog::GetInstance().Log(kGui, CLog::kInfo, "Child ", name, " not found for component ",
                                getName().toStdString(), " - recursive search : ", recursive ? 1 : 0);
    return nullptr;
}

SmartComponent* SmartComponent::GetChild(const std::string& name, bool recursive)
{
    int searched = 0;
    return FindChild(name, recursive, searched);
}

SmartComponent* SmartComponent::GetRequiredChild(const std::string& name, bool recursive, const std::string& message)
{
    if (SmartComponent* child = GetChild(name, recursive))
        return child;
    throw CException(message.empty() ? "[SmartComponent] Mandatory child " + name + " not found" : message,
                     "Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent::GetRequiredChild", 991);
}

std::unique_ptr<SmartComponent> SmartComponent::DetachChildImpl(const std::string& name, bool recursive,
                                                                int& searched)
{
    auto it = std::find_if(mChildren.begin(), mChildren.end(), [&](const ChildRecord& r) { return r.name == name; });
    if (it != mChildren.end())
    {
        std::unique_ptr<SmartComponent> child = std::move(it->component);
        mChildren.erase(it);
        if (child)
            if (juce::Component* parent = child->getParentComponent();
                parent == this || (mClipHost && parent == mClipHost.get()))
                parent->removeChildComponent(child.get());
        return child;
    }
    if (recursive)
        for (const ChildRecord& record : mChildren)
        {
            if (!record.component)
                continue;
            if (auto hit = record.component->DetachChildImpl(name, true, searched))
                return hit;
            ++searched;
        }
    if (searched == 0)
        CLog::GetInstance().Log(kGui, CLog::kInfo, "Child ", name, " not found for component ",
                                getName().toStdString(), " - recursive search : ", recursive ? 1 : 0);
    return nullptr;
}

std::unique_ptr<SmartComponent> SmartComponent::DetachChild(const std::string& name, bool recursive)
{
    int searched = 0;
    return DetachChildImpl(name, recursive, searched);
}

SmartComponent* SmartComponent::GetChildAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(mChildren.size()))
        return nullptr;
    return mChildren[static_cast<std::size_t>(index)].component.get();
}

void SmartComponent::CollectDeclaredChildren(std::vector<SmartComponent*>& out) const
{
    for (const ChildRecord& record : mChildren)
        if (record.component)
            out.push_back(record.component.get());
}

SmartComponent* SmartComponent::FindParentSmartComponent() const
{
    for (juce::Component* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (auto* smart = dynamic_cast<SmartComponent*>(p))
            return smart;
    return nullptr;
}

void SmartComponent::SetChildLayoutBounds(SmartComponent* child, int x, int y, int w, int h)
{
    const juce::Rectangle<float> area = GetInheritedArea(*this);
    const float s = GetScale();
    const float inv = s != 0.0f ? 1.0f / s : 1.0f;
    for (ChildRecord& record : mChildren)
        if (record.component.get() == child)
        {
            record.rx = Fraction(static_cast<float>(x), area.getWidth());
            record.ry = Fraction(static_cast<float>(y), area.getHeight());
            record.rw = Fraction(static_cast<float>(w), area.getWidth());
            record.rh = Fraction(static_cast<float>(h), area.getHeight());
            record.ux = static_cast<float>(x) * inv;
            record.uy = static_cast<float>(y) * inv;
            record.uw = static_cast<float>(w) * inv;
            record.uh = static_cast<float>(h) * inv;
        }
}

void SmartComponent::SaveBoundsInParent()
{
    if (SmartComponent* parent = FindParentSmartComponent())
        parent->SetChildLayoutBounds(this, getX(), getY(), getWidth(), getHeight());
}

// ---- layout ---------------------------------------------------------------------------------------

void SmartComponent::UpdateDrawableBounds()
{
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    ADrawable::SetArea(area);
    for (auto& drawable : mExtraDrawables)
        drawable->SetArea(area);
}

void SmartComponent::UpdateChildrenBounds()
{
    const double W = getWidth();
    const double H = getHeight();
    for (ChildRecord& record : mChildren)
    {
        SmartComponent* child = record.component.get();
        if (child == nullptr)
            continue;
        switch (child->GetLayoutMode())
        {
        case kLayoutRelative:
            child->setBounds(Trunc(W * record.rx + 0.5), Trunc(H * record.ry + 0.5), Trunc(W * record.rw + 0.5),
                             Trunc(H * record.rh + 0.5));
            break;
        case kLayoutScaled:
        {
            const double s = GetScale();
            child->setBounds(Trunc(s * record.ux + 0.5), Trunc(s * record.uy + 0.5), Trunc(s * record.uw + 0.5),
                             Trunc(s * record.uh + 0.5));
            break;
        }
        case kLayoutDesktopScaled:
        {
            const GLRenderState* state = GetRenderState();
            const double d = state != nullptr ? state->mDesktopScale : 1.0;
            child->setBounds(Trunc((d * record.ux + 1) * 0.5), Trunc((d * record.uy + 1) * 0.5),
                             Trunc((d * record.uw + 1) * 0.5), Trunc((d * record.uh + 1) * 0.5));
            break;
        }
        default:
            break;
        }
    }
    UpdateDrawableBounds();
    SetRotation(mRotation);
    EmitSizeSignals();
}

void SmartComponent::EmitSizeSignals()
{
    Emit(mHeightChanged, getHeight());
    Emit(mWidthChanged, getWidth());
}

std::optional<SmartComponent::ChildLayoutSizes> SmartComponent::GetChildLayoutSizes(const SmartComponent* child) const
{
    for (const ChildRecord& record : mChildren)
        if (record.component.get() == child)
            return ChildLayoutSizes{record.rw, record.rh, record.uw, record.uh};
    return std::nullopt;
}

void SmartComponent::RefreshLayout()
{
    for (ChildRecord& record : mChildren)
        if (record.component)
            record.component->RefreshLayout();
}

void SmartComponent::SetSize(int w, int h)
{
    setBounds(getX(), getY(), w, h);
}

void SmartComponent::SetHeight(int h)
{
    setBounds(getX(), getY(), getWidth(), h);
}

void SmartComponent::SetWidth(int w)
{
    setBounds(getX(), getY(), w, getHeight());
}

int SmartComponent::GetAvailableHeightBelow()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(getScreenPosition());
    if (display == nullptr)
        return INT_MAX;
    return display->userArea.getHeight() - getY();
}

GLRenderState* SmartComponent::GetRenderState() const
{
    if (mRenderState != nullptr)
        return mRenderState;
    const SmartComponent* parent = FindParentSmartComponent();
    return parent != nullptr ? parent->GetRenderState() : nullptr;
}

float SmartComponent::GetScale() const
{
    const GLRenderState* state = GetRenderState();
    return state != nullptr ? state->mUIScale : 1.0f;
}

juce::Rectangle<int> SmartComponent::GetScaledBounds() const
{
    return getBounds().transformedBy(juce::AffineTransform::scale(GetScale()));
}

void SmartComponent::SetRotation(float degrees)
{
    mRotation = degrees;
    if (degrees == 0.0f)
    {
        if (isTransformed())
            setTransform(juce::AffineTransform());
        if (mOverflowProxy)
            mOverflowProxy->Follow();
        return;
    }
    setTransform(juce::AffineTransform::rotation(degrees * 0.017453294f, static_cast<float>(getX() + getWidth() / 2),
                                                 static_cast<float>(getY() + getHeight() / 2)));
    if (mOverflowProxy)
        mOverflowProxy->Follow();
}

// ---- visibility, alpha ------------------------------------------------------------------------------

void SmartComponent::setVisible(bool shouldBeVisible)
{
    const bool wasVisible = isVisible();
    mRequestedVisibility = shouldBeVisible;
    bool allowed = true;
    if (!ForEachListener([&](ISmartComponentListener& l) {
            if (!l.onSmartComponentVisibilityRequest(this, shouldBeVisible))
                allowed = false;
        }))
        return;
    if (allowed)
    {
        juce::Component::setVisible(shouldBeVisible);
        ShowingStateChanged(isShowing());
        for (ChildRecord& record : mChildren)
            if (record.component)
                record.component->visibilityChanged();
    }
    Emit(mVisibilityChanged, shouldBeVisible ? 1 : 0);
    if (shouldBeVisible)
    {
        Emit(mIsVisible);
        if (!wasVisible)
            Emit(mSwitchToVisible);
    }
    else
    {
        Emit(mIsNotVisible);
        if (wasVisible)
            Emit(mSwitchToNotVisible);
    }
}

void SmartComponent::OpenComponent()
{
    setVisible(true);
}

void SmartComponent::CloseComponent()
{
    setVisible(false);
}

void SmartComponent::OpenOrClose(int open)
{
    if (open > 0)
        OpenComponent();
    else
        CloseComponent();
}

void SmartComponent::CloseOrOpen(int close)
{
    if (close > 0)
        CloseComponent();
    else
        OpenComponent();
}

void SmartComponent::ShowingStateChanged(bool showing)
{
    if (!ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentShown(this, showing); }))
        return;
    for (ChildRecord& record : mChildren)
        if (record.component && record.component->isVisible())
            record.component->ShowingStateChanged(showing);
    Emit(mIsShown, showing ? 1 : 0);
}

void SmartComponent::enablementChanged()
{
    Emit(mEnablementChanged, isEnabled() ? 1 : 0);
    RepaintAll();
}

void SmartComponent::resized()
{
    if (mClipHost)
        mClipHost->setBounds(getLocalBounds());
    UpdateChildrenBounds();
    ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentResized(this); });
}

void SmartComponent::moved()
{
    ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentMoved(this); });
}

void SmartComponent::SetAlpha(float alpha, bool recursive)
{
    const float level = std::clamp(std::round(alpha * 255.0f), 0.0f, 255.0f);
    // JUCE keeps the opacity as a byte of 255 * alpha: hand it the exact byte value.
    setAlpha(level / 255.0f);
    if (recursive)
        for (ChildRecord& record : mChildren)
            if (record.component)
                record.component->SetAlpha(alpha, true);
}

// ---- text ---------------------------------------------------------------------------------------------

void SmartComponent::SetText(const std::string& text)
{
    if (text == GetText())
        return;
    if (Text().GetText() != text)
    {
        Text().SetText(text);
        if (IDrawable::RepaintHandler* handler = IDrawable::FindRepaintHandler(Text()))
            handler->RequestRepaint(Text());
    }
    EmitTextChanged(text);
    if (Text().GetLayoutMode() == 1 && mFitHeightToText)
        FitHeightToText(text, 0);
    else if (mFitWidthToText)
        FitWidthToText();
    repaint();
}

void SmartComponent::EmitTextChanged(const std::string& text)
{
    Emit(mTextChanged, text);
    Emit(mTextChangedVoid);
}

void SmartComponent::SetFitHeightToText(bool on)
{
    mFitHeightToText = on;
    if (on)
        mFitWidthToText = false;
}

void SmartComponent::SetFitWidthToText(bool on)
{
    mFitWidthToText = on;
    if (on)
        mFitHeightToText = false;
}

void SmartComponent::FitHeightToText(const std::string& text, int base)
{
    const juce::Font font = Text().GetFont();
    float h = font.getHeight();
    if (!text.empty())
    {
        juce::AttributedString attributed;
        attributed.append(juce::String::fromUTF8(text.c_str()), font);
        attributed.setWordWrap(juce::AttributedString::byWord);
        juce::TextLayout layout;
        layout.createLayout(attributed, static_cast<float>(std::max(1, getWidth())));
        h = layout.getHeight();
    }
    const int height = base + static_cast<int>(std::ceil(h)) + 2 * mTextPadding;
    if (SmartComponent* parent = FindParentSmartComponent())
        parent->SetChildLayoutBounds(this, getX(), getY(), getWidth(), height);
    SetHeight(height);
}

void SmartComponent::FitWidthToText()
{
    FitWidthToText(" " + GetText() + " ", 0);
}

void SmartComponent::FitWidthToText(const std::string& text, int extraMargin)
{
    const juce::Font font = Text().GetFont();
    const int w = static_cast<int>(std::ceil(font.getStringWidthFloat(juce::String::fromUTF8(text.c_str()))));
    const int width = w + extraMargin + 2 * mTextPadding;
    if (SmartComponent* parent = FindParentSmartComponent())
        parent->SetChildLayoutBounds(this, getX(), getY(), width, getHeight());
    SetWidth(width);
}

void SmartComponent::SetUrl(const std::string& url)
{
    if (url != mUrl)
    {
        mUrl = url;
        mUrlRefusalLogged = false;
    }
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void SmartComponent::SetAccessibilityTexts(const std::string& title, const std::string& description,
                                           const std::string& help, bool notify)
{
    setTitle(juce::String::fromUTF8(title.c_str()));
    setDescription(juce::String::fromUTF8(description.c_str()));
    setHelpText(juce::String::fromUTF8(help.c_str()));
    if (notify)
        if (auto* handler = getAccessibilityHandler())
            handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
}

std::unique_ptr<juce::AccessibilityHandler> SmartComponent::createAccessibilityHandler()
{
    return std::make_unique<SmartComponentAH>(*this);
}

std::unique_ptr<juce::AccessibilityHandler> SmartComponent::CreateAccessibilityHandlerWithRole(juce::AccessibilityRole role)
{
    return std::make_unique<SmartComponentAH>(*this, role);
}

void SmartComponent::CopyAppearanceFrom(const SmartComponent& other)
{
    if (getWidth() < 1 || getHeight() < 1)
        setBounds(getX(), getY(), other.getWidth(), other.getHeight());
    if (mRenderState == nullptr && FindParentSmartComponent() == nullptr)
        mRenderState = other.GetRenderState();
    CopyAttributesFrom(other);
    if (other.mEffects)
    {
        other.mEffects->CopyTo(*this, mEffects);
        UpdateOverflowProxy();
    }
}

// ---- extra component operations --------------------------------------------------------------------

bool SmartComponent::IsSnapshotShown() const
{
    return mShowSnapshot || mAncestorShowsSnapshot;
}

juce::Rectangle<int> SmartComponent::GetPaintBounds() const
{
    juce::Rectangle<int> r = getBounds();
    if (mPaintExtension.getWidth() > 0.0 && mPaintExtension.getHeight() > 0.0)
    {
        const double w = getWidth();
        const double h = getHeight();
        r = {getX() + Trunc(w * mPaintExtension.getX()), getY() + Trunc(h * mPaintExtension.getY()),
             Trunc(mPaintExtension.getWidth() * w), Trunc(mPaintExtension.getHeight() * h)};
    }
    if (mEffects)
    {
        const juce::Rectangle<int> e = mEffects->GetEffectBounds();
        if (!e.isEmpty())
            return r.isEmpty() ? e : e.getUnion(r);
    }
    return r;
}

std::optional<juce::Path> SmartComponent::GetChildrenClipPath() const
{
    if (!mClipChildren)
        return std::nullopt;
    return (mClipInsideBorders ? GetBorderShape() : GetShape()).ToPath();
}

// ---- events ------------------------------------------------------------------------------------------

bool SmartComponent::ForEachListener(const std::function<void(ISmartComponentListener&)>& call)
{
    if (mListeners.empty())
        return true;
    const std::vector<ISmartComponentListener*> copy(mListeners.begin(), mListeners.end());
    juce::Component::BailOutChecker checker(this);
    for (ISmartComponentListener* listener : copy)
    {
        if (mListeners.count(listener) == 0)
            continue;
        call(*listener);
        if (checker.shouldBailOut())
            return false;
    }
    return true;
}

bool SmartComponent::NotifyToggled()
{
    return ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentToggled(this); });
}

void SmartComponent::AddListener(ISmartComponentListener* listener)
{
    if (listener == nullptr)
        return;
    CLog::GetInstance().Log(kGui, CLog::kDebug, "Add Listeners for widget ", getName().toStdString(), " : ",
                            listener->mName);
    listener->mWatched.insert(this);
    mListeners.insert(listener);
}

void SmartComponent::RemoveListener(ISmartComponentListener* listener)
{
    if (listener == nullptr)
        return;
    if (mListeners.count(listener) != 0)
    {
        CLog::GetInstance().Log(kGui, CLog::kDebug, "Remove Listeners for widget ", getName().toStdString(), " : ",
                                listener->mName);
        mListeners.erase(listener);
    }
    listener->Forget(this);
}

std::string SmartComponent::GetDebugDescription(int x, int y) const
{
    std::string text = "Component " + getName().toStdString() + " (x:" + std::to_string(x) +
                       ",y:" + std::to_string(y) + ")(w:" + std::to_string(getWidth()) +
                       ",h:" + std::to_string(getHeight()) + ")";
    if (const juce::Component* parent = getParentComponent())
        text += " Parent " + parent->getName().toStdString() + " (w:" + std::to_string(parent->getWidth()) +
                ",h:" + std::to_string(parent->getHeight()) + ")";
    return text;
}

void SmartComponent::LogMouseEvent(const std::string& eventName, const juce::MouseEvent& event) const
{
    CLog& log = CLog::GetInstance();
    if (!log.IsEnabled(kGuiEvent, CLog::kInfo))
        return;
    log.Log(kGuiEvent, CLog::kInfo, eventName, " ", GetDebugDescription(event.x, event.y), " on component ",
            getName().toStdString());
}

bool SmartComponent::IgnoresMouse() const
{
    return IsDisabled() && !mReactWhenDisabled;
}

UrlLauncher SmartComponent::SetUrlLauncher(UrlLauncher launcher)
{
    std::lock_guard<std::mutex> lock(LauncherMutex());
    UrlLauncher previous = std::move(Launcher());
    Launcher() = std::move(launcher);
    return previous;
}

void SmartComponent::OpenUrl()
{
    const juce::URL url(juce::String::fromUTF8(mUrl.c_str()));
    const juce::String scheme = url.getScheme().toLowerCase();
    // The link may be set by slots at run time: only web links reach the browser.
    if (scheme != "http" && scheme != "https")
    {
        if (!mUrlRefusalLogged)
            CLog::GetInstance().Log(kGui, CLog::kWarning, "Link ", mUrl, " of component ", getName().toStdString(),
                                    " is not a web link; not opened");
        mUrlRefusalLogged = true;
        return;
    }
    UrlLauncher launcher;
    {
        std::lock_guard<std::mutex> lock(LauncherMutex());
        launcher = Launcher();
    }
    if (launcher)
        launcher(mUrl);
    else
        url.launchInDefaultBrowser();
}

void SmartComponent::mouseDown(const juce::MouseEvent& event)
{
    juce::Component::BailOutChecker checker(this);
    Emit(mMouseDown, getName().toStdString());
    Emit(mMouseDownVoid);
    Emit(mMouseClick, 1);
    if (checker.shouldBailOut())
        return;
    if ((mDebugFlags & kEventDebugBit) != 0)
        CLog::GetInstance().Log(kGuiEvent, CLog::kNotice, "Down ", GetDebugDescription(event.x, event.y),
                                " on component ", getName().toStdString());
    else
        LogMouseEvent("Down", event);
    if (IgnoresMouse())
        return;
    if (!mUrl.empty())
        OpenUrl();
    if (mClickOnMouseDown && !ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentClicked(this, event); }))
        return;
    ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentMouseDown(this, event); });
}

void SmartComponent::mouseUp(const juce::MouseEvent& event)
{
    juce::Component::BailOutChecker checker(this);
    Emit(mMouseUpVoid);
    Emit(mMouseClick, 0);
    if (checker.shouldBailOut())
        return;
    LogMouseEvent("Up", event);
    if (IgnoresMouse())
        return;
    if (!mClickOnMouseDown && !ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentClicked(this, event); }))
        return;
    ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentMouseUp(this, event); });
}

void SmartComponent::mouseMove(const juce::MouseEvent& event)
{
    LogMouseEvent("Move", event);
    if (!IgnoresMouse() &&
        !ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentMouseMove(this, event); }))
        return;
    if ((mDebugFlags & kEventDebugBit) != 0)
        getTopLevelComponent()->setName(GetDebugDescription(event.x, event.y));
}

void SmartComponent::mouseDrag(const juce::MouseEvent& event)
{
    LogMouseEvent("Drag", event);
    if (!IgnoresMouse() &&
        !ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentMouseDrag(this, event); }))
        return;
    Emit(mComponentDraggedY, event.y);
}

void SmartComponent::RelayMouseEvent(const std::function<void()>& emit, const char* eventName,
                                     const juce::MouseEvent& event,
                                     const std::function<void(ISmartComponentListener&)>& call)
{
    juce::Component::BailOutChecker checker(this);
    emit();
    if (checker.shouldBailOut())
        return;
    LogMouseEvent(eventName, event);
    ForEachListener(call);
}

void SmartComponent::mouseEnter(const juce::MouseEvent& event)
{
    RelayMouseEvent([this] { Emit(mMouseHover, 1); }, "Enter", event,
                    [&](ISmartComponentListener& l) { l.onSmartComponentMouseEnter(this, event); });
}

void SmartComponent::mouseExit(const juce::MouseEvent& event)
{
    RelayMouseEvent([this] { Emit(mMouseHover, 0); }, "Exit", event,
                    [&](ISmartComponentListener& l) { l.onSmartComponentMouseExit(this, event); });
}

void SmartComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    RelayMouseEvent([this] { Emit(mMouseDoubleClickVoid); }, "Double Click", event,
                    [&](ISmartComponentListener& l) { l.onSmartComponentDoubleClicked(this, event); });
}

void SmartComponent::focusGained(FocusChangeType)
{
    ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentFocusGained(this); });
}

void SmartComponent::focusLost(FocusChangeType)
{
    ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentFocusLost(this); });
}

juce::MouseEvent MakeDefaultMouseEvent(juce::Component& component)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, {}, {}, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                            juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component,
                            &component, juce::Time(), {}, juce::Time(), 1, false);
}

namespace
{

bool AcceptsTabFocus(SmartComponent& candidate)
{
    if (!candidate.isShowing() || !candidate.isEnabled())
        return false;
    if (!candidate.getWantsKeyboardFocus())
        return false;
    if (auto* handler = candidate.getAccessibilityHandler())
        if (handler->getRole() == juce::AccessibilityRole::ignored || handler->getCurrentState().isIgnored())
            return false;
    return true;
}
} // namespace

bool SmartComponent::keyPressed(const juce::KeyPress& key)
{
    if (mKeyboardLayer != nullptr)
    {
        if (key.getKeyCode() == juce::KeyPress::tabKey)
        {
            const bool forward = !key.getModifiers().isShiftDown();
            SmartComponent* found = nullptr;
            SmartComponent* from = this;
            AccessibilityLayer* layer = mKeyboardLayer;
            // Bounded: a layer whose order loops without a focusable element ends the search.
            for (int guard = 0; guard < 100000 && layer != nullptr; ++guard)
            {
                SmartComponent* candidate = layer->GetNextComponent(from, forward);
                if (candidate == nullptr)
                    break;
                const bool reacts = candidate->isEnabled() || candidate->mReactWhenDisabled;
                if (reacts && candidate->isShowing() && (AcceptsTabFocus(*candidate) || (!candidate->isEnabled() &&
                                                                                       candidate->getWantsKeyboardFocus())))
                {
                    found = candidate;
                    break;
                }
                layer = candidate->GetKeyboardLayer();
                if (layer == nullptr)
                    break;
                layer->SetCurrentComponent(candidate);
                from = candidate;
            }
            if (found == nullptr)
                found = mKeyboardLayer->GetFirstOrLastComponent(true);
            if (found == nullptr)
                return false;
            found->grabKeyboardFocus();
            return true;
        }
        if (SmartComponent* target = mKeyboardLayer->GetShortcutComponent(key.getTextDescription().toStdString()))
        {
            target->grabKeyboardFocus();
            return true;
        }
    }
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey)
    {
        if (mReturnKeyClick)
        {
            juce::Component::BailOutChecker checker(this);
            const juce::MouseEvent event = MakeDefaultMouseEvent(*this);
            mouseDown(event);
            if (checker.shouldBailOut())
                return true;
            mForcedHover = true;
            if (mRepaintsOnMouseActivity)
                repaint();
            mouseUp(event);
            if (checker.shouldBailOut())
                return true;
            mForcedHover = false;
            if (mRepaintsOnMouseActivity)
                repaint();
            return true;
        }
        ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentReturnKey(this); });
        return false;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        bool handled = false;
        const bool up = code == juce::KeyPress::upKey;
        ForEachListener([&](ISmartComponentListener& l) { handled = l.onSmartComponentArrowKey(this, up) || handled; });
        return handled;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        bool handled = false;
        ForEachListener([&](ISmartComponentListener& l) { handled = l.onSmartComponentEscapeKey(this) || handled; });
        return handled;
    }
    return false;
}

bool SmartComponent::IsHovered() const
{
    return isMouseOver(false) || mForcedHover;
}

void SmartComponent::MoveMouseToPosition(const juce::MouseEvent& event, std::optional<juce::Point<int>> screenPoint)
{
    event.source.enableUnboundedMouseMovement(false);
    const juce::Point<int> target = screenPoint ? *screenPoint : localPointToGlobal(event.getPosition());
    juce::Desktop::setMousePosition(target);
}

// ---- drawing -------------------------------------------------------------------------------------------

ADrawable& SmartComponent::GetCurrentDrawable()
{
    if (IsDisabled())
        return mDisabledDrawable;
    if (IsHovered())
        return mHoverDrawable;
    return *this;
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
    const bool saved = ApplyExcludedRegion(g);
    const SmartComponent* parent = FindParentSmartComponent();
    mAncestorShowsSnapshot = parent != nullptr && parent->IsSnapshotShown();
    if (mShowSnapshot && mCachedSnapshot.isValid())
        g.drawImage(mCachedSnapshot, getLocalBounds().toFloat());
    else if (!mShowSnapshot && !mAncestorShowsSnapshot)
    {
        mCachedSnapshot = {};
        const juce::Rectangle<int> area = LocalPaintArea();
        if (mEffects)
            mEffects->PaintLayer(g, 0, area);
        PrepareDraw();
        DrawComponent(g);
        if (mEffects)
            mEffects->PaintLayer(g, 1, area);
    }
    if (saved)
        g.restoreState();
}

void SmartComponent::paintOverChildren(juce::Graphics& g)
{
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
    drawable->SetParent(this);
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
