// The tag rows of the browser views.

#include "jucecorvanelib/src/PresetBrowser/views/PresetBrowserViews.h"

#include "jucecorvanelib/src/DeclarativeUI/UIBuilder.h"
#include "jucecorvanelib/src/PresetBrowser/views/ActiveFiltersComponent.h"
#include "jucecorvanelib/src/PresetBrowser/views/BrowserCombobox.h"
#include "jucecorvanelib/src/PresetBrowser/views/EditableButton.h"
#include "jucecorvanelib/src/PresetBrowser/views/PresetBrowserPanel.h"
#include "jucecorvanelib/src/PresetBrowser/views/PresetSavePopup.h"
#include "jucecorvanelib/src/PresetBrowser/views/SearchResultDialog.h"
#include "jucecorvanelib/src/PresetBrowser/views/SimpleBrowserToolbarPreset.h"
#include "jucecorvanelib/src/PresetBrowser/views/SimpleFilledComponent.h"
#include "jucecorvanelib/src/PresetBrowser/views/SmartFilledBank.h"
#include "jucecorvanelib/src/PresetBrowser/views/SmartFilledComponent.h"
#include "jucecorvanelib/src/PresetBrowser/views/SmartFilledTypes.h"
#include "jucecorvanelib/src/PresetBrowser/views/SmartSearchBar.h"
#include "jucecorvanelib/src/PresetBrowser/views/SmartSearchBarPresetBrowser.h"
#include "jucecorvanelib/src/UserPresets/views/PlaylistComponent.h"
#include "jucecorvanelib/src/UserPresets/views/PlaylistsMenu.h"
#include "jucecorvanelib/src/UserPresets/views/TagsListComponent.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilder;

// Adapts the class's own Create to the signature that the creator table stores. The trailing bool
// reference is unnamed and never written, so the caller's value stays as it was; the same holds
// for the other creators here.
SmartComponent* CreateSimpleFilledComponent(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return SimpleFilledComponent::Create(element, title, builder.GetShared());
}

SmartComponent* CreateEditableButton(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return EditableButton::Create(element, title, builder.GetShared());
}

// Stands apart from the template below because this toolbar's Create takes two more arguments: the
// builder's preset manager and the builder itself.
SmartComponent* CreateSimpleToolbar(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return SimpleBrowserToolbarPreset::Create(element, title, builder.GetPresetManager(), builder.GetShared(), &builder);
}

SmartComponent* CreateSmartSearchBar(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return SmartSearchBar::Create(element, title, builder.GetShared());
}

// Serves any view with a static Create that takes element, title and shared state, in that order,
// and returns a pointer convertible to SmartComponent. A view needing more, such as the preset
// manager, fails to compile here and wants a function of its own.
template <class View>
SmartComponent* CreateView(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return View::Create(element, title, builder.GetShared());
}

} // namespace

// Entry point for the tag table. A new view needs its header included above and a row here; the
// template suffices if its Create has the usual three parameters.
void AddPresetBrowserViewCreators(UIBuilder& builder)
{
    // Each row ties an XML element name to a function pointer: for "presetbrowser" the call
    // becomes PresetBrowser::Create(element, title, shared). The spelling must match the GUI's XML
    // exactly, and some tags have hyphens while others have none. The simple toolbar's tag comes
    // from its class, which keeps the two from drifting apart.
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
        {"preset-save-popup", &CreateView<PresetSavePopup>},
        {"presetbrowserresultlist", &CreateView<PresetBrowserResultList>},
        {"presetbrowserresultlistheader", &CreateView<PresetBrowserResultListHeader>},
        {"presetbrowser", &CreateView<PresetBrowser>},
        {"tagslistcomponent", &CreateView<TagsListComponent>},
        {"playlistsmenu", &CreateView<PlaylistsMenu>},
        {"newplaylistbutton", &CreateView<NewPlaylistButton>},
        {"playlistcomponent", &CreateView<PlaylistComponent>},
        {SimpleBrowserToolbarPreset::kTag, &CreateSimpleToolbar},
    });
}

} // namespace Corvane::JuceCorvaneLib
