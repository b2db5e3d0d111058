/*
 * Fills a list with numbered copies of one hidden template child and lays them out as a column or
 * a grid. Create reads the settings, UpdateAfterChildrenLoading finds the template and makes the
 * first copies, and the three slots change their number later. AddElement clones, attaches and
 * wires a copy; Relayout then places the copies and sets the list's height. mElements keeps the
 * copies in index order, and the same index prefixes the names inside a copy. mBusy stops the
 * resizes a layout causes from starting another.
 */
#include "jucecorvanelib/src/widgets/lists/DynaList.h"

#include "jucecorvanelib/src/DeclarativeUI/MouseGroups.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/decorators/Shadower.h"
#include "jucecorvanelib/src/widgets/decorators/Spinner.h"
#include "jucecorvanelib/src/widgets/panels/StatusBar.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kGui = "gui";
// The list's missing template and connection ends are reported under the list's own source.
constexpr const char* kDynaListLocation = "DynaList";
} // namespace

DynaList::DynaList(const std::string& name, int display, int padding, std::string templateName,
                   std::size_t initialCount, std::vector<Connection> connections)
    : Flex(name), mDisplay(display), mPadding(padding), mTemplateName(std::move(templateName)),
      mInitialCount(initialCount), mConnections(std::move(connections))
{
    // Only the column uses the flex layout; a grid is placed by hand in Relayout.
    if (mDisplay == kVertical)
    {
        SetDirection(juce::FlexBox::Direction::column);
        SetWrap(juce::FlexBox::Wrap::noWrap);
        SetJustifyContent(static_cast<int>(juce::FlexBox::JustifyContent::spaceAround));
        SetAlignContent(juce::FlexBox::AlignContent::stretch);
        SetItemsFollowContainerWidth(true);
    }
    // The count is limited before the cast to an unsigned type: -3 becomes 0 instead of a huge
    // number.
    RegisterSlot<void(int)>("Resize", std::function<void(int)>([this](int n) {
                                const int wanted = std::clamp(n, 0, static_cast<int>(kMaxElements));
                                if (wanted != n)
                                    CLog::GetInstance().Log(kGui, CLog::kWarning, "DynaList ", getName().toStdString(),
                                                            ": Resize to ", n, " copies, limited to ", wanted);
                                Resize(static_cast<std::size_t>(wanted));
                            }));
    RegisterSlot<void()>("EmplaceBack", std::function<void()>([this] {
                             if (mElements.size() >= kMaxElements)
                             {
                                 CLog::GetInstance().Log(kGui, CLog::kWarning, "DynaList ", getName().toStdString(),
                                                         ": EmplaceBack refused, the list holds ", kMaxElements,
                                                         " copies");
                                 return;
                             }
                             AddElement();
                         }));
    RegisterSlot<void()>("DeleteBack", std::function<void()>([this] {
                             // On an empty list, size() - 1 would wrap around to the largest
                             // value.
                             if (!mElements.empty())
                                 Resize(mElements.size() - 1);
                         }));
}

DynaList::~DynaList() = default;

DynaList* DynaList::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const ConstantsTable& constants = shared.mDoubleConstants;
    std::string templateName = shared.GetRequiredAttribute("template-comp", element, style, name);
    const int padding = XMLUtils::GetAttributeInt("padding", element, style, 0, constants, INT_MAX);
    std::size_t initial = 0;
    if (const std::optional<double> count = XMLUtils::EvaluateAttribute("initial-nb-elem", element, style, constants))
    {
        // Written as a negated comparison so that NaN, which fails every comparison, is refused
        // too.
        if (!(*count >= 0.0))
        {
            THROW_CEXCEPTION(name + ": initial-nb-elem " + juce::String(*count).toStdString() +
                             " is not a number of copies (0 or more)");
        }
        if (*count > static_cast<double>(kMaxElements))
        {
            THROW_CEXCEPTION(name + ": initial-nb-elem " + juce::String(*count).toStdString() + " is above the " +
                             std::to_string(kMaxElements) + " copies a dynalist can hold");
        }
        // The range checks must come before this cast, which is undefined for a value that does
        // not fit. A fraction is cut off, so 3.7 gives 3 copies.
        initial = static_cast<std::size_t>(*count);
    }
    const XmlAttribute* displayAttribute = FindAttribute("display", element, style);
    const std::string display =
        displayAttribute == nullptr ? std::string("vertical") : shared.SubstituteConstants(AttributeText(displayAttribute));

    std::vector<Connection> connections;
    // The connections are kept as names only, since the copies they join do not exist yet;
    // AddElement looks them up for each copy.
    if (const XmlNode* signals = XMLUtils::FindFirstChild(element, "signals").mCurrent)
        DeclarativeUI::ExpandTemplateNodes(
            signals, shared, "connect",
            [&](const XmlNode* connect) {
                const XmlNode* connectStyle = shared.GetStyleNode(connect);
                connections.push_back({shared.GetRequiredAttribute("src", connect, connectStyle, "connect"),
                                       shared.GetRequiredAttribute("signal", connect, connectStyle, "connect"),
                                       shared.GetRequiredAttribute("dest", connect, connectStyle, "connect"),
                                       shared.GetRequiredAttribute("slot", connect, connectStyle, "connect")});
            },
            0);
    // Any display value other than "grid" gives the column.
    return new DynaList(name, display == "grid" ? kGrid : kVertical, padding, std::move(templateName), initial,
                        std::move(connections));
}

int DynaList::Padding() const
{
    // Truncated to whole pixels: padding 5 at scale 1.5 gives 7.
    return static_cast<int>(static_cast<double>(GetScale()) * mPadding);
}

void DynaList::UpdateAfterChildrenLoading()
{
    // Must be set before Resize, because AddElement does nothing without a template. The search
    // covers direct children only.
    mTemplate = GetChild(mTemplateName, false);
    const std::string name = getName().toStdString();
    if (mTemplate == nullptr)
    {
        throw CException(name + ": can't find template_comp '" + mTemplateName + "'. Must be a direct child of " +
                             name + ".",
                         kDynaListLocation, __LINE__);
    }
    mTemplate->setVisible(false);
    Resize(mInitialCount);
}

void DynaList::InitAfterAllGUILoaded()
{
    // A grid places its copies itself, starting from the first.
    if (mDisplay == kVertical)
        Flex::InitAfterAllGUILoaded();
    else
        Relayout(0);
}

void DynaList::Resize(std::size_t n)
{
    // Copies go from the back, so those left keep the indices and name prefixes 0 to n - 1.
    if (n < mElements.size())
    {
        while (mElements.size() > n)
        {
            SmartComponent* last = mElements.back();
            // Taken out of mElements before it is deleted, so the list holds no pointer to a dead
            // copy.
            mElements.pop_back();
            DeleteChild(last);
        }
        // Going from 5 copies to 3 lays out from index 2. Going to 0 gives index 0, which Relayout
        // treats as the empty list.
        Relayout(std::max<std::size_t>(mElements.size(), 1) - 1);
        return;
    }
    while (mElements.size() < n)
        AddElement();
}

SmartComponent* DynaList::FindInCopy(SmartComponent& copy, const std::string& prefixedName)
{
    // The copy's own name is tested first, so a connection can name the template itself as well as
    // something inside it.
    return copy.getName().toStdString() == prefixedName ? &copy : copy.GetChild(prefixedName, true);
}

void DynaList::AddElement()
{
    if (mTemplate == nullptr)
        return;
    // The index becomes the name prefix: the fourth copy of "row" is "3row", and its child "label"
    // is "3label".
    const std::size_t k = mElements.size();
    const std::string prefix = std::to_string(k);
    std::unique_ptr<SmartComponent> owned = CloneComponent(*mTemplate, prefix);
    SmartComponent* copy = owned.get();
    copy->setVisible(true);
    addAndMakeVisible(copy);
    // Entered before the list starts listening, so a resize reported from then on is recognised as
    // that of a copy.
    mElements.push_back(copy);
    copy->AddListener(this);
    // Ownership passes to the list's child records here; mElements and the local pointer only
    // refer to the copy.
    AddChild(owned.release());
    copy->UpdateAfterChildrenLoading();

    const std::string name = getName().toStdString();
    // Both ends are looked up within the new copy, so a connection never joins two copies. In copy
    // 2, "button" to "label" connects "2button" to "2label".
    for (const Connection& c : mConnections)
    {
        SmartComponent* source = FindInCopy(*copy, prefix + c.mSource);
        if (source == nullptr)
        {
            throw CException(name + ": can't find signal src " + prefix + c.mSource, kDynaListLocation, __LINE__);
        }
        SmartComponent* destination = FindInCopy(*copy, prefix + c.mDestination);
        if (destination == nullptr)
        {
            throw CException(name + ": can't find signal dest " + prefix + c.mDestination, kDynaListLocation,
                             __LINE__);
        }
        DeclarativeUI::SignalConnector(source, destination).Connect(c.mSignal, c.mSlot);
    }
    Relayout(k);
}

std::unique_ptr<SmartComponent> DynaList::CreateCustomCopy(SmartComponent&, const std::string&)
{
    // Null makes CloneComponent fall back to a plain SmartComponent.
    return nullptr;
}

std::unique_ptr<SmartComponent> DynaList::CloneComponent(SmartComponent& source, const std::string& prefix)
{
    const std::string name = prefix + source.getName().toStdString();
    std::unique_ptr<SmartComponent> copy;
    bool isFlex = false;
    // These casts also match derived classes: a class derived from Button is copied as a plain
    // Button. Only a component that matches none of the branches reaches CreateCustomCopy.
    if (auto* button = dynamic_cast<Button*>(&source))
        copy = std::make_unique<Button>(name, button->IsToggleable());
    else if (auto* shadower = dynamic_cast<Shadower*>(&source))
    {
        // The copy constructor works from the source, so the prefixed name has to be set
        // afterwards.
        copy = std::make_unique<Shadower>(*shadower);
        copy->setName(Utf8ToJuce(name));
    }
    else if (dynamic_cast<ProgressBar*>(&source) != nullptr)
        copy = std::make_unique<ProgressBar>(name);
    else if (auto* spinner = dynamic_cast<Spinner*>(&source))
    {
        // The spinner keeps its turn as the angle of one tick: the same period gives the same step.
        const float period = 40.0f * juce::MathConstants<float>::pi / (spinner->GetStep() * 1000.0f);
        // A step of 0.02 pi, for example, gives 40 pi / (0.02 pi x 1000) = 2.
        copy = std::make_unique<Spinner>(name, period);
    }
    else if (dynamic_cast<DeclarativeUI::SmartComponentMouseGroup*>(&source) != nullptr)
        copy = std::make_unique<DeclarativeUI::SmartComponentMouseGroup>(name);
    else if (dynamic_cast<Flex*>(&source) != nullptr)
    {
        copy = std::make_unique<Flex>(name);
        isFlex = true;
    }
    else
    {
        copy = CreateCustomCopy(source, name);
        if (copy == nullptr)
            copy = std::make_unique<SmartComponent>(name);
    }

    copy->setBounds(source.getBounds());
    copy->CopyAppearanceFrom(source);
    for (int i = 0; i < source.GetNumExtraDrawables(); ++i)
        copy->AddExtraDrawable(SmartComponent::CopyDrawable(source.GetExtraDrawable(i)));
    for (int i = 0; i < source.GetNumChildRecords(); ++i)
    {
        SmartComponent* child = source.GetChildAt(i);
        if (child == nullptr)
            continue;
        // The same prefix goes down the whole subtree, which lets a connection find any part of
        // the copy by name.
        std::unique_ptr<SmartComponent> childCopy = CloneComponent(*child, prefix);
        SmartComponent* raw = childCopy.get();
        // Children keep the visibility they have in the template, which is why they are added
        // without being made visible.
        raw->setVisible(child->isVisible());
        copy->addChildComponent(raw);
        copy->AddChild(childCopy.release());
        // Runs from the bottom up: the recursive call has already finished the child's own
        // children.
        raw->UpdateAfterChildrenLoading();
    }
    // Has to follow the loop, when the Flex has all its children.
    if (isFlex)
        copy->InitAfterAllGUILoaded();
    return copy;
}

// Places the copies from index i on; in a grid the earlier ones stay where they are. A column
// ignores i and is laid out whole.
void DynaList::Relayout(std::size_t i)
{
    const int p = Padding();
    // An empty list shrinks to the height of one padding.
    if (mElements.empty() && i == 0)
    {
        setBounds(getX(), getY(), getWidth(), p);
        return;
    }
    // Setting bounds below can lead back here through the resize callbacks; the flag ends such a
    // nested call at once.
    if (mBusy || i >= mElements.size())
        return;
    const juce::ScopedValueSetter<bool> busy(mBusy, true);
    if (mDisplay == kVertical)
    {
        // Three visible copies 20 high with padding 5 give 5 + 3 x 25 = 80. Hidden copies add
        // nothing, and the height must be set before PerformLayout places the copies in it.
        int h = p;
        for (SmartComponent* copy : mElements)
            if (copy->isVisible())
                h += copy->getHeight() + p;
        setBounds(getX(), getY(), getWidth(), std::max(h, 1));
        PerformLayout();
        return;
    }
    // Each column is as wide as the template, whatever the width of a single copy.
    const int w = mTemplate != nullptr ? mTemplate->getWidth() : 0;
    int x = p;
    int y = p;
    // Continues to the right of the copy before i, on that copy's row.
    if (i > 0)
    {
        const SmartComponent* previous = mElements[i - 1];
        y = previous->getY();
        x = previous->getX() + w + p;
    }
    for (std::size_t j = i; j < mElements.size(); ++j)
    {
        SmartComponent* copy = mElements[j];
        // In a list 100 wide, with width 30 and padding 5, copies stand at x 5 and 40. The third
        // would end at 105, so it starts a new row. The first copy never wraps, even if it is too
        // wide.
        if (x + w > getWidth() && j > 0)
        {
            x = p;
            y = mElements[j - 1]->getBottom() + p;
        }
        // A hidden copy takes no cell: x stays put for the next one.
        if (!copy->isVisible())
            continue;
        if (copy->getPosition() != juce::Point<int>(x, y))
            copy->setTopLeftPosition(x, y);
        x = copy->getX() + w + p;
    }
    setBounds(getX(), getY(), getWidth(), std::max(mElements.back()->getBottom() + p, 1));
}

void DynaList::UpdateChildrenBounds()
{
    // Before the children are loaded there is nothing of the list's own to place.
    if (mTemplate == nullptr)
    {
        Flex::UpdateChildrenBounds();
        return;
    }
    // A new list width can move every row break, so the layout starts from the first copy.
    Relayout(0);
    // The Flex version is not called on this path, so the drawables and size signals are handled
    // here.
    UpdateDrawableBounds();
    EmitSizeSignals();
}

void DynaList::onSmartComponentResized(SmartComponent* child)
{
    const auto found = std::find(mElements.begin(), mElements.end(), child);
    if (found == mElements.end())
    {
        Flex::onSmartComponentResized(child);
        return;
    }
    // In a grid a copy's new size affects only itself and those after it, so the layout starts at
    // its index. During a layout the running pass already covers it.
    if (!mBusy)
        Relayout(static_cast<std::size_t>(found - mElements.begin()));
}

} // namespace Corvane::JuceCorvaneLib
