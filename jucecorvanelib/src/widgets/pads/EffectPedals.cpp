/*
 * Turns the item indexes of a few parameters into visible pedal and effect views and the cable
 * images that join them. UpdateAfterChildrenLoading builds the cables for the possible connections
 * once; later changes just switch visibility and move effect views. A parameter change or a new
 * layout leads to UpdateViewFromModel, which places the views and has ChooseCables rebuild
 * mOccupied and pick the cables from it. The cable lists are indexed by position and hold null
 * where an image could not be loaded, so their users check for it.
 */
#include "jucecorvanelib/src/widgets/pads/EffectPedals.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/widgets/base/WidgetParameters.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kFunction = "Corvane::JuceCorvaneLib::EffectPedals::UpdateAfterChildrenLoading";
} // namespace

// nb-slots fixes how many image names are made, while the number of positions comes from the
// parameter ids. A position beyond the images gets a log entry and a null cable.
EffectPedalsAttributes EffectPedalsAttributes::Read(const XmlNode* element, [[maybe_unused]] const std::string& name,
                                                    DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const auto prefix = [&](const char* attribute) -> std::optional<std::string> {
        if (const XmlAttribute* found = FindAttribute(attribute, element, style))
            return shared.SubstituteConstants(AttributeText(found));
        return std::nullopt;
    };
    EffectPedalsAttributes a;
    if (const auto in = prefix("cable-in-img-path"))
        a.mInCableImage = *in + "1.png";
    const std::string slotsText = shared.GetRequiredAttribute("nb-slots", element, style, "");
    // Text that is no integer leaves with the conversion's own invalid-argument or out-of-range error.
    const int slots = std::stoi(slotsText);
    const std::string width = shared.GetRequiredAttribute("slot-width", element, style, "");
    // The width may be an expression over the shared constants; a fraction in the result is cut.
    a.mSlotWidth = static_cast<int>(ArithmeticExpression::Evaluate(width, shared.mDoubleConstants));
    // Numbers start at 1: the prefix out_ with 3 slots gives out_1.png to out_3.png. Link images
    // are numbered by the distance they span, so 3 slots have two of them. A count below 1 gives
    // an empty list.
    const auto numbered = [&](const char* attribute, int count) {
        std::vector<std::string> images;
        if (const auto path = prefix(attribute))
            for (int k = 1; k <= count; ++k)
                images.push_back(*path + std::to_string(k) + ".png");
        return images;
    };
    a.mOutCableImages = numbered("cable-out-img-path", slots);
    a.mDirectOutCableImages = numbered("cable-direct-out-img-path", slots);
    a.mLinkCableImages = numbered("cable-link-img-path", slots - 1);
    a.mNoStompCableImage = prefix("cable-nostomp-img-path").value_or("") + ".png";
    a.mNoStompDirectCableImage = prefix("cable-nostomp-direct-img-path").value_or("") + ".png";
    return a;
}

// The routing parameter takes no position, hence the number of ids less one: routing, position 0
// and three slots give 4 positions and 3 slot parameters. The size is cast to int before the
// subtraction, so an empty list gives -1, raised to 0, and not a wrapped unsigned value.
EffectPedals::EffectPedals(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::int32_t>& ids, EffectPedalsAttributes attributes)
    : SmartComponent(name), IViewControlled(generator, ids, this), mAttributes(std::move(attributes)),
      mPositionCount(std::max(static_cast<int>(ids.size()) - 1, 0))
{
    if (!ids.empty())
        mRoutingParam = ids[0];
    if (ids.size() > 1)
        mPosition0Param = ids[1];
    if (ids.size() > 2)
        mSlotParams.assign(ids.begin() + 2, ids.end());
}

EffectPedals* EffectPedals::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    EffectPedalsAttributes attributes = EffectPedalsAttributes::Read(element, name, shared);
    return new EffectPedals(name, shared.mParameterControllerGenerator, MainThenListedIds(parameters),
                            std::move(attributes));
}

// The pitch follows the current width by a fixed fraction: a slot width of 150 at a load width of
// 600 is 0.25, which gives 225 once the widget is 900 wide.
int EffectPedals::SlotPitch() const
{
    return static_cast<int>(static_cast<float>(getWidth()) * mSlotFraction);
}

// Returns null, after logging, when the image name is empty or does not load; the half-made
// component is freed then. On success the size comes from the image, and the callers need it to
// compute the bounds they pass to AddCable.
DeclarativeUI::SmartComponent* EffectPedals::MakeCable(const std::string& name, const std::string& image, const char* missingText)
{
    auto cable = std::make_unique<SmartComponent>(name);
    if (image.empty() || !cable->SetImagePath("bg-image", image, true))
    {
        CLOG("init", CLog::kError, missingText, image);
        return nullptr;
    }
    cable->SetSizeFromImage("bg-image");
    return cable.release();
}

void EffectPedals::AddCable(SmartComponent* cable, juce::Rectangle<int> bounds, bool atBack)
{
    cable->setBounds(bounds);
    if (atBack)
    {
        addAndMakeVisible(cable, 0);
        cable->toBack();
    }
    else
        addAndMakeVisible(cable);
    AddChild(cable);
}

void EffectPedals::UpdateAfterChildrenLoading()
{
    for (int i = 0; i < GetNumChildRecords(); ++i)
    {
        SmartComponent* child = GetChildAt(i);
        if (child == nullptr)
            continue;
        const juce::String name = child->getName();
        // Pedal is tried first, so a name holding both words counts as a pedal. The place in each
        // list matters: a parameter's item index selects the view at that index, so the children
        // have to be declared in item order.
        if (name.contains("Pedal"))
            mPedalViews.push_back(child);
        else if (name.contains("Effect"))
            mEffectViews.push_back(child);
        // Every declared view stays in front of every cable.
        child->setVisible(false);
        child->setAlwaysOnTop(true);
    }
    const int w = getWidth();
    mSlotFraction = w > 0 ? static_cast<float>(mAttributes.mSlotWidth) / static_cast<float>(w) : 0.0f;
    // One row per position that can have a successor. The last position has none, and the inner
    // loop below does not run for it, so its missing row is not touched.
    mLinkCables.assign(static_cast<std::size_t>(std::max(mPositionCount - 1, 0)), {});
    if (mPedalViews.empty())
    {
        CLOG("init", CLog::kError, "The list of pedals is empty ", kFunction);
        return;
    }
    const float pitch = static_cast<float>(w) * mSlotFraction;
    const int s = static_cast<int>(pitch);
    const juce::Rectangle<int> pedal0 = mPedalViews.front()->getBounds();
    const int y0 = pedal0.getY();
    const int r0 = pedal0.getRight();
    const auto imageAt = [](const std::vector<std::string>& images, int index) {
        return index >= 0 && index < static_cast<int>(images.size()) ? images[static_cast<std::size_t>(index)]
                                                                       : std::string();
    };
    for (int n = 0; n < mPositionCount; ++n)
    {
        const std::string position = std::to_string(n);
        SmartComponent* in = MakeCable("In Cable " + position, mAttributes.mInCableImage,
                                       "There is no background image for the IN cable ");
        // The bottom edge lands s / 6 under the pedal's top: with s = 150 and y0 = 40 it is at y
        // 65, whatever the image height.
        if (in != nullptr)
            AddCable(in, {static_cast<int>(pitch * static_cast<float>(n)), s / 6 + y0 - in->getHeight(), in->getWidth(),
                          in->getHeight()},
                     false);
        mInCables.push_back(in);
        // One cable per pair n < m, kept in row n at index m - n - 1. Four positions give rows of
        // 3, 2 and 1; the cable from 0 to 2 is row 0, index 1 and uses the image for span 2.
        for (int m = n + 1; m < mPositionCount; ++m)
        {
            const int d = m - n;
            SmartComponent* link = MakeCable("Link Cable " + position + " to " + std::to_string(m),
                                             imageAt(mAttributes.mLinkCableImages, d - 1),
                                             "There is no background image for the link cable ");
            if (link != nullptr)
                AddCable(link, {static_cast<int>(pitch * static_cast<float>(n) + static_cast<float>(r0 - s / 2)),
                                y0 - s / 4, link->getWidth(), link->getHeight()},
                         false);
            mLinkCables[static_cast<std::size_t>(n)].push_back(link);
        }
        SmartComponent* out = MakeCable("Out Cable " + position, imageAt(mAttributes.mOutCableImages, n),
                                        "There is no background image for the out cable ");
        if (out != nullptr)
            AddCable(out, {r0 - s / 2, y0 - s / 3 - 12, out->getWidth() + 20, out->getHeight() + 10}, false);
        mOutCables.push_back(out);
        // Shares its name with the ordinary out cable; GetVisibleCableNames tells the two apart by
        // the list that holds them.
        SmartComponent* direct = MakeCable("Out Cable " + position, imageAt(mAttributes.mDirectOutCableImages, n),
                                           "There is no background image for the direct out cable ");
        if (direct != nullptr)
            AddCable(direct, {r0 - s / 2, y0 - s / 3 - 12, direct->getWidth() + 20, direct->getHeight() + 10}, true);
        mDirectOutCables.push_back(direct);
    }
    mNoStompCable = MakeCable("No Stomp Cable", mAttributes.mNoStompCableImage,
                              "There is no background image for the no stomp cable ");
    if (mNoStompCable != nullptr)
        AddCable(mNoStompCable,
                 {static_cast<int>(2.0f * pitch + static_cast<float>(s / 3)) + 128, (2 * s) / 5 + 8,
                  mNoStompCable->getWidth() + 20, mNoStompCable->getHeight() + 10},
                 true);
    mNoStompDirectCable = MakeCable("No Stomp Direct Cable", mAttributes.mNoStompDirectCableImage,
                                    "There is no background image for the no stomp direct cable ");
    if (mNoStompDirectCable != nullptr)
        AddCable(mNoStompDirectCable,
                 {static_cast<int>(2.0f * pitch + 30.0f) + 128, (2 * s) / 5 + 8, mNoStompDirectCable->getWidth() + 20,
                  mNoStompDirectCable->getHeight() + 10},
                 true);
    // AddCable made each cable visible, so this refresh is what hides those not in use, provided
    // that both view lists are filled and controllers are bound.
    UpdateChildrenBounds();
}

void EffectPedals::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // A layout pass before the children are sorted finds empty lists and stops here. The -1 names
    // no parameter, so the refresh skips the one-slot rule and writes nothing to the model.
    if (!mEffectViews.empty() && !mPedalViews.empty())
        UpdateViewFromModel(-1);
}

// An unbound parameter reads as item 0, which means empty for a position and direct for the
// routing.
int EffectPedals::ItemIndexOf(std::int32_t paramId)
{
    return paramId == -1 ? 0 : GetParameterController(paramId).GetItemIndex();
}

void EffectPedals::UpdateViewFromModel(std::int32_t paramId)
{
    if (!HasControllers())
        return;
    // The latest change wins an effect: with slots at items 3, 5 and 0, setting the third to 5
    // puts the second back to 0. Item 0 is exempt, since several slots may be empty at once.
    if (paramId != -1 && std::find(mSlotParams.begin(), mSlotParams.end(), paramId) != mSlotParams.end())
    {
        const int k = ItemIndexOf(paramId);
        for (const std::int32_t other : mSlotParams)
            if (other != paramId && k != 0 && ItemIndexOf(other) == k)
                GetPressEditScope().SetParamValue(other, 0.0f, false);
    }
    for (SmartComponent* view : mPedalViews)
        view->setVisible(false);
    if (const int pedal = ItemIndexOf(mPosition0Param); pedal >= 0 && pedal < static_cast<int>(mPedalViews.size()))
        mPedalViews[static_cast<std::size_t>(pedal)]->setVisible(true);
    for (SmartComponent* view : mEffectViews)
        view->setVisible(false);
    const float pitch = static_cast<float>(getWidth()) * mSlotFraction;
    for (std::size_t i = 0; i < mSlotParams.size(); ++i)
    {
        const int effect = ItemIndexOf(mSlotParams[i]);
        if (effect < 0 || effect >= static_cast<int>(mEffectViews.size()))
            continue;
        SmartComponent& view = *mEffectViews[static_cast<std::size_t>(effect)];
        // Position 0 belongs to the pedal, so slot i stands at i + 1: with a pitch of 150, i = 1
        // gives x = 310. The view keeps its y.
        view.setTopLeftPosition(static_cast<int>(pitch * static_cast<float>(i + 1)) + 10, view.getY());
        view.setVisible(true);
    }
    ChooseCables();
    repaint();
}

// Nulls are included, and the sequence here is also the one in which GetVisibleCableNames reports.
std::vector<DeclarativeUI::SmartComponent*> EffectPedals::AllCables() const
{
    std::vector<SmartComponent*> cables(mInCables);
    for (const std::vector<SmartComponent*>& links : mLinkCables)
        cables.insert(cables.end(), links.begin(), links.end());
    cables.insert(cables.end(), mOutCables.begin(), mOutCables.end());
    cables.insert(cables.end(), mDirectOutCables.begin(), mDirectOutCables.end());
    cables.push_back(mNoStompCable);
    cables.push_back(mNoStompDirectCable);
    return cables;
}

// mOccupied lists the non-empty positions in rising order, and its neighbours give the links. For
// {0, 2, 3} the cables shown are In 0, Link 0 to 2 (row 0, index 1), Link 2 to 3 (row 2, index 0)
// and the out cable of position 3.
void EffectPedals::ChooseCables()
{
    mOccupied.clear();
    if (ItemIndexOf(mPosition0Param) != 0)
        mOccupied.push_back(0);
    for (std::size_t i = 0; i < mSlotParams.size(); ++i)
        if (ItemIndexOf(mSlotParams[i]) != 0)
            mOccupied.push_back(static_cast<int>(i + 1));
    for (SmartComponent* cable : AllCables())
        if (cable != nullptr)
            cable->setVisible(false);
    const bool ordinary = ItemIndexOf(mRoutingParam) != 0;
    const auto show = [](SmartComponent* cable) {
        if (cable != nullptr)
            cable->setVisible(true);
    };
    const auto at = [](const std::vector<SmartComponent*>& cables, int index) {
        return index >= 0 && index < static_cast<int>(cables.size()) ? cables[static_cast<std::size_t>(index)] : nullptr;
    };
    if (mOccupied.empty())
    {
        SmartComponent* cable = ordinary ? mNoStompCable : mNoStompDirectCable;
        show(cable);
        if (cable != nullptr)
            cable->toBack();
        return;
    }
    show(at(mInCables, mOccupied.front()));
    for (std::size_t i = 1; i < mOccupied.size(); ++i)
    {
        const int a = mOccupied[i - 1];
        const int b = mOccupied[i];
        if (a < static_cast<int>(mLinkCables.size()))
            show(at(mLinkCables[static_cast<std::size_t>(a)], b - a - 1));
    }
    show(at(ordinary ? mOutCables : mDirectOutCables, mOccupied.back()));
}

std::vector<std::string> EffectPedals::GetVisibleCableNames() const
{
    std::vector<std::string> names;
    for (SmartComponent* cable : AllCables())
        if (cable != nullptr && cable->isVisible())
        {
            const bool direct = std::find(mDirectOutCables.begin(), mDirectOutCables.end(), cable) != mDirectOutCables.end();
            names.push_back(cable->getName().toStdString() + (direct ? " (direct)" : ""));
        }
    return names;
}

} // namespace Corvane::JuceCorvaneLib
