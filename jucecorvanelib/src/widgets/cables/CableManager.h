#pragma once

// The patch-cable widget. Its descendants hold cable inputs (one discrete parameter each, whose
// item index names the output it is connected to) and cable outputs. The connections live only
// in the parameters: the manager draws one hanging cable per connected input in its output's
// colour, lets the user connect, move and remove connections by dragging between sockets or
// through their right-click menus, follows every change of the parameters, disconnects what a
// hidden socket leaves, and swings the cables on a 25 ms timer. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/cables/Cable.h"

#include "basictools/xml/XmlTools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class UIBuilder;
}

class CableInput;
class CableOutput;
class IUndoSystem;

/// One entry of a socket menu: an input slot (input submenus) or an item index of the main
/// parameter (output submenus).
struct CableMenuItem
{
    int index = 0;
    bool enabled = true;
};

struct CableSubMenu
{
    std::string title;
    std::vector<CableMenuItem> items;
    bool enabled = true;
};

class CableManager : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::IViewControlled,
                     private juce::Timer
{
public:
    enum DragMode : int
    {
        kNoDrag = 0,
        kFromFreeInput = 1,
        kFromConnectedInput = 2,
        kFromOutput = 3
    };
    static constexpr int kTimerMs = 25;
    /// Menu result ids; a submenu item is kFirstItemId + its index.
    static constexpr int kBypassItemId = 1;
    static constexpr int kRemoveItemId = 2;
    static constexpr int kFirstItemId = 10;

    /// Throws CException when the input count differs from the number of parameters, and for a
    /// parameter that is not discrete.
    CableManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::int32_t>& paramIds, int inputCount, int outputCount, int noneIndex,
                 const CablePhysics& physics);
    ~CableManager() override;

    /// "cablemanager": "nb-inputs", "nb-outputs", "none-index" (required), the parameters, the
    /// physics attributes and the "input-submenu" / "output-submenu" children.
    static CableManager* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// Splits `order` at "_" into input slots; throws CException for an order that breaks the rules.
    void AddInputSubMenu(const std::string& title, const std::string& order);
    /// Splits `order` at "_" into item indices of the main parameter; throws as above.
    void AddOutputSubMenu(const std::string& title, const std::string& order);

    /// Binds the sockets "<name> In i" and "<name> Out j" and makes the cables; throws
    /// CException for a missing or foreign socket.
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    std::int32_t GetMainParamId() override;

    /// Shows, hides and places the cable of input slot `slot`.
    void UpdateCable(int slot);

    // ---- socket events ----
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentShown(DeclarativeUI::SmartComponent* component, bool showing) override;

    /// The right-click menus of a socket (also what the clicks show) and what a chosen id does.
    juce::PopupMenu BuildOutputMenu(int outputSlot);
    juce::PopupMenu BuildInputMenu(int inputSlot);
    void ApplyOutputMenuResult(int outputSlot, int itemId);
    void ApplyInputMenuResult(int inputSlot, int itemId);

    // ---- state, for the editor's own tools ----
    int GetInputCount() const noexcept { return mInputCount; }
    int GetOutputCount() const noexcept { return mOutputCount; }
    int GetNoneIndex() const noexcept { return mNoneIndex; }
    const CablePhysics& GetPhysics() const noexcept { return *mPhysics; }
    DragMode GetDragMode() const noexcept { return mDragMode; }
    bool IsHoldingUndoGroup() const noexcept { return mUndoGroupOpen; }
    CableInput* GetInput(int slot) const;
    CableOutput* GetOutput(int slot) const;
    /// The cable of input slot `slot`; null outside the list or before the sockets are bound.
    Cable* GetCable(int slot) const;
    Cable& GetCurrentCable() const noexcept { return *mCurrentCable; }
    const std::vector<CableSubMenu>& GetInputSubMenus() const noexcept { return mInputSubMenus; }
    const std::vector<CableSubMenu>& GetOutputSubMenus() const noexcept { return mOutputSubMenus; }
    /// The connected output index of input slot `slot`.
    int GetInputIndex(int slot);

    /// One animation step at `timeMs` (steady clock), with the mouse as the timer reads it:
    /// whether any button is down and the pointer in screen coordinates. The timer calls it
    /// every kTimerMs while the manager lives.
    void Animate(std::int64_t timeMs, bool anyButtonDown, juce::Point<float> screenPointer);
    bool IsAnimating() const noexcept { return isTimerRunning(); }

private:
    void timerCallback() override;

    /// Writes item `index` to the parameter of input slot `slot` (through the press scope).
    void SetInputIndex(int slot, int index);
    int FindInputSlot(const juce::Component* component) const;
    int FindOutputSlot(const juce::Component* component) const;
    juce::Point<int> CentreOf(const juce::Component& socket) const;
    void SetSocketBorders(bool inputs, bool outputs);
    void StartDrag(DeclarativeUI::SmartComponent* component, juce::Point<int> pointer);
    void BeginUndoGroup();
    void EndUndoGroup();
    IUndoSystem* GetUndoSystem() const;
    void EmitDraggedY(int y);
    void SetMenuItemEnabled(std::vector<CableSubMenu>& menus, int index, int enabled);
    static void SetSubMenuEnabled(std::vector<CableSubMenu>& menus, int index, int enabled);
    std::vector<std::string> MainItemTexts();

    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    std::vector<std::int32_t> mParamIds;
    std::vector<int> mStepCounts; ///< item count of each parameter, in parameter order
    int mInputCount;
    int mOutputCount;
    int mNoneIndex;
    /// Shared by reference with every cable; its address stays put.
    std::unique_ptr<CablePhysics> mPhysics;
    std::vector<CableInput*> mInputs;   ///< not owned
    std::vector<CableOutput*> mOutputs; ///< not owned
    std::vector<std::unique_ptr<Cable>> mCables;
    std::unique_ptr<Cable> mCurrentCable;
    std::vector<CableSubMenu> mInputSubMenus;
    std::vector<CableSubMenu> mOutputSubMenus;
    DragMode mDragMode = kNoDrag;
    int mDragInputSlot = -1;
    int mDragOutputSlot = -1;
    int mRememberedOutput;
    bool mUndoGroupOpen = false;
};

/// The tag rows of the cable family ("cablemanager", "cableinput", "cableoutput").
void AddCablesWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
