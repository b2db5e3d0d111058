// The store's pack tiles.

#include "jucecorvanelib/src/SoundStore/views/PurchasablePacksFilter.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/PresetBrowserViews/DrawableAttributes.h"
#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/SoundStore/SoundStoreController.h"
#include "jucecorvanelib/src/SoundStore/StoreListControllers.h"
#include "jucecorvanelib/src/SoundStore/views/StoreViewParts.h"
#include "jucecorvanelib/src/UserPresets/PackIcon.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/DrawableImage.h"
#include "jucecorvanelib/src/graphics/FilledDrawable.h"
#include "jucecorvanelib/src/widgets/decorators/Spinner.h"
#include "jucecorvanelib/src/widgets/panels/StatusBar.h"

#include "basictools/common/CException.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::SShared;

namespace
{
constexpr const char* kPurchasablePacksFilterSource = "jucecorvanelib/src/SoundStore/PurchasablePacksFilter";

// Indexed by the Template enum, as is kControlSuffixes below, so the two arrays and the enum must
// keep one order. A list named "Packs" looks for its action button template under "Packs Action
// Template".
constexpr std::array<const char*, PurchasablePacksFilter::kTemplateCount> kTemplateSuffixes = {
    " Action Template", " Busy Template", " Delete Template",
    " Download Template", " Downloaded Template", " Status Bar Template"};
// A tile's control is named after the tile's text plus one of these: a pack "Strings" gets
// "Strings action". Later lookups build the same name again from the text, so both sides must use
// this table.
constexpr std::array<const char*, PurchasablePacksFilter::kTemplateCount> kControlSuffixes = {
    " action", " busy", " delete", " download", " downloaded", " progress"};

// Decides whether a child found by name can serve as a template of that kind. The "downloaded"
// mark has no case of its own and accepts any component. The default also answers true for null,
// so the caller tests for null first.
bool HasTemplateType(PurchasablePacksFilter::Template which, SmartComponent* child)
{
    switch (which)
    {
    case PurchasablePacksFilter::kAction:
    case PurchasablePacksFilter::kDelete:
    case PurchasablePacksFilter::kDownload: return dynamic_cast<Button*>(child) != nullptr;
    case PurchasablePacksFilter::kBusy: return dynamic_cast<Spinner*>(child) != nullptr;
    case PurchasablePacksFilter::kStatusBar: return dynamic_cast<CircularStatusBar*>(child) != nullptr;
    default: return true;
    }
}

/// The named drawables of a tile that show texts.
constexpr const char* kTileTexts[] = {"Sound Bank Name",           "Sound Bank Count",        "Sound Bank Baseline",
                                      "Sound Bank Price 1",        "Sound Bank Price 2",      "Sound Bank Price Delimiter",
                                      "Sound Bank New Icon",       "Sound Bank Play"};

/// A named drawable of an item (its copy of the list's item description).
template <class Drawable = ADrawable> Drawable* FindDrawable(const SmartComponent& item, const std::string& name)
{
    // The first drawable with this name settles the result: if it is not of the requested type the
    // cast gives null and the search does not go on. Callers treat null as "this tile has no such
    // part".
    for (int i = 0; i < item.GetNumExtraDrawables(); ++i)
        if (IDrawable* drawable = item.GetExtraDrawable(i); drawable != nullptr && drawable->GetName() == name)
            return dynamic_cast<Drawable*>(drawable);
    return nullptr;
}

/// The width of `text` in the drawable's font: the string width at its height and horizontal
/// scale plus its extra kerning per character.
float TextWidth(const ADrawable& drawable, const std::string& text)
{
    return drawable.Text().GetFont().getStringWidthFloat(Utf8ToJuce(text));
}

// Accepts null because a tile has a control just for those templates the list was given.
void ShowControl(SmartComponent* control, bool visible)
{
    if (control != nullptr)
        control->setVisible(visible);
}

} // namespace

// ---- IndexedButton ------------------------------------------------------------------------------

PurchasablePacksFilter::IndexedButton::IndexedButton(const std::string& name, bool toggleable, std::int64_t index,
                                                     int kind)
    : Button(name, toggleable), mIndex(index), mKind(kind)
{
}

bool PurchasablePacksFilter::IndexedButton::hitTest(int x, int y)
{
    // A click anywhere in the bounds counts, transparent pixels included.
    return x >= 0 && y >= 0 && x < getWidth() && y < getHeight();
}

// ---- creation -----------------------------------------------------------------------------------

PurchasablePacksFilter::PurchasablePacksFilter(const std::string& name, const FilledItemInfo& info,
                                               SoundStoreController& store)
    : SmartFilledComponent(name, info), mStore(store)
{
}

// Builds a list from its XML description. The attributes are read before construction because the
// constructor takes them, and a missing store controller throws before any list exists. The caller
// receives a raw pointer and with it the ownership.
PurchasablePacksFilter* PurchasablePacksFilter::Create(const XmlNode* element, const std::string& name, SShared& shared,
                                                       IPresetManager* presetManager)
{
    FilledItemInfo info;
    ReadAttributes(info, element, shared);
    auto* store = StoreControllerOf(presetManager);
    if (store == nullptr)
        throw CException(kMissingStore, kPurchasablePacksFilterSource, __LINE__);
    // Held by a unique_ptr while the remaining attributes are read, so an exception in between
    // still frees the list. The release at the end hands it over.
    auto list = std::unique_ptr<PurchasablePacksFilter>(Made(new PurchasablePacksFilter(name, info, *store), shared));
    const XmlNode* style = shared.GetStyleNode(element);
    // Looked up with the style node as a second source. Without the attribute the member keeps its
    // initial colour.
    if (const XmlAttribute* colour = FindAttribute("notification-color", element, style))
        list->mNotificationColour = GetColourFromAttribute(colour, shared);
    list->mCountColourAsBaseline = GetOptionalBoolAttributeOrConstant("preset-count-color-as-baseline", element, style,
                                                                      false, shared.mDoubleConstants);
    return list.release();
}

bool PurchasablePacksFilter::CreateSlot(const std::string& name)
{
    if (name == "FilterBanks")
    {
        // The handler captures this, so the slot must not be called after the list is destroyed.
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) {
            Guarded([&] { FilterBanks(text); });
        });
        return true;
    }
    return SmartFilledComponent::CreateSlot(name);
}

// Shows the packs whose name contains the text, highest product id first. Typing "str" binds
// "%str%". An empty text binds "%%", which matches every name that is not NULL, so clearing the
// search field brings the full list back.
void PurchasablePacksFilter::FilterBanks(const std::string& text)
{
    SmartFilledController* controller = GetController();
    if (controller == nullptr)
        return;
    // The text is bound, so "%" and "_" the user types keep their pattern meaning and nothing else.
    controller->UpdateItems(SqlFragment("SELECT name FROM Purchasable_Packs WHERE name LIKE ? ORDER BY product_id DESC",
                                        {SqlValue(std::string("%") + text + "%")}),
                            true);
    repaint();
}

// ---- life cycle ---------------------------------------------------------------------------------

void PurchasablePacksFilter::UpdateAfterChildrenLoading()
{
    // The item description is still the list's own until the base hands it to the items.
    mPriceColour = Text().GetTextColour();
    // Picks up colours and the delimiter text from the item description, because the tiles' own
    // drawables get overwritten as they are filled. If there is no "Sound Bank Price 1", the price
    // colour stays the list's text colour set just above.
    for (int i = 0; i < GetNumExtraDrawables(); ++i)
    {
        const auto* text = dynamic_cast<const ADrawable*>(GetExtraDrawable(i));
        if (text == nullptr)
            continue;
        if (text->GetName() == "Sound Bank Price 1")
            mPriceColour = text->Text().GetTextColour();
        else if (text->GetName() == "Sound Bank Baseline")
            mBaselineColour = text->Text().GetTextColour();
        else if (text->GetName() == "Sound Bank Price Delimiter")
            mDelimiterText = text->GetText();
    }
    SmartFilledComponent::UpdateAfterChildrenLoading();
    for (int which = 0; which < kTemplateCount; ++which)
    {
        // A child that is absent or of the wrong kind leaves its entry unset, and
        // BuildPackTileControls then leaves that control out of the tiles. Templates are hidden
        // because they only serve as models for the copies.
        SmartComponent* child = GetChild(GetName() + kTemplateSuffixes[static_cast<std::size_t>(which)], true);
        if (child == nullptr || !HasTemplateType(static_cast<Template>(which), child))
            continue;
        mTemplates[static_cast<std::size_t>(which)] = child;
        child->setVisible(false);
        child->SetLayoutMode(0);
    }
}

// Records the width of the remove template's parent once the GUI is loaded. BuildPackTileControls
// compares the current width with it to scale the remove button. Without a parent, the width of
// the primary display's user area is stored instead.
void PurchasablePacksFilter::InitAfterAllGUILoaded()
{
    SmartFilledComponent::InitAfterAllGUILoaded();
    if (SmartComponent* remove = mTemplates[kDelete])
        mDeleteParentWidth = remove->getParentComponent() != nullptr
                                 ? remove->getParentComponent()->getWidth()
                                 : juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getWidth();
}

// ---- tile controls ------------------------------------------------------------------------------

void PurchasablePacksFilter::PlaceElement(std::size_t index)
{
    // The base places the tile first, then its controls are added. BuildPackTileControls ends by
    // updating the element, and the flag stops a placement triggered by that update from starting
    // a second build.
    SmartFilledComponent::PlaceElement(index);
    if (!mBuildingControls)
        BuildPackTileControls(index);
}

std::unique_ptr<SmartComponent> PurchasablePacksFilter::MakeBusyClone(const std::string& name, const SmartComponent& source)
{
    // The spinner keeps only its step per tick: turn it back into seconds per turn.
    const auto* spinner = dynamic_cast<const Spinner*>(&source);
    // One second per turn is the fallback when the source is no spinner or its step is not
    // positive, which also avoids dividing by zero. As an example, with a 40 ms tick a step of
    // 0.1257 radians gives 6.283 * 0.04 / 0.1257, about 2 seconds.
    float period = 1.0f;
    if (spinner != nullptr && spinner->GetStep() > 0.0f)
        period = 2.0f * juce::MathConstants<float>::pi * (static_cast<float>(Spinner::kTickMs) / 1000.0f) / spinner->GetStep();
    return std::make_unique<Spinner>(name, period);
}

// Makes a progress bar with the template's radius and thickness by writing them into a small XML
// element and letting the new bar read it. A source of another type yields a bar with its default
// figures.
std::unique_ptr<SmartComponent> PurchasablePacksFilter::MakeProgressClone(const std::string& name, const SmartComponent& source)
{
    auto bar = std::make_unique<CircularStatusBar>(name);
    const auto* templateBar = dynamic_cast<const CircularStatusBar*>(&source);
    if (templateBar == nullptr)
        return bar;
    // The bar reads its arc only from a description: hand it one with the template's figures.
    XmlDom document;
    XmlNode* element = document.allocate_node(rapidxml::node_element, "circularstatusbar");
    const auto addFigure = [&](const char* attribute, float value) {
        char text[32];
        // Nine significant digits are enough for a float to survive the trip through text
        // unchanged.
        std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
        // The document's pool must copy the text: the attribute keeps just a pointer, and the
        // local buffer is gone when the lambda returns.
        element->append_attribute(document.allocate_attribute(attribute, document.allocate_string(text)));
    };
    addFigure("radius", templateBar->GetRadius());
    addFigure("thickness", templateBar->GetThickness());
    DeclarativeUI::SShared shared;
    // The element lives in the document's memory pool, so the bar has to read it before the
    // document goes out of scope. There is no style node, and an empty SShared stands in for the
    // GUI's shared data.
    bar->ReadKindAttributes(element, nullptr, shared);
    return bar;
}

// Gives a tile its own copies of the list's templates, named after the tile's text. For each one
// it creates the control, sets bounds and look, hands it to the tile and hooks up the listener. A
// final update then fills the tile with the controls in place.
void PurchasablePacksFilter::BuildPackTileControls(std::size_t index)
{
    if (index >= GetSlotCount())
        return;
    EditableButton& item = Slot(index);
    const std::string itemName = item.GetText();
    for (int which = 0; which < kTemplateCount; ++which)
    {
        SmartComponent* source = mTemplates[static_cast<std::size_t>(which)];
        if (source == nullptr)
            continue;
        const std::string name = itemName + kControlSuffixes[static_cast<std::size_t>(which)];
        // Finding a control under this name means the tile has been built for this pack, so the
        // whole function returns, the closing update included. If the control found is the remove
        // button, it is made visible first.
        if (SmartComponent* existing = item.GetChild(name, false))
        {
            if (which == kDelete)
                existing->setVisible(true);
            return;
        }
        std::unique_ptr<SmartComponent> control;
        // The last argument of IndexedButton is the kind that onSmartComponentClicked switches on:
        // 0 action, 1 remove, 2 download. The index ties the button to its tile. The download
        // button alone is toggleable, because RefreshPackTileDownload shows a running download
        // through its toggle state.
        switch (which)
        {
        case kAction: control = std::make_unique<IndexedButton>(name, false, static_cast<std::int64_t>(index), 0); break;
        case kDelete: control = std::make_unique<IndexedButton>(name, false, static_cast<std::int64_t>(index), 1); break;
        case kDownload: control = std::make_unique<IndexedButton>(name, true, static_cast<std::int64_t>(index), 2); break;
        case kBusy: control = MakeBusyClone(name, *source); break;
        case kStatusBar: control = MakeProgressClone(name, *source); break;
        default: control = std::make_unique<SmartComponent>(name); break;
        }

        // Bounds: the template's, scaled and rounded outwards to whole pixels. The remove
        // button follows its parent's width when that has changed since the GUI was loaded
        // (a parent width of 0 then leaves the list's scale).
        float factor = GetScale();
        // If the parent was 800 wide at load time and is 1200 now, the factor is 1.5 and replaces
        // the list's scale rather than multiplying it.
        if (which == kDelete && source->getParentComponent() != nullptr && mDeleteParentWidth > 0 &&
            source->getParentComponent()->getWidth() != mDeleteParentWidth)
            factor = static_cast<float>(source->getParentComponent()->getWidth()) / static_cast<float>(mDeleteParentWidth);
        const juce::Rectangle<float> bounds = source->getBounds().toFloat() * factor;
        // A template at x 7 with width 15 and factor 1.5 covers 10.5 to 33 and becomes 10 to 33, a
        // width of 23. Rounding outwards means no edge of the scaled area is cut off.
        control->setBounds(bounds.getSmallestIntegerContainer());

        // The template's look.
        control->Text().SetFont(source->Text().GetFontObject());
        control->Text().SetTextColour(source->Text().GetTextColour());
        control->SetText(source->GetText());
        control->SetBackgroundColour(source->Background().GetColour());
        control->SetBorderColour(source->Border().GetColour());
        control->SetRoundedCorners(source->GetRoundedCorners());
        control->SetRoundedCornersSize(source->GetRoundedCornersSize());
        // A template with its border switched on gets at least 0.1, even if its own thickness is
        // 0. With the border off the thickness is 0.
        const float thickness = source->GetBorderFlag() ? std::max(0.1f, source->Border().GetThickness()) : 0.0f;
        control->Border().SetThickness(thickness);
        control->SetBorderFlag(source->GetBorderFlag());
        control->SetTextDisplay(source->GetTextDisplay());
        control->DisabledDrawable().Text().SetTextColour(source->DisabledDrawable().Text().GetTextColour());
        control->DisabledDrawable().SetBackgroundColour(source->DisabledDrawable().Background().GetColour());
        control->DisabledDrawable().SetBorderColour(source->DisabledDrawable().Border().GetColour());
        // The toggle look exists on buttons only, so both the copy and the template must be one.
        if (auto* button = dynamic_cast<Button*>(control.get()))
            if (const auto* sourceButton = dynamic_cast<const Button*>(source))
                button->CopyToggleLook(*sourceButton);

        // The spinner and the progress bar start hidden: ShowPackTileState and SetPackTileProgress
        // bring them up when needed.
        control->setVisible(which != kBusy && which != kStatusBar);
        // The plain pointer is taken before release() empties the unique_ptr, as the control is
        // still needed below. addChildComponent, unlike addAndMakeVisible, leaves the visibility
        // set above as it is.
        SmartComponent* added = control.get();
        item.AddChild(control.release());
        item.addChildComponent(added);
        added->UpdateAfterChildrenLoading();
        // The spinner and the progress bar are not listened to. The "downloaded" mark is, but it
        // is no IndexedButton, so a click on it starts no store action.
        if (which != kBusy && which != kStatusBar)
            added->AddListener(this);
        added->SetOwnerComponent(IDrawable::FindOwnerComponent(*this));
        // Brings the new control in line with the pack's download state at once. On the first of
        // the two calls the other control may not exist yet, which RefreshPackTileDownload allows
        // for.
        if (which == kDownload || which == kDownloaded)
            RefreshPackTileDownload(static_cast<std::int32_t>(index));
    }
    // The tile may have been filled before it had controls, when ShowPackTileState finds no action
    // button and returns. This update runs with them present, and the flag keeps PlaceElement from
    // building again meanwhile.
    mBuildingControls = true;
    UpdateElement(static_cast<int>(index));
    mBuildingControls = false;
}

// ---- filling ------------------------------------------------------------------------------------

void PurchasablePacksFilter::OnElementUpdated(EditableButton& item, const std::string& name, bool selected, bool matching)
{
    SmartFilledComponent::OnElementUpdated(item, name, selected, matching);
    // An item without a name stands for no pack, so there is nothing to ask the store.
    if (!name.empty())
        FillPackTile(item, name, selected);
}

// Remembers the ids by pack name so that repeated refreshes need not ask the store again.
// FillPackTile replaces an entry with the id from the record it has just fetched.
std::int32_t PurchasablePacksFilter::ProductIdOf(const std::string& name)
{
    if (const auto found = mProductIds.find(name); found != mProductIds.end())
        return found->second;
    const std::int32_t id = mStore.GetPackProductId(name);
    mProductIds[name] = id;
    return id;
}

// Writes a pack's record into the tile's drawables, then sets its download controls and action
// button. A drawable missing from the item description is skipped, so a GUI may leave parts out.
void PurchasablePacksFilter::FillPackTile(EditableButton& item, const std::string& name, bool selected)
{
    // The item's text is the pack name, which serves as the key for control lookups and store
    // calls. It has to stay set but is not drawn, since "Sound Bank Name" shows the title.
    SetDrawableAttribute(item, "text-display", AttributeValue(false));
    // The tile's texts are drawn all the same: without a setting of their own they would follow
    // the item's, off now.
    for (const char* text : kTileTexts)
        if (ADrawable* drawable = FindDrawable(item, text); drawable != nullptr && !drawable->GetTextDisplay())
            SetDrawableAttribute(*drawable, "text-display", AttributeValue(true));
    const juce::Colour listText = Text().GetTextColour();
    // A selected tile uses the active text colour if one is set and otherwise the list's text
    // colour, for the baseline too. An unselected tile keeps the baseline colour read from the
    // item description.
    const juce::Colour selectedText = mInfo.mTextActiveColour != kButtonUnsetColour ? juce::Colour(mInfo.mTextActiveColour) : listText;
    const juce::Colour text = selected ? selectedText : listText;
    const juce::Colour baseline = selected ? selectedText : mBaselineColour;

    const PresetPackShortInfo record = mStore.GetPresetPackShortInfo(name);
    mProductIds[name] = record.mProductId;
    if (ADrawable* title = FindDrawable(item, "Sound Bank Name"))
    {
        title->Text().SetTextColour(text);
        title->SetText(record.mName);
    }
    if (ADrawable* count = FindDrawable(item, "Sound Bank Count"))
    {
        count->Text().SetTextColour(mCountColourAsBaseline ? baseline : text);
        count->SetText(std::to_string(record.mPresetCount) + " presets");
    }
    ShowPackTilePrices(item, record);
    if (ADrawable* line = FindDrawable(item, "Sound Bank Baseline"))
    {
        line->Text().SetTextColour(baseline);
        line->SetText(record.mBaseline);
    }
    if (auto* icon = FindDrawable<DrawableImage>(item, "Sound Bank Icon"))
    {
        const std::string path = GetPackIconPath(record.mProductId, record.mIconsFolder);
        // The image name is set only when the path differs, so refreshing a tile does not set the
        // same icon again.
        if (path != icon->GetImageName())
            icon->SetImageName(path);
    }
    // The loop above switched this text on along with the others, so a pack that is not new hides
    // the mark with a fully transparent colour.
    if (ADrawable* mark = FindDrawable(item, "Sound Bank New Icon"))
        mark->Text().SetTextColour(record.mIsNew ? mNotificationColour : juce::Colour(0x00000000u));
    // The calls below address a tile by its index, so an item that is not among the list's tiles
    // stops here.
    const auto index = IndexOfItem(&item);
    if (!index)
        return;
    RefreshPackTileDownload(static_cast<std::int32_t>(*index));
    std::int32_t state = record.mActionState;
    // State 3 reads "Installed" on the button. If the pack is neither downloaded nor installed
    // here, state 6 is used and the button reads "Syncing..." instead.
    if (state == 3 && !mStore.IsPackDownloaded(name) && !mStore.IsPackInstalled(name))
        state = 6;
    // The prices were already written from this record above, hence no refresh.
    ShowPackTileState(static_cast<std::int32_t>(*index), state, name, false);
}

// Sets the two price texts, the strike line, and the positions of delimiter and count. A reduced
// price goes into "Price 1" with the regular price struck through in "Price 2"; an unreduced price
// goes into "Price 2" alone. If either price drawable is missing nothing changes, not even the
// positions.
void PurchasablePacksFilter::ShowPackTilePrices(EditableButton& item, const PresetPackShortInfo& record)
{
    ADrawable* p1 = FindDrawable(item, "Sound Bank Price 1");
    ADrawable* p2 = FindDrawable(item, "Sound Bank Price 2");
    auto* strike = FindDrawable<DrawableLine>(item, "Sound Bank Price Strikethrough");
    if (p1 == nullptr || p2 == nullptr)
        return;
    // Undoes what an earlier call may have left on the tile: the reduced price's colour and the
    // visible strike line. The branches below switch them on again where they apply.
    const juce::Colour text = Text().GetTextColour();
    p1->Text().SetTextColour(text);
    p2->Text().SetTextColour(text);
    if (strike != nullptr)
        strike->SetColour(juce::Colour(0x00FFFFFFu));

    const bool installed = mStore.IsPackInstalled(record.mName);
    // A price is shown just for states 0 and 8, the ones whose button reads "Add to Cart" and "In
    // Cart", and not for an installed pack.
    if (installed || (record.mActionState != 0 && record.mActionState != 8))
    {
        p1->SetText({});
        p2->SetText({});
    }
    else if (record.mIsFree == 0)
    {
        std::string price;
        bool samePrice = false;
        // A pack that is free for now counts as reduced: with a base price of "49" it shows "Free"
        // beside a struck "49". This test comes first, so it applies even when price and base
        // price are equal.
        if (record.mIsCurrentlyFree != 0)
            price = "Free";
        else if (record.mPrice == record.mBasePrice)
        {
            p1->SetText({});
            p2->SetText(record.mPrice);
            samePrice = true;
        }
        else
            price = record.mPrice;
        if (!samePrice && strike != nullptr)
        {
            p2->Text().SetTextColour(mPriceColour);
            p2->SetText(record.mBasePrice);
            const float w = std::ceil(TextWidth(*p2, record.mBasePrice));
            const float s = std::ceil(TextWidth(*p1, " "));
            // Spaces in front of the price until it stands right of the struck regular price; a
            // font whose space has no width gets no padding.
            std::string padded = price;
            if (s > 0.0f)
            {
                // The count is the smallest whole number of spaces wider than the struck price
                // plus one space. With w = 41 and s = 4, floor(45 / 4) + 1 = 12 spaces cover 48
                // pixels. The sum relies on both price texts starting at the same x. The cap of
                // 1000 bounds the string when the price is very wide compared with a space.
                const auto spaces = static_cast<std::size_t>(std::floor((w + s) / s)) + 1;
                padded = std::string(std::min<std::size_t>(spaces, 1000), ' ') + price;
            }
            p1->SetText(padded);
            strike->SetColour(mPriceColour);
            const juce::Rectangle<float> second = p2->GetBounds();
            // The line keeps its own start, so repeated calls do not make it drift. It runs for
            // the width of the regular price at half the height of that text's bounds.
            const float x1 = strike->GetX1();
            const float y = second.getY() + second.getHeight() / 2.0f;
            strike->SetLinePoints(x1, y, x1 + w, y);
        }
        else if (!samePrice)
        {
            // Without a strike line the regular price could not be marked as replaced, so only the
            // price to pay is shown.
            p2->SetText({});
            p1->SetText(price);
        }
    }
    else
    {
        p1->SetText({});
        p2->SetText(mShowFree ? "Free" : "");
    }

    ADrawable* delimiter = FindDrawable(item, "Sound Bank Price Delimiter");
    if (delimiter == nullptr)
        return;
    // A tile that showed no price has an empty delimiter: it comes back with the price.
    float t = 0.0f;
    if (!p1->GetText().empty() || !p2->GetText().empty())
        delimiter->SetText(mDelimiterText);
    // "Price 1" is measured first because its leading spaces already span the struck price. If it
    // measures 90, the delimiter moves to x 90 and the count follows after the delimiter's width.
    // With no price at all, t stays 0, the delimiter is emptied and the count moves to x 0.
    if (!p1->GetText().empty())
        t = TextWidth(*p1, p1->GetText());
    else if (p2->GetText().empty())
        delimiter->SetText({});
    else
        t = TextWidth(*p2, p2->GetText());
    const juce::Rectangle<float> d = delimiter->GetBounds();
    delimiter->SetBounds(d.withX(t));
    if (ADrawable* count = FindDrawable(item, "Sound Bank Count"))
        count->SetBounds(count->GetBounds().withX(t + TextWidth(*delimiter, delimiter->GetText())));
}

// ---- tiles seam ---------------------------------------------------------------------------------

void PurchasablePacksFilter::ShowPackTileState(std::int32_t item, std::int32_t state, const std::string& name,
                                               bool refreshPrices)
{
    // An index outside the tiles is ignored, as is a tile without an action button; in both cases
    // the prices are not refreshed either.
    if (item < 0 || static_cast<std::size_t>(item) >= GetSlotCount())
        return;
    EditableButton& tile = Slot(static_cast<std::size_t>(item));
    SmartComponent* action = tile.GetChild(tile.GetText() + kControlSuffixes[kAction], false);
    if (action == nullptr)
        return;
    SmartComponent* busy = tile.GetChild(tile.GetText() + kControlSuffixes[kBusy], false);
    // Hidden up front so that a tile leaving state 4 loses its spinner; that state alone shows it
    // again.
    ShowControl(busy, false);
    const auto show = [&](const std::string& text, bool enabled) {
        if (!text.empty())
            action->SetText(text);
        action->setEnabled(enabled);
        action->setVisible(true);
    };
    // Of the listed states, 0 is the only one with an enabled button. State 4 swaps the button for
    // the spinner, and a state not listed hides the button.
    switch (state)
    {
    case 0: show("Add to Cart", true); break;
    case 2:
    case 5: show("Unavailable", false); break;
    case 3: show("Installed", false); break;
    case 4:
        action->setVisible(false);
        ShowControl(busy, true);
        break;
    case 6: show("Syncing...", false); break;
    case 8: show("In Cart", false); break;
    default: action->setVisible(false); break;
    }
    if (refreshPrices)
        ShowPackTilePrices(tile, mStore.GetPresetPackShortInfo(name));
    tile.repaint();
}

// Finds the tile by pack name and updates the first match. A progress of 0 hides the bar, while 1
// leaves it visible and full, so the sender has to report 0 at the end. A value such as 1.2 is
// clamped to 1.0.
void PurchasablePacksFilter::SetPackTileProgress(const std::string& name, float progress)
{
    if (mTemplates[kStatusBar] == nullptr)
        return;
    for (std::size_t i = 0; i < GetSlotCount(); ++i)
    {
        EditableButton& tile = Slot(i);
        if (tile.GetText() != name)
            continue;
        if (auto* bar = dynamic_cast<CircularStatusBar*>(tile.GetChild(name + kControlSuffixes[kStatusBar], false)))
        {
            bar->setVisible(progress != 0.0f);
            bar->SetProgress(std::clamp(static_cast<double>(progress), 0.0, 1.0));
        }
        tile.repaint();
        return;
    }
}

// Shows one of three situations: downloading (button toggled on and disabled), installed (button
// hidden, mark shown), or available (button enabled, mark hidden). It does nothing unless the list
// is driven by a PurchasablePacksController.
void PurchasablePacksFilter::RefreshPackTileDownload(std::int32_t item)
{
    if (item < 0 || static_cast<std::size_t>(item) >= GetSlotCount() ||
        dynamic_cast<PurchasablePacksController*>(GetController()) == nullptr)
        return;
    EditableButton& tile = Slot(static_cast<std::size_t>(item));
    const std::string name = tile.GetText();
    auto* download = dynamic_cast<Button*>(tile.GetChild(name + kControlSuffixes[kDownload], false));
    SmartComponent* downloaded = tile.GetChild(name + kControlSuffixes[kDownloaded], false);
    const std::int32_t id = ProductIdOf(name);
    // Tested before the installed state, so a pack that is installed and being downloaded again
    // shows the running download. This check goes by product id, the installed check by name.
    if (mStore.IsPackDownloading(id))
    {
        if (download != nullptr)
        {
            download->SetToggleState(true);
            download->setEnabled(false);
            download->setVisible(true);
        }
        ShowControl(downloaded, false);
    }
    else if (mStore.IsPackInstalled(name))
    {
        ShowControl(download, false);
        ShowControl(downloaded, true);
    }
    else
    {
        if (download != nullptr)
        {
            download->SetToggleState(false);
            download->setEnabled(true);
            download->setVisible(true);
        }
        ShowControl(downloaded, false);
    }
}

// ---- listener -----------------------------------------------------------------------------------

EditableButton* PurchasablePacksFilter::ItemOf(SmartComponent* component) const
{
    // Walks up from the component to the tile that contains it, since a tile's buttons are its
    // children. The walk ends with null at the first parent that is no SmartComponent.
    for (SmartComponent* c = component; c != nullptr; c = dynamic_cast<SmartComponent*>(c->getParentComponent()))
        if (IndexOfItem(c))
            return dynamic_cast<EditableButton*>(c);
    return nullptr;
}

void PurchasablePacksFilter::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    // The base class's handling of the click can lead to this list being deleted. The SafePointer
    // then becomes null, and the function returns before using any member.
    const juce::Component::SafePointer<PurchasablePacksFilter> self(this);
    SmartFilledComponent::onSmartComponentClicked(component, event);
    auto* button = dynamic_cast<IndexedButton*>(component);
    if (self == nullptr || button == nullptr)
        return;
    Guarded([&] {
        auto* controller = dynamic_cast<PurchasablePacksController*>(GetController());
        // The button keeps the index from when it was built, so it is checked against the current
        // number of items.
        if (controller == nullptr || button->GetIndex() < 0 ||
            static_cast<std::size_t>(button->GetIndex()) >= GetItemCount())
            return;
        // Read from the tile at click time, and copied so that the name remains valid if a store
        // call changes the tiles.
        const std::string name = Slot(static_cast<std::size_t>(button->GetIndex())).GetText();
        switch (button->GetKind())
        {
        case 0: mStore.PackAction(name); break;
        case 1:
            // The remove button takes effect only in the cart list; in the other lists a click on
            // it does nothing.
            if (controller->kind == PackListKind::Cart)
                mStore.RemoveFromCart(mStore.GetPackProductId(name));
            break;
        case 2: mStore.InstallPack(mStore.GetPackProductId(name), name); break;
        default: break;
        }
    });
}

// Both colours are white and differ in alpha alone, 0xFF or 0x00, so the mark appears and vanishes
// without a change to its visibility or layout.
void PurchasablePacksFilter::ShowHoverMark(SmartComponent& item, bool over)
{
    if (ADrawable* mark = FindDrawable(item, "Sound Bank Play"))
    {
        const juce::Colour colour(over ? 0xFFFFFFFFu : 0x00FFFFFFu);
        mark->Text().SetTextColour(colour);
        mark->SetBorderColour(colour);
        item.repaint();
    }
}

void PurchasablePacksFilter::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& event)
{
    SmartFilledComponent::onSmartComponentMouseEnter(component, event);
    // ItemOf also resolves the tile's own buttons. Moving from the tile onto one of them sends an
    // exit and then an enter for the same tile, so the mark ends up shown.
    if (EditableButton* item = ItemOf(component))
        ShowHoverMark(*item, true);
}

void PurchasablePacksFilter::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& event)
{
    SmartFilledComponent::onSmartComponentMouseExit(component, event);
    if (EditableButton* item = ItemOf(component))
        ShowHoverMark(*item, false);
}

} // namespace Corvane::JuceCorvaneLib
