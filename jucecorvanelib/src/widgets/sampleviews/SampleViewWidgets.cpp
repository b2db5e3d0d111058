#include "jucecorvanelib/src/widgets/sampleviews/SampleViewWidgets.h"

#include "jucecorvanelib/src/widgets/base/WidgetRows.h"
#include "jucecorvanelib/src/widgets/sampleviews/SampleMarker.h"
#include "jucecorvanelib/src/widgets/sampleviews/SampleViewers.h"
#include "jucecorvanelib/src/widgets/sampleviews/SyncedTimeRuler.h"
#include "jucecorvanelib/src/widgets/sampleviews/TimeRuler.h"
#include "jucecorvanelib/src/widgets/sampleviews/WaveformDisplay.h"
#include "jucecorvanelib/src/widgets/sampleviews/ZoomRuler.h"

namespace Corvane::JuceCorvaneLib
{

void AddSampleViewsWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({
        {"zoomruler", &CreateWidgetOf<ZoomRuler>},
        {"samplemarker", &CreateWidgetOf<SampleMarker>},
        {"samplewaveformviewer", &CreateWidgetOf<SampleWaveformViewer>},
        {"sampleviewer", &CreateWidgetOf<SampleViewer>},
        {"discretesampleviewer", &CreateWidgetOf<DiscreteSampleViewer>},
        {"timeruler", &CreateWidgetOf<TimeRuler>},
        {"syncedtimeruler", &CreateWidgetOf<SyncedTimeRuler>},
        {"waveformdisplay", &CreateWidgetOf<WaveformDisplay>},
    });
}

} // namespace Corvane::JuceCorvaneLib
