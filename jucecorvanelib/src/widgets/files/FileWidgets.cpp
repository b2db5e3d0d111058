#include "jucecorvanelib/src/widgets/files/FileWidgets.h"

#include "jucecorvanelib/src/widgets/files/CopyBlockComponent.h"
#include "jucecorvanelib/src/widgets/files/FileDropTarget.h"
#include "jucecorvanelib/src/widgets/files/FileNavigator.h"
#include "jucecorvanelib/src/widgets/files/MiniFileBrowser.h"
#include "jucecorvanelib/src/widgets/files/SampleLoader.h"

namespace Corvane::JuceCorvaneLib
{

void AddFilesWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    AddFileDropTargetWidgetCreators(builder);
    AddFileNavigatorWidgetCreators(builder);
    AddCopyBlockWidgetCreators(builder);
    AddMiniFileBrowserWidgetCreators(builder);
    AddSampleLoaderWidgetCreators(builder);
}

} // namespace Corvane::JuceCorvaneLib
