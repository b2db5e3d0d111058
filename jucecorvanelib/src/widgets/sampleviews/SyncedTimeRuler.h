#pragma once

// Time rulers over a musical grid: the scale counts ticks of a note value (tick i at time i) and
// the labels read bar, beat and subdivision ("1", "1.2", "1.2.3"). They keep the time ruler's
// zoom, scroll, mouse handling, signals and slots. `SyncedTimeRuler` has a fixed grid,
// `SyncedTimeRulerControlled` takes its resolution from a note-value parameter, and
// `SyncableTimeRuler` switches between free time and the grid on a sync parameter. All are made
// by "syncedtimeruler". Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/widgets/sampleviews/SampleViewGeometry.h"
#include "jucecorvanelib/src/widgets/sampleviews/TimeRuler.h"

#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class SyncedTimeRuler : public TimeRuler
{
public:
    /// Throws CException "Synced Time Ruler - unsupported resolution <r>" for a resolution
    /// other than 4, 6, 8, 12, 16, 24 and 32.
    SyncedTimeRuler(const std::string& name, int rulerHeight, float defaultZoom, int resolution, int length);

    /// "syncedtimeruler": a fixed grid, or a controlled or syncable ruler when the node names
    /// parameters.
    static std::unique_ptr<TimeRuler> Create(const XmlNode* element, const std::string& name,
                                             DeclarativeUI::SShared& shared);

    int GetResolution() const noexcept { return mResolution; }
    int GetLength() const noexcept { return mLength; }
    const SampleViews::GridFlags& GetTickVisibility() const noexcept { return mTickVisible; }
    const SampleViews::GridFlags& GetLabelVisibility() const noexcept { return mLabelVisible; }

    void UpdateTickVisibility();
    void UpdateLabelVisibility();

    void UpdateChildrenBounds() override;
    void DrawComponent(juce::Graphics& g) override;

protected:
    /// The grid lines and labels over the ticks inside the clip.
    void DrawGrid(juce::Graphics& g);
    /// The grid from a note-value item (the resolution table; beyond it its last entry).
    void SetResolutionFromItem(int item);
    void CheckResolution() const;

    int mResolution = 0;
    int mLength = 0;
    SampleViews::GridFlags mLabelVisible{};
    SampleViews::GridFlags mTickVisible{};

private:
    void ShortAndLongLabelWidths(float& shortWidth, float& longWidth) const;
};

class SyncedTimeRulerControlled : public SyncedTimeRuler, public DeclarativeUI::IViewControlled
{
public:
    SyncedTimeRulerControlled(const std::string& name, int rulerHeight, float defaultZoom, int length,
                              DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId);

    void UpdateViewFromModel(std::int32_t paramId) override;
};

class SyncableTimeRuler : public SyncedTimeRuler, public DeclarativeUI::IViewControlled
{
public:
    SyncableTimeRuler(const std::string& name, int rulerHeight, float defaultZoom, int resolution, int length,
                      DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids);

    bool IsSynced() const noexcept { return mIsSynced; }
    void UpdateViewFromModel(std::int32_t paramId) override;
    void DrawComponent(juce::Graphics& g) override;

private:
    std::vector<std::int32_t> mSyncParamIds;
    bool mIsSynced = false;
};

} // namespace Corvane::JuceCorvaneLib
