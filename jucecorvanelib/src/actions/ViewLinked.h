#pragma once

// The "view_linked" action: while its link is on, a change of one of its parameters moves the
// others (the same value, or kept in ascending order by value or by item). Switching the link on
// aligns them (to the lowest, the highest, the first, or back to their defaults); switching it
// off may reset some. "view_linked_controlled" switches the link by a parameter of its own.
// Nothing propagates while a preset loads or while an outside condition holds. Message thread.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class IPresetManager;

class ViewLinked : public DeclarativeUI::ISmartComponentListener,
                   public DeclarativeUI::IViewControlled,
                   public DeclarativeUI::Slots,
                   public DeclarativeUI::Signals
{
public:
    enum Mode : int
    {
        kNotified = 0,
        kIncreasing = 1,
        kDiscreteIncreasing = 2
    };
    enum Affinity : int
    {
        kMin = 0,
        kMax = 1,
        kReset = 2,
        kNone = 3
    };

    /// Without a preset manager, changes propagate as when no preset loads.
    ViewLinked(const std::string& title, IPresetManager* presets, DeclarativeUI::IParameterControllerGenerator* generator,
               const std::vector<std::int32_t>& ids, Mode mode);

    /// The builder reads the "param" attributes (`ReadParameters`) and hands them in.
    static ViewLinked* CreateVL(const XmlNode* node, const std::string& title, IPresetManager* presets,
                                DeclarativeUI::SShared& shared, const DeclarativeUI::ParametersAttributes& parameters);
    /// The "param" attributes of an element; a null element is refused.
    static DeclarativeUI::ParametersAttributes ReadParameters(const XmlNode* node, const std::string& title,
                                                              DeclarativeUI::SShared& shared);
    /// "mode": absent is notified; an unknown text throws.
    static Mode GetSynchronousModeFromXml(const XmlNode* node);

    void UpdateViewFromModel(std::int32_t paramId) override;
    bool CreateSlot(const std::string& name) override;

    void ToggleLinkedViewActive(int active);
    void CheckLink(int index, int met);

    bool IsLinkActive() const noexcept { return mLinkActive; }
    Affinity GetAffinity() const noexcept { return mAffinity; }

protected:
    /// What both forms read after construction; `controlIndex` is the entry of the list that
    /// names no linked parameter (-1: none), which "rst-on-unlink" leaves alone.
    static void ReadSettings(const XmlNode* node, const std::string& title, ViewLinked& action, int controlIndex);
    /// The linked parameters are the first `count` entries of the list.
    void SetLinkedCount(std::size_t count) { mLinkedCount = count; }
    bool IsUpdating() const noexcept { return mUpdating; }

private:
    float ValueOf(std::int32_t id) { return GetParameterController(id).GetNormalizedValue(); }
    void Write(std::int32_t id, float value, bool notify);
    void ResetToDefault(std::int32_t id, bool notify);

    IPresetManager* mPresets;
    Mode mMode;
    Affinity mAffinity = kNone;
    std::size_t mLinkedCount = 0;
    bool mLinkActive = true;
    bool mUpdating = false;
    std::vector<std::uint8_t> mResettable;
    bool mConditionEnabled = false;
    std::int32_t mConditionIndex = 0;
    bool mConditionMet = false;
    boost::signals2::signal<void(int)> mIsLinkedAlready;
};

class ViewLinkedControlled : public ViewLinked
{
public:
    /// `ids`: the linked parameters followed by the control parameter.
    ViewLinkedControlled(const std::string& title, IPresetManager* presets,
                         DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids,
                         Mode mode);

    static ViewLinkedControlled* Create(const XmlNode* node, const std::string& title, IPresetManager* presets,
                                        DeclarativeUI::SShared& shared);

    /// The control parameter switches the link and unmarks the undo step's reverse order.
    void UpdateViewFromModel(std::int32_t paramId) override;

    std::int32_t GetControlParamId() const noexcept { return mControlId; }

private:
    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    std::int32_t mControlId;
};

} // namespace Corvane::JuceCorvaneLib
