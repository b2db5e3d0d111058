#pragma once

// What the plug-in's root view component needs of the editor view that shows it; the editor
// view implements it beside its BaseView part.

namespace Corvane::WrapperLib
{

class ParamMappingMgr;

class IDevazBaseView
{
public:
    virtual ~IDevazBaseView() = default;

    /// Asks the UI builder to show its about box.
    virtual void OpenAboutBox() = 0;
    /// The controller's mapping manager; null without a controller.
    virtual ParamMappingMgr* GetParamMappingMgr() = 0;
    /// Gives the editor view the bounds (0, 0, width, height); a change of its size is pushed to
    /// the host. Answers the view's new height.
    virtual int ResizeThroughHost(int width, int height) = 0;
};

} // namespace Corvane::WrapperLib
