#pragma once

// The rivoz ruler ("pianoruler"): the strip of keys beside a pitch roll, one row per note with
// the highest at the top, the C names, F lines and a label for the hovered note. It sits in the
// content of a ZoomableComponent with the roll: dragging it scrolls that content vertically or
// zooms it. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{
namespace DeclarativeUI
{
class SShared;
}

class ZoomableComponent;

class RivozRuler : public DeclarativeUI::SmartComponent
{
public:
    static constexpr const char* kTag = "pianoruler";

    explicit RivozRuler(const std::string& name);

    static DeclarativeUI::SmartComponent* Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    /// "zoomable-comp", "minimum-midi-note", "nb-notes", "max-zoom", the key colours.
    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override;
    /// Finds the "zoomable-comp" ZoomableComponent (the build fails without one).
    void InitAfterAllGUILoaded() override;
    bool CreateSlot(const std::string& name) override;
    void DrawComponent(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;

    void SetHoveredNote(int note);
    int GetHoveredNote() const noexcept { return mHoveredNote; }
    /// The note shown by row i (0 at the top), in 64 bits: a lowest note near the int maximum
    /// puts the top rows beyond it.
    std::int64_t NoteOfRow(int row) const noexcept
    {
        return std::int64_t{mLowestNote} + mNoteCount - 1 - row;
    }
    ZoomableComponent* GetZoomable() const noexcept { return mZoomable; }

private:
    std::string mZoomableName;
    ZoomableComponent* mZoomable = nullptr;
    DeclarativeUI::SShared* mShared = nullptr;
    int mLowestNote = 0;
    int mNoteCount = 128;
    juce::Point<int> mLastPointer;
    float mMaxZoom = 4.0f;
    int mHoveredNote = -1;
    juce::Colour mWhiteKeys{0xFFFFFFFFu};
    juce::Colour mBlackKeys{0xFF000000u};
};

} // namespace Corvane::JuceCorvaneLib
