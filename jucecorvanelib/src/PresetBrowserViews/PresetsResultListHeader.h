#pragma once

// The column header above the preset result list: the preset columns ("NAME", "TYPE" and
// "DESIGNER"/"BANK"), the favourites and featured toggles that sit above the list's hearts and
// featured marks, an optional random toggle, and the count texts. The browser panel listens to
// it and turns its changes into the controller's search state. Message thread only.

#include "jucecorvanelib/src/widgets/lists/ResultListHeader.h"

#include <boost/signals2.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class Button;

class PresetsResultListHeader : public ResultListHeader
{
public:
    static constexpr int kDefaultFeaturedOffsetX = 40;

    /// The base's listener with the two toggles; only listeners of this kind hear them.
    class IListener : public ResultListHeader::IListener
    {
    public:
        virtual void OnFavoritesToggled(bool /*on*/, bool /*byUser*/) {}
        virtual void OnFeaturedToggled(bool /*on*/, bool /*byUser*/) {}
    };

    PresetsResultListHeader(const std::string& name, const ResultListAttributes& style);
    ~PresetsResultListHeader() override;

    /// Two columns (name, type) or three (name, type, designer or bank).
    void SetColumns(bool twoColumns);
    /// The titles the third column offers for the product `productInstrumentId`: the designer
    /// alone for an effect product, the designer and the bank otherwise.
    static std::vector<std::string> ThirdColumnTitles(std::int32_t productInstrumentId);
    bool HasTwoColumns() const noexcept { return mTwoColumns; }
    void SetFeaturedOffsetX(int offset) noexcept { mFeaturedOffsetX = offset; }

    /// Columns 0 and 1 back to their first title with their sort buttons off; with a choice
    /// other than -1 column 2 shows that choice and the listeners hear of it; column 0 becomes
    /// the sort column.
    void ResetSort(int thirdColumnChoice);
    /// Emits "NumSelectedText" and "NumSelectedShowResultsText".
    void SetCounts(std::size_t selected, std::size_t results);
    /// "<results> preset[s][ ( <selected> selected )]".
    static std::string CountText(std::size_t selected, std::size_t results);

    /// Tells the preset listeners that the featured toggle changed.
    void NotifyFeaturedToggled(bool on, bool byUser);
    void NotifyFavoritesToggled(bool on, bool byUser);
    /// The choice and shown title of a column (indexes outside change nothing).
    void SetColumnChoice(std::size_t column, std::size_t choice);
    void SetColumnTitle(std::size_t column, const std::string& title);

    Button* GetFavoritesButton() const noexcept { return mFavoritesButton; }
    Button* GetFeaturedButton() const noexcept { return mFeaturedButton; }
    Button* GetRandomButton() const noexcept;

    /// The base's children, then the three buttons (the favourites and featured ones are
    /// required: CException "PRL component is missing : <name>").
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    /// A toggle deleted before the header is forgotten, then the base forgets its column children.
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    /// Centres the toggles over the list's marks.
    void PlaceButtons();

    using StringSignal = boost::signals2::signal<void(const std::string&)>;

    bool mTwoColumns = false;
    int mFeaturedOffsetX = kDefaultFeaturedOffsetX;
    Button* mFavoritesButton = nullptr;
    Button* mFeaturedButton = nullptr;
    // Not listened to, so the header never hears of its deletion.
    juce::Component::SafePointer<juce::Component> mRandomButton;
    StringSignal mNumSelectedText;
    StringSignal mNumSelectedShowResultsText;
};

/// The header as the GUI builder creates it for "presetbrowserresultlistheader".
class PresetBrowserResultListHeader : public PresetsResultListHeader
{
public:
    using PresetsResultListHeader::PresetsResultListHeader;

    /// The list style (without the title line), "display-only-two-columns" and
    /// "featured-icon-middle-offset-x".
    static PresetBrowserResultListHeader* Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared);
};

} // namespace Corvane::JuceCorvaneLib
