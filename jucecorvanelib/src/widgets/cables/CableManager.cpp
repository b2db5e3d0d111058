#include "jucecorvanelib/src/widgets/cables/CableManager.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/cables/CableSockets.h"

#include "basictools/common/CException.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{

int RequiredInt(std::string_view name, const XmlNode* element, const XmlNode* style)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    if (attribute == nullptr)
        THROW_CEXCEPTION(MissingAttributeMessage(name));
    return std::atoi(std::string(AttributeText(attribute)).c_str());
}

void ReadPhysicsValue(std::string_view name, const XmlNode* element, const XmlNode* style, double& value)
{
    if (const XmlAttribute* attribute = FindAttribute(name, element, style))
        value = static_cast<double>(StringToFloat(std::string(AttributeText(attribute))));
}

// A submenu's display-order failures are located by the operation that reads the order.
constexpr const char* kInputSubMenuLocation = "CableManager::AddInputSubMenu";
constexpr const char* kOutputSubMenuLocation = "CableManager::AddOutputSubMenu";

[[noreturn]] void FailDisplayOrder(const char* location, int line, const std::string& order,
                                   const std::string& manager, const std::string& what)
{
    throw CException("display-order " + order + " attribute on component " + manager + " " + what, location,
                     line);
}

bool AnyMouseButtonDown()
{
    return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
}

} // namespace

CableManager::CableManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::int32_t>& paramIds, int inputCount, int outputCount,
                           int noneIndex, const CablePhysics& physics)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), IViewControlled(generator, paramIds, this),
      mGenerator(generator), mParamIds(paramIds), mInputCount(inputCount), mOutputCount(std::max(0, outputCount)),
      mNoneIndex(noneIndex), mPhysics(std::make_unique<CablePhysics>(physics)), mRememberedOutput(noneIndex)
{
    mCurrentCable = std::make_unique<Cable>("Current Cable", 0.0, 0.0, 0.0, 0.0, *mPhysics);
    addChildComponent(mCurrentCable->GetStyle());
    if (inputCount != static_cast<int>(mParamIds.size()))
        THROW_CEXCEPTION("Cable Manager - The number of cable inputs does not match the number of parameters");
    for (const std::int32_t id : mParamIds)
        mStepCounts.push_back(GetDiscreteStepCount(id));

    using MenuSlot = std::function<void(int, int)>;
    RegisterSlot<void(int, int)>("SetInputMenuItemEnabled",
                                 MenuSlot([this](int index, int on) { SetMenuItemEnabled(mInputSubMenus, index, on); }));
    RegisterSlot<void(int, int)>("SetInputSubMenuEnabled",
                                 MenuSlot([this](int index, int on) { SetSubMenuEnabled(mInputSubMenus, index, on); }));
    RegisterSlot<void(int, int)>("SetOutputMenuItemEnabled", MenuSlot([this](int index, int on) {
                                     SetMenuItemEnabled(mOutputSubMenus, index, on);
                                 }));
    RegisterSlot<void(int, int)>("SetOutputSubMenuEnabled", MenuSlot([this](int index, int on) {
                                     SetSubMenuEnabled(mOutputSubMenus, index, on);
                                 }));
}

CableManager::~CableManager()
{
    stopTimer();
    // Destroyed in the middle of a drag: the group it opened must not stay open in the history.
    EndUndoGroup();
}

CableManager* CableManager::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const int inputs = RequiredInt("nb-inputs", element, style);
    const int outputs = RequiredInt("nb-outputs", element, style);
    const int none = RequiredInt("none-index", element, style);
    DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    std::vector<std::int32_t> ids = parameters.mParamIds;
    if (ids.empty() && parameters.mParamId >= 0)
        ids.push_back(parameters.mParamId);

    CablePhysics physics;
    ReadPhysicsValue("gravity", element, style, physics.gravity);
    ReadPhysicsValue("spring_damping", element, style, physics.springDamping);
    ReadPhysicsValue("air_damping", element, style, physics.airDamping);
    ReadPhysicsValue("spring_strength", element, style, physics.springStrength);
    ReadPhysicsValue("delta_time", element, style, physics.deltaTime);
    physics.fingerActive = GetOptionalBoolAttribute("finger_active", element, style, physics.fingerActive);
    ReadPhysicsValue("finger_size", element, style, physics.fingerSize);
    ReadPhysicsValue("finger_strength", element, style, physics.fingerStrength);
    ReadPhysicsValue("cable_tension", element, style, physics.cableTension);
    ReadPhysicsValue("mass", element, style, physics.mass);

    auto manager = std::make_unique<CableManager>(name, shared.mParameterControllerGenerator, ids, inputs, outputs,
                                                  none, physics);
    for (const char* kind : {"input-submenu", "output-submenu"})
        for (const XmlNode* child = element->first_node(kind); child != nullptr; child = child->next_sibling(kind))
        {
            const XmlAttribute* title = child->first_attribute("title");
            const XmlAttribute* order = child->first_attribute("display-order");
            if (title == nullptr || order == nullptr)
                continue;
            const std::string titleText = shared.SubstituteConstants(AttributeText(title));
            const std::string orderText = shared.SubstituteConstants(AttributeText(order));
            if (kind[0] == 'i')
                manager->AddInputSubMenu(titleText, orderText);
            else
                manager->AddOutputSubMenu(titleText, orderText);
        }
    return manager.release();
}

std::vector<std::string> CableManager::MainItemTexts()
{
    return mParamIds.empty() ? std::vector<std::string>() : GetParameterControllerAt(0).GetItemNames();
}

void CableManager::AddInputSubMenu(const std::string& title, const std::string& order)
{
    const std::string name = getName().toStdString();
    const std::vector<std::string> pieces = SplitString(order, "_");
    const int mainItems = mStepCounts.empty() ? 0 : mStepCounts.front();
    if (static_cast<int>(pieces.size()) > mainItems)
        FailDisplayOrder(kInputSubMenuLocation, __LINE__, order, name,
                         "not well formed (idxVstX_idxVstY_...)");
    CableSubMenu menu{title, {}, true};
    for (const std::string& piece : pieces)
    {
        const int value = StringToInt32(piece);
        if (value < 0 || value >= static_cast<int>(mParamIds.size()))
            FailDisplayOrder(kInputSubMenuLocation, __LINE__, order, name,
                             "out of order for indexParam " + std::to_string(value));
        menu.items.push_back({value, true});
    }
    mInputSubMenus.push_back(std::move(menu));
}

void CableManager::AddOutputSubMenu(const std::string& title, const std::string& order)
{
    const std::string name = getName().toStdString();
    const std::vector<std::string> pieces = SplitString(order, "_");
    const int mainItems = mStepCounts.empty() ? 0 : mStepCounts.front();
    if (pieces.size() > mParamIds.size())
        FailDisplayOrder(kOutputSubMenuLocation, __LINE__, order, name,
                         "not well formed (idxVstX_idxVstY_...)");
    CableSubMenu menu{title, {}, true};
    for (std::size_t position = 0; position < pieces.size(); ++position)
    {
        const int value = StringToInt32(pieces[position]);
        if (value < 0 || value >= mainItems)
            FailDisplayOrder(kOutputSubMenuLocation, __LINE__, order, name,
                             "out of order for indexParam " + std::to_string(value));
        if (static_cast<int>(position) >= mainItems)
            FailDisplayOrder(kOutputSubMenuLocation, __LINE__, order, name,
                             "out of order for indexDisplay " + std::to_string(position));
        menu.items.push_back({value, true});
    }
    mOutputSubMenus.push_back(std::move(menu));
}

void CableManager::UpdateAfterChildrenLoading()
{
    startTimer(kTimerMs);
    const std::string name = getName().toStdString();
    mInputs.assign(static_cast<std::size_t>(mInputCount), nullptr);
    mCables.resize(static_cast<std::size_t>(mInputCount));
    mOutputs.assign(static_cast<std::size_t>(mOutputCount), nullptr);

    for (int i = 1; i <= mInputCount; ++i)
    {
        const std::string socketName = name + " In " + std::to_string(i);
        auto* input = dynamic_cast<CableInput*>(GetChild(socketName, true));
        if (input == nullptr)
            THROW_CEXCEPTION("Cable Manager - Cable input not found: " + socketName);
        const auto found = std::find(mParamIds.begin(), mParamIds.end(), input->GetParamId());
        if (found == mParamIds.end())
            THROW_CEXCEPTION("Cable Manager - Param id for cable input: " + socketName +
                             " not found in the cable manager param list");
        const auto slot = static_cast<std::size_t>(found - mParamIds.begin());
        mInputs[slot] = input;
        input->AddListener(this);
        const juce::Point<int> centre = CentreOf(*input);
        auto cable = std::make_unique<Cable>("Cable Input " + std::to_string(i), centre.x, centre.y, centre.x,
                                             centre.y, *mPhysics);
        addChildComponent(cable->GetStyle());
        mCables[slot] = std::move(cable);
    }
    mCurrentCable->GetStyle().toFront(false);

    const std::vector<std::string> targets = MainItemTexts();
    for (int j = 1; j <= mOutputCount; ++j)
    {
        const std::string socketName = name + " Out " + std::to_string(j);
        auto* output = dynamic_cast<CableOutput*>(GetChild(socketName, true));
        if (output == nullptr)
            THROW_CEXCEPTION("Cable Manager - Cable output not found: " + socketName);
        const auto found = std::find(targets.begin(), targets.end(), output->GetOutTarget());
        if (found == targets.end())
            THROW_CEXCEPTION("Cable Manager - Target : " + output->GetOutTarget() + ", for cable ouput: " + socketName +
                             " not found in the cable manager out target list");
        const auto index = found - targets.begin();
        if (index >= mOutputCount)
        {
            // The list has room for item indices below the output count only.
            CLOG("gui", CLog::kError, "Cable Manager - Target : ", output->GetOutTarget(), ", for cable ouput: ",
                 socketName, " is item ", index, ", outside the ", mOutputCount, " outputs; it gets no cable");
            continue;
        }
        mOutputs[static_cast<std::size_t>(index)] = output;
        output->AddListener(this);
    }
    SetSocketBorders(false, false);
    UpdateChildrenBounds();
}

void CableManager::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (mInputs.empty())
        return;
    const int thickness = mInputs.front() != nullptr ? mInputs.front()->getWidth() : mCurrentCable->GetStyle().GetThickness();
    for (auto& cable : mCables)
        if (cable)
            cable->GetStyle().SetThickness(thickness);
    mCurrentCable->GetStyle().SetThickness(thickness);
    for (int slot = 0; slot < mInputCount; ++slot)
        UpdateCable(slot);
}

std::int32_t CableManager::GetMainParamId()
{
    return mParamIds.empty() ? -1 : mParamIds.front();
}

int CableManager::GetInputIndex(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(mParamIds.size()))
        return mNoneIndex;
    return DeclarativeUI::NormalizedToStepIndex(GetParameterControllerAt(slot).GetNormalizedValue(),
                                                mStepCounts[static_cast<std::size_t>(slot)]);
}

void CableManager::SetInputIndex(int slot, int index)
{
    if (slot < 0 || slot >= static_cast<int>(mParamIds.size()))
        return;
    const std::int32_t id = mParamIds[static_cast<std::size_t>(slot)];
    GetPressEditScope().SetParamValue(
        id, DeclarativeUI::StepIndexToNormalized(index, mStepCounts[static_cast<std::size_t>(slot)]), true);
    // The controller does not call back the widget that wrote.
    UpdateCable(slot);
}

CableInput* CableManager::GetInput(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(mInputs.size()) ? mInputs[static_cast<std::size_t>(slot)] : nullptr;
}

CableOutput* CableManager::GetOutput(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(mOutputs.size()) ? mOutputs[static_cast<std::size_t>(slot)] : nullptr;
}

Cable* CableManager::GetCable(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(mCables.size()) ? mCables[static_cast<std::size_t>(slot)].get()
                                                                : nullptr;
}

juce::Point<int> CableManager::CentreOf(const juce::Component& socket) const
{
    return getLocalPoint(&socket, juce::Point<int>(socket.getWidth() / 2, socket.getHeight() / 2));
}

void CableManager::UpdateCable(int slot)
{
    Cable* cable = GetCable(slot);
    CableInput* input = GetInput(slot);
    if (cable == nullptr)
        return;
    const int index = GetInputIndex(slot);
    // An index at or above the output count has no slot: no cable.
    CableOutput* output = index > mNoneIndex ? GetOutput(index) : nullptr;
    if (input == nullptr || output == nullptr || !input->isVisible() || !output->isVisible())
    {
        cable->GetStyle().setVisible(false);
        return;
    }
    cable->GetStyle().SetColour(output->GetCableColour());
    const juce::Point<int> from = CentreOf(*input);
    const juce::Point<int> to = CentreOf(*output);
    cable->Reset(from.x, from.y, to.x, to.y);
    cable->Sync();
    cable->GetStyle().setVisible(true);
}

void CableManager::UpdateViewFromModel(std::int32_t paramId)
{
    if (mCables.empty())
        return;
    for (int slot = 0; slot < static_cast<int>(mParamIds.size()); ++slot)
        if (mParamIds[static_cast<std::size_t>(slot)] == paramId)
            UpdateCable(slot);
}

int CableManager::FindInputSlot(const juce::Component* component) const
{
    for (std::size_t slot = 0; slot < mInputs.size(); ++slot)
        if (component != nullptr && mInputs[slot] == component)
            return static_cast<int>(slot);
    return -1;
}

int CableManager::FindOutputSlot(const juce::Component* component) const
{
    for (std::size_t slot = 0; slot < mOutputs.size(); ++slot)
        if (component != nullptr && mOutputs[slot] == component)
            return static_cast<int>(slot);
    return -1;
}

void CableManager::SetSocketBorders(bool inputs, bool outputs)
{
    for (CableInput* input : mInputs)
        if (input != nullptr)
        {
            input->SetBorderFlag(inputs);
            input->repaint();
        }
    for (CableOutput* output : mOutputs)
        if (output != nullptr)
        {
            output->SetBorderFlag(outputs);
            output->repaint();
        }
}

// ---- menus ---------------------------------------------------------------------------------------

juce::PopupMenu CableManager::BuildOutputMenu(int outputSlot)
{
    juce::PopupMenu menu;
    const std::vector<std::string> targets = MainItemTexts();
    if (outputSlot >= 0 && outputSlot < static_cast<int>(targets.size()))
        menu.addSectionHeader(Utf8ToJuce(targets[static_cast<std::size_t>(outputSlot)]));
    for (const CableSubMenu& sub : mInputSubMenus)
    {
        juce::PopupMenu items;
        for (const CableMenuItem& item : sub.items)
        {
            items.addItem(kFirstItemId + item.index,
                          Utf8ToJuce(GetParameterControllerAt(item.index).GetName()), item.enabled,
                          false);
        }
        menu.addSubMenu(Utf8ToJuce(sub.title), items, sub.enabled);
    }
    bool connected = false;
    for (int slot = 0; slot < mInputCount; ++slot)
        connected = connected || GetInputIndex(slot) == outputSlot;
    if (connected)
    {
        menu.addSeparator();
        menu.addItem(kRemoveItemId, "Remove Connections");
    }
    return menu;
}

void CableManager::ApplyOutputMenuResult(int outputSlot, int itemId)
{
    if (itemId == kRemoveItemId)
    {
        for (int slot = 0; slot < mInputCount; ++slot)
            if (GetInputIndex(slot) == outputSlot)
                SetInputIndex(slot, mNoneIndex);
    }
    else if (itemId >= kFirstItemId)
        SetInputIndex(itemId - kFirstItemId, outputSlot);
}

juce::PopupMenu CableManager::BuildInputMenu(int inputSlot)
{
    juce::PopupMenu menu;
    CableInput* input = GetInput(inputSlot);
    if (input == nullptr)
        return menu;
    DeclarativeUI::IParameterController& controller = GetParameterControllerAt(inputSlot);
    const std::vector<std::string> texts = controller.GetItemNames();
    const int current = GetInputIndex(inputSlot);
    menu.addSectionHeader(Utf8ToJuce(controller.GetName()));
    for (const CableSubMenu& sub : mOutputSubMenus)
    {
        juce::PopupMenu items;
        bool ticked = false;
        for (const CableMenuItem& item : sub.items)
        {
            const std::string text =
                item.index < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(item.index)] : std::string();
            items.addItem(kFirstItemId + item.index, Utf8ToJuce(text), item.enabled,
                          item.index == current);
            ticked = ticked || item.index == current;
        }
        menu.addSubMenu(Utf8ToJuce(sub.title), items, sub.enabled, nullptr, ticked);
    }
    menu.addSeparator();
    if (current != input->GetNoneIndex())
        menu.addItem(kRemoveItemId, "Remove Connection");
    if (input->GetBypassIndex() != -1 && current == mNoneIndex)
        menu.addItem(kBypassItemId, "Bypass Default Connection");
    return menu;
}

void CableManager::ApplyInputMenuResult(int inputSlot, int itemId)
{
    CableInput* input = GetInput(inputSlot);
    if (input == nullptr || itemId <= 0)
        return;
    if (itemId == kRemoveItemId)
        SetInputIndex(inputSlot, input->GetNoneIndex());
    else if (itemId == kBypassItemId)
        SetInputIndex(inputSlot, input->GetBypassIndex());
    else if (itemId >= kFirstItemId)
        SetInputIndex(inputSlot, itemId - kFirstItemId);
}

void CableManager::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        return;
    if (const int slot = FindOutputSlot(component); slot >= 0)
        MenuRunner::Show(BuildOutputMenu(slot), *component,
                         [this, slot](int itemId) { ApplyOutputMenuResult(slot, itemId); });
    else if (const int input = FindInputSlot(component); input >= 0)
        MenuRunner::Show(BuildInputMenu(input), *component,
                         [this, input](int itemId) { ApplyInputMenuResult(input, itemId); });
}

void CableManager::SetMenuItemEnabled(std::vector<CableSubMenu>& menus, int index, int enabled)
{
    if (index < 0)
        return;
    for (CableSubMenu& menu : menus)
    {
        if (index < static_cast<int>(menu.items.size()))
        {
            menu.items[static_cast<std::size_t>(index)].enabled = enabled != 0;
            return;
        }
        index -= static_cast<int>(menu.items.size());
    }
}

void CableManager::SetSubMenuEnabled(std::vector<CableSubMenu>& menus, int index, int enabled)
{
    if (index >= 0 && index < static_cast<int>(menus.size()))
        menus[static_cast<std::size_t>(index)].enabled = enabled != 0;
}

// ---- dragging ------------------------------------------------------------------------------------

IUndoSystem* CableManager::GetUndoSystem() const
{
    IPresetManager* presets = mGenerator != nullptr ? mGenerator->GetPresetManager() : nullptr;
    return presets != nullptr ? presets->GetUndoSystem() : nullptr;
}

void CableManager::BeginUndoGroup()
{
    if (mUndoGroupOpen)
        return;
    IUndoSystem* undo = GetUndoSystem();
    if (undo == nullptr || undo->IsNamedTransactionOpen())
        return;
    undo->BeginNamedTransaction("", true);
    mUndoGroupOpen = true;
}

void CableManager::EndUndoGroup()
{
    if (!mUndoGroupOpen)
        return;
    mUndoGroupOpen = false;
    if (IUndoSystem* undo = GetUndoSystem())
        undo->EndNamedTransaction(false);
}

void CableManager::EmitDraggedY(int y)
{
    DeclarativeUI::SignalSlotEntry entry;
    if (!GetSignal("ComponentDraggedY", entry))
        return;
    if (auto* const* signal = boost::any_cast<boost::signals2::signal<void(int)>*>(&entry.value))
        (**signal)(y);
}

void CableManager::StartDrag(DeclarativeUI::SmartComponent* component, juce::Point<int> pointer)
{
    Cable& cable = *mCurrentCable;
    if (const int slot = FindOutputSlot(component); slot >= 0)
    {
        mDragMode = kFromOutput;
        mDragOutputSlot = slot;
        SetSocketBorders(true, false);
        cable.GetStyle().SetColour(mOutputs[static_cast<std::size_t>(slot)]->GetCableColour());
        const juce::Point<int> from = CentreOf(*component);
        cable.Reset(from.x, from.y, pointer.x, pointer.y);
    }
    else if (const int input = FindInputSlot(component); input >= 0)
    {
        mDragInputSlot = input;
        mRememberedOutput = GetInputIndex(input);
        // An output socket may stand for an item at or below the none index too: its colour
        // is taken all the same.
        CableOutput* carried = GetOutput(mRememberedOutput);
        if (carried != nullptr)
            cable.GetStyle().SetColour(carried->GetCableColour());
        if (mRememberedOutput > mNoneIndex)
        {
            mDragMode = kFromConnectedInput;
            const juce::Point<int> from = CentreOf(carried != nullptr ? static_cast<juce::Component&>(*carried) : *component);
            cable.Reset(from.x, from.y, pointer.x, pointer.y);
            SetSocketBorders(true, false);
        }
        else
        {
            mDragMode = kFromFreeInput;
            const juce::Point<int> from = CentreOf(*component);
            cable.Reset(from.x, from.y, pointer.x, pointer.y);
            SetSocketBorders(false, true);
        }
        BeginUndoGroup();
        // The connection leaves the input while it is carried; the drop writes the same
        // parameter inside the same press, so the host sees one gesture.
        GetPressEditScope().BeginPress();
        SetInputIndex(input, mNoneIndex);
    }
    else
        return;
    cable.Sync();
    cable.GetStyle().setVisible(true);
}

void CableManager::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    const juce::Point<int> pointer = event.getEventRelativeTo(this).getPosition();
    EmitDraggedY(pointer.y);
    if (mDragMode == kNoDrag)
    {
        StartDrag(component, pointer);
        return;
    }
    Cable& cable = *mCurrentCable;
    CablePoint& last = cable.GetPoint(Cable::kPointCount - 1);
    const juce::Point<double> delta(static_cast<double>(static_cast<int>(pointer.x - last.position.x)),
                                    static_cast<double>(static_cast<int>(pointer.y - last.position.y)));
    for (int i = 1; i < Cable::kPointCount - 1; ++i)
        cable.GetPoint(i).position += delta * (static_cast<double>(i) / (Cable::kPointCount - 1));
    last.position = pointer.toDouble();
    cable.Sync();
}

void CableManager::onSmartComponentMouseUp(DeclarativeUI::SmartComponent*, const juce::MouseEvent& event)
{
    startTimer(kTimerMs);
    if (mDragMode != kNoDrag)
    {
        const juce::Point<int> pointer = event.getEventRelativeTo(this).getPosition();
        const juce::Component* hit = getComponentAt(pointer);
        const int output = FindOutputSlot(hit);
        const int input = FindInputSlot(hit);
        if (mDragMode == kFromFreeInput && output >= 0)
            SetInputIndex(mDragInputSlot, output);
        else if (mDragMode == kFromConnectedInput && input >= 0)
            SetInputIndex(input, mRememberedOutput);
        else if (mDragMode == kFromOutput && input >= 0)
            SetInputIndex(input, mDragOutputSlot);
    }
    // The gestures end before the group does, so the group holds the whole move.
    GetPressEditScope().EndPress();
    EndUndoGroup();
    SetSocketBorders(false, false);
    mCurrentCable->GetStyle().setVisible(false);
    mDragMode = kNoDrag;
    mDragInputSlot = -1;
    mDragOutputSlot = -1;
}

void CableManager::onSmartComponentShown(DeclarativeUI::SmartComponent* component, bool showing)
{
    if (showing || !isShowing())
        return;
    if (!mParamIds.empty() && GetParameterControllerAt(0).IsManagerBusy())
        return;
    if (const int input = FindInputSlot(component); input >= 0)
        SetInputIndex(input, mNoneIndex);
    else if (const int output = FindOutputSlot(component); output >= 0)
        for (int slot = 0; slot < mInputCount; ++slot)
            if (GetInputIndex(slot) == output)
                SetInputIndex(slot, mNoneIndex);
}

// ---- animation -----------------------------------------------------------------------------------

void CableManager::timerCallback()
{
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    Animate(now, AnyMouseButtonDown(), juce::Desktop::getInstance().getMainMouseSource().getScreenPosition());
}

void CableManager::Animate(std::int64_t timeMs, bool anyButtonDown, juce::Point<float> screenPointer)
{
    // With a button down the pointer is left where it was, except in a drag whose pointer
    // does not push the cables.
    if (!anyButtonDown || (mDragMode != kNoDrag && !mPhysics->fingerActive))
    {
        const juce::Point<int> mouse = getLocalPoint(nullptr, screenPointer.roundToInt());
        mPhysics->fingerX = mouse.x;
        mPhysics->fingerY = mouse.y;
    }
    mCurrentCable->SetCurrent(anyButtonDown);
    mCurrentCable->Step(timeMs);
    mCurrentCable->SyncIfMoved();
    for (auto& cable : mCables)
        if (cable && cable->GetStyle().isShowing())
        {
            cable->Step(timeMs);
            cable->SyncIfMoved();
        }
}

// ---- tag rows ------------------------------------------------------------------------------------

namespace
{

DeclarativeUI::SmartComponent* CreateCableManager(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                  const std::string& title, bool&)
{
    return CableManager::Create(element, title, builder.GetShared());
}

DeclarativeUI::SmartComponent* CreateCableInput(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                const std::string& title, bool&)
{
    return CableInput::Create(element, title, builder.GetShared());
}

DeclarativeUI::SmartComponent* CreateCableOutput(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                 const std::string& title, bool&)
{
    return CableOutput::Create(element, title, builder.GetShared());
}

} // namespace

void AddCablesWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"cablemanager", &CreateCableManager},
                               {"cableinput", &CreateCableInput},
                               {"cableoutput", &CreateCableOutput}});
}

} // namespace Corvane::JuceCorvaneLib
