#pragma once

// The widget editor's template catalog: the templates of the folder
// gui_xml/widgetEditorTemplatesGenerated/ of the resources, one sub-folder per category. An
// overview shows one cell per category; a category shows its templates, eight cells a page.
// Every cell previews its template; a click on a template opens it in the definition editor.
// Message thread.

#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorPanel.h"
#include "jucecorvanelib/src/debug/widgeteditor/WidgetPreviewer.h"

#include "jucecorvanelib/src/graphics/Gradient.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{
class Button;
}

namespace Corvane::JuceCorvaneLib::Debug
{

class WidgetTemplateComponent;

/// One template, or (category 0) the overview entry of a category.
struct WidgetTemplate
{
    std::size_t mCategory = 0;
    std::string mTitle;
    std::string mDefinition;
    std::vector<std::string> mStyles;
    int mIndex = 0;
    std::unique_ptr<WidgetTemplateComponent> mCell;
};

/// The templates read from the folder: the overview entries, then each category's templates;
/// mCounts[0] overview entries, mCounts[i] templates of category i.
struct WidgetTemplateCatalog
{
    std::vector<WidgetTemplate> mTemplates;
    std::vector<std::size_t> mCounts;
};

/// Cuts a template file's text at ">,": the definition through the first '>' of it, then one
/// style text per separator (from its first '<'). The whole text without a separator.
void SplitTemplateText(const std::string& text, std::string& definition, std::vector<std::string>& styles);
/// Reads the template folder (its sub-folders as categories, in listing order; their ".xml"
/// files by name). A missing folder throws the file-system error.
std::unique_ptr<WidgetTemplateCatalog> ReadTemplateFolder(const std::string& folder);

/// One cell: a title over the preview of its template.
class WidgetTemplateComponent : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr std::uint32_t kBackgroundColour = 0x553C3A45u;
    static constexpr std::uint32_t kGradientColour = 0x22FFFFFFu;
    static constexpr std::uint32_t kBorderColour = 0x33CCCCCCu;

    explicit WidgetTemplateComponent(WidgetTemplate& record);
    ~WidgetTemplateComponent() override;

    /// The title and preview children and the cell's look.
    void BuildParts();
    /// The clicks reach the cell; the previewer over the preview; the title's font and colour.
    void Style(IPresetManager* context);
    /// Previews the template and places title and preview in the cell's bounds.
    void Layout();

    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override;

    WidgetTemplate& GetRecord() const noexcept { return mRecord; }
    DeclarativeUI::SmartComponent* GetTitle() const noexcept { return mTitle.get(); }
    DeclarativeUI::SmartComponent* GetPreview() const noexcept { return mPreview.get(); }

private:
    void ApplyColours(juce::Colour background, juce::Colour gradient, juce::Colour border);

    juce::Colour mBackgroundColour{kBackgroundColour};
    juce::Colour mGradientColour{kGradientColour};
    juce::Colour mBorderColour{kBorderColour};
    Gradient mGradient;
    WidgetTemplate& mRecord;
    std::unique_ptr<DeclarativeUI::SmartComponent> mTitle;
    std::unique_ptr<DeclarativeUI::SmartComponent> mPreview;
    std::unique_ptr<WidgetPreviewer> mPreviewer;
};

class WidgetEditorCatalogPanel : public WidgetEditorPanel
{
public:
    WidgetEditorCatalogPanel(IPresetManager* context, DeclarativeUI::SmartComponent* panel, WidgetEditor* editor,
                             std::size_t columns = 4, std::size_t cellsPerPage = 8, std::size_t cellMargin = 20);
    ~WidgetEditorCatalogPanel() override;

    /// Finds the paging buttons (CException when one is missing or not a button).
    void Init() override;
    /// Shown: the catalog is read on the first time, else the current page is shown again.
    void Show(bool show) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    /// Reads the folder (the resources' template folder unless one was set), makes the cells
    /// and shows the overview.
    void LoadCatalog();
    /// Places the current page's cells in the container and the buttons' visibility.
    void ShowPage();
    /// Where the templates are read from; by default the resources' folder.
    void SetTemplateFolder(std::string folder) { mTemplateFolder = std::move(folder); }
    static std::string DefaultTemplateFolder();

    std::size_t GetGroup() const noexcept { return mGroup; }
    std::size_t GetPage() const noexcept { return mPage; }
    std::size_t GetPageCount() const noexcept { return mPageCount; }
    const WidgetTemplateCatalog* GetCatalog() const noexcept { return mCatalog.get(); }
    /// The cells shown on the current page, in order.
    std::vector<WidgetTemplateComponent*> GetVisibleCells() const;
    Button* GetPreviousButton() const noexcept { return mPrevious; }
    Button* GetNextButton() const noexcept { return mNext; }
    Button* GetBackButton() const noexcept { return mBack; }

private:
    std::size_t mGroup = 0;
    std::size_t mPage = 0;
    std::size_t mPageCount = 0;
    std::size_t mColumns;
    std::size_t mCellsPerPage;
    std::size_t mCellMargin;
    std::size_t mGroupSize = 0;
    std::unique_ptr<WidgetTemplateCatalog> mCatalog;
    DeclarativeUI::SmartComponent* mContainer = nullptr;
    Button* mPrevious = nullptr;
    Button* mNext = nullptr;
    Button* mBack = nullptr;
    std::string mTemplateFolder;
};

} // namespace Corvane::JuceCorvaneLib::Debug
