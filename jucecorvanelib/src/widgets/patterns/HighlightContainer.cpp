#include "jucecorvanelib/src/widgets/patterns/HighlightContainer.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/base/GridLines.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/sliders/features/Highlightable.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <array>
#include <cstring>
#include <string_view>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kHighlightContainerSource = "jucecorvanelib/src/widgets/HighlightContainer";
constexpr const char* kHighlightOverlaySource = "jucecorvanelib/src/widgets/HighlightOverlay";

DeclarativeUI::ParamListInfo WithRegionRoles(DeclarativeUI::ParamListInfo&& info)
{
    info.mRoleNames.insert(info.mRoleNames.begin(),
                           {"highlight-on", "highlight-edit", "highlight-hover", "highlighted-region"});
    return std::move(info);
}

int ParseMethod(const std::string& text, const std::string& name, const std::vector<std::string>& words)
{
    if (text.empty())
        return 0;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (text == words[i])
            return static_cast<int>(i);
    throw CException(name + ": highlight-method unknown: " + text, kHighlightContainerSource, __LINE__);
}

/// The parameter list of the node when it has a "multiple_params" child, else of its style node
/// alone (the two are not merged).
DeclarativeUI::ParametersAttributes OwnOrStyleParameters(const XmlNode* element, const XmlNode* style,
                                                         const std::string& name, DeclarativeUI::SShared& shared)
{
    bool own = false;
    shared.ForEachChild(element, [&](const XmlNode* child) {
        own = own || std::string_view(child->name(), child->name_size()) == "multiple_params";
    });
    if (!own && style != nullptr)
        return DeclarativeUI::GetParametersAttributes(style, name, shared, "param");
    DeclarativeUI::ParametersAttributes result;
    if (!own)
        return result;
    result.mGenerator = shared.mParameterControllerGenerator;
    shared.ForEachChild(element, [&](const XmlNode* child) {
        const std::string_view tag(child->name(), child->name_size());
        if (tag == "multiple_params")
            DeclarativeUI::AddMultipleParam(child, name, shared, result.mParamIds, result.mParamNames);
        else if (tag == "params")
            DeclarativeUI::CollectMultipleParams(child, name, shared, result.mParamIds, result.mParamNames);
    });
    return result;
}

} // namespace

HighlightContainer::HighlightContainer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                       DeclarativeUI::ParamListInfo&& info, std::string compName, std::string labelName)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, WithRegionRoles(std::move(info))),
      ISmartComponentListener(name), mCompName(std::move(compName)), mLabelName(std::move(labelName)),
      mOwnedEditButton(std::make_unique<Button>(name + " Edit", true))
{
    mEditButton = mOwnedEditButton.get();
    mEditButton->SetText(Glyphs::GlyphText(Glyphs::kHighlightEdit));
    mEditButton->SetOnColour(mHighlightColour);
    mEditButton->SetOffColour(WithAlphaTimes(mHighlightColour, 0.5f));
    RequireParams();
}

HighlightContainer::~HighlightContainer()
{
    juce::Desktop::getInstance().removeGlobalMouseListener(&mGlobalMouse);
    ListenToDescendants(*this, false);
    if (mOverlay != nullptr)
        mOverlay->RemoveContainer(this);
}

HighlightContainer* HighlightContainer::Create(const XmlNode* element, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    DeclarativeUI::ParamListInfo info(OwnOrStyleParameters(element, style, name, shared));
    std::string compName = name + " bg";
    if (const XmlAttribute* comp = FindAttribute("comp", element, style))
        compName = shared.SubstituteConstants(AttributeText(comp));
    std::string labelName = compName + " Text";
    if (const XmlAttribute* label = FindAttribute("label", element, style))
        labelName = shared.SubstituteConstants(AttributeText(label));
    auto container = std::make_unique<HighlightContainer>(name, shared.mParameterControllerGenerator, std::move(info),
                                                          std::move(compName), std::move(labelName));
    container->ReadAttributes(element, shared);
    return container.release();
}

void HighlightContainer::ReadAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const std::string name = getName().toStdString();
    mShared = &shared;
    mHighlightColour = GetOptionalColourAttribute("highlight-color", element, style, juce::Colour(0xFFFFFF00u), shared);
    mEditButton->SetOnColour(mHighlightColour);
    mEditButton->SetOffColour(WithAlphaTimes(mHighlightColour, 0.5f));
    mHighlightedBackground =
        GetOptionalColourAttribute("highlighted-bg-color", element, style, juce::Colour(0x90000000u), shared);
    mMethod = ParseMethod(shared.GetAttribute("highlight-method", element, style, ""), name, {"knob", "border", "none"});
    mLabelMethod = ParseMethod(shared.GetAttribute("label-highlight-method", element, style, ""), name,
                               {"text-colour", "toggle", "open-close"});
    mHoverOnly = GetOptionalBoolAttributeOrConstant("hover-only", element, style, false, shared.mDoubleConstants);
    const char* bounds[] = {"enable-x", "enable-y", "enable-w", "enable-h"};
    for (int i = 0; i < 4; ++i)
        mEditBounds[i] = XMLUtils::GetAttributeInt(bounds[i], element, style, -1, shared.mDoubleConstants,
                                                   std::numeric_limits<std::int32_t>::max());
    auto found = shared.mComponents.find(HighlightOverlay::kName);
    if (found == shared.mComponents.end())
        found = shared.mComponents.find(HighlightOverlay::kTipsName);
    if (found == shared.mComponents.end())
        throw CException(std::string("highlightcontainer: can't find component \"") + HighlightOverlay::kName + "\"",
                         kHighlightContainerSource, __LINE__);
    auto* overlay = dynamic_cast<HighlightOverlay*>(found->second);
    if (overlay == nullptr)
        throw CException(std::string("highlightcontainer: component \"") + HighlightOverlay::kName +
                             "\" doesn't have the right type.",
                         kHighlightContainerSource, __LINE__);
    overlay->AddContainer(this);
    mOverlay = overlay;
}

float HighlightContainer::Value(Role role)
{
    const std::int32_t id = RoleId(role);
    return id == -1 ? 0.0f : GetParameterController(id).GetNormalizedValue();
}

bool HighlightContainer::IsHighlighted()
{
    const bool on = Value(kOn) > 0.5f;
    const bool edit = Value(kEdit) > 0.5f;
    return Value(kHover) > 0.5f || (on && (!mHoverOnly || edit));
}

bool HighlightContainer::IsMarked()
{
    const std::int32_t id = RoleId(kRegion);
    if (id == -1)
        return false;
    const std::span<const std::uint8_t> data = GetParameterController(id).GetDataView();
    if (data.size() < 2 * sizeof(float))
        return false;
    float region[2];
    std::memcpy(region, data.data(), sizeof(region));
    return !(region[0] == -1.0f && region[1] == -1.0f);
}

void HighlightContainer::SetRegion(float start, float end)
{
    const std::int32_t id = RoleId(kRegion);
    if (id == -1)
        return;
    std::array<std::uint8_t, 2 * sizeof(float)> bytes{};
    const float region[2] = {start, end};
    std::memcpy(bytes.data(), region, bytes.size());
    GetPressEditScope().Edit(id, [&] { SetParamData(id, bytes, true); });
    repaint();
}

void HighlightContainer::ListenToDescendants(SmartComponent& parent, bool listen)
{
    for (int i = 0; i < parent.GetNumChildRecords(); ++i)
        if (SmartComponent* child = parent.GetChildAt(i))
        {
            if (listen)
                child->AddListener(this);
            else
                child->RemoveListener(this);
            ListenToDescendants(*child, listen);
        }
}

void HighlightContainer::UpdateAfterChildrenLoading()
{
    mNormalBorderColour = Border().GetColour();
    mComp = GetChild(mCompName, true);
    if (mComp == nullptr)
        throw CException("HighlightContainer: can't find component '" + mCompName + "'", kHighlightContainerSource,
                         __LINE__);
    if (mMethod == kKnob)
    {
        mHighlightable = dynamic_cast<Highlightable*>(mComp);
        if (mHighlightable == nullptr)
            throw CException("HighlightContainer: comp '" + mCompName + "' is not highlightable.",
                             kHighlightContainerSource, __LINE__);
        // The region role follows the entry, so the mark is read from the control's parameter.
        RebindParamAt(kRegion, mHighlightable->GetHighlightParamId());
    }
    else if (mMethod == kBorder)
    {
        if (mComp->IsBorderVisible())
            mSavedCompColour = mComp->Border().GetColour();
        else
        {
            mComp->SetBorderFlag(true);
            if (mComp->Border().GetThickness() == 0.0f)
                mComp->Border().SetThickness(2.0f);
            mComp->SetBorderColour(juce::Colour(0x00FFFFFFu));
            mSavedCompColour = juce::Colour(0x00FFFFFFu);
        }
    }
    PlaceEditButton();
    if (mOwnedEditButton != nullptr)
    {
        addChildComponent(mOwnedEditButton.get());
        AddChild(mOwnedEditButton.release());
    }
    ListenToDescendants(*this, true);
    UpdateEditButton();
}

void HighlightContainer::InitAfterAllGUILoaded()
{
    // A mark restored before the GUI opened shows at once, not only at the next parameter change.
    UpdateBackground();
    UpdateEditButton();
    if (mEditButton != nullptr)
        mEditButton->SetToggleState(IsMarked());
    if (mMethod == kBorder && mComp != nullptr && IsHighlighted() && IsMarked())
        mComp->SetBorderColour(mHighlightColour);
    if (mShared == nullptr)
        return;
    const auto found = mShared->mComponents.find(mLabelName);
    mLabel = found != mShared->mComponents.end() ? found->second : nullptr;
    if (mLabel == nullptr)
        return;
    const bool h = IsHighlighted() && IsMarked();
    if (auto* button = dynamic_cast<Button*>(mLabel))
    {
        mSavedLabelColour = button->GetOnColour();
        button->SetOnColour(h ? mHighlightColour : mSavedLabelColour);
    }
    else
    {
        mSavedLabelColour = mLabel->Text().GetTextColour();
        mLabel->SetTextColour(h ? mHighlightColour : mSavedLabelColour);
    }
}

void HighlightContainer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    PlaceEditButton();
}

void HighlightContainer::PlaceEditButton()
{
    if (mEditButton == nullptr || getWidth() < 1 || getHeight() < 1)
        return;
    const int defaults[] = {6, 6, 24, 34};
    int b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = mEditBounds[i] == -1 ? defaults[i] : mEditBounds[i];
    mEditButton->setBounds(b[0], b[1], b[2], b[3]);
    // The symbol is taller than the button: its text area spans twice the button, centred on it.
    mEditButton->Text().SetBounds({-static_cast<float>(b[2]) / 2.0f, -static_cast<float>(b[3]) / 2.0f,
                                   2.0f * static_cast<float>(b[2]), 2.0f * static_cast<float>(b[3])});
    mEditButton->SetTextFont(Glyphs::IconFont().withPointHeight(1.2f * static_cast<float>(b[3])), true);
}

void HighlightContainer::UpdateViewFromModel(std::int32_t paramId)
{
    if (paramId == -1)
        return;
    if (paramId == RoleId(kOn) || paramId == RoleId(kHover) || paramId == RoleId(kEdit))
    {
        SetHovering(false);
        UpdateBackground();
        UpdateEditButton();
        if (paramId != RoleId(kEdit) || mHoverOnly)
            ApplyHighlight();
        UpdateHasHighlight();
    }
    else if (paramId == RoleId(kRegion))
    {
        UpdateBackground();
        UpdateEditButton();
        if (mEditButton != nullptr)
            mEditButton->SetToggleState(IsMarked());
        ApplyHighlight();
        UpdateHasHighlight();
    }
}

void HighlightContainer::UpdateBackground()
{
    if (Value(kHover) > 0.0f && IsMarked())
    {
        SetBackgroundColour(mHighlightedBackground);
        SetRoundedCorners(0);
    }
    else
    {
        SetBackgroundColour(juce::Colour(0u));
        SetRoundedCorners(kAllSides);
    }
    repaint();
}

void HighlightContainer::UpdateEditButton()
{
    if (mEditButton == nullptr)
        return;
    mEditButton->setVisible(IsHighlighted() && Value(kEdit) > 0.5f && (IsMarked() || mHovering));
    mEditButton->repaint();
}

void HighlightContainer::ApplyHighlight()
{
    const bool h = IsHighlighted() && IsMarked();
    if (mMethod == kBorder && mComp != nullptr)
    {
        mComp->SetBorderColour(h ? mHighlightColour : mSavedCompColour);
        mComp->repaint();
    }
    if (mLabel == nullptr)
        return;
    const juce::Colour colour = h ? mHighlightColour : mSavedLabelColour;
    auto* button = dynamic_cast<Button*>(mLabel);
    if (mLabelMethod == kTextColour)
    {
        if (button != nullptr)
            button->SetOnColour(colour);
        else
            mLabel->SetTextColour(colour);
    }
    else if (mLabelMethod == kToggle && button != nullptr)
        button->SetToggleState(h);
    else if (mLabelMethod == kOpenClose)
        h ? mLabel->OpenComponent() : mLabel->CloseComponent();
    mLabel->repaint();
}

void HighlightContainer::UpdateHasHighlight()
{
    const bool edit = Value(kEdit) > 0.5f;
    const bool value = ((IsHighlighted() && edit) || (RoleId(kHover) != -1 && Value(kHover) != 0.0f)) && IsMarked();
    if (value == mHasHighlight)
        return;
    mHasHighlight = value;
    if (mHasHighlightSignal)
        (*mHasHighlightSignal)(value ? 1 : 0);
}

bool HighlightContainer::CreateSignal(const std::string& name)
{
    if (name == "HasHighlight")
        return RegisterOwnedSignal(name, mHasHighlightSignal);
    return SmartComponent::CreateSignal(name);
}

bool HighlightContainer::CreateSlot(const std::string& name)
{
    if (name == "RemoveHighlight")
    {
        RegisterSlot<void()>(name, [this] { RemoveHighlight(); });
        return true;
    }
    return SmartComponent::CreateSlot(name);
}

void HighlightContainer::SetHovering(bool hovering)
{
    if (hovering == mHovering)
        return;
    mHovering = hovering;
    if (hovering)
        juce::Desktop::getInstance().addGlobalMouseListener(&mGlobalMouse);
    else
        juce::Desktop::getInstance().removeGlobalMouseListener(&mGlobalMouse);
    UpdateEditButton();
}

bool HighlightContainer::Inside(juce::Point<int> p, int margin) const
{
    return p.x >= margin && p.x < getWidth() - margin && p.y >= margin && p.y < getHeight() - margin;
}

void HighlightContainer::HoverEnter(const juce::MouseEvent& event)
{
    const juce::Point<int> p = event.getEventRelativeTo(this).getPosition();
    SetHovering(!(mHovering && !Inside(p, 0)));
}

void HighlightContainer::HoverExit(const juce::MouseEvent& event)
{
    const juce::Point<int> p = event.getEventRelativeTo(this).getPosition();
    SetHovering(Inside(p, mHovering ? 0 : 1));
}

void HighlightContainer::mouseEnter(const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event);
    HoverEnter(event);
}

void HighlightContainer::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    HoverExit(event);
}

// The container's own events reach it through mouseEnter / mouseExit; taking them here as well
// would handle each event twice.
void HighlightContainer::GlobalMouse::mouseEnter(const juce::MouseEvent& event)
{
    if (event.eventComponent != &mOwner)
        mOwner.HoverEnter(event);
}

void HighlightContainer::GlobalMouse::mouseExit(const juce::MouseEvent& event)
{
    if (event.eventComponent != &mOwner)
        mOwner.HoverExit(event);
}

void HighlightContainer::onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&)
{
    SetHovering(true);
}

void HighlightContainer::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent& event)
{
    const juce::Point<int> screen = event.getScreenPosition();
    juce::Component* under = mFindComponentAt ? mFindComponentAt(screen)
                                              : juce::Desktop::getInstance().findComponentAt(screen);
    if (auto* other = dynamic_cast<HighlightContainer*>(under); other != nullptr && other != this)
    {
        SetHovering(false);
        return;
    }
    const juce::Point<int> p = event.getEventRelativeTo(this).getPosition();
    SetHovering(p.x > 0 && p.x < getWidth() - 1 && p.y > 0 && p.y < getHeight() - 1);
}

void HighlightContainer::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component != mEditButton || mEditButton == nullptr)
        return;
    if (!mEditButton->GetToggleState())
    {
        RemoveHighlight();
        return;
    }
    if (mMethod == kKnob && mHighlightable != nullptr)
        mHighlightable->AddDefaultHighlight();
    else
        SetRegion(0.0f, 1.0f);
}

HighlightOverlay::HighlightOverlay(const std::string& name) : OpenGLRenderedSmartComponent(name)
{
    mContainers.reserve(300);
}

HighlightOverlay* HighlightOverlay::Create(const XmlNode* element, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    if (name != kName)
        throw CException(std::string("highlight_overlay: must be named ") + kName, kHighlightOverlaySource,
                         __LINE__);
    auto overlay = std::make_unique<HighlightOverlay>(name);
    overlay->mShared = &shared;
    const std::string leds = shared.SubstituteConstants(shared.GetAttribute("leds", element, shared.GetStyleNode(element), ""));
    juce::StringArray pieces;
    pieces.addTokens(Utf8ToJuce(leds), ",", "");
    for (const juce::String& piece : pieces)
        if (piece.isNotEmpty())
            overlay->mLedNames.push_back(piece.toStdString());
    return overlay.release();
}

void HighlightOverlay::InitAfterAllGUILoaded()
{
    OpenGLRenderedSmartComponent::InitAfterAllGUILoaded();
    if (mShared == nullptr)
        return;
    for (const std::string& name : mLedNames)
        mLeds.push_back(mShared->GetRequiredComponent(name, "HighlightOverlay", ""));
}

void HighlightOverlay::OpenComponent()
{
    setAlwaysOnTop(true);
    OpenGLRenderedSmartComponent::OpenComponent();
}

void HighlightOverlay::CloseComponent()
{
    setAlwaysOnTop(false);
    OpenGLRenderedSmartComponent::CloseComponent();
}

void HighlightOverlay::AddContainer(HighlightContainer* container)
{
    mContainers.emplace_back(container);
}

void HighlightOverlay::RemoveContainer(HighlightContainer* container)
{
    std::erase_if(mContainers, [container](const auto& c) { return c == nullptr || c.getComponent() == container; });
}

void HighlightOverlay::SubtractHoles(juce::RectangleList<float>& area)
{
    const auto hole = [&](juce::Component& c) {
        area.subtract(getLocalArea(&c, c.getLocalBounds()).toFloat());
    };
    for (const auto& container : mContainers)
        if (container != nullptr && container->isShowing() && container->IsMarked())
            hole(*container);
    for (SmartComponent* led : mLeds)
        if (led != nullptr && led->isShowing())
            hole(*led);
}

juce::RectangleList<float> HighlightOverlay::GetDarkArea()
{
    juce::RectangleList<float> area;
    if (!getLocalBounds().isEmpty())
        area.add(getLocalBounds().toFloat());
    SubtractHoles(area);
    return area;
}

void HighlightOverlay::DrawComponent(juce::Graphics& g)
{
    g.setColour(Background().GetColour());
    g.fillRectList(GetDarkArea());
}

} // namespace Corvane::JuceCorvaneLib
