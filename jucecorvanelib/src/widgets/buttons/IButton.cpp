/*
 * Keeps an on/off state in step with one or more parameters and picks the look that goes with it.
 * Mouse presses, slots and model updates all end in SetToggleState, which stores the state, writes
 * the parameters unless the change came from them, emits the signals and notifies the listeners.
 * Create binds the parameters first; ReadOwnAttributes then reads the on and off values and takes
 * the initial state from the model. Drawing and hit testing derive their image or drawable from
 * that state together with the enabled flag, and drawing also from hovering.
 */
#include "jucecorvanelib/src/widgets/buttons/IButton.h"

#include "jucecorvanelib/src/widgets/buttons/ButtonComposer.h"

#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"

#include <cfloat>
#include <climits>

namespace Corvane::JuceCorvaneLib
{

using namespace DeclarativeUI;

namespace
{
constexpr const char* kIButtonSource = "jucecorvanelib/src/widgets/buttons/IButton";
// These names serve both as XML attributes and as the keys under which the images are stored and
// looked up.
constexpr const char* kActiveImage = "active-bg-image";
constexpr const char* kHoverActiveImage = "hover-active-bg-image";
constexpr const char* kDisableActiveImage = "disable-active-bg-image";

/// Equal, or not comparable at all (NaN).
bool SameValue(float a, float b)
{
    return !(a < b || a > b);
}

SmartComponent* CreateIButton(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    // The builder receives a raw pointer, so the unique_ptr has to give up ownership here.
    return IButton::Create(element, title, builder.GetShared()).release();
}
} // namespace

IButton::IButton(const std::string& name, IParameterControllerGenerator* generator,
                 const std::vector<std::int32_t>& ids)
    : ButtonBase(name), IViewControlled(generator, ids, this)
{
    // Unset on looks inherit from the off look, the hovered and disabled ones from the on look.
    mActiveDrawable.SetParent(this);
    // The lookup for a hovered on look thus runs from hover-active to active and then to the
    // button itself.
    mHoverActiveDrawable.SetParent(&mActiveDrawable);
    mDisableActiveDrawable.SetParent(&mActiveDrawable);
}

IButton::IButton(const std::string& name, IParameterControllerGenerator* generator, std::int32_t id)
    : IButton(name, generator, std::vector<std::int32_t>{id})
{
}

// With no generator and no ids HasControllers is false: toggling changes the local state, the
// signals and the listeners but writes no parameter.
IButton::IButton(const std::string& name) : IButton(name, nullptr, std::vector<std::int32_t>{})
{
}

IButton::~IButton() = default;

std::unique_ptr<IButton> IButton::Create(const XmlNode* element, const std::string& title, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const std::string type = shared.GetAttribute("type", element, style, std::string());

    // The kind is settled before the parameter attributes are read, so an unknown type is the
    // error reported even when those attributes are wrong too.
    const TypedButtonFactory typed = type.empty() ? nullptr : FindTypedButtonFactory(type);

    // An id of -1 means that the element names no parameter. The plain button then uses the
    // constructor without controllers, while a typed factory is handed the -1 as it is.
    const ParametersAttributes parameters = GetParametersAttributes(element, title, shared, "param");
    std::unique_ptr<IButton> button;
    if (typed != nullptr)
    {
        button = typed(title, shared.mParameterControllerGenerator, parameters.mParamId);
    }
    else if (parameters.mParamId == -1)
    {
        button = std::make_unique<IButton>(title);
    }
    else
    {
        button = std::make_unique<IButton>(title, shared.mParameterControllerGenerator, parameters.mParamId);
    }
    // The binding attributes, the MIDI link and the parameter tooltip all need a parameter id, so
    // a button without one skips the three of them.
    if (parameters.mParamId != -1)
    {
        button->SetIViewControlledAttributes(element, title, shared, parameters, button.get(), false);
        MidiAssignable::Init(*button, shared.mMidiAssignmentLookup, button.get());
        ParamTooltipManager::AddComponent(button.get(), *button, shared.mParamTooltipManager, parameters);
    }
    if (shared.mCollectUsedTags)
    {
        shared.mUsedTags.insert("IButton");
        if (!type.empty())
            shared.mUsedTags.insert("IButton_" + type);
    }
    return button;
}

// ---- state ----------------------------------------------------------------------------------------

float IButton::GetValueForState(bool state)
{
    // The comparison acts as an exclusive or. Without inversion, true differs from mInvert and
    // gives the active value; with inversion, true equals mInvert and gives the inactive value.
    return state == mInvert ? mInactiveValue : mActiveValue;
}

bool IButton::GetToggleStateFromModel()
{
    // The inverse of GetValueForState, read from the first parameter, so callers must check
    // HasControllers first. The match is exact, with no tolerance: with an active value of 1, a
    // parameter at 0.5 is not active, which reads as off, or as on when inverted.
    const bool active = SameValue(GetParameterControllerAt(0).GetNormalizedValue(), mActiveValue);
    return active != mInvert;
}

void IButton::SetToggleState(bool state)
{
    // This early return also ends loops: a parameter write that calls back into
    // UpdateViewFromModel finds the state already stored and stops here.
    if (state == mToggleState)
        return;
    // The new state is stored before anything is written or emitted, so code reached through those
    // calls already sees it.
    mToggleState = state;
    if (HasControllers() && !mUpdatingFromModel)
        WriteState(state);
    Emit(mToggleStateChangedSignal, state ? 1 : 0);
    Emit(state ? mToggledOnSignal : mToggledOffSignal);
    // On a false result nothing of the button is touched any more, not even for the repaint.
    if (!NotifyToggled())
        return;
    repaint();
}

void IButton::WriteState(bool state)
{
    // The user's own press groups its writes into one gesture; a write from a slot or from code
    // goes to the parameter as it is, with no gesture around it.
    const float value = GetValueForState(state);
    PressEditScope& edits = GetPressEditScope();
    const bool pressed = edits.IsPressHeld();
    // Each bound parameter receives the same value, although the state is read back from the first
    // one alone.
    for (ParamControllerEntry& entry : GetEntries())
    {
        // An entry may have no controller; it is passed over and the remaining ones are still
        // written.
        if (!entry.mController)
        {
            continue;
        }
        if (pressed)
        {
            edits.Edit(entry.mParamId, [&] { entry.mController->SetValue(value, true); });
        }
        else
        {
            entry.mController->SetValue(value, true);
        }
    }
}

// The id is ignored: whichever parameter changed, the first one decides the state.
void IButton::UpdateViewFromModel(std::int32_t)
{
    if (!HasControllers())
        return;
    // The flag keeps SetToggleState from writing back what it has just read. Suppose the button is
    // on and automation moves the parameter from 1 to 0.5: the state turns off, and without the
    // flag WriteState would overwrite the 0.5 with the inactive value.
    mUpdatingFromModel = true;
    SetToggleState(GetToggleStateFromModel());
    mUpdatingFromModel = false;
}

std::int32_t IButton::GetMainParamId()
{
    // The same -1 that Create treats as "no parameter".
    return HasControllers() ? GetParamIdFromIdx(0) : -1;
}

void IButton::InitAfterAllGUILoaded()
{
    // Announces the starting state once the whole GUI exists. SetToggleState is silent when the
    // state does not change, so a button that starts off would otherwise never have told its
    // connections so.
    Emit(mToggleStateChangedSignal, mToggleState ? 1 : 0);
    Emit(mToggleState ? mToggledOnSignal : mToggledOffSignal);
}

// ---- mouse ----------------------------------------------------------------------------------------

void IButton::mouseEnter(const juce::MouseEvent& event)
{
    if (!IgnoresMouse())
        SmartComponent::mouseEnter(event);
}

void IButton::mouseExit(const juce::MouseEvent& event)
{
    if (!IgnoresMouse())
        SmartComponent::mouseExit(event);
}

void IButton::mouseDown(const juce::MouseEvent& event)
{
    if (IgnoresMouse())
        return;
    // MIDI assignment is asked before the press scope opens, so a click it takes starts no
    // gesture. The result is kept in a member because mouseUp needs it to ignore the matching
    // release.
    if (HasControllers())
        mClickTakenByController =
            GetParameterControllerAt(0).SelectForMidiAssignment(event.mods.isRightButtonDown(), false);
    // While MIDI learn takes the click, the press and its release change nothing.
    if (mClickTakenByController)
        return;
    // Must come before the toggling below: WriteState looks at IsPressHeld to decide whether its
    // writes belong to the gesture.
    GetPressEditScope().BeginPress();
    // Monostable wins over "trig-on-mouse-down": the button is on while held and goes off on
    // release, whatever the click setting says.
    if (mMonostable)
        SetToggleState(true);
    else if (IsClickOnMouseDown())
        SetToggleState(!mToggleState);
    SmartComponent::mouseDown(event);
}

void IButton::mouseUp(const juce::MouseEvent& event)
{
    if (IgnoresMouse() || mClickTakenByController)
    {
        GetPressEditScope().EndPress(); // a press held while the button got disabled
        return;
    }
    // The release toggles wherever the pointer is.
    if (mMonostable)
        SetToggleState(false);
    else if (!IsClickOnMouseDown())
        SetToggleState(!mToggleState);
    // Closed after the toggling above, so that a value written on release still falls inside the
    // gesture.
    GetPressEditScope().EndPress();
    SmartComponent::mouseUp(event);
}

bool IButton::hitTest(int x, int y)
{
    // The alpha test can only narrow the normal hit area; a point rejected here is never accepted
    // later.
    const bool inside = juce::Component::hitTest(x, y);
    if (!IsAlphaHitTest() || !inside)
        return inside;
    // Key and drawable are chosen by the toggle and enabled states alone. Hover looks are left
    // out, so the clickable area does not change as the pointer enters.
    const bool enabled = isEnabled();
    std::string key = "bg-image";
    ADrawable* drawable = this;
    if (mToggleState)
    {
        // If the on image for this state is missing, the key stays at "bg-image" and the off
        // image's alpha is tested instead.
        const char* onKey = enabled ? kActiveImage : kDisableActiveImage;
        if (HasImage(onKey))
            key = onKey;
        drawable = enabled ? &mActiveDrawable : &mDisableActiveDrawable;
    }
    else if (!enabled)
    {
        if (HasImage("disable-bg-image"))
            key = "disable-bg-image";
        drawable = &DisabledDrawable();
    }
    const juce::Image image = GetImage(key);
    // With no image to sample, the background colour of the chosen drawable decides for the whole
    // area: fully transparent lets the click through, any other alpha takes it.
    if (!image.isValid())
        return drawable->Background().GetColour().getAlpha() != 0;
    // Guards the divisions below against a button without size.
    if (getWidth() <= 0 || getHeight() <= 0)
        return false;
    // Scales the point from button to image pixels. For an image 200 pixels wide on a button 100
    // wide, x = 30 becomes 200 * 30 / 100 = 60.
    const int px = static_cast<int>(static_cast<float>(image.getWidth() * x) / static_cast<float>(getWidth()));
    const int py = static_cast<int>(static_cast<float>(image.getHeight() * y) / static_cast<float>(getHeight()));
    // Points that fall outside the image after scaling count as alpha 0.
    const bool onImage = px >= 0 && px < image.getWidth() && py >= 0 && py < image.getHeight();
    const int alpha = onImage ? image.getPixelAt(px, py).getAlpha() : 0;
    // Alpha is brought to the range 0 to 1 before the comparison: 128 becomes about 0.502 and
    // passes a threshold of 0.5, while 127 becomes about 0.498 and fails. A threshold of 0 accepts
    // any point.
    return static_cast<float>(alpha) * (1.0f / 255.0f) >= GetAlphaHitTestThreshold();
}

// ---- looks ----------------------------------------------------------------------------------------

void IButton::DrawComponent(juce::Graphics& g)
{
    // The normal look goes first, since the overlay and the tint are painted over it.
    ButtonBase::DrawComponent(g);
    // The overlay itself stays silent for an inert (disabled, non-reacting) button.
    if (!HasControllers() || !GetMidiAssignable(GetMainParamId()).Paint(g))
    {
        return;
    }
    // Re-tint the current look with the colour the overlay left selected.
    const juce::Image image = GetImage(GetCurrentImageKey());
    // A fully transparent image would leave no visible tint, so that case goes on to the
    // drawable's shape.
    if (image.isValid() && !CorvaneImageManager::IsImageFullyTransparent(image))
    {
        // The last argument makes JUCE use the image as a mask filled with the current colour, so
        // the tint follows the picture's outline and not the button's rectangle.
        g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight(), true);
        return;
    }
    const juce::Path shape = GetCurrentDrawable().ComputeShape().ToPath();
    if (!shape.isEmpty() && !g.getClipBounds().isEmpty())
    {
        g.fillPath(shape);
    }
}

ADrawable& IButton::GetCurrentDrawable()
{
    // The off looks belong to the base class. Among the on looks, disabled is checked before
    // hovered, so a disabled button shows its disabled drawable even under the pointer.
    if (!mToggleState)
        return SmartComponent::GetCurrentDrawable();
    if (!isEnabled())
        return mDisableActiveDrawable;
    if (IsHovered())
        return mHoverActiveDrawable;
    return mActiveDrawable;
}

std::string IButton::GetCurrentImageKey() const
{
    const bool disabled = !isEnabled();
    if (mToggleState)
    {
        // A disabled on-button without its own image falls back to the hovered and plain on images.
        if (disabled && HasImage(kDisableActiveImage))
            return kDisableActiveImage;
        if (IsHovered() && HasImage(kHoverActiveImage))
            return kHoverActiveImage;
        if (HasImage(kActiveImage))
            return kActiveImage;
    }
    // Reached when the button is off, or when it is on but has none of the usable on images; the
    // base class then picks among the off images.
    return SmartComponent::GetCurrentImageKey();
}

void IButton::PrepareDraw()
{
    ComponentFXStack* effects = GetEffects();
    if (effects == nullptr)
        return;
    // The two lists are filled by ReadOwnAttributes. Before that they are empty and the loop
    // leaves the effects alone.
    const std::vector<std::uint8_t>& enabled = mToggleState ? mFxEnabledWhenOn : mFxEnabledWhenOff;
    // Bounded by both sizes, so an effect stack whose length differs from the lists is never
    // indexed out of range.
    for (std::size_t i = 0; i < enabled.size() && i < effects->mEffects.size(); ++i)
        effects->mEffects[i]->SetOn(enabled[i] != 0); // turning on drops the cached rendering
}

void IButton::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // The three on looks get the same area, whichever is showing, so a change of state needs no
    // new layout.
    const juce::Rectangle<float> area = GetInheritedArea(*this);
    for (ADrawable* drawable : {&mActiveDrawable, &mHoverActiveDrawable, &mDisableActiveDrawable})
        drawable->SetArea(area);
}

// ---- attributes -----------------------------------------------------------------------------------

void IButton::ReadOwnAttributes(const XmlNode* element, const XmlNode* style, SShared& shared)
{
    const ConstantsTable& constants = shared.mDoubleConstants;
    const std::string title = getName().toStdString();
    mMonostable = GetOptionalBoolAttributeOrConstant("monostable", element, style, false, constants);
    SetClickOnMouseDown(GetOptionalBoolAttributeOrConstant("trig-on-mouse-down", element, style, false, constants));

    // The parameter values have to be known before the state is taken from the model at the end of
    // this method.
    if (HasControllers())
        ReadParameterAttributes(element, style, shared);

    const std::pair<const char*, ADrawable*> looks[] = {
        {"active-", &mActiveDrawable}, {"hover-active-", &mHoverActiveDrawable}, {"disable-active-", &mDisableActiveDrawable}};
    // A look without attributes of its own is not initialised, and so keeps inheriting from the
    // parent set in the constructor.
    for (const auto& [prefix, drawable] : looks)
        if (HasAttributeWithPrefix(prefix, element, style))
            drawable->InitFromXML(element, style, shared, prefix, false);

    for (const char* key : {kActiveImage, kDisableActiveImage, kHoverActiveImage})
    {
        const XmlAttribute* attribute = FindAttribute(key, element, style);
        if (attribute == nullptr)
            continue;
        const std::string path = shared.SubstituteConstants(AttributeText(attribute));
        // A path that is empty after constants are substituted counts as "no image" and is
        // skipped; a path that is given but cannot be loaded is an error.
        if (!path.empty() && !SetImagePath(key, path, true))
            throw CException("Can't find image " + path + " for component " + title, kIButtonSource,
                             __LINE__);
    }

    // Without an on image the alpha of the off image would decide the hits of both states.
    if (IsAlphaHitTest() && !HasImage(kActiveImage))
        SetAlphaHitTest(false);

    if (ComponentFXStack* effects = GetEffects())
    {
        const std::size_t count = effects->mEffects.size();
        mFxEnabledWhenOff.assign(count, 0);
        mFxEnabledWhenOn.assign(count, 0);
        for (std::size_t i = 0; i < count; ++i)
        {
            // The on state each effect was loaded with applies to the button's off state and is
            // also the default for its on state.
            const bool on = effects->mEffects[i]->IsOn();
            mFxEnabledWhenOff[i] = on ? 1 : 0;
            // Attribute names count from one: the effect at index 0 is controlled by
            // "active-fx1-on".
            const std::string name = "active-fx" + std::to_string(i + 1) + "-on";
            mFxEnabledWhenOn[i] = GetOptionalBoolAttributeOrConstant(name, element, style, on, constants) ? 1 : 0;
        }
    }
    // The state the parameter stands for, now that its values are known.
    if (HasControllers())
        UpdateViewFromModel(GetMainParamId());
}

void IButton::ReadParameterAttributes(const XmlNode* element, const XmlNode* style, SShared& shared)
{
    const ConstantsTable& constants = shared.mDoubleConstants;
    mInvert = GetOptionalBoolAttributeOrConstant("invert", element, style, false, constants);
    IParameterController& main = GetParameterControllerAt(0);
    if (main.IsDiscrete())
    {
        // Discrete values are given as item indices and normalised by the last index. With five
        // items last is 4, so an "active-discrete-value" of 2 becomes 2 / 4 = 0.5. The defaults
        // are the last item for on (1.0) and the first for off (0.0).
        const int last = main.GetItemCount() - 1;
        const int active = XMLUtils::GetAttributeInt("active-discrete-value", element, style, last, constants, INT_MAX);
        const int inactive = XMLUtils::GetAttributeInt("inactive-discrete-value", element, style, 0, constants, INT_MAX);
        // A parameter with a single item would divide by zero. Both values become 0 instead, and
        // the equality check below then rejects the element.
        mActiveValue = last == 0 ? 0.0f : static_cast<float>(active) / static_cast<float>(last);
        mInactiveValue = last == 0 ? 0.0f : static_cast<float>(inactive) / static_cast<float>(last);
    }
    else
    {
        // The defaults are the members' present values, initially 1 for on and 0 for off.
        mActiveValue = XMLUtils::GetFloatAttributeWithMax("active-value", element, style, mActiveValue, constants, FLT_MAX);
        mInactiveValue =
            XMLUtils::GetFloatAttributeWithMax("inactive-value", element, style, mInactiveValue, constants, FLT_MAX);
    }
    // With equal values the model could not tell the two states apart. Since SameValue also
    // accepts values that do not compare, a NaN is rejected here too.
    if (SameValue(mActiveValue, mInactiveValue))
        throw CException("[IButton] " + getName().toStdString() +
                             ": active-value and inactive-value cannot be the same.",
                         kIButtonSource, __LINE__);
}

const AttributesDescription& IButton::GetAttributesDescription() const
{
    // Built once, on the first call, and shared by all buttons. The accessors therefore work on
    // the holder passed to them and must not capture the instance that happened to build the
    // table.
    static const AttributesDescription description = [this] {
        using C = IButton;
        AttributesDescription d("ibutton", SmartComponent::GetAttributesDescription());
        const ADrawable drawable;
        // The qualified call asks for ADrawable's own table without virtual dispatch. A temporary
        // drawable is enough, because the member lambdas reach the real one through the holder.
        const AttributesDescription& looks = drawable.ADrawable::GetAttributesDescription();
        d.AddMemberAttributes(
            "active-", [](AttributesHolder& h) -> AttributesHolder& { return detail::OwnerOf<C>(h).mActiveDrawable; },
            looks);
        d.AddMemberAttributes(
            "hover-active-",
            [](AttributesHolder& h) -> AttributesHolder& { return detail::OwnerOf<C>(h).mHoverActiveDrawable; }, looks);
        d.AddMemberAttributes(
            "disable-active-",
            [](AttributesHolder& h) -> AttributesHolder& { return detail::OwnerOf<C>(h).mDisableActiveDrawable; },
            looks);
        AddMemberAttribute(d, "monostable", &C::mMonostable, AttributeValue(false));
        for (const char* key : {kActiveImage, kHoverActiveImage, kDisableActiveImage})
        {
            // The accessors outlive the loop, so they capture their own copy of the name.
            const std::string name = key;
            AddAccessorAttribute<C>(
                d, name, AttributeValue(std::string()), [name](const C& c) { return c.GetImagePath(name); },
                [name](C& c, std::string path) { c.SetImagePath(name, path, true); });
        }
        AddAccessorAttribute<C>(
            d, "trig-on-mouse-down", AttributeValue(false), [](const C& c) { return c.IsClickOnMouseDown(); },
            [](C& c, bool on) { c.SetClickOnMouseDown(on); });
        return d;
    }();
    return description;
}

// ---- signals and slots ----------------------------------------------------------------------------

bool IButton::CreateSignal(const std::string& name)
{
    // A signal asked for again stays the object its first connections hold.
    if (name == "ToggledOn")
        return RegisterOwnedSignal(name, mToggledOnSignal);
    if (name == "ToggledOff")
        return RegisterOwnedSignal(name, mToggledOffSignal);
    if (name == "ToggleStateChanged")
        return RegisterOwnedSignal(name, mToggleStateChangedSignal);
    // Names not handled here are left to the base class, whose result tells whether the signal
    // exists.
    return SmartComponent::CreateSignal(name);
}

bool IButton::CreateSlot(const std::string& name)
{
    // The slots go through SetToggleState like the mouse does, so they also write the parameters,
    // emit the signals and do nothing when the state is already set.
    if (name == "SwitchOn")
        RegisterSlot<void()>(name, std::function<void()>([this] { SetToggleState(true); }));
    else if (name == "SwitchOff")
        RegisterSlot<void()>(name, std::function<void()>([this] { SetToggleState(false); }));
    else if (name == "SetToggleState")
        RegisterSlot<void(int)>(name, std::function<void(int)>([this](int v) { SetToggleState(v > 0); }));
    else
        return SmartComponent::CreateSlot(name);
    return true;
}

// ---- tag rows -------------------------------------------------------------------------------------

void AddImageButtonWidgetCreators(UIBuilder& builder)
{
    builder.AddWidgetCreators({{IButton::kTag, &CreateIButton}});
}

} // namespace Corvane::JuceCorvaneLib
