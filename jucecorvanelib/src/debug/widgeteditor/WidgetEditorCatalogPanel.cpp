/*
 * Turns a folder of template files into a flat list of records and shows it as a paged grid of
 * clickable preview cells. ReadTemplateFolder puts one overview record per category in front and
 * the categories' templates behind, with mCounts giving the size of each group. LoadCatalog gives
 * each record a cell, and ShowPage works out which list indices belong to mGroup and mPage. Clicks
 * change mGroup or mPage, or hand a template to the advanced panel, and then lay the page out
 * again. Cells hold references into the record vector, so it must not grow or be reordered once
 * they exist.
 */
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorCatalogPanel.h"

#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditor.h"
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorAdvancedPanel.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/graphics/TextDrawable.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include <algorithm>
#include <filesystem>
#include <numeric>

namespace Corvane::JuceCorvaneLib::Debug
{

// ---- the template folder ------------------------------------------------------------------------

void SplitTemplateText(const std::string& text, std::string& definition, std::vector<std::string>& styles)
{
    // Emptied before the early return too, so a vector that is used again never keeps the styles
    // of an earlier text.
    styles.clear();
    std::size_t separator = text.find(">,");
    if (separator == std::string::npos)
    {
        definition = text;
        return;
    }
    // The +1 keeps the '>' and drops the comma: "<a/>,<b/>,<c/>" has its first separator at 3, so
    // the definition is "<a/>" and the loop yields "<b/>" and "<c/>".
    definition = text.substr(0, separator + 1);
    while (separator != std::string::npos)
    {
        // Searching for '<' skips line breaks or blanks after the comma. A trailing ">," with no
        // '<' behind it ends the loop without adding an empty style.
        const std::size_t begin = text.find('<', separator + 2);
        if (begin == std::string::npos)
            break;
        const std::size_t next = text.find(">,", begin);
        // The last style has no separator behind it and runs to the end of the text; setting
        // separator to npos then ends the loop.
        styles.push_back(next == std::string::npos ? text.substr(begin) : text.substr(begin, next + 1 - begin));
        separator = next;
    }
}

std::unique_ptr<WidgetTemplateCatalog> ReadTemplateFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    struct Category
    {
        std::string mName;
        std::vector<WidgetTemplate> mTemplates;
    };
    std::vector<Category> categories;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(folder)))
    {
        // The error_code overload makes an entry whose type can't be read count as "not a
        // directory", so it is skipped instead of ending the whole read with an exception.
        std::error_code error;
        if (!entry.is_directory(error))
            continue;
        std::vector<std::string> files;
        // A sub-folder that can't be opened gives an end iterator here, so it has no files and is
        // dropped below as an empty category.
        for (const fs::directory_entry& file : fs::directory_iterator(entry.path(), error))
        {
            const std::string name = file.path().filename().string();
            const std::size_t dot = name.rfind('.');
            std::error_code fileError;
            if (file.is_regular_file(fileError) && dot != std::string::npos && name.substr(dot + 1) == "xml")
                files.push_back(name);
        }
        // A directory iterator promises no order, so the names are sorted to give stable cell
        // positions. The comparison is by character code, which puts "Knob.xml" before
        // "button.xml".
        std::sort(files.begin(), files.end());
        Category category{entry.path().filename().string(), {}};
        for (const std::string& name : files)
        {
            WidgetTemplate record;
            SplitTemplateText(ReadFileToString((entry.path() / name).string()), record.mDefinition, record.mStyles);
            if (record.mDefinition.empty())
                continue;
            // The filter above guarantees that the name ends in ".xml", so cutting four characters
            // is in range: "knob.xml" becomes "knob".
            record.mTitle = name.substr(0, name.size() - 4);
            category.mTemplates.push_back(std::move(record));
        }
        // Dropping empty categories is what makes the front() calls below valid.
        if (!category.mTemplates.empty())
            categories.push_back(std::move(category));
    }

    auto catalog = std::make_unique<WidgetTemplateCatalog>();
    // Slot 0 counts the overview entries and slot i + 1 the templates of categories[i]. Two
    // categories with 3 and 1 templates give {2, 3, 1} and six records: indices 0 and 1 are the
    // overview, 2 to 4 the first category, 5 the second.
    catalog->mCounts.assign(categories.size() + 1, 0);
    for (std::size_t i = 0; i < categories.size(); ++i)
    {
        WidgetTemplate overview;
        overview.mTitle = categories[i].mName;
        // The overview cell previews the first template of its category. The texts are copied, and
        // this loop has to finish before the next one moves the records away.
        overview.mDefinition = categories[i].mTemplates.front().mDefinition;
        overview.mStyles = categories[i].mTemplates.front().mStyles;
        // The position among the categories; a click on the cell adds 1 to it to get the group to
        // open. mCategory stays 0, which marks the record as an overview entry.
        overview.mIndex = static_cast<int>(i);
        catalog->mTemplates.push_back(std::move(overview));
        ++catalog->mCounts[0];
    }
    for (std::size_t i = 0; i < categories.size(); ++i)
    {
        int index = 0;
        for (WidgetTemplate& record : categories[i].mTemplates)
        {
            record.mCategory = i + 1;
            record.mIndex = index++;
            catalog->mTemplates.push_back(std::move(record));
            ++catalog->mCounts[i + 1];
        }
    }
    return catalog;
}

// ---- one cell -----------------------------------------------------------------------------------

WidgetTemplateComponent::WidgetTemplateComponent(WidgetTemplate& record)
    : DeclarativeUI::SmartComponent("Widget Template Component"),
      DeclarativeUI::ISmartComponentListener("Widget Template Component Listener"), mRecord(record)
{
    // The cell listens to itself to receive the mouse enter and exit calls that change its
    // colours.
    AddListener(this);
}

WidgetTemplateComponent::~WidgetTemplateComponent()
{
    // The children are taken out of the cell while they still exist, and the previewer, which was
    // built over mPreview, is destroyed before it.
    if (mTitle != nullptr)
        RemoveChild(mTitle.get());
    if (mPreview != nullptr)
        RemoveChild(mPreview.get());
    mPreviewer.reset();
    mPreview.reset();
    mTitle.reset();
}

void WidgetTemplateComponent::ApplyColours(juce::Colour background, juce::Colour gradient, juce::Colour border)
{
    SetBackgroundColour(background);
    mGradient.mStops = {GradientStop{1.0f, gradient}};
    // The gradient is written only when it differs from the one already set, so repeated calls
    // with the same colours leave it untouched.
    std::optional<Gradient>& own = Background().OwnGradient();
    if (!own.has_value() || *own != mGradient)
        own = mGradient;
    SetBorderColour(border);
}

void WidgetTemplateComponent::BuildParts()
{
    mTitle = std::make_unique<DeclarativeUI::SmartComponent>("Widget Template Title Component");
    mPreview = std::make_unique<DeclarativeUI::SmartComponent>("Widget Template Preview Component");
    ApplyColours(mBackgroundColour, mGradientColour, mBorderColour);
    Background().SetGradientEnabled(true);
    SetBorderFlag(true);
    Border().SetThickness(1.5f);
    SetRoundedCorners(15);
    SetRoundedCornersSize(2.0f);
    for (DeclarativeUI::SmartComponent* part : {mTitle.get(), mPreview.get()})
    {
        part->setVisible(true);
        addAndMakeVisible(part);
        AddChild(part);
    }
}

void WidgetTemplateComponent::Style(IPresetManager* context)
{
    // The parts come from BuildParts, so a call before it does nothing.
    if (mTitle == nullptr || mPreview == nullptr)
        return;
    // With clicks switched off on both children, the mouse events go to the cell itself, which is
    // the component the panel looks for in its records.
    mPreview->setInterceptsMouseClicks(false, false);
    mTitle->setInterceptsMouseClicks(false, false);
    mPreviewer = std::make_unique<WidgetPreviewer>(context, mPreview.get());
    if (const std::optional<juce::Colour> colour = ParseColourString("AAAAAA"))
        mTitle->SetTextColour(*colour);
    juce::Font font;
    try
    {
        font = AFont::GetInstance().GetFont("BarlowCondensed-Medium.ttf");
    }
    catch (const std::exception& error)
    {
        // Not shipped with every product: the toolkit's font keeps the titles readable.
        CLOG("gui", CLog::kWarning, "Widget template titles: ", error.what());
    }
    mTitle->SetTextFont(font, false);
    mTitle->Text().SetFontSize(16.0f);
    mTitle->Text().SetCaseMode(TextDrawable::kUpperCase);
}

void WidgetTemplateComponent::Layout()
{
    // mPreviewer is made in Style, so a cell is laid out only after BuildParts and Style have both
    // run.
    if (mTitle == nullptr || mPreviewer == nullptr)
        return;
    mPreviewer->ShowPreview(mRecord.mDefinition, mRecord.mStyles, {});
    mTitle->SetText(mRecord.mTitle);
    mPreview->setBounds(0, 0, getWidth(), getHeight());
    // Centres a title 120 wide at the top edge: a cell 200 wide puts it at x = 40.
    mTitle->setBounds(getWidth() / 2 - 60, 0, 120, 30);
    mPreview->repaint();
    mTitle->repaint();
    repaint();
}

void WidgetTemplateComponent::onSmartComponentMouseEnter(DeclarativeUI::SmartComponent*, const juce::MouseEvent&)
{
    // The brighter shades are computed from the stored base colours, which never change, so
    // repeated entering doesn't add up and the exit handler can restore the exact look.
    ApplyColours(mBackgroundColour.brighter(0.4f), mGradientColour.brighter(0.4f), mBorderColour.brighter(0.4f));
    repaint();
}

void WidgetTemplateComponent::onSmartComponentMouseExit(DeclarativeUI::SmartComponent*, const juce::MouseEvent&)
{
    ApplyColours(mBackgroundColour, mGradientColour, mBorderColour);
    repaint();
}

// ---- the panel ----------------------------------------------------------------------------------

WidgetEditorCatalogPanel::WidgetEditorCatalogPanel(IPresetManager* context, DeclarativeUI::SmartComponent* panel,
                                                   WidgetEditor* editor, std::size_t columns,
                                                   std::size_t cellsPerPage, std::size_t cellMargin)
    : WidgetEditorPanel(context, panel, editor), mColumns(std::max<std::size_t>(columns, 1)),
      mCellsPerPage(std::max<std::size_t>(cellsPerPage, 1)), mCellMargin(cellMargin)
{
}

WidgetEditorCatalogPanel::~WidgetEditorCatalogPanel()
{
    // The container doesn't own the cells. They are detached before the catalog destroys them, so
    // the container must still be alive at this point.
    if (mContainer != nullptr && mCatalog != nullptr)
        for (WidgetTemplate& record : mCatalog->mTemplates)
            if (record.mCell != nullptr)
                mContainer->RemoveChild(record.mCell.get());
    mCatalog.reset();
}

std::string WidgetEditorCatalogPanel::DefaultTemplateFolder()
{
    return Resources::GetInstance().GetResourcesFolder() + "gui_xml/widgetEditorTemplatesGenerated/";
}

void WidgetEditorCatalogPanel::Init()
{
    // The base class finds the side panel first. Init must succeed before a page is shown, because
    // ShowPage uses the three buttons without a null check.
    WidgetEditorPanel::Init();
    mPrevious = &FindControl<Button>("catalog-templates-previous-button");
    mNext = &FindControl<Button>("catalog-templates-next-button");
    mBack = &FindControl<Button>("catalog-templates-back-button");
    for (Button* button : {mPrevious, mNext, mBack})
        button->AddListener(this);
}

void WidgetEditorCatalogPanel::Show(bool show)
{
    WidgetEditorPanel::Show(show);
    if (!show)
        return;
    // Hiding the panel leaves mGroup and mPage alone, so a panel that is opened again returns to
    // the page it was left on, sized to the container's present width.
    if (mCatalog == nullptr)
        LoadCatalog();
    else
        ShowPage();
}

void WidgetEditorCatalogPanel::LoadCatalog()
{
    // The folder is read into a local first: if that throws, the catalog and cells already on show
    // stay as they were.
    std::unique_ptr<WidgetTemplateCatalog> catalog =
        ReadTemplateFolder(mTemplateFolder.empty() ? DefaultTemplateFolder() : mTemplateFolder);
    // The old cells leave the old container before the assignment below destroys them and before
    // mContainer is looked up again.
    if (mContainer != nullptr && mCatalog != nullptr)
        for (WidgetTemplate& record : mCatalog->mTemplates)
            if (record.mCell != nullptr)
                mContainer->RemoveChild(record.mCell.get());
    mCatalog = std::move(catalog);
    mContainer = mPanel != nullptr ? mPanel->GetChild("catalog-templates", true) : nullptr;
    if (mContainer == nullptr)
        ThrowNotFound("catalog-templates", 34);
    for (WidgetTemplate& record : mCatalog->mTemplates)
    {
        // The cell keeps a reference to its record. That holds because the vector has its final
        // size by now and later moves of the catalog pointer don't move its elements.
        record.mCell = std::make_unique<WidgetTemplateComponent>(record);
        record.mCell->BuildParts();
        record.mCell->Style(mContext);
        record.mCell->AddListener(this);
    }
    mGroup = 0;
    mPage = 0;
    ShowPage();
}

void WidgetEditorCatalogPanel::ShowPage()
{
    if (mCatalog == nullptr || mContainer == nullptr)
        return;
    const std::vector<std::size_t>& counts = mCatalog->mCounts;
    const std::size_t count = mGroup < counts.size() ? counts[mGroup] : 0;
    mGroupSize = count;
    // Rounds up: 9 templates at 8 a page give (9 + 7) / 8 = 2 pages.
    mPageCount = (count + mCellsPerPage - 1) / mCellsPerPage;
    int size = 0;
    // The check avoids a division by zero. A group with fewer templates than columns gets larger
    // cells: in a container 800 wide with margin 20, four columns give 800 / 4 - 20 = 180, while
    // two templates give 380.
    if (count > 0)
        size = std::max(0, mContainer->getWidth() / static_cast<int>(std::min(mColumns, count)) -
                               static_cast<int>(mCellMargin));
    const bool last = mPageCount == mPage + 1;
    // Sums the sizes of the groups in front of this one to find its first list index: with counts
    // {2, 3, 1}, group 2 starts at 2 + 3 = 5.
    const std::size_t before = std::accumulate(counts.begin(), counts.begin() + static_cast<std::ptrdiff_t>(
                                                                                  std::min(mGroup, counts.size())),
                                               std::size_t{0});
    const std::size_t first = before + mCellsPerPage * mPage;
    // The last page stops at the end of the group; a full page's length could run on into the next
    // category's templates.
    const std::size_t end = last ? before + count : first + mCellsPerPage;

    // The cells of a page fill the container's rows, a margin apart.
    const int step = size + static_cast<int>(mCellMargin);
    std::size_t placed = 0;
    for (std::size_t i = 0; i < mCatalog->mTemplates.size(); ++i)
    {
        WidgetTemplateComponent* cell = mCatalog->mTemplates[i].mCell.get();
        if (cell == nullptr)
            continue;
        // Every cell is hidden and taken out first, so the child list ends up with just this
        // page's cells, in page order.
        cell->setVisible(false);
        mContainer->RemoveChild(cell);
        if (i >= first && i < end)
        {
            // Uses the position on the page, not the list index: with four columns the sixth cell
            // (placed = 5) goes to column 1, row 1. At step 200 and margin 20 its corner is (210,
            // 210).
            const int column = static_cast<int>(placed % mColumns);
            const int row = static_cast<int>(placed / mColumns);
            ++placed;
            cell->setBounds(column * step + static_cast<int>(mCellMargin) / 2, row * step + static_cast<int>(mCellMargin) / 2,
                            size, size);
            // Layout reads the cell's width and height, so it has to follow setBounds.
            cell->Layout();
            cell->setVisible(true);
            mContainer->addAndMakeVisible(cell);
            mContainer->AddChild(cell);
        }
    }
    mPrevious->setVisible(mPage > 0);
    mNext->setVisible(!last);
    mBack->setVisible(mGroup != 0);
    mContainer->UpdateAfterChildrenLoading();
}

std::vector<WidgetTemplateComponent*> WidgetEditorCatalogPanel::GetVisibleCells() const
{
    std::vector<WidgetTemplateComponent*> cells;
    // isVisible reads the cell's own flag, which ShowPage sets, and not whether its parents are on
    // screen. A closed panel therefore still reports the cells of its current page.
    if (mCatalog != nullptr)
        for (const WidgetTemplate& record : mCatalog->mTemplates)
            if (record.mCell != nullptr && record.mCell->isVisible())
                cells.push_back(record.mCell.get());
    return cells;
}

void WidgetEditorCatalogPanel::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                       const juce::MouseEvent&)
{
    // Ruling out null here also keeps the search below from matching a record that has no cell.
    if (component == nullptr || mCatalog == nullptr)
        return;
    if (component == mPrevious)
    {
        if (mPage > 0)
            --mPage;
    }
    else if (component == mNext)
    {
        // Both paging branches check their bounds themselves, so a click at either end leaves the
        // page as it is.
        if (mPage + 1 < mPageCount)
            ++mPage;
    }
    else if (component == mBack)
    {
        mGroup = 0;
        mPage = 0;
    }
    else
    {
        const auto record = std::find_if(mCatalog->mTemplates.begin(), mCatalog->mTemplates.end(),
                                         [component](const WidgetTemplate& r) { return r.mCell.get() == component; });
        if (record == mCatalog->mTemplates.end())
            return;
        if (record->mCategory == 0)
        {
            // Overview index 0 opens group 1, as group 0 is the overview itself. The page starts
            // again at 0 because the old number may lie beyond the new group's end.
            mGroup = static_cast<std::size_t>(record->mIndex) + 1;
            mPage = 0;
        }
        else if (mEditor != nullptr && mEditor->GetAdvancedPanel() != nullptr)
        {
            // The texts are copied before the panels switch, so what is passed to ShowTemplate
            // doesn't depend on the record afterwards.
            const std::string definition = record->mDefinition;
            const std::vector<std::string> styles = record->mStyles;
            mEditor->ShowCatalog(false);
            mEditor->GetAdvancedPanel()->ShowTemplate(definition, styles);
        }
    }
    ShowPage();
}

} // namespace Corvane::JuceCorvaneLib::Debug
