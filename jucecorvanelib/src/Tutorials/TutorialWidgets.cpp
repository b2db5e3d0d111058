/*
 * Connects the tutorial tags to a UIBuilder, which calls the creators registered here when it
 * meets such an element. Plain widgets share one template, while the player and the zone overlay
 * have creators of their own because they also hand the new object to the builder.
 * AddTutorialCreators has to run before the GUI text is built, or the tags have no creator.
 */
#include "jucecorvanelib/src/Tutorials/TutorialWidgets.h"

#include "jucecorvanelib/src/PresetBrowserViews/BrowserToolbarPreset.h"
#include "jucecorvanelib/src/Tutorials/Editor/TutoEditorWindow.h"
#include "jucecorvanelib/src/Tutorials/TutoFocusComponent.h"
#include "jucecorvanelib/src/Tutorials/TutoListComponent.h"
#include "jucecorvanelib/src/Tutorials/TutoTextDisplay.h"
#include "jucecorvanelib/src/Tutorials/TutoZoneSelection.h"
#include "jucecorvanelib/src/Tutorials/TutorialAction.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::UIBuilder;

namespace
{

/// The lists build their own children.
template <typename Widget, bool OwnChildren>
DeclarativeUI::SmartComponent* CreateWidget(UIBuilder& builder, const XmlNode* element, const std::string& title,
                                            bool& buildChildren)
{
    // The flag is written only to turn child building off; for OwnChildren false, as with the
    // focus component, the value the builder passed in stands.
    if (OwnChildren)
        buildChildren = false;
    return Widget::Create(element, title, builder.GetShared());
}

DeclarativeUI::ISmartComponentListener* CreatePlayer(UIBuilder& builder, const XmlNode* element,
                                                     const std::string& title)
{
    DeclarativeUI::ISmartComponentListener* action =
        TutorialAction::Create(element, title, builder.GetPresetManager(), builder.GetShared());
    // A player that could not be created is returned as null but not registered, so an earlier
    // registration is not overwritten by null.
    if (action != nullptr)
        builder.SetTutorialAction(action);
    return action;
}

DeclarativeUI::SmartComponent* CreateZoneSelection(UIBuilder& builder, const XmlNode* element, const std::string& title,
                                                   bool& buildChildren)
{
    DeclarativeUI::SmartComponent* zones = TutoZoneSelection::Create(element, title, builder.GetShared());
    buildChildren = false;
    builder.SetTutorialZoneSelection(zones);
    return zones;
}

} // namespace

void AddTutorialCreators(UIBuilder& builder)
{
    builder.AddWidgetCreators({
        {TutoFocusComponent::kTag, &CreateWidget<TutoFocusComponent, false>},
        {TutoListComponent::kTag, &CreateWidget<TutoListComponent, true>},
        {TutoTextDisplay::kTag, &CreateWidget<TutoTextDisplay, true>},
        {TutoZoneSelection::kTag, &CreateZoneSelection},
    });
    // The player is an action without child elements, so its creator has no buildChildren flag and
    // goes into the action table.
    builder.AddActionCreators({{TutorialAction::kTag, &CreatePlayer}});
    // The preset toolbar's developer menu opens the tutorial editor over this GUI.
    BrowserToolbarPreset::SetTutorialEditorWindowMaker(&TutoEditor::MakeTutoEditorWindow);
}

} // namespace Corvane::JuceCorvaneLib
