/*
 * Registers one creator for each of the browser's element tags, so a builder that has been through
 * this function can make those elements from XML.
 */
#include "jucecorvanelib/src/MultiColumnBrowser/MultiColumnBrowser.h"

#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserItem.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBDispatcher.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBFileBrowser.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBSeparator.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBToolbarBrowser.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"

namespace Corvane::JuceCorvaneLib
{

// The test helpers call this on a fresh builder before building any text, because a tag needs its
// row in place when its element is met.
void AddMultiColumnBrowserCreators(DeclarativeUI::UIBuilder& builder)
{
    // The toolbar browser brings its own creation function; the other rows share the
    // CreateWidgetOf template.
    builder.AddWidgetCreators({
        {MCBSeparator::kTag, &CreateWidgetOf<MCBSeparator>},
        {MCBBrowserItem::kTag, &CreateWidgetOf<MCBBrowserItem>},
        {MCBBrowserListContainer::kTag, &CreateWidgetOf<MCBBrowserListContainer>},
        {MCBDispatcher::kTag, &CreateWidgetOf<MCBDispatcher>},
        {MCBFileBrowser::kTag, &CreateWidgetOf<MCBFileBrowser>},
        {MCBToolbarBrowser::kTag, &MCBToolbarBrowser::CreateWidget},
    });
}

} // namespace Corvane::JuceCorvaneLib
