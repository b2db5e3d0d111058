/*
 * Builds the rows of a multi-column browser: it reads a declared item element into a template,
 * copies the template, and gives the copies their place, icons and look. A template goes through
 * ReadAttributes and UpdateAfterChildrenLoading before it is copied, because the second step
 * settles the fallback colours, the icon templates and the conversion tables that Clone hands on.
 * A copy then takes its row number, name and bounds in InitFromTemplate, its icons in CreateIcons
 * and its colours in ApplyVisualState. The toggle state is shared by selection and pre-selection,
 * and a separate selected flag tells them apart. Clicks, double clicks and deletions are passed
 * through the column to the browser, which may rebuild the column in answer.
 */
#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserItem.h"
#include "basictools/common/Paths.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/MultiColumnBrowser/IMCBBrowser.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBLayout.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/sounddesign/SoundDesignModes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace Corvane::JuceCorvaneLib
{

namespace
{

// A suffix is appended to the item's name, both to find the declared icon child and to name its
// copy: the template "Item" looks for "Item_DeleteIcon", and its row 3 names its copy
// "Item_3_DeleteIcon".
constexpr const char* kSubMenuIconSuffix = "_SubMenuIcon";
constexpr const char* kDeleteIconSuffix = "_DeleteIcon";
constexpr const char* kSelectedIconSuffix = "_SelectedIcon";
constexpr const char* kItemIconSuffix = "_ItemIcon";

// The unset value is an ordinary colour value set aside as a marker, so an attribute that spells
// out this very colour counts as missing.
bool IsSet(juce::Colour colour) noexcept
{
    return colour.getARGB() != kButtonUnsetColour;
}

std::string Lower(std::string text)
{
    // The conversion goes byte by byte. The lambda takes an unsigned char because std::tolower is
    // undefined for negative values, which a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool SoundDesignOn()
{
    // The mode is asked for again at each call and not kept here, so a change shows at the next
    // mouse move or icon creation.
    return ReadSoundDesignModes().soundDesignMode;
}

} // namespace

// ---- IMCBBrowserItem -----------------------------------------------------------------------------

IMCBBrowserItem::IMCBBrowserItem(const std::string& componentName, DeclarativeUI::SShared& shared,
                                 const std::string& text)
    : Button(componentName, true), ISmartComponentListener(componentName), mShared(shared), mEntryText(text)
{
}

IMCBBrowserItem::~IMCBBrowserItem()
{
    // The icon holds a pointer to this item as its listener, so it must let go before the item is
    // gone.
    if (mDeleteIcon)
        mDeleteIcon->RemoveListener(this);
}

// Fills the toggle record and the pre-selected colours that the visual states are later made from.
// It has to run before UpdateAfterChildrenLoading, which completes what the element left unset.
void IMCBBrowserItem::ReadAttributes(const XmlNode* element)
{
    const XmlNode* style = mShared.GetStyleNode(element);
    mListNames = mShared.GetStringListAttribute("list-names", element, style, ";");
    // A missing list is logged and nothing more; the item is still built, with an empty list.
    if (mListNames.empty())
        CLog::GetInstance().Log("GUI", CLog::kDebug, "Mandatory attribute ", "list-names",
                                " not found or is empty for component : ", getName().toStdString());
    mToggle = GetToggleAttribute(element, mShared);
    SetToggleAttributes(mToggle);
    // From here on the declared on colours count as real values; without the flag
    // UpdateAfterChildrenLoading would replace them with the normal colours.
    mToggleRead = true;
    const auto colour = [&](const char* name) {
        const XmlAttribute* attribute = FindAttribute(name, element, style);
        return attribute ? GetColourFromAttribute(attribute, mShared) : juce::Colour(kButtonUnsetColour);
    };
    mPreSelectedText = colour("text-color-pre-selected");
    mPreSelectedBackground = colour("bg-color-pre-selected");
    mPreSelectedBorder = colour("border-color-pre-selected");
    // One colour out of the three is enough to turn the pre-selected look on; ApplyOnColours fills
    // the others from the toggle record.
    mHasPreSelectedColours = IsSet(mPreSelectedText) || IsSet(mPreSelectedBackground) || IsSet(mPreSelectedBorder);
    const auto flag = [&](const char* name) {
        return GetOptionalBoolAttributeOrConstant(name, element, style, false, mShared.mDoubleConstants);
    };
    // An element named "icon-button" is an icon whatever its "is-icon" attribute says.
    if (XmlName(element) == "icon-button" || flag("is-icon"))
        SetIconAttributes(GetIconAttribute(element, mShared));
    if (flag("switch"))
    {
        SwitchAttributes record;
        ReadSwitchAttributes(element, mShared, record);
        SetSwitchAttributes(record);
    }
}

void IMCBBrowserItem::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    // A template pointer that is already set is kept; the search by name serves the declared item,
    // whose icons are its own children.
    if (!mSubMenuIconTemplate)
        mSubMenuIconTemplate = GetChild(name + kSubMenuIconSuffix, true);
    if (!mDeleteIconTemplate)
        mDeleteIconTemplate = GetChild(name + kDeleteIconSuffix, true);
    // The icon templates are shown only through their copies.
    for (const SmartComponent* icon : {mSubMenuIconTemplate, mDeleteIconTemplate})
        if (icon && icon->getParentComponent() == this)
            const_cast<SmartComponent*>(icon)->setVisible(false);
    // Clicks go to the browser through the column, not to the listeners.
    SetNotifiesClicks(false);
    Button::UpdateAfterChildrenLoading();
    // The on colours a template leaves unset are its normal ones, so that every state of a copy
    // can be applied from the record alone.
    if (!IsSet(mToggle.mOnTextColour) || !mToggleRead)
        mToggle.mOnTextColour = Text().GetTextColour();
    if (!IsSet(mToggle.mOnBackgroundColour) || !mToggleRead)
        mToggle.mOnBackgroundColour = Background().GetColour();
    if (!IsSet(mToggle.mOnBorderColour) || !mToggleRead)
        mToggle.mOnBorderColour = Border().GetColour();
    // Set after the three tests above, since each of them reads the flag. A second call then
    // replaces only colours that are still unset.
    mToggleRead = true;
    // The record is left with no image names, so rows that copy it from here on receive its
    // colours without these images.
    for (std::string* image : {&mToggle.mOnImage, &mToggle.mOnHoverImage, &mToggle.mOffImage,
                               &mToggle.mDisabledImage, &mToggle.mOffHoverImage})
        image->clear();
}

// Copies the state common to the item types. The sub-menu and delete icon templates are not among
// it: a clone receives them from CopyFromTemplate or CreateIcons.
void IMCBBrowserItem::CopyCloneBasics(IMCBBrowserItem& clone) const
{
    // Only the size is taken over; the position in the column comes later from LayoutInList.
    clone.setBounds(0, 0, getWidth(), getHeight());
    // Drawn over the whole element, as the reader of a declared element sets it.
    clone.ADrawable::SetBounds(clone.getLocalBounds().toFloat());
    clone.CopyAppearanceFrom(*this);
    clone.SetNotifiesClicks(NotifiesClicks());
    clone.mToggle = mToggle;
    clone.mToggleRead = mToggleRead;
    clone.mHasPreSelectedColours = mHasPreSelectedColours;
    clone.mPreSelectedText = mPreSelectedText;
    clone.mPreSelectedBackground = mPreSelectedBackground;
    clone.mPreSelectedBorder = mPreSelectedBorder;
    clone.mListNames = mListNames;
}

// Applies the template's look at the row's own scale. The row ends up pointing at the same icon
// templates and not at copies of them, so these must outlive the row.
void IMCBBrowserItem::CopyFromTemplate(const IMCBBrowserItem& itemTemplate)
{
    mToggle = itemTemplate.mToggle;
    mToggleRead = itemTemplate.mToggleRead;
    SetToggleAttributes(mToggle);
    // The off text colour is read from the template's text and not from the record, which holds
    // the on colours.
    SetStateTextColours(mToggle.mOnTextColour, itemTemplate.Text().GetTextColour());
    SetOnColour(mToggle.mOnBackgroundColour);
    // The font height is scaled by hand: a template icon of height 16 in a column of scale 1.5 is
    // copied with height 24.
    if (itemTemplate.GetIcon().mShown)
        CopyIconFrom(itemTemplate, itemTemplate.GetIcon().mFont.getHeight() * GetScale());
    // Calls the Button version by name. The item's own override would search for icon children by
    // this row's name and fill in the colours again, although both come from the template.
    Button::UpdateAfterChildrenLoading();
    mSubMenuIconTemplate = itemTemplate.mSubMenuIconTemplate;
    mDeleteIconTemplate = itemTemplate.mDeleteIconTemplate;
    mHasPreSelectedColours = itemTemplate.mHasPreSelectedColours;
    mPreSelectedText = itemTemplate.mPreSelectedText;
    mPreSelectedBackground = itemTemplate.mPreSelectedBackground;
    mPreSelectedBorder = itemTemplate.mPreSelectedBorder;
}

void IMCBBrowserItem::InitFromTemplate(const IMCBBrowserItem& itemTemplate, std::int64_t row, int separatorWidth,
                                       int separatorHeight)
{
    // The row comes first because LayoutInList works out the position from it.
    mRow = row;
    LayoutInList(itemTemplate, separatorWidth, separatorHeight);
    const std::string base = itemTemplate.getName().toStdString();
    // Row -1 stands for an item outside the numbered rows and keeps the template's name; row 3 of
    // "Item" becomes "Item_3". CreateIcons builds the icon names from this one, so it should run
    // afterwards.
    setName(row == -1 ? base : base + "_" + std::to_string(row));
    CopyFromTemplate(itemTemplate);
}

// Places the row and the icons it already has. CreateIconCopy gives a new icon the template's
// bounds unscaled, so a layout has to follow the creation of the icons for the scale to reach
// them.
void IMCBBrowserItem::LayoutInList(const IMCBBrowserItem& itemTemplate, int separatorWidth, int separatorHeight)
{
    // An item without a column is laid out as if it were in a list of one column.
    const std::size_t columns = mColumn ? mColumn->GetColumnCount() : 1;
    const float scale = GetScale();
    setBounds(MCBItemBounds(itemTemplate.GetXmlBounds().isEmpty() ? itemTemplate.getBounds()
                                                                  : itemTemplate.GetXmlBounds(),
                            scale, columns, mRow, separatorWidth, separatorHeight));
    const auto place = [scale](SmartComponent* icon, const SmartComponent* iconTemplate) {
        if (!icon || !iconTemplate)
            return;
        const juce::Rectangle<int> b = iconTemplate->GetXmlBounds().isEmpty() ? iconTemplate->getBounds()
                                                                               : iconTemplate->GetXmlBounds();
        // Positions are cut to whole pixels and sizes rounded down: at scale 1.5, an icon at x 5
        // with width 15 lands at x 7 with width 22.
        icon->setBounds(static_cast<int>(b.getX() * scale), static_cast<int>(b.getY() * scale),
                        static_cast<int>(std::floor(b.getWidth() * scale)),
                        static_cast<int>(std::floor(b.getHeight() * scale)));
    };
    place(mSubMenuIcon, mSubMenuIconTemplate);
    place(mDeleteIcon, mDeleteIconTemplate);
}

float IMCBBrowserItem::GetScale() const
{
    // The column's scale wins, so that a row and its icons follow the list they are in even where
    // the button's own scale differs.
    return mColumn != nullptr ? mColumn->GetScale() : Button::GetScale();
}

bool IMCBBrowserItem::DeleteAllowed() const
{
    // User entries may always be deleted, factory entries only in sound design mode. The check is
    // made when the icon is created and again when the mouse enters, so an icon made earlier stays
    // hidden once the mode is off.
    return !mIsFactory || SoundDesignOn();
}

// The copy takes its name from this item at the moment of the call and is returned hidden; the
// caller or a later state change shows it.
DeclarativeUI::SmartComponent* IMCBBrowserItem::CreateIconCopy(const SmartComponent& iconTemplate, const std::string& suffix)
{
    auto* icon = new SmartComponent(getName().toStdString() + suffix);
    icon->setBounds(iconTemplate.getBounds());
    icon->ADrawable::SetBounds(icon->getLocalBounds().toFloat());
    addChildComponent(icon);
    AddChild(icon);
    icon->CopyAttributesFrom(iconTemplate);
    icon->setVisible(false);
    return icon;
}

// May be called again on the same row: an icon that exists is kept, so no second copy or second
// listener registration appears. Leaves get no sub-menu icon, and a delete icon needs a template,
// a deletable entry and DeleteAllowed.
void IMCBBrowserItem::CreateIcons(const IMCBBrowserItem& itemTemplate, bool isLeaf, bool isDeletable)
{
    if (itemTemplate.mSubMenuIconTemplate)
        mSubMenuIconTemplate = itemTemplate.mSubMenuIconTemplate;
    if (itemTemplate.mDeleteIconTemplate)
        mDeleteIconTemplate = itemTemplate.mDeleteIconTemplate;
    if (mSubMenuIconTemplate && !isLeaf && !mSubMenuIcon)
        mSubMenuIcon = CreateIconCopy(*mSubMenuIconTemplate, kSubMenuIconSuffix);
    if (mDeleteIconTemplate && isDeletable && DeleteAllowed() && !mDeleteIcon)
    {
        mDeleteIcon = CreateIconCopy(*mDeleteIconTemplate, kDeleteIconSuffix);
        // Lets the row hear the icon's clicks and hover changes, which the onSmartComponent
        // methods below handle.
        mDeleteIcon->AddListener(this);
    }
}

void IMCBBrowserItem::SetSelected(bool selected)
{
    // Pre-selection turns the same toggle on without setting mSelected; on with mSelected false is
    // therefore how GetStateImage knows a pre-selected row.
    Button::SetToggleState(selected);
    mSelected = selected;
}

void IMCBBrowserItem::ApplyOnColours(juce::Colour text, juce::Colour background, juce::Colour border)
{
    // Works on a copy, so mToggle keeps the row's usual on colours. With only a pre-selected
    // background set, the text and the border still come from mToggle.
    ButtonToggleAttributes record = mToggle;
    if (IsSet(text))
        record.mOnTextColour = text;
    if (IsSet(background))
        record.mOnBackgroundColour = background;
    if (IsSet(border))
        record.mOnBorderColour = border;
    SetToggleAttributes(record);
}

void IMCBBrowserItem::ApplyVisualState(const IMCBBrowserItem& itemTemplate, int state)
{
    // Hidden first for all states; pre-selection with colours, or selection together with
    // pre-selection, shows it again below.
    if (mSubMenuIcon)
        mSubMenuIcon->setVisible(false);
    switch (state)
    {
    case kPreSelected:
        // Without pre-selected colours the row keeps its present colours and toggle state.
        if (!itemTemplate.mHasPreSelectedColours)
            return;
        ApplyOnColours(itemTemplate.mPreSelectedText, itemTemplate.mPreSelectedBackground,
                       itemTemplate.mPreSelectedBorder);
        if (mSubMenuIcon)
            mSubMenuIcon->setVisible(true);
        Button::SetToggleState(true);
        // Pre-selection uses the on colours but keeps the normal texts.
        if (!mSelected)
            ShowOffTexts();
        return;
    case kSelected:
    case kSelectedAndPreSelected:
        // The on colours are put back from the template, because an earlier pre-selection may have
        // left its own in place.
        ApplyOnColours(itemTemplate.mToggle.mOnTextColour, itemTemplate.mToggle.mOnBackgroundColour,
                       itemTemplate.mToggle.mOnBorderColour);
        if (mSubMenuIcon && state == kSelectedAndPreSelected)
            mSubMenuIcon->setVisible(true);
        SetSelected(true);
        return;
    case kNormal:
        // The on colours are not reset here; they don't show while the toggle is off, and the next
        // marked state sets them again.
        SetSelected(false);
        return;
    default:
        return;
    }
}

void IMCBBrowserItem::SetActiveBackgroundColour(juce::Colour colour)
{
    // Changes this row's record only. A later selected state takes the template's on background
    // when it is set, so the template needs the same colour for the change to last.
    mToggle.mOnBackgroundColour = colour;
    SetOnColour(colour);
    repaint();
}

void IMCBBrowserItem::mouseEnter(const juce::MouseEvent& event)
{
    // The permission is checked again because the mode may have changed since the icon was made.
    if (mDeleteIcon && DeleteAllowed())
        mDeleteIcon->setVisible(true);
    if (mColumn)
        mColumn->mouseEnter(event);
    Button::mouseEnter(event);
}

void IMCBBrowserItem::mouseExit(const juce::MouseEvent& event)
{
    // The delete icon is a child, so moving onto it makes the mouse leave the row. Returning here
    // keeps the icon visible and clickable; the exit from the icon itself comes back through
    // onSmartComponentMouseExit.
    if (mDeleteIcon && mDeleteIcon->getBounds().contains(event.getEventRelativeTo(this).getPosition()))
        return;
    if (mDeleteIcon)
        mDeleteIcon->setVisible(false);
    Button::mouseExit(event);
}

void IMCBBrowserItem::mouseDown(const juce::MouseEvent& event)
{
    // The second press of a double click is left out, so the button reacts once.
    if (event.getNumberOfClicks() == 1)
        Button::mouseDown(event);
}

void IMCBBrowserItem::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    // On a double click the first release selects through OnItemClicked and the second stops here;
    // mouseDoubleClick does the rest.
    if (event.getNumberOfClicks() != 1)
        return;
    // The row lights up at once, before the browser has worked out the new path.
    Button::SetToggleState(true);
    // The browser may rebuild this column: nothing of this item is used afterwards.
    if (mColumn && mColumn->GetBrowser())
        mColumn->GetBrowser()->OnItemClicked(mColumn->GetColumnIndex(), mRow);
}

void IMCBBrowserItem::mouseDoubleClick(const juce::MouseEvent&)
{
    // No row is passed: the browser acts on the entry that the first click has marked.
    if (mColumn && mColumn->GetBrowser())
        mColumn->GetBrowser()->OnItemDoubleClicked(true);
}

bool IMCBBrowserItem::keyPressed(const juce::KeyPress&)
{
    // Refusing every key lets it travel up to the parent components, where the browser handles
    // navigation.
    return false;
}

void IMCBBrowserItem::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    // A press that turned into a drag is not taken as a wish to delete.
    if (component != mDeleteIcon || event.mouseWasDraggedSinceMouseDown() || !mColumn || !mColumn->GetBrowser())
        return;
    IMCBBrowser* browser = mColumn->GetBrowser();
    // The row is turned into a node at the time of the click, along the path then marked. The call
    // comes last, so nothing of this item is used after the browser has taken over.
    browser->AskRemoveNode(browser->FindNode(mColumn->GetColumnIndex(), mRow));
}

void IMCBBrowserItem::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    if (component != mDeleteIcon)
        return;
    // While the mouse is over the icon the row itself is no longer hovered, so its hover look is
    // held by force.
    SetForcedHover(true);
    if (RepaintsOnMouseActivity())
        repaint();
}

void IMCBBrowserItem::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& event)
{
    if (component != mDeleteIcon)
        return;
    SetForcedHover(false);
    if (RepaintsOnMouseActivity())
        repaint();
    // A virtual call, so a derived row also drops its own hover effects. The mouse is now off the
    // icon, so the test in mouseExit normally lets it be hidden; if the mouse went back to the
    // row, mouseEnter shows it again.
    mouseExit(event);
}

const AttributesDescription& IMCBBrowserItem::GetAttributesDescription() const
{
    // Built once, on the first call, and shared by later ones. The object is used just to reach
    // the Button description, called by name so that a derived type's override does not come into
    // it.
    static const AttributesDescription description = [this] {
        using I = IMCBBrowserItem;
        using DeclarativeUI::AddAccessorAttribute;
        AttributesDescription d("MCBBrowseritem", Button::GetAttributesDescription());
        const juce::Colour unset(kButtonUnsetColour);
        const auto colour = [&d, unset](const char* name, juce::Colour I::*field) {
            AddAccessorAttribute<I>(
                d, name, AttributeValue(unset), [field](const I& i) { return i.*field; },
                [field](I& i, juce::Colour c) {
                    i.*field = c;
                    // Recomputed from all three fields, so unsetting one colour keeps the
                    // pre-selected look as long as another is set.
                    i.mHasPreSelectedColours =
                        IsSet(i.mPreSelectedText) || IsSet(i.mPreSelectedBackground) || IsSet(i.mPreSelectedBorder);
                });
        };
        colour("text-color-pre-selected", &I::mPreSelectedText);
        colour("bg-color-pre-selected", &I::mPreSelectedBackground);
        colour("border-color-pre-selected", &I::mPreSelectedBorder);
        return d;
    }();
    return description;
}

// ---- MCBBrowserItem ------------------------------------------------------------------------------

MCBBrowserItem::MCBBrowserItem(const std::string& componentName, DeclarativeUI::SShared& shared,
                               const std::string& text)
    : IMCBBrowserItem(componentName, shared, text)
{
}

// Gives a template that is not complete yet: UpdateAfterChildrenLoading must run once its children
// exist, or its clones lack the icon templates and the conversion tables.
std::unique_ptr<MCBBrowserItem> MCBBrowserItem::Create(const XmlNode* element, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    auto item = std::make_unique<MCBBrowserItem>(name, shared, "Declared_Template");
    item->ReadAttributes(element);
    return item;
}

void MCBBrowserItem::ReadAttributes(const XmlNode* element)
{
    IMCBBrowserItem::ReadAttributes(element);
    const XmlNode* style = mShared.GetStyleNode(element);
    const auto expanded = [&](const char* name, const std::string& fallback) {
        const std::string text = GetStringAttributeOrDefault(name, element, style, fallback);
        // Empty text skips the substitution and is returned as it is.
        return text.empty() ? text : mShared.SubstituteConstants(text);
    };
    mImageFolder = expanded("image-folder", "");
    mImageExtension = GetStringAttributeOrDefault("image-extension", element, style, "");
    mImageIsBackground = GetOptionalBoolAttribute("image-is-background", element, style, mImageIsBackground);
    mIconFolder = expanded("icon-folder", mIconFolder);
    mItemConversionFile = expanded("item-conversion-file", mItemConversionFile);
    mUseDefaultFactoryIcon = GetOptionalBoolAttribute("use-default-factory-icon", element, style, mUseDefaultFactoryIcon);
}

std::unique_ptr<IMCBBrowserItem> MCBBrowserItem::Clone(const std::string& text) const
{
    // The name is provisional until InitFromTemplate sets the row's name.
    auto clone = std::make_unique<MCBBrowserItem>("tmp", mShared, text);
    CopyCloneBasics(*clone);
    clone->mImageFolder = mImageFolder;
    clone->mImageExtension = mImageExtension;
    clone->mImageIsBackground = mImageIsBackground;
    clone->mIconFolder = mIconFolder;
    clone->mItemConversionFile = mItemConversionFile;
    clone->mUseDefaultFactoryIcon = mUseDefaultFactoryIcon;
    clone->mSelectedIconTemplate = mSelectedIconTemplate;
    clone->mItemIconTemplate = mItemIconTemplate;
    // The tables travel with the clone, so the conversion file is not read again for each row.
    clone->mImageNames = mImageNames;
    clone->mIconNames = mIconNames;
    return clone;
}

void MCBBrowserItem::SetLabel(const std::string& text)
{
    // Shows the last part of a path: "Bass/Sub" and "Bass\Sub" both give "Sub". The entry text
    // stays whole, and LowerName uses it for the look-up.
    const std::size_t cut = text.find_last_of("/\\");
    SetText(cut == std::string::npos ? text : text.substr(cut + 1));
    UpdateIconLayout();
}

std::string MCBBrowserItem::LowerName() const
{
    // The key of the conversion tables and the base of the image names. The file's first field is
    // stored as written, so it must be in lower case to be found.
    return Lower(GetEntryText());
}

void MCBBrowserItem::ReadConversionFile()
{
    if (mItemConversionFile.empty())
        return;
    std::string path = mItemConversionFile;
    const std::string shared = GetSharedFolderPathOrDefault();
    const auto replaceAll = [&path](const std::string& from, const std::string& to) {
        // The search goes on behind the inserted text, so a replacement that contains the searched
        // word cannot loop for ever.
        for (std::size_t at = path.find(from); at != std::string::npos; at = path.find(from, at + to.size()))
            path.replace(at, from.size(), to);
    };
    replaceAll("IMG_SHARED_PATH_QM8", shared + "/qm8_images/");
    replaceAll("__SHARED__", shared);
    // An unchanged path held none of the two placeholders, so it is looked up among the resources;
    // one that is not found leaves the tables empty without a message.
    if (path == mItemConversionFile)
    {
        std::string folder;
        if (!Resources::GetInstance().FindFile(path, folder, false))
            return;
        path = folder + path;
    }
    std::error_code error;
    // A missing file is not an error: the rows then use their own names for images and icons.
    if (!std::filesystem::exists(path, error) || error)
        return;
    try
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw std::runtime_error("unreadable");
        std::string line;
        while (std::getline(in, line))
        {
            // The file is opened as binary, so lines with Windows endings still carry a carriage
            // return, which would otherwise stick to the last field.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            std::vector<std::string> fields;
            // Splits at each semicolon and keeps empty fields: "piano;keys;" gives "piano", "keys"
            // and an empty third field.
            for (std::size_t start = 0;;)
            {
                const std::size_t end = line.find(';', start);
                fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
                if (end == std::string::npos)
                    break;
                start = end + 1;
            }
            // A row needs an entry name, an image name and an icon name. "piano;keys" is skipped,
            // while fields after the third are ignored.
            if (fields.size() < 3 || fields[0].empty())
                continue;
            // For a name listed twice the first row wins, since emplace does not replace. Empty
            // names are stored too, and CreateIcons treats them as absent.
            mImageNames.emplace(fields[0], fields[1]);
            mIconNames.emplace(fields[0], fields[2]);
        }
        // Reaching the end also stops the loop, so bad() is what tells a real read error apart.
        // Rows read before the error stay in the tables.
        if (in.bad())
            throw std::runtime_error("read failed");
    }
    catch (const std::exception&)
    {
        CLog::GetInstance().Log("The item conversion file is not valid ", CLog::kError, path);
    }
}

void MCBBrowserItem::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    if (!mItemIconTemplate)
        mItemIconTemplate = GetChild(name + kItemIconSuffix, true);
    if (!mSelectedIconTemplate)
        mSelectedIconTemplate = GetChild(name + kSelectedIconSuffix, true);
    for (const SmartComponent* icon : {mItemIconTemplate, mSelectedIconTemplate})
        if (icon && icon->getParentComponent() == this)
            const_cast<SmartComponent*>(icon)->setVisible(false);
    // Tables that came from a clone or an earlier call are kept; the file is tried again only
    // while both are empty.
    if (mImageNames.empty() && mIconNames.empty())
        ReadConversionFile();
    IMCBBrowserItem::UpdateAfterChildrenLoading();
}

void MCBBrowserItem::CreateIcons(const IMCBBrowserItem& itemTemplate, bool isLeaf, bool isDeletable)
{
    IMCBBrowserItem::CreateIcons(itemTemplate, isLeaf, isDeletable);
    const std::string key = LowerName();
    // The row's images are loaded only when a folder is given and the images serve as background.
    if (!mImageFolder.empty() && mImageIsBackground)
    {
        const auto found = mImageNames.find(key);
        const std::string base = found != mImageNames.end() && !found->second.empty() ? found->second : key;
        // For folder "img", entry "Piano" and extension ".png" the off image is "piano_off.png" in
        // "img"; a conversion row "piano;keys;grand" makes it "keys_off.png".
        const std::string prefix = JoinPath({mImageFolder, base}) + "_";
        const std::string& e = mImageExtension;
        SetImagePath("img-off", prefix + "off" + e, true);
        // When the hover image is refused, the plain image of the same state takes its place, so
        // pointing at the row does not blank it. The on state below does the same.
        if (!SetImagePath("img-hover-off", prefix + "hover_off" + e, true))
            SetImagePath("img-hover-off", prefix + "off" + e, true);
        SetImagePath("img-on", prefix + "on" + e, true);
        if (!SetImagePath("img-hover-on", prefix + "hover_on" + e, true))
            SetImagePath("img-hover-on", prefix + "on" + e, true);
        // Falls back to the on image; if that is refused too, GetStateImage has no pre-selected
        // image to give.
        if (!SetImagePath("img-pre-selected", prefix + "pre_selected" + e, true))
            SetImagePath("img-pre-selected", prefix + "on" + e, true);
    }
    // A template of another item type has neither of these icons, so the row goes without them.
    const auto* source = dynamic_cast<const MCBBrowserItem*>(&itemTemplate);
    if (source && source->mSelectedIconTemplate)
    {
        mSelectedIconTemplate = source->mSelectedIconTemplate;
        if (!mSelectedIcon)
            mSelectedIcon = CreateIconCopy(*mSelectedIconTemplate, kSelectedIconSuffix);
    }
    if (source && source->mItemIconTemplate)
    {
        mItemIconTemplate = source->mItemIconTemplate;
        if (!mItemIcon)
        {
            mItemIcon = CreateIconCopy(*mItemIconTemplate, kItemIconSuffix);
            // The item icon belongs to the normal look and shows at once; the selected icon waits
            // for SetSelected.
            mItemIcon->setVisible(true);
        }
        // The conversion table comes first, then the common factory icon if allowed, then the
        // entry's own name. With the row "piano;keys;grand" the entry "Piano" gets "grand.svg";
        // without it, a user entry gets "piano.svg".
        const auto found = mIconNames.find(key);
        std::string icon;
        if (found != mIconNames.end() && !found->second.empty())
            icon = found->second;
        else if (mUseDefaultFactoryIcon && IsFactory())
            icon = "corvane";
        else
            icon = key;
        mItemIcon->SetImagePath("bg-image", JoinPath({mIconFolder, icon}) + ".svg", true);
        // Starts with the template's disabled text colour, the same one ApplyVisualState uses for
        // a row in the normal state.
        mItemIcon->SetTextColour(const_cast<SmartComponent*>(mItemIconTemplate)->DisabledDrawable().Text().GetTextColour());
    }
}

juce::Image MCBBrowserItem::GetStateImage(bool on) const
{
    // A pre-selected row shows its own image only, even when it has none.
    if (on && !IsSelected())
        return GetImage("img-pre-selected");
    return Button::GetStateImage(on);
}

void MCBBrowserItem::SetSelected(bool selected)
{
    IMCBBrowserItem::SetSelected(selected);
    // The two icons take turns, but only if there is a selected icon; without one the item icon
    // stays visible in both states.
    if (mSelectedIcon)
    {
        mSelectedIcon->setVisible(selected);
        if (mItemIcon)
            mItemIcon->setVisible(!selected);
    }
}

void MCBBrowserItem::ApplyVisualState(const IMCBBrowserItem& itemTemplate, int state)
{
    if (mItemIcon && mItemIconTemplate)
    {
        auto& iconTemplate = const_cast<SmartComponent&>(*mItemIconTemplate);
        // The template's three states serve as a palette: disabled for an unmarked row, normal for
        // a selected one, hover for an unmarked row under the mouse.
        const juce::Colour disabled = iconTemplate.DisabledDrawable().Text().GetTextColour();
        const juce::Colour normal = iconTemplate.Text().GetTextColour();
        const juce::Colour hover = iconTemplate.HoverDrawable().Text().GetTextColour();
        if (state == kPreSelected)
        {
            mItemIcon->SetTextColour(disabled);
            // Hover gets the same colour, so pointing at a pre-selected row does not change its
            // icon.
            mItemIcon->HoverDrawable().SetTextColour(disabled);
        }
        else if (state == kSelected || state == kSelectedAndPreSelected)
        {
            mItemIcon->SetTextColour(normal);
            mItemIcon->HoverDrawable().SetTextColour(normal);
        }
        else
        {
            mItemIcon->SetTextColour(disabled);
            mItemIcon->HoverDrawable().SetTextColour(hover);
        }
    }
    // Comes after the icon colours, because the base may return early for a pre-selection without
    // colours of its own.
    IMCBBrowserItem::ApplyVisualState(itemTemplate, state);
}

void MCBBrowserItem::mouseEnter(const juce::MouseEvent& event)
{
    IMCBBrowserItem::mouseEnter(event);
    if (!mItemIcon)
        return;
    // The icon lights up with the whole row, not just when the mouse is over the icon itself.
    mItemIcon->SetForcedHover(true);
    if (mItemIcon->RepaintsOnMouseActivity())
        mItemIcon->repaint();
    // The event is given in the icon's coordinates, as if the mouse had entered the icon.
    mItemIcon->mouseEnter(event.getEventRelativeTo(mItemIcon));
}

void MCBBrowserItem::mouseExit(const juce::MouseEvent& event)
{
    // An early return in the base ends only the base's part, so the item icon drops its hover even
    // when the mouse has moved onto the delete icon.
    IMCBBrowserItem::mouseExit(event);
    if (!mItemIcon)
        return;
    mItemIcon->SetForcedHover(false);
    if (mItemIcon->RepaintsOnMouseActivity())
        mItemIcon->repaint();
    mItemIcon->mouseExit(event.getEventRelativeTo(mItemIcon));
}

const AttributesDescription& MCBBrowserItem::GetAttributesDescription() const
{
    static const AttributesDescription description = [this] {
        using M = MCBBrowserItem;
        using DeclarativeUI::AddAccessorAttribute;
        AttributesDescription d(kTag, IMCBBrowserItem::GetAttributesDescription());
        const auto text = [&d](const char* name, std::string M::*field) {
            // The setters just store the value. A new folder, extension or icon choice takes
            // effect when CreateIcons next runs, and a new conversion file when ReadConversionFile
            // does.
            AddAccessorAttribute<M>(
                d, name, AttributeValue(std::string()), [field](const M& m) { return m.*field; },
                [field](M& m, std::string v) { m.*field = std::move(v); });
        };
        const auto flag = [&d](const char* name, bool M::*field, bool fallback) {
            AddAccessorAttribute<M>(
                d, name, AttributeValue(fallback), [field](const M& m) { return m.*field; },
                [field](M& m, bool v) { m.*field = v; });
        };
        text("image-folder", &M::mImageFolder);
        text("image-extension", &M::mImageExtension);
        flag("image-is-background", &M::mImageIsBackground, false);
        text("icon-folder", &M::mIconFolder);
        text("item-conversion-file", &M::mItemConversionFile);
        flag("use-default-factory-icon", &M::mUseDefaultFactoryIcon, true);
        return d;
    }();
    return description;
}

} // namespace Corvane::JuceCorvaneLib
