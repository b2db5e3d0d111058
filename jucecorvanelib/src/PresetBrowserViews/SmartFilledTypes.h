#pragma once

// The browser's list of preset types: every type item carries under its title a list of that
// type's subtypes in a scrollable panel; Tab moves between the types and the arrow keys into the
// current type's subtypes. Message thread only.

#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledComponent.h"

namespace Corvane::JuceCorvaneLib
{

class ZoomableComponent;

class SmartFilledTypes : public SmartFilledComponent
{
public:
    static constexpr int kSubtypesPanelWidth = 750;

    SmartFilledTypes(const std::string& name, const FilledItemInfo& info);

    static SmartFilledTypes* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// The subtypes list under the type item; null when it has none.
    SmartFilledComponent* GetSubtypesList(EditableButton& item) const;
    ZoomableComponent* GetSubtypesPanel(EditableButton& item) const;
    int GetCurrentTypeIndex() const noexcept { return mCurrentType; }
    const FilledItemInfo& GetSubtypeAttributes() const noexcept { return mSubtypeInfo; }

    void OnElementUpdated(EditableButton& item, const std::string& name, bool selected, bool matching) override;
    void PlaceElement(std::size_t index) override;
    void HoverItem(int index, float offset) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void onSmartComponentFocusGained(DeclarativeUI::SmartComponent* component) override;

private:
    std::string PanelName(const std::string& type) const { return GetName() + " subtypes filter zoomable " + type; }
    std::string SubtypesName(const std::string& type) const { return GetName() + " subtypes filter " + type; }
    SmartFilledComponent* MakeSubtypesList(const std::string& type);
    /// Marks the item's title hovered or not and lets its subtypes list forget its own hover.
    void HoverTitle(EditableButton& item, bool hovered);

    FilledItemInfo mSubtypeInfo;
    int mCurrentType = 0;
};

} // namespace Corvane::JuceCorvaneLib
