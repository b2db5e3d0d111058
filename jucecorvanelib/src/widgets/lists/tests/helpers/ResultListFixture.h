#pragma once

// A small concrete result list and header for the tests, over rows of two texts and a
// clickable flag, with their tag rows:
//   <fixture-resultlist title="L" rows="5" .../>       rows "Row 0" .. "Row 4", banks "Bank 0" ..
//   <fixture-resultlist-header title="H" .../>         columns "NAME" and the options
//                                                      "BANK", "TYPE", "DESIGNER"
// Both read the result-list style of their element. The list starts a real JUCE drag of its
// rows when dragging is on, and counts the drags and row changes.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ShippedFonts.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/lists/ResultList.h"
#include "jucecorvanelib/src/widgets/lists/ResultListHeader.h"

#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

/// The tree becomes the resources folder with the shipped fonts; the icon font comes from
/// Debian's package when the build did not copy it.
inline void UseFixtureFonts(const TempTree& tree)
{
    UseTreeWithShippedFonts(tree);
    const std::string icon = tree.Path("fonts/fontawesome-webfont.ttf");
    if (!std::filesystem::exists(icon))
        std::filesystem::copy_file("/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf", icon);
}

/// A complete result-list style: rows 20 high at the declared width, fonts 12 (title 14).
inline std::map<std::string, std::string> FixtureStyleAttributes()
{
    return {{"title-color", "#FFFFFFFF"},      {"header-color", "#FF909090"},    {"bar-color", "#FF00FF00"},
            {"font", "Inter-Regular.otf"},     {"fontsize-title", "14"},         {"fontsize", "12"},
            {"scrollbar-width", "6"},          {"row-height", "20"},             {"bg-hover-color", "#FF203040"},
            {"bg-active-color", "#FF4060A0"},  {"text-hover-color", "#FFFFFF00"}, {"text-active-color", "#FF00FFFF"},
            {"text-color-grey", "#FF808080"}};
}

/// The XML text of an element with these attributes and children.
inline std::string FixtureElement(const std::string& tag, const std::map<std::string, std::string>& attributes,
                                  const std::string& children = {})
{
    std::string text = "<" + tag;
    for (const auto& [name, value] : attributes)
        text += " " + name + "='" + value + "'";
    return children.empty() ? text + "/>" : text + ">" + children + "</" + tag + ">";
}

struct FixtureRow
{
    std::string mName;
    std::string mBank;
    bool mClickable = true;

    std::string GetCellText(int column) const
    {
        return column == 0 ? mName : column == 1 ? mBank : std::string();
    }
};

class FixtureResultList : public SRows<FixtureRow>, public ResultList
{
public:
    FixtureResultList(const std::string& name, const ResultListAttributes& style, const std::string& firstRowFont = {})
        : ResultList(name, style, this, firstRowFont)
    {
        mColumns.resize(2);
        mColumns[0].mRelativeWidth = 0.6f;
        mColumns[1].mRelativeWidth = 0.4f;
        for (ResultListColumn& column : mColumns)
        {
            column.mRelativeInset = 0.02f;
            column.mJustification = juce::Justification::centredLeft;
        }
    }

    static FixtureResultList* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
    {
        auto list = std::make_unique<FixtureResultList>(name, ReadResultListStyle(element, name, shared),
                                                        shared.GetAttribute("first-row-font", element, nullptr, ""));
        const int count = XMLUtils::GetAttributeInt("rows", element, nullptr, 0, 100000);
        for (int i = 0; i < count; ++i)
            list->mRows.push_back({"Row " + std::to_string(i), "Bank " + std::to_string(i), true});
        return list.release();
    }

    /// `count` rows named as Create names them.
    void FillRows(int count)
    {
        mRows.clear();
        for (int i = 0; i < count; ++i)
            mRows.push_back({"Row " + std::to_string(i), "Bank " + std::to_string(i), true});
        RowsChanged();
    }

    void RowsChanged() override
    {
        mHoverRow = -1;
        mUpdating = true;
        UpdateChildrenBounds();
        mUpdating = false;
        repaint();
        ++mRowsChangedCount;
        mListChanged();
    }

    bool IsRowClickable(int row) const override
    {
        return row < 0 || row >= GetNumRows() || mRows[static_cast<std::size_t>(row)].mClickable;
    }

    void StartDrag(juce::DragAndDropContainer& container, const juce::Image& image, juce::Point<int> offset) override
    {
        ++mDragsStarted;
        mDragImage = image;
        // JUCE drags only from a pressed mouse (the synthetic events of the plain tests have none).
        if (juce::Desktop::getInstance().getDraggingMouseSource(0) != nullptr)
            container.startDragging("rows", this, juce::ScaledImage(image), false, &offset);
    }

    using ResultList::mDeleteKeyEnabled;
    using ResultList::mDragEnabled;
    using ResultList::mDraggedRows;
    using ResultList::mExtraRows;
    using ResultList::mMultipleSelection;
    using ResultList::mRightClickEnabled;
    using ResultList::mSelectionLocked;
    using ResultList::mTextScrollingEnabled;
    using ResultList::RowFont;

    int mDragsStarted = 0;
    int mRowsChangedCount = 0;
    juce::Image mDragImage;
};

class FixtureResultListHeader : public ResultListHeader
{
public:
    FixtureResultListHeader(const std::string& name, const ResultListAttributes& style) : ResultListHeader(name, style)
    {
        mColumns.resize(2);
        mColumns[0].mLabel = "NAME";
        mColumns[0].mRelativeWidth = 0.6f;
        mColumns[1].SetOptions({"BANK", "TYPE", "DESIGNER"});
        mColumns[1].mRelativeWidth = 0.4f;
        for (ResultListColumn& column : mColumns)
        {
            column.mRelativeInset = 0.02f;
            column.mJustification = juce::Justification::centredLeft;
        }
    }

    static FixtureResultListHeader* Create(const XmlNode* element, const std::string& name,
                                           DeclarativeUI::SShared& shared)
    {
        return new FixtureResultListHeader(name, ReadResultListStyle(element, name, shared));
    }

    /// Gives the second column only one option.
    void UseOneOption() { mColumns[1].SetOptions({"BANK"}); }
};

/// The "fixture-resultlist" and "fixture-resultlist-header" rows.
inline void AddResultListFixtureCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators(
        {{"fixture-resultlist",
          [](DeclarativeUI::UIBuilder& b, const XmlNode* element, const std::string& title,
             bool&) -> DeclarativeUI::SmartComponent* { return FixtureResultList::Create(element, title, b.GetShared()); }},
         {"fixture-resultlist-header",
          [](DeclarativeUI::UIBuilder& b, const XmlNode* element, const std::string& title,
             bool&) -> DeclarativeUI::SmartComponent* {
              return FixtureResultListHeader::Create(element, title, b.GetShared());
          }}});
}

/// A whole layout: the fixture list "L" in the fixture style, 200 x 100 at the origin with `rows`
/// rows, followed by the `siblings` elements.
inline std::string FixtureListLayout(int rows, const std::string& siblings = {})
{
    std::map<std::string, std::string> attributes = FixtureStyleAttributes();
    attributes.insert({{"title", "L"}, {"x", "0"}, {"y", "0"}, {"w", "200"}, {"h", "100"}, {"rows", std::to_string(rows)}});
    return "<rootnode><components x='0' y='0' w='PW' h='PH'>" + FixtureElement("fixture-resultlist", attributes) +
           siblings + "</components></rootnode>";
}

/// Records each row click as "click <row> <click type>".
struct RowClickLog : ResultList::IListener
{
    std::vector<std::string> events;
    void OnRowClicked(int row, int clickType) override
    {
        events.push_back("click " + std::to_string(row) + " " + std::to_string(clickType));
    }
};

/// The fonts, a 400 x 300 root and a builder with the fixture rows.
class ResultListBuilderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseFixtureFonts(mTree);
        mRoot.setSize(400, 300);
        NewBuilder();
    }
    void TearDown() override
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }
    /// Drops what was built and starts a new builder.
    void NewBuilder()
    {
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<WidgetTestBuilder>(&mRoot);
        AddResultListFixtureCreators(*mBuilder);
    }
    /// Builds the element text inside the root's components; false with GetLastError on failure.
    bool Build(const std::string& element)
    {
        return mBuilder->BuildText("<rootnode><components x='0' y='0' w='PW' h='PH'>" + element +
                                   "</components></rootnode>");
    }

    TempTree mTree;
    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
};

} // namespace Corvane::JuceCorvaneLib::test
