#pragma once

// The "unisonpolyconstrainer" action: while unison is active, keeps polyphony x unison voices
// within the largest polyphony offered, lowering the polyphony parameter and telling the GUI
// ("DisableItem") which polyphony items to disable; when unison goes off it puts back the
// polyphony the user chose. Preset loads neither lower nor restore. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class UnisonPolyConstrainer : public DeclarativeUI::ISmartComponentListener,
                              public DeclarativeUI::IViewControlled,
                              public DeclarativeUI::Signals
{
public:
    static UnisonPolyConstrainer* Create(const XmlNode* element, const std::string& title,
                                         DeclarativeUI::SShared& shared);

    /// `ids`: poly mode switch, unison voices, polyphony, unison switch (fewer throw, more are not read);
    /// `polyphonies` sorted. Throws when the unison voices' item names are no voice counts.
    UnisonPolyConstrainer(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<std::int32_t>& ids, bool invertPolyMode, std::vector<int> polyphonies);

    void UpdateViewFromModel(std::int32_t paramId) override;

    const std::vector<int>& GetPolyphonies() const noexcept { return mPolyphonies; }
    int GetCurrentPolyphony() const noexcept { return mCurrent; }
    int GetRequestedPolyphony() const noexcept { return mRequested; }

private:
    enum Position
    {
        kPolyMode,
        kUnisonVoices,
        kPolyphony,
        kUnisonSwitch
    };

    bool IsLoading() const;
    void ApplyConstraint(bool force);
    void WritePolyphonyItem(int item);

    std::vector<std::int32_t> mIds;
    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    bool mPolyModeOn = false;
    bool mInvertPolyMode;
    bool mUnisonActive = true;
    int mUnisonVoices = 1;
    int mCurrent = 1;
    int mRequested = 1;
    bool mRestoreBlocked = true;
    /// The polyphony item this action wrote last, until the parameter reports it back.
    int mWrittenItem = -1;
    std::vector<int> mPolyphonies;
    std::vector<int> mUnisonList;
    boost::signals2::signal<void(int, int)> mDisableItem;
};

} // namespace Corvane::JuceCorvaneLib
