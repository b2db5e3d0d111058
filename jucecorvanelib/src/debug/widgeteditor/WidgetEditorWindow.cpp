/*
 * Creates the editor's content and a builder, fills the content from the GUI file, and attaches it
 * to the window if that worked. Ownership of the content moves from mOwnedContent to the window at
 * that point, while mContent remains a plain pointer for access. The builder has to outlive the
 * content, which fixes the order of teardown.
 */
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorWindow.h"

#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditor.h"
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorAdvancedPanel.h"
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorCatalogPanel.h"

#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/basics/BasicUIBuilder.h"

namespace Corvane::JuceCorvaneLib::Debug
{

std::string WidgetEditorWindow::DefaultGuiFilePath()
{
    return Resources::GetInstance().GetResourcesFolder() + "gui_xml/gui-widget-editor-generated.xml";
}

WidgetEditorWindow::WidgetEditorWindow(bool notOnTop, IPresetManager* context, const std::string& guiFilePath)
    : juce::DocumentWindow("Widget Editor", juce::Colour::fromString("FF1b1b20"), juce::DocumentWindow::allButtons,
                           true),
      mGuiFilePath(guiFilePath), mContext(context)
{
    setAlwaysOnTop(!notOnTop);
    mOwnedContent = std::make_unique<WidgetEditor>(this, context);
    mContent = mOwnedContent.get();
    // The GUI file lays the window out in this size ("PW", "PH"); the window takes it on.
    mContent->setSize(kWidth, kHeight);
    mBuilder = std::make_unique<BasicUIBuilder>(mContent);
    // The rows are copied before the build so that the GUI file can use the main builder's tags.
    if (context != nullptr)
        if (const DeclarativeUI::UIBuilder* main = context->GetUIBuilder())
            mBuilder->CopyWidgetRowsFrom(*main);
    // Panels look components up through the editor's GetBuilder(), so the content is given its
    // builder before the GUI is built.
    mContent->SetBuilder(mBuilder.get());
    // The second test runs after a successful build; a file that builds but leaves the content
    // without a catalog panel counts as failed.
    mGuiBuilt = mBuilder->BuildUIFromXML(mGuiFilePath, nullptr) && mContent->GetCatalogPanel() != nullptr;
    if (mGuiBuilt)
    {
        setVisible(true);
        // release() hands over the single ownership, since the window deletes content set this
        // way. The true makes the window resize to fit the content.
        setContentOwned(mOwnedContent.release(), true);
        mContent->AttachToParentRenderState();
        mContent->setBounds(0, 0, getWidth(), getHeight());
        centreWithSize(getWidth(), getHeight());
        return;
    }
    CLOG("gui", CLog::kError, "Condition failed  => isGuiXmlOK\nin file : ", GetFileNameFromPath("debug/WidgetEditor"),
         ":114\nBuild ui failed for file ", mGuiFilePath);
    if (mCloseCallback)
        mCloseCallback();
}

// A non-null mOwnedContent means the content was never attached, and reset() deletes it. Otherwise
// the window owns it, and clearContentComponent() does so.
WidgetEditorWindow::~WidgetEditorWindow()
{
    // The content (its panels, then the GUI the builder made) goes before the builder.
    if (mOwnedContent == nullptr)
        clearContentComponent();
    mOwnedContent.reset();
    mContent = nullptr;
    mBuilder.reset();
}

void WidgetEditorWindow::closeButtonPressed()
{
    // The callback may delete this window, so nothing that uses a member may follow the call.
    if (mCloseCallback)
        mCloseCallback();
}

WidgetEditorAdvancedPanel* WidgetEditorWindow::GetAdvancedPanel() const noexcept
{
    return mContent != nullptr ? mContent->GetAdvancedPanel() : nullptr;
}

WidgetEditorCatalogPanel* WidgetEditorWindow::GetCatalogPanel() const noexcept
{
    return mContent != nullptr ? mContent->GetCatalogPanel() : nullptr;
}

} // namespace Corvane::JuceCorvaneLib::Debug
