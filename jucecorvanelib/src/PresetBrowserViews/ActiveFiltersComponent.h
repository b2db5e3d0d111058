#pragma once

// The strip of the browser's active filters: one item per filter in effect, a click on one takes
// that filter back, and the arrow and Tab keys lead on to the search bar. It shows what the
// model of the active filters gives it and never changes the model itself. Message thread only.

#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowserViews/SimpleFilledComponent.h"

namespace Corvane::JuceCorvaneLib
{

class ActiveFiltersComponent : public SimpleFilledComponent, public IActiveFiltersView
{
public:
    ActiveFiltersComponent(const std::string& name, const FilledItemInfo& info);
    /// The model (whose controller outlives the GUI) stops showing its filters here.
    ~ActiveFiltersComponent() override;

    static ActiveFiltersComponent* Create(const XmlNode* element, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    // ---- the model's view ----
    void SetItems(const std::vector<std::string>& names, int index, bool reset) override;
    void SetModel(ActiveFiltersModel* model) override { mModel = model; }
    ActiveFiltersModel* GetModel() const noexcept { return mModel; }

    /// Every filter in effect is selected, so that UpdateElement hands it on as such.
    bool IsNameSelected(const std::string& name) const override;
    void OnElementUpdated(EditableButton& item, const std::string& name, bool selected, bool matching) override;

    bool keyPressed(const juce::KeyPress& key) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentFocusGained(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentFocusLost(DeclarativeUI::SmartComponent* component) override;

private:
    IPresetBrowserView* BrowserView() const;
    bool IsLastElement(std::size_t index) const { return mInfo.mLastElement && mItemCount > 0 && index == mItemCount - 1; }

    ActiveFiltersModel* mModel = nullptr;
};

} // namespace Corvane::JuceCorvaneLib
