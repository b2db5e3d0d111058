// The filter lists bound to a filter controller and their entry, icon and image variants.

#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledComponent.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/SmartFilledController.h"
#include "jucecorvanelib/src/PresetBrowserViews/DrawableAttributes.h"
#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"

#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::SShared;

namespace
{

// Keeps filter lists in step with a filter controller: names, selection and matching come from the
// controller when there is one and from the plain base list otherwise. Toggles and ordinary clicks
// reach the controller first and the base list second, so the base works on a selection that is
// already up to date. Further variants add an entry item that turns typed text into a new name,
// items shown as image files, and items with a picture child. Handlers that may lose their list
// along the way check a SafePointer before they touch it again. Two free functions at the end look
// up web addresses in product information.
IPresetBrowserView* BrowserViewOf(const SmartFilledController* controller)
{
    return controller != nullptr && controller->owner != nullptr ? controller->owner->GetBrowserView() : nullptr;
}

} // namespace

// ---- SmartFilledComponent ---------------------------------------------------------------------

SmartFilledComponent::SmartFilledComponent(const std::string& name, const FilledItemInfo& info)
    : SimpleFilledComponent(name, info)
{
}

SmartFilledComponent* SmartFilledComponent::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    FilledItemInfo info;
    ReadAttributes(info, element, shared);
    return Made(new SmartFilledComponent(name, info), shared);
}

std::vector<std::string> SmartFilledComponent::GetSelectedNames() const
{
    if (const SmartFilledController* controller = GetController())
        return controller->GetSelectedNames();
    return SimpleFilledComponent::GetSelectedNames();
}

std::vector<std::string> SmartFilledComponent::GetAllNames() const
{
    // The controller's whole item list is returned as a copy, whether the items match the current
    // filter or not.
    if (const SmartFilledController* controller = GetController())
        return controller->items;
    return SimpleFilledComponent::GetAllNames();
}

bool SmartFilledComponent::IsNameMatching(const std::string& name) const
{
    if (const SmartFilledController* controller = GetController())
        return controller->IsMatching(name);
    // Without a controller nothing filters the list, so every name counts as matching.
    return true;
}

bool SmartFilledComponent::IsNameSelected(const std::string& name) const
{
    if (const SmartFilledController* controller = GetController())
        return controller->selected.count(name) != 0;
    return SimpleFilledComponent::IsNameSelected(name);
}

// Adds a name that is selected and matching from the start. Without a controller the base list
// keeps it alone.
void SmartFilledComponent::AddName(const std::string& name)
{
    SmartFilledController* controller = GetController();
    if (controller == nullptr)
    {
        SimpleFilledComponent::AddName(name);
        return;
    }
    controller->matching.insert(name);
    controller->selected.insert(name);
    controller->items.push_back(name);
    // All items are made to match, not just the new one, so adding a name also lifts a filter that
    // was hiding others.
    controller->SetMatchingNames(std::set<std::string>(controller->items.begin(), controller->items.end()));
    // Refreshed last, when items, selection and matching names all contain the new name; an
    // earlier refresh would show a half-added item.
    controller->RefreshViews();
}

void SmartFilledComponent::OnNameToggled(bool added, const std::string& name, bool commandKey, bool notify)
{
    // The empty text and the placeholder of the entry item are no names and must not reach the
    // selection.
    if (name.empty() || name == GetAddElementText())
        return;
    // The controller toggles by its own state, so `added` and `notify` go to the base list only.
    // It comes first because GetSelectedNames reads the selection from it.
    if (SmartFilledController* controller = GetController())
        controller->ToggleItem(name, commandKey, true);
    SimpleFilledComponent::OnNameToggled(added, name, commandKey, notify);
}

void SmartFilledComponent::AddNames(const std::vector<std::string>& names, bool commandKey, bool notify)
{
    if (SmartFilledController* controller = GetController())
    {
        // The empty name only clears a single selection; it never stays selected itself.
        controller->ToggleItem({}, commandKey, false);
        controller->selected.erase(std::string());
    }
    // Each name takes the same path as a single toggle, so empty names and the placeholder are
    // skipped here too.
    for (const std::string& name : names)
        OnNameToggled(true, name, commandKey, notify);
}

juce::uint32 SmartFilledComponent::GetItemBackgroundColour(std::size_t index, bool selected) const
{
    // The focused item takes the hover colour ahead of its selected or normal one. The index is
    // compared as a signed number, so a negative focusedIndex matches no item.
    if (const SmartFilledController* controller = GetController();
        controller != nullptr && controller->focusedIndex == static_cast<std::int32_t>(index))
        return mInfo.mItemHoverColour != kButtonUnsetColour ? mInfo.mItemHoverColour : kDefaultHoverColour;
    return SimpleFilledComponent::GetItemBackgroundColour(index, selected);
}

void SmartFilledComponent::InitAfterAllGUILoaded()
{
    SimpleFilledComponent::InitAfterAllGUILoaded();
    Guarded([this] {
        // An empty default leaves the selection alone and emits nothing for it; the bounds and the
        // empty state are still updated below.
        if (!mInfo.mDefaultSelected.empty())
        {
            // The default is one name, commas included ("Rivoz, Keys").
            if (SmartFilledController* controller = GetController())
                controller->SetSelectedNames({mInfo.mDefaultSelected}, true);
            // Emitted after the controller has taken the default, since the selected names are
            // read from it.
            EmitSelectedNames();
        }
        UpdateChildrenBounds();
        EmitIsEmpty();
    });
}

void SmartFilledComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    Guarded([&] {
        SmartFilledController* controller = GetController();
        if (controller != nullptr)
        {
            // With a preview panel a click only shows the item's information: the base list is not
            // told, so the selection stays as it was. Otherwise the controller learns of the
            // choice before the base handles the click.
            if (mInfo.mPreviewPanel)
                PreviewItem(component);
            else
                controller->OnItemChosen(mInfo.mCloseOnClick, event.mods.isCommandDown());
        }
        if (mInfo.mPreviewPanel)
            return;
        // Handling the click in the base may end with this list deleted. The pointer has to be
        // taken before that call.
        const juce::Component::SafePointer<SmartFilledComponent> self(this);
        SimpleFilledComponent::onSmartComponentClicked(component, event);
        // The pointer is tested first, because mFocusResultsAfterClick is a member and must not be
        // read once the list is gone.
        if (self == nullptr || !mFocusResultsAfterClick)
            return;
        // The controller is asked for again rather than reused, as the click may have changed it;
        // BrowserViewOf copes with null at each step.
        if (IPresetBrowserView* browser = BrowserViewOf(GetController()))
            browser->FocusResultList();
    });
}

SmartComponent* SmartFilledComponent::GetEntryComponent(std::size_t index) const
{
    // An index past the item count gives null and does not reach GetItem.
    return index < GetItemCount() ? GetItem(index) : nullptr;
}

// Hands the item's text, its centre on the screen, a size and its place in the row to the
// controller, which shows the information. Without an item or a controller nothing happens.
void SmartFilledComponent::PreviewItem(SmartComponent* item)
{
    if (item == nullptr)
        return;
    SmartFilledController* controller = GetController();
    if (controller == nullptr)
        return;
    // Resizing lists pass a fixed 100; the others pass 10 times the scale, cut to a whole number,
    // so a scale of 1.5 gives 15.
    const int size = mInfo.mElementResize ? 100 : static_cast<int>(10.0f * GetScale());
    const std::string text = item->GetText();
    // The position is found by text, and the first slot with that text wins. If none has it, -1
    // stays and neither edge flag is set.
    int index = -1;
    for (std::size_t i = 0; i < GetSlotCount(); ++i)
        if (GetItem(i)->GetText() == text)
        {
            index = static_cast<int>(i);
            break;
        }
    bool first = false;
    bool last = false;
    const int n = mItemsPerRow;
    // The test for a positive row length also guards the modulo below against zero.
    if (n > 0 && index >= 0)
    {
        // Without paging the rows follow from the index: with 4 per row, index 4 is first and
        // index 7 is last, as 8 % 4 is 0. The end of a short final row is not marked as last.
        if (mFirstPagedItem == -1 || mShowAll)
        {
            first = index % n == 0;
            last = (index + 1) % n == 0;
        }
        else
        {
            // With paging only the visible row counts: with 4 per row and a page starting at 8,
            // index 8 is first and index 11 is last, since 11 + 1 equals 4 + 8.
            first = index == mFirstPagedItem;
            last = index + 1 == n + mFirstPagedItem;
        }
    }
    const juce::Rectangle<int> screen = item->getScreenBounds();
    controller->ShowItemInfo(text, screen.getCentreX(), screen.getCentreY(), size, first, last);
}

// ---- EditableSmartFilledComponent --------------------------------------------------------------

EditableSmartFilledComponent* EditableSmartFilledComponent::Create(const XmlNode* element, const std::string& name,
                                                                   SShared& shared)
{
    FilledItemInfo info;
    ReadAttributes(info, element, shared);
    auto* list = Made(new EditableSmartFilledComponent(name, info), shared);
    list->mCommandClickAllowed = false;
    list->mEditWidth = kDefaultEditWidth;
    // The width is read from the element alone, while the colour below may also come from its
    // style. atoi turns text without a leading number into 0.
    if (const XmlAttribute* width = FindAttribute("edit-width", element, nullptr))
        list->mEditWidth = std::atoi(std::string(AttributeText(width)).c_str());
    if (const XmlAttribute* colour = FindAttribute("edit-text-color", element, shared.GetStyleNode(element)))
        list->mEditTextColour = GetColourFromAttribute(colour, shared).getARGB();
    return list;
}

void EditableSmartFilledComponent::onSmartComponentToggled(SmartComponent* component)
{
    SmartFilledComponent::onSmartComponentToggled(component);
    auto* item = dynamic_cast<EditableButton*>(component);
    // Only the last item is the entry item. Toggles caused while the list updates an item itself
    // are ignored, and the count is tested for zero before one is subtracted from it.
    if (mUpdatingItem || item == nullptr || mItemCount == 0 || IndexOfItem(component) != mItemCount - 1)
        return;
    Guarded([&] {
        // Toggled on, the entry opens for typing: it takes the edit width and text colour, and the
        // row is laid out again to make room.
        if (item->GetToggleState())
        {
            item->SetWidth(mEditWidth);
            item->SetTextColour(juce::Colour(mEditTextColour));
            Reorganize();
            return;
        }
        // Toggled off, the typed text is taken over. It is copied, because adding the name
        // refreshes the views and the item may not survive that.
        const std::string text = item->GetText();
        if (text != GetAddElementText() && !text.empty())
        {
            // AddName makes the controller refresh its views, which may remove this list; nothing
            // of it may be used after that without the check.
            const juce::Component::SafePointer<EditableSmartFilledComponent> self(this);
            AddName(text);
            if (self == nullptr)
                return;
            // The change is recorded only after the name was added, with true marking an addition.
            if (mRecordingChanges)
                mNameChanges.emplace_back(text, true);
        }
        else
        {
            // An entry left empty shows the placeholder again, so it can be told from a typed name
            // next time.
            if (text.empty())
                item->SetText(GetAddElementText());
            // The closed entry is as wide as it is high: a height of 24 gives a 24 by 24 square.
            item->SetWidth(item->getHeight());
        }
        Reorganize();
    });
}

// ---- SmartFilledIcon -------------------------------------------------------------------------------

SmartFilledIcon* SmartFilledIcon::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    FilledItemInfo info;
    ReadAttributes(info, element, shared);
    return Made(new SmartFilledIcon(name, info), shared);
}

namespace
{

bool PathExists(const std::string& utf8)
{
    std::error_code error;
    // Building the path from a u8string makes it be read as UTF-8 on each platform, where a plain
    // string would be read in the native encoding.
    const std::filesystem::path path(std::u8string(utf8.begin(), utf8.end()));
    // An empty name is not a path, and a failed check counts as missing, so callers need no error
    // handling.
    return !utf8.empty() && std::filesystem::exists(path, error) && !error;
}

} // namespace

// Keeps the item's position and height and sets the width by the picture's proportions: at a
// height of 40, a 200 by 100 picture gives a width of 80.
void SmartFilledIcon::FitToImage(EditableButton& item)
{
    const int h = item.getHeight();
    int w = 0;
    // Only the size is needed: the header gives it without decoding the picture.
    const auto size = CorvaneImageManager::ReadImageFileSize(item.GetText());
    // An unreadable size or a picture height of 0 leaves the width at 0, which also avoids a
    // division by zero; the item then takes up no width.
    if (size && size->second > 0)
        w = static_cast<int>(std::lround(std::max(0.0, static_cast<double>(h) * size->first / size->second)));
    item.setBounds(item.getX(), item.getY(), w, h);
}

void SmartFilledIcon::OnElementUpdated(EditableButton& item, const std::string& name, bool, bool)
{
    // The name is the picture's path. If it is already set, loading and fitting are skipped, as
    // updates may come often.
    if (item.GetImagePath("bg-image") == name)
        return;
    // When the file is gone the old picture is taken off, or the item would go on showing the one
    // of another name. The item's size is left as it is.
    if (!PathExists(name))
    {
        item.RemoveImage("bg-image");
        return;
    }
    item.SetImagePath("bg-image", name, false);
    FitToImage(item);
}

void SmartFilledIcon::PlaceElement(std::size_t index)
{
    // The item's text is the path of its image.
    EditableButton& item = Slot(index);
    // Fitted again at placement, because the layout may have given the item another height since
    // the picture was set. Items without a picture keep the bounds of the layout.
    if (item.HasImage("bg-image") && PathExists(item.GetText()))
        FitToImage(item);
}

// ---- SmartFilledWithImage ----------------------------------------------------------------------

SmartFilledWithImage::SmartFilledWithImage(const std::string& name, const FilledItemInfo& info,
                                           const ImageAttributes& image)
    : SmartFilledComponent(name, info), mImage(image)
{
    // Sends the keyboard focus to the browser's result list after a click, through the handler in
    // SmartFilledComponent.
    SetFocusResultsAfterClick(true);
    SetKeyboardNavigation(false);
    mNavigationHint = ", use tab to navigate through.";
}

SmartFilledWithImage::ImageAttributes SmartFilledWithImage::ReadImageAttributes(const XmlNode* element, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    // An attribute missing from both the element and its style leaves the default value. Values
    // may be expressions with named constants, and the result is cut to a whole number, so 7.9
    // becomes 7.
    const auto read = [&](const char* name, int& value) {
        if (const XmlAttribute* a = FindAttribute(name, element, style))
            value = static_cast<int>(ArithmeticExpression::Evaluate(shared.ExpandConstants(AttributeText(a)),
                                                                    shared.mDoubleConstants));
    };
    ImageAttributes image;
    read("image-horizontal-padding", image.mHorizontalPadding);
    read("image-top-padding", image.mTopPadding);
    read("image-corner", image.mCorner);
    return image;
}

SmartFilledWithImage* SmartFilledWithImage::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    FilledItemInfo info;
    ReadAttributes(info, element, shared);
    const ImageAttributes image = ReadImageAttributes(element, shared);
    return Made(new SmartFilledWithImage(name, info, image), shared);
}

juce::Rectangle<int> SmartFilledWithImage::ImageBounds(const EditableButton& item) const
{
    const float s = GetScale();
    const float hpad = static_cast<float>(mImage.mHorizontalPadding) * s;
    // The square's side follows from the item's width alone: 100 wide with a padding of 10 at
    // scale 1 gives 80, starting 10 to the right of the item. The item's position is added because
    // the picture is a child component of the list, not of the item.
    const int side = static_cast<int>(static_cast<float>(item.getWidth()) - 2.0f * hpad);
    return {static_cast<int>(hpad + static_cast<float>(item.getX())),
            static_cast<int>(static_cast<float>(mImage.mTopPadding) * s + static_cast<float>(item.getY())), side, side};
}

void SmartFilledWithImage::OnElementUpdated(EditableButton& item, const std::string& name, bool, bool matching)
{
    const juce::Rectangle<float> text = item.Text().GetBounds();
    // Moves the text down to three eighths of the item's height, so at a height of 80 it starts at
    // 30.
    item.Text().SetBounds(text.withY(static_cast<float>(item.getHeight()) * 0.375f));
    if (item.Text().GetLayoutMode() != TextDrawable::kMultiLine)
        item.Text().SetLayoutMode(TextDrawable::kMultiLine);

    const std::string imageName = ImageName(name);
    std::vector<SmartComponent*> declared;
    item.CollectDeclaredChildren(declared);
    // An item may be given another name, so pictures made for earlier names are removed here. The
    // children were collected in a vector of their own, so deleting them does not disturb the
    // loop.
    for (SmartComponent* child : declared)
        if (child->ADrawable::GetName() != imageName)
        {
            // The list stops listening before the child is deleted.
            child->RemoveListener(this);
            item.DeleteChild(child);
        }

    SmartFilledController* controller = GetController();
    const std::string path = controller != nullptr ? controller->GetItemImage(name) : std::string();
    // Without a controller or an image path no picture is made for the item.
    if (path.empty())
        return;
    SmartComponent* image = item.GetChild(imageName, false);
    if (image == nullptr)
    {
        auto made = std::make_unique<SmartComponent>(imageName);
        // Clicks pass through the picture to the item underneath, which is the one that handles
        // them.
        made->setInterceptsMouseClicks(false, false);
        made->SetParent(static_cast<ADrawable*>(this));
        made->SetDisabledColour(item.DisabledDrawable().Text().GetTextColour());
        made->setEnabled(item.isEnabled());
        made->setBounds(ImageBounds(item));
        if (mImage.mCorner > 0)
        {
            made->SetImageCorners(true);
            if (made->GetRoundedCorners() != 15)
                SetDrawableAttribute(*made, "rounded-corners", AttributeValue(int32_t{15}));
            // The corner size is scaled like the bounds: 6 at a scale of 1.5 gives 9.
            SetDrawableAttribute(*made, "rounded-corners-size",
                                 AttributeValue(static_cast<double>(mImage.mCorner) * GetScale()));
        }
        // The plain pointer is kept before release gives ownership to the item; later updates find
        // the picture again by name through GetChild.
        image = made.get();
        item.AddChild(made.release());
        image->setVisible(true);
        // The item owns the picture, but the list is its parent component, which is why its bounds
        // are in the list's coordinates.
        addChildComponent(image);
    }
    // Runs for new and existing pictures alike, so a changed path for the same name is picked up.
    image->SetImagePath("bg-image", path, false);
    // A picture does not inherit the item's visibility, since it is not the item's child
    // component, so it is hidden here when the name does not match.
    image->setVisible(matching);
}

void SmartFilledWithImage::PlaceElement(std::size_t index)
{
    EditableButton& item = Slot(index);
    // The picture does not move along with the item, being a child component of the list, and has
    // to be placed again after each layout. An item without a picture needs nothing more.
    if (SmartComponent* image = item.GetChild(ImageName(item.GetText()), false))
        image->setBounds(ImageBounds(item));
}

// ---- free functions --------------------------------------------------------------------------------

std::optional<juce::URL> GetMetadataUrl(const ProductInfoSource& productInfo, std::int32_t kind, const std::string& key)
{
    juce::var record;
    // An empty source, a failed query and a record that is no object all end without an address.
    // The source is tested first, as calling an empty function would throw.
    if (!productInfo || !productInfo(record, kind) || !record.isObject())
        return std::nullopt;
    // A JUCE Identifier must not be empty, so an empty key is looked up as a single space.
    const juce::Identifier name(key.empty() ? juce::String(" ") : Utf8ToJuce(key));
    if (!record.getDynamicObject()->hasProperty(name))
        return std::nullopt;
    const juce::String text = record.getDynamicObject()->getProperty(name).toString().trim();
    if (text.isEmpty())
        return std::nullopt;
    // Only web addresses are opened in the system browser.
    const juce::String scheme = text.upToFirstOccurrenceOf(":", false, false).toLowerCase();
    // Text without a colon is refused separately, because upToFirstOccurrenceOf then returns the
    // whole text and a bare "http" would pass as a scheme. The scheme was lowercased, so "HTTPS"
    // is accepted, while "mailto" is logged and refused.
    if (!text.contains(":") || (scheme != "http" && scheme != "https"))
    {
        CLOG("gui", CLog::kWarning, "product information ", key, " is no web address; it is not opened");
        return std::nullopt;
    }
    return juce::URL(text);
}

std::optional<juce::URL> GetMetadataUrl(const IPresetManager* presetManager, std::int32_t kind, const std::string& key)
{
    if (presetManager == nullptr)
        return std::nullopt;
    // Wraps the preset manager in a ProductInfoSource, which selects the overload above with its
    // checks. The captured pointer is used only during this call.
    return GetMetadataUrl(ProductInfoSource([presetManager](juce::var& record, std::int32_t asked) {
                              return presetManager->GetProductInfo(record, asked);
                          }),
                          kind, key);
}

} // namespace Corvane::JuceCorvaneLib
