#pragma once

// A pad that sets two parameters with one point ("xypad"): a click or drag moves its child pin
// (named after the pad with " Pin") and writes X and Y; an optional third parameter, the lock,
// decides whether the pin stays visible after the release unless "force-lock" keeps it shown.
// Y = 1 is the top. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// The top-left corner of a pin of size `pin` in a container of size `container` for the
/// values (x, y): the exact inverse of XYPad::PositionToValues.
juce::Point<int> XYPinTopLeft(juce::Point<int> pin, juce::Point<int> container, float x, float y);

/// The parameters of a two-parameter pad element: X, Y, then any further ones. Fewer than two
/// throw CException "<kind> <name>: needs to have at least X and Y params.".
std::vector<std::int32_t> ReadXYParameterIds(const DeclarativeUI::ParametersAttributes& parameters,
                                             const std::string& kind, const std::string& name);

class XYPad : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlledWithParamList
{
public:
    /// The labels of the three parameters, in order: the front of the pad's parameter list.
    static const std::vector<std::string>& RoleLabels();
    /// The pad's parameter list for `ids` taken by position: the three labels, then one name per
    /// further id ("XYPad <index>"); a missing lock is -1.
    static DeclarativeUI::ParamListInfo RoleList(const std::vector<std::int32_t>& ids);

    XYPad(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
          const std::vector<std::int32_t>& ids);

    /// "xypad": at least two parameters (X, Y, then the optional lock), "force-lock",
    /// "jump-to-mouse".
    static XYPad* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    /// Finds the pin (required) and its hover overlay.
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    juce::Point<int> GetPopupPosition() const override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    bool CreateSlot(const std::string& name) override;

    /// The X and Y values of a pixel position (nothing without a pin).
    virtual void PositionToValues(int px, int py, float& x, float& y) const;

    /// The "ForceLock" slot.
    void SetForceLock(bool on);
    /// The "OpenOrClosePin" slot.
    void OpenOrClosePin(int open);

    SmartComponent* GetPin() const noexcept { return mPin; }
    bool IsPinHovered() const noexcept { return mHovered; }
    bool IsForceLock() const noexcept { return mForceLock; }

private:
    bool HasLock() const noexcept { return mIds.size() > 2 && mIds[2] != -1; }
    float LockValue();
    void MoveTo(juce::Point<int> position);
    void PlacePin();
    bool HitsPin(juce::Point<int> position) const;
    void SetHovered(bool hovered);
    void ShowPin(bool show);

    std::vector<std::int32_t> mIds;
    bool mJumpToMouse = true;
    SmartComponent* mPin = nullptr;
    SmartComponent* mPinHover = nullptr;
    float mX = 0.0f;
    float mY = 0.0f;
    bool mForceLock = true;
    bool mDragging = false;
    bool mHovered = false;
};

} // namespace Corvane::JuceCorvaneLib
