// The tag rows of the browser views.

#include "jucecorvanelib/src/PresetBrowserViews/PresetBrowserViews.h"

#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/PresetBrowserViews/ActiveFiltersComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/BrowserCombobox.h"
#include "jucecorvanelib/src/PresetBrowserViews/BrowserToolbarPreset.h"
#include "jucecorvanelib/src/PresetBrowserViews/DropPresetComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/PresetBrowserViews/LocalPresetComboboxBrowser.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetBrowserPanel.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetInfoViewer.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetLoaderComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetMultiLoaderComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetSavePopup.h"
#include "jucecorvanelib/src/PresetBrowserViews/SearchResultDialog.h"
#include "jucecorvanelib/src/PresetBrowserViews/SimpleBrowserToolbarPreset.h"
#include "jucecorvanelib/src/PresetBrowserViews/SimpleFilledComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledBank.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledTypes.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartSearchBar.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartSearchBarPresetBrowser.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/PlaylistComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/PlaylistLivePanel.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/PlaylistsMenu.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/TagsListComponent.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilder;

// The signature is the one the tag table expects of every creator. The last parameter lets a
// creator turn off the building of the element's children; it is unnamed here because this creator
// leaves the builder's choice alone.
SmartComponent* CreateSimpleFilledComponent(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return SimpleFilledComponent::Create(element, title, builder.GetShared());
}

SmartComponent* CreateEditableButton(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return EditableButton::Create(element, title, builder.GetShared());
}

// It cannot use CreateView, since the toolbar's Create also takes the preset manager and the
// builder itself. The builder is passed by address, so the argument order differs from the shorter
// Create calls.
SmartComponent* CreateSimpleToolbar(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return SimpleBrowserToolbarPreset::Create(element, title, builder.GetPresetManager(), builder.GetShared(), &builder);
}

SmartComponent* CreateSmartSearchBar(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return SmartSearchBar::Create(element, title, builder.GetShared());
}

// The loader receives the preset manager but no SShared, unlike the multi loader below, which
// takes both with SShared first. A change to either Create signature has to be followed here by
// hand.
SmartComponent* CreatePresetLoader(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return PresetLoaderComponent::Create(element, title, builder.GetPresetManager());
}

SmartComponent* CreatePresetMultiLoader(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return PresetMultiLoaderComponent::Create(element, title, builder.GetShared(), builder.GetPresetManager());
}

// Chooses between a product's own toolbar and the general one. In slot 0 the builder is first
// asked for a product widget and only a null answer falls through to BrowserToolbarPreset. In any
// other slot the product widget is not asked for, so the general toolbar is made there.
SmartComponent* CreateBrowserToolbarPreset(UIBuilder& builder, const XmlNode* element, const std::string& title,
                                           bool& buildChildren)
{
    if (builder.GetShared().mSlotIndex != 0)
    {
        // For this one instrument a toolbar in another slot is still created, but without the
        // children its element describes. Other instruments keep their children, because the flag
        // is left as the builder passed it.
        if (builder.GetInstrumentResourcesName() == "Malvo")
            buildChildren = false;
    }
    else if (SmartComponent* product = builder.CreateProductWidget(element, "browser_toolbar_preset"))
        return product;
    return BrowserToolbarPreset::Create(element, title, builder.GetPresetManager(), builder.GetShared(), &builder);
}

// Serves every view whose static Create takes the element, the title and SShared. Each
// instantiation has the same function type as the handwritten creators, so both kinds fit in one
// table; a class whose Create needs more gets its own function.
template <class View>
SmartComponent* CreateView(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return View::Create(element, title, builder.GetShared());
}

/// Only the main slot's GUI has the view; elsewhere an empty placeholder without children.
template <class View>
SmartComponent* CreateMainSlotView(UIBuilder& builder, const XmlNode* element, const std::string& title,
                                   bool& buildChildren)
{
    // The placeholder keeps the title, so a search by name still meets a component, but a
    // dynamic_cast to the view's class gives null there. Children are switched off because the
    // plain component has none of the view's code to bind them.
    if (builder.GetShared().mSlotIndex != 0)
    {
        buildChildren = false;
        return new SmartComponent(title);
    }
    return View::Create(element, title, builder.GetShared());
}

/// A legacy slot GUI saves no presets: an empty placeholder without children.
SmartComponent* CreatePresetSavePopup(UIBuilder& builder, const XmlNode* element, const std::string& title,
                                      bool& buildChildren)
{
    // The test is the builder's legacy flag and not the slot index, so a slot GUI that is not
    // legacy still gets the real popup.
    if (builder.IsLegacySlotGui())
    {
        buildChildren = false;
        return new SmartComponent(title);
    }
    return PresetSavePopup::Create(element, title, builder.GetShared());
}

/// The classes of the builder's cached browser components, in its cache order.
bool IsCachedBrowserComponentClass(std::size_t index, SmartComponent& component)
{
    // The index is the position in the builder's cache, so the cases must stay in step with that
    // order. Positions 2 and 3 both hold buttons. A derived class passes the dynamic_cast too, and
    // an index of 5 or more is refused until it gets a case.
    switch (index)
    {
    case 0: return dynamic_cast<BrowserToolbarPreset*>(&component) != nullptr;
    case 1: return dynamic_cast<SmartSearchBarPresetBrowser*>(&component) != nullptr;
    case 2:
    case 3: return dynamic_cast<Button*>(&component) != nullptr;
    case 4: return dynamic_cast<TagsListComponent*>(&component) != nullptr;
    default: return false;
    }
}

} // namespace

// Joins the views to the builder in two ways: the class check for its cached components, and the
// table that maps a tag to a creator. A new view needs a row here before its tag can produce it.
void AddPresetBrowserViewCreators(UIBuilder& builder)
{
    builder.SetCachedComponentCheck(&IsCachedBrowserComponentClass);
    // The tag is the key and has to match the element name exactly, hyphens and underscores
    // included. Rows with CreateMainSlotView give a placeholder outside slot 0, the browser page
    // and the preset viewer among them. The last row takes its tag from the class's own constant.
    builder.AddWidgetCreators({
        {"simplefilledcomponent", &CreateSimpleFilledComponent},
        {"editablebutton", &CreateEditableButton},
        {"smartsearchbar", &CreateSmartSearchBar},
        {"smartfilledcomponent", &CreateView<SmartFilledComponent>},
        {"editablesmartfilledcomponent", &CreateView<EditableSmartFilledComponent>},
        {"smartfilledicon", &CreateView<SmartFilledIcon>},
        {"smartfilledwithimage", &CreateView<SmartFilledWithImage>},
        {"smartfilledbanklist", &CreateView<SmartFilledBankList>},
        {"smartfilledbankimage", &CreateView<SmartFilledBankImage>},
        {"smartfilledtypes", &CreateView<SmartFilledTypes>},
        {"activefilterscomponent", &CreateView<ActiveFiltersComponent>},
        {"smartsearchbarpresetbrowser", &CreateView<SmartSearchBarPresetBrowser>},
        {"search-result-dialog", &CreateView<SearchResultDialog>},
        {"browsercombobox", &CreateView<BrowserCombobox>},
        {"preset-save-popup", &CreatePresetSavePopup},
        {"preset-viewer", &CreateMainSlotView<PresetInfoViewer>},
        {"presetloader", &CreatePresetLoader},
        {"presetmultiloader", &CreatePresetMultiLoader},
        {"presetbrowserresultlist", &CreateView<PresetBrowserResultList>},
        {"presetbrowserresultlistheader", &CreateView<PresetBrowserResultListHeader>},
        {"presetbrowser", &CreateMainSlotView<PresetBrowser>},
        {"browser_toolbar_preset", &CreateBrowserToolbarPreset},
        {"tagslistcomponent", &CreateView<TagsListComponent>},
        {"playlistsmenu", &CreateView<PlaylistsMenu>},
        {"newplaylistbutton", &CreateView<NewPlaylistButton>},
        {"playlistcomponent", &CreateView<PlaylistComponent>},
        {"droppresetcomponent", &CreateView<DropPresetComponent>},
        {"liveplaylistcomponent", &CreateView<PlaylistLiveComponent>},
        {"liveplaylistpanel", &CreateView<PlaylistLivePanel>},
        {"localpresetcombobrowser", &CreateView<LocalPresetComboboxBrowser>},
        {"localpresetcombobrowser_controlled", &CreateView<LocalPresetComboboxBrowserControlled>},
        {SimpleBrowserToolbarPreset::kTag, &CreateSimpleToolbar},
    });
}

} // namespace Corvane::JuceCorvaneLib
