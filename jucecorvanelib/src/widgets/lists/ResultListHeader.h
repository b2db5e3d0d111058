#pragma once

// The strip above a result list: an optional title line and one label per column, with the
// columns' sort buttons and content-choice buttons. It remembers the sort column and direction,
// lets the user choose what a column shows from a menu, and tells its listeners about both.
//
// Like ResultList it is a base class: a concrete header fills the columns and is created by its
// own tag row (reading the style with ReadResultListStyle). The buttons and label components of
// column n (counted from 1) are declared children named
//   <header name> " Sort Button " n, " Sel Button " n, " Header Component " n
// and each is optional. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/lists/ResultListStyle.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class ResultListHeader : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    /// The sort glyphs of the icon font: ascending and descending.
    static constexpr char32_t kSortAscendingGlyph = 0xF0D7;
    static constexpr char32_t kSortDescendingGlyph = 0xF0D8;

    class IListener
    {
    public:
        virtual ~IListener() = default;
        /// The column shows another of its options.
        virtual void OnColumnOptionChanged(int /*column*/, int /*option*/, bool /*byUser*/) {}
        /// The sort column or direction changed; option is the column's option index.
        virtual void OnSortChanged(int /*column*/, int /*option*/, bool /*descending*/) {}
    };

    ResultListHeader(const std::string& name, const ResultListAttributes& style);
    ~ResultListHeader() override;

    void AddListener(IListener* listener) { mListeners.insert(listener); }
    void RemoveListener(IListener* listener) { mListeners.erase(listener); }
    using SmartComponent::AddListener;
    using SmartComponent::RemoveListener;

    /// The sort column; an index outside the columns changes nothing.
    void SetSelectedColumn(std::size_t index);
    /// Makes `index` the sort column in the given direction: its glyph on its sort button, the
    /// column selected and the listeners told, as a click would. Outside the columns: nothing.
    void SortByColumn(std::size_t index, bool descending);
    std::size_t GetSelectedColumn() const noexcept { return mSelectedColumn; }
    const std::vector<ResultListColumn>& GetColumns() const noexcept { return mColumns; }
    float GetWidthAtLoad() const noexcept { return mWidthAtLoad; }
    float GetScrollbarWidth() const noexcept { return mScrollbarWidth; }
    /// The title line and its second text; repaints.
    void SetTitles(const std::string& title, const std::string& secondTitle);

    // ---- SmartComponent ----
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void DrawComponent(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;

    // ---- ISmartComponentListener ----
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    /// A column child deleted before the header is forgotten: the column goes on without it.
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

protected:
    std::set<IListener*> mListeners;
    bool mLoaded = false;
    std::string mTitle;
    std::string mSecondTitle;
    bool mDisplayTitle;
    juce::Colour mTitleColour;
    juce::Colour mHeaderColour;
    juce::Colour mBarColour;
    juce::Colour mActiveTextColour;
    juce::Colour mGreyTextColour;
    StyleFont mTitleFont;
    StyleFont mFont;
    RelativeFontSize mTitleFontSize;
    RelativeFontSize mFontSize;
    float mScrollbarWidth;
    float mPaddingX;
    float mWidthAtLoad = 0.0f;
    std::size_t mSelectedColumn = 0;
    std::vector<ResultListColumn> mColumns;

private:
    /// The header's own text colour (its text drawable's).
    juce::Colour OwnTextColour() const;
    void ToggleSortDirection(ResultListColumn& column);
    void ShowOptionMenu(std::size_t index);
    void NotifyOptionChanged(std::size_t column, int option);
    void NotifySortChanged(std::size_t column);
};

} // namespace Corvane::JuceCorvaneLib
