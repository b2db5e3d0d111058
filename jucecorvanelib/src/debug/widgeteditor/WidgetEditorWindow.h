#pragma once

// The widget editor's window: a document window whose content is built from
// gui_xml/gui-widget-editor-generated.xml by a stand-alone builder. A GUI that fails to build
// logs the failure and runs the close callback, so the owner drops the window (during
// construction no callback is set yet and the window stays hidden; its owner asks
// IsGuiBuilt). Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{
class IPresetManager;
class BasicUIBuilder;
}

namespace Corvane::JuceCorvaneLib::Debug
{

class WidgetEditor;
class WidgetEditorAdvancedPanel;
class WidgetEditorCatalogPanel;

class WidgetEditorWindow : public juce::DocumentWindow
{
public:
    /// The content's size, which the GUI file is laid out in.
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 700;

    /// The window's GUI file under the resources folder.
    static std::string DefaultGuiFilePath();

    /// Builds the window over `context` (the plug-in's preset manager, not owned); it stays on
    /// top exactly when `notOnTop` is false. `guiFilePath` replaces the default file (tests). The
    /// window's builder takes on the widget rows of the context's main builder (when it has one),
    /// so that it knows every tag the plug-in's GUI files use.
    WidgetEditorWindow(bool notOnTop, IPresetManager* context, const std::string& guiFilePath = DefaultGuiFilePath());
    ~WidgetEditorWindow() override;

    /// Run by the close button (the owner deletes the window there).
    void SetCloseCallback(std::function<void()> callback) { mCloseCallback = std::move(callback); }
    void closeButtonPressed() override;

    /// Whether the GUI built; a window whose GUI failed is hidden and should be dropped.
    bool IsGuiBuilt() const noexcept { return mGuiBuilt; }
    const std::string& GetGuiFilePath() const noexcept { return mGuiFilePath; }
    IPresetManager* GetContext() const noexcept { return mContext; }
    WidgetEditor* GetWidgetEditor() const noexcept { return mContent; }
    BasicUIBuilder* GetBuilder() const noexcept { return mBuilder.get(); }
    /// The definition editor and the catalog; null when the GUI did not build.
    WidgetEditorAdvancedPanel* GetAdvancedPanel() const noexcept;
    WidgetEditorCatalogPanel* GetCatalogPanel() const noexcept;

private:
    std::function<void()> mCloseCallback;
    std::string mGuiFilePath;
    IPresetManager* mContext;
    /// Owned: by mOwnedContent until it is attached, then by the window as its content.
    WidgetEditor* mContent = nullptr;
    std::unique_ptr<WidgetEditor> mOwnedContent;
    std::unique_ptr<BasicUIBuilder> mBuilder;
    bool mGuiBuilt = false;
};

} // namespace Corvane::JuceCorvaneLib::Debug
