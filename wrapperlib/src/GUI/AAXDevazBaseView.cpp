#include "wrapperlib/src/GUI/AAXDevazBaseView.h"

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"

namespace Corvane::WrapperLib
{

AAXDevazBaseView::AAXDevazBaseView(IEditorController* controller, const Steinberg::ViewRect* initialSize,
                                   JuceCorvaneLib::DeclarativeUI::UIBuilder* builder, DevazViewComp* root,
                                   bool built)
    : DevazBaseView(controller, initialSize, builder, root, built)
{
}

AAXDevazBaseView::~AAXDevazBaseView()
{
    if (mListenedRoot != nullptr)
        mListenedRoot->removeMouseListener(this);
}

void AAXDevazBaseView::ListenToMouseOf(juce::Component& root)
{
    if (mListenedRoot != nullptr)
        mListenedRoot->removeMouseListener(this);
    mListenedRoot = &root;
    root.addMouseListener(this, true);
}

void AAXDevazBaseView::mouseDown(const juce::MouseEvent& event)
{
    Report(event, IAAXHost::kMouseDown);
}

void AAXDevazBaseView::mouseUp(const juce::MouseEvent& event)
{
    Report(event, IAAXHost::kMouseUp);
}

void AAXDevazBaseView::mouseDrag(const juce::MouseEvent& event)
{
    Report(event, IAAXHost::kMouseDrag);
}

void AAXDevazBaseView::Report(const juce::MouseEvent& event, int32_t kind)
{
    auto* widget = dynamic_cast<JuceCorvaneLib::DeclarativeUI::IViewControlled*>(event.eventComponent);
    if (widget == nullptr)
        return;
    const std::int32_t id = widget->GetParamIdFromIdx(0);
    if (IAAXHost* host = GetAAXHost(); host != nullptr && id >= 0)
        host->Notify(id, kind);
}

} // namespace Corvane::WrapperLib
