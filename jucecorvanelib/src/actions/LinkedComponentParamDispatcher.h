#pragma once

// The "linkedcompparamdispatcher" action: a family of numbered parameters (prefix, number,
// suffix) of which one is the master and others follow it, by the same step, by the distance
// they had when linked, or by taking its value. In signal mode the followers' new values are
// only announced. Master and links are set through a status slot. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class LinkedComponentParamDispatcher : public DeclarativeUI::ISmartComponentListener,
                                       public DeclarativeUI::IViewControlled,
                                       public DeclarativeUI::Signals,
                                       public DeclarativeUI::Slots
{
public:
    struct Settings
    {
        bool keepDifference = false; ///< "keep_diff"
        bool absoluteLink = false;   ///< "absolute_link"
        bool signalMode = false;     ///< "update-mode" "signal"
    };
    enum Status : int
    {
        kUnlink = 0,
        kLink = 1,
        kMaster = 3
    };

    /// `family`: one id per number, -1 where the name names no parameter (those are skipped).
    LinkedComponentParamDispatcher(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<std::int32_t>& family, Settings settings);

    static LinkedComponentParamDispatcher* Create(const XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    /// Keeps a linked parameter's difference when it is edited directly.
    void UpdateViewFromModel(std::int32_t paramId) override;

    void SetStatus(int index, int status);
    void MasterChanged(std::int32_t paramId, float value);

    std::optional<std::int32_t> GetMaster() const noexcept { return mMaster; }
    const std::map<std::int32_t, float>& GetLinks() const noexcept { return mLinks; }

private:
    float ValueOf(std::int32_t id);

    Settings mSettings;
    std::optional<std::int32_t> mMaster;
    float mReference = -1.0f;
    std::map<std::int32_t, float> mLinks;
    boost::signals2::signal<void(int, float)> mUpdateParam;
};

} // namespace Corvane::JuceCorvaneLib
