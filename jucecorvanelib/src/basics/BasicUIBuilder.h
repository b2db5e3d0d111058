#pragma once

// The GUI builder of windows that are not bound to the plug-in's parameters (the widget
// editor's window): it reads GUI XML as the editor's builder does, but binds parameter widgets
// to the stand-alone store and gives the GUI the process-wide basic preset manager and MIDI
// assignment manager. Several builders may live at once (one widget editor per plug-in
// instance): they share the two managers, which the first builder creates and the last one
// deletes. Message thread.

#include "jucecorvanelib/src/builder/UIBuilder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class BasicUIBuilder : public DeclarativeUI::UIBuilder
{
public:
    /// Creates the shared managers when no builder holds them, then the builder on `root` with
    /// the standard widget rows.
    explicit BasicUIBuilder(DeclarativeUI::SmartComponent* root);
    /// The last builder alive deletes the shared managers (the preset manager first).
    ~BasicUIBuilder() override;

    /// A controller of `paramId` on the store, with `widget` registered for the id.
    std::unique_ptr<DeclarativeUI::IParameterController>
    CreateParameterController(std::int32_t paramId, DeclarativeUI::SmartComponent* owner,
                              DeclarativeUI::IViewControlled* widget) override;
    /// Moves a basic controller's widget from its id to `paramId`; other controllers are left alone.
    void RebindParameterController(DeclarativeUI::IParameterController& controller, std::int32_t paramId,
                                   DeclarativeUI::IViewControlled* widget) override;
    /// The developer dump of the store.
    void DebugHook(std::int32_t /*value*/) override { DumpParameters(); }
    /// One "gui" notice line per id below the store's parameter count (see DumpLines).
    void DumpParameters() const;
    /// The lines DumpParameters writes: "Param: <name:20> - Id:<id:6> - Val: <value:6>", the
    /// default parameter's name and value for an id the store lacks.
    static std::vector<std::string> DumpLines();
    /// The id of the first parameter (by id) named `name`; 0 for the empty name of the default
    /// parameter. Anything else logs and throws CException "Param not found: <name>".
    std::int32_t GetParamIdFromName(const std::string& componentName, const std::string& name,
                                    bool& internal) override;
    std::int32_t GetParamIdFromName(const std::string& name);

    /// The number of builders alive in the process.
    static int GetLiveBuilderCount();
};

} // namespace Corvane::JuceCorvaneLib
