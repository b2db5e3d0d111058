#pragma once

#include <cstdint>
#include <string>

namespace Corvane
{
class IParamManager;
}

namespace Corvane::JuceCorvaneLib
{
class IPresetManager;
class IUndoSystem;
} // namespace Corvane::JuceCorvaneLib

namespace Corvane::WrapperLib
{

class IMidiAssignmentManager;
class ParamMappingMgr;

/// What the editor (its views, builder and computer keyboard) needs of the plug-in controller.
class IEditorController
{
public:
    virtual ~IEditorController() = default;

    /// The controller's parameter model.
    virtual IParamManager& GetEditorParams() = 0;
    virtual std::string GetInstrumentName(uint32_t instrumentIndex, bool withVersion) const = 0;
    virtual JuceCorvaneLib::IPresetManager* GetPresetManager() = 0;
    virtual IMidiAssignmentManager* GetMidiAssignmentManager() = 0;
    virtual ParamMappingMgr* GetParamMappingMgr() = 0;
    virtual JuceCorvaneLib::IUndoSystem* GetUndoSystem() = 0;

    virtual bool IsStandaloneHost() const = 0;
    virtual bool IsVST2WrapperHost() const noexcept = 0;
    virtual bool IsNKSHost() const = 0;
    virtual bool IsEffect() const = 0;
    virtual bool ShowNKSPages() = 0;

    /// Plays or releases a note from the computer keyboard; `force` plays it even when the note
    /// is already in that state.
    virtual void PressKeyboardNote(int note, bool on, bool force) = 0;
    virtual void SetEditorVisible(bool visible) = 0;

    /// Whether the controller or one of its slots is building its GUI.
    virtual bool IsGuiBusy() const = 0;
    /// Marks (or unmarks) the controller as building its GUI.
    virtual void SetGuiBuilding(bool on) = 0;
};

} // namespace Corvane::WrapperLib
