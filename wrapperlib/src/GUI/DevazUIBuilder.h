#pragma once

// The plug-in's GUI builder: hands every parameter-bound widget a controller over the plug-in
// controller's parameters, resolves the parameter names of the GUI files and writes the
// parameter listing developers ask for.

#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "wrapperlib/src/Params/ParamId.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Corvane
{
class IParamManager;
}

namespace Corvane::WrapperLib
{

class ParamMappingMgr;

class DevazUIBuilder : public JuceCorvaneLib::DeclarativeUI::UIBuilder
{
public:
    using SmartComponent = JuceCorvaneLib::DeclarativeUI::SmartComponent;
    using IParameterController = JuceCorvaneLib::DeclarativeUI::IParameterController;
    using IViewControlled = JuceCorvaneLib::DeclarativeUI::IViewControlled;

    /// The builder of GUI slot `slotIndex` on `root`. With a MIDI-assignment manager its
    /// dimensions must be 16 channels of 130 controllers (CException otherwise).
    DevazUIBuilder(JuceCorvaneLib::IPresetManager* presetManager, WrapperLib::IMidiAssignmentManager* midi,
                   SmartComponent* root, uint32_t slotIndex);
    ~DevazUIBuilder() override;

    /// The back-references the controller gives after construction (none owned): its parameter
    /// manager, its mapping manager (may be null) and the part slot of the GUI being built.
    void SetBackReferences(IParamManager* controller, ParamMappingMgr* mappingMgr, uint32_t partSlot) noexcept;

    /// A GUI parameter controller of `paramId` for the widget `owner`, telling `widget`.
    std::unique_ptr<IParameterController> CreateParameterController(int32_t paramId, SmartComponent* owner,
                                                                    IViewControlled* widget) override;
    /// Points a controller of this builder at `paramId`, moving its registration when the id
    /// changes; a controller of another kind is left alone.
    void RebindParameterController(IParameterController& controller, int32_t paramId,
                                   IViewControlled* widget) override;
    /// The controller's feedback stream of a stream parameter; none without a controller.
    bool VisitAudioStream(int32_t paramId,
                          const std::function<void(JuceCorvaneLib::IAudioStream&)>& read) override;
    /// The developer dump: a non-zero value includes the MIDI CC helper parameters.
    void DebugHook(int32_t value) override { DumpParameterInfos(value != 0); }
    /// The controller's NKS pages file; false without a plug-in controller.
    bool ShowNksPages() override;
    /// The id of a parameter name of the part slot's instrument (slot offset added). An unknown
    /// name throws when the shared state's strict flag is set, else gives -1. `internal` tells
    /// which list the caller expects and receives bit 31 of a found id.
    int32_t GetParamIdFromName(const std::string& componentName, const std::string& name, bool& internal) override;

    /// Writes "param.txt" on the user's desktop: every host parameter (the MIDI CC helpers only
    /// on request), then every internal one, with its id, value and items. Logged on "gui".
    void DumpParameterInfos(bool includeMidiCCHelpers);

    IParamManager* GetController() const noexcept { return mController; }
    ParamMappingMgr* GetMappingMgr() const noexcept { return mMappingMgr; }
    uint32_t GetPartSlot() const noexcept { return mPartSlot; }
    /// The builder whose browser components a part GUI works with (not owned; null: none).
    void SetBrowserLink(DevazUIBuilder* main) noexcept { mBrowserLink = main; }
    DevazUIBuilder* GetBrowserLink() const noexcept { return mBrowserLink; }

protected:
    /// The instrument the controller runs in the builder's part slot; 0 without a controller.
    uint32_t GetPartSlotInstrumentId() const;

private:
    /// The controller's assignment manager, the basic one without a controller.
    WrapperLib::IMidiAssignmentManager& MidiManager() const;
    /// `builder`'s MIDI-assignment manager, the basic one when it has none.
    static WrapperLib::IMidiAssignmentManager& MidiManagerOf(const UIBuilder& builder);
    /// The plug-in layer's own elements, rows of the product's table: the MIDI-learn list, its
    /// header and the MIDI configurations toolbar; the macro selector and the macro panel when
    /// the builder has a mapping manager (without one they make nothing).
    static SmartComponent* CreateMidiAssignmentList(UIBuilder& builder, const XmlNode* element,
                                                    const std::string& title, bool& buildChildren);
    static SmartComponent* CreateMidiAssignmentListHeader(UIBuilder& builder, const XmlNode* element,
                                                          const std::string& title, bool& buildChildren);
    static SmartComponent* CreateMidiConfigToolbar(UIBuilder& builder, const XmlNode* element,
                                                   const std::string& title, bool& buildChildren);
    static SmartComponent* CreateParamSelector(UIBuilder& builder, const XmlNode* element, const std::string& title,
                                               bool& buildChildren);
    static SmartComponent* CreateMacroContentPanel(UIBuilder& builder, const XmlNode* element,
                                                   const std::string& title, bool& buildChildren);

    WrapperLib::IMidiAssignmentManager* mMidi = nullptr;
    IParamManager* mController = nullptr;
    ParamMappingMgr* mMappingMgr = nullptr;
    uint32_t mPartSlot = 0;
    DevazUIBuilder* mBrowserLink = nullptr;
};

} // namespace Corvane::WrapperLib
