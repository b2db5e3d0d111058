#pragma once

// A status bar that follows a float progress parameter and, optionally, a data parameter whose
// text it shows with or instead of the percentage. A finished operation (value 1, or 0 without
// a status text) stays shown for "time-to-hide" milliseconds, then the bar stops (and closes
// with "close-on-hide"). Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/panels/StatusBar.h"
#include "jucecorvanelib/src/widgets/base/WidgetParameters.h"

#include "basictools/common/CException.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

template <class Bar> class StatusBarControlled : public Bar, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kDefaultTimeToHideMs = 1000;

    StatusBarControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<std::int32_t>& ids)
        : Bar(name), IViewControlled(generator, ids, this)
    {
    }
    ~StatusBarControlled() override { this->stopTimer(IStatusBar::kHideTimer); }

    /// The bar of an element that names parameters ("param", then its "multiple_params"): the
    /// first is the progress (a float parameter), a second one the status text (a data
    /// parameter); further ones are left alone. A wrong kind of parameter throws
    /// std::runtime_error with the text alone; a bad attribute throws CException.
    static StatusBarControlled* Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared,
                                       const DeclarativeUI::ParametersAttributes& parameters)
    {
        const XmlNode* style = shared.GetStyleNode(element);
        const std::vector<std::int32_t> ids = MainThenListedIds(parameters);
        auto bar = std::make_unique<StatusBarControlled>(title, shared.mParameterControllerGenerator, ids);
        bar->CheckParameters(ids);
        bar->ReadKindAttributes(element, style, shared);
        bar->mTimeToHideMs =
            XMLUtils::GetAttributeInt("time-to-hide", element, style, kDefaultTimeToHideMs, shared.mDoubleConstants, INT_MAX);
        bar->SetCloseOnHide(GetOptionalBoolAttributeOrConstant("close-on-hide", element, style, false,
                                                                         shared.mDoubleConstants));
        bar->SetIViewControlledAttributes(element, title, shared, parameters, bar.get(), false);
        DeclarativeUI::ParamTooltipManager::AddComponent(bar.get(), *bar, shared.mParamTooltipManager, parameters);
        return bar.release();
    }

    void UpdateViewFromModel(std::int32_t paramId) override
    {
        if (paramId == -1)
            return;
        if (paramId == mProgressId)
            this->mValue = GetParameterController(paramId).GetNormalizedValue();
        else if (paramId == mStatusId)
            this->mStatusText = GetParameterController(paramId).GetDataText();
        else
            return;
        if (!this->isVisible())
            return;
        const double value = this->mValue;
        const bool partial = value > 0.0 && value < 1.0;
        if (this->mStatusText.empty() || partial)
        {
            if (partial)
                this->Start(&this->mValue, true, this->mStatusText);
            else
                StartHideTimer();
        }
        else
        {
            this->Start(&this->mValue, false, this->mStatusText);
            if (value >= 1.0)
                StartHideTimer();
        }
        this->repaint();
    }

    std::int32_t GetMainParamId() override { return mProgressId; }

    std::int32_t GetProgressParamId() const noexcept { return mProgressId; }
    std::int32_t GetStatusParamId() const noexcept { return mStatusId; }
    int GetTimeToHideMs() const noexcept { return mTimeToHideMs; }

private:
    void CheckParameters(const std::vector<std::int32_t>& ids)
    {
        if (ids.empty())
            return;
        if (GetParameterControllerAt(0).IsData())
            throw std::runtime_error("StatusBar first param should be a float (Progress)");
        mProgressId = ids[0];
        if (ids.size() != 2)
            return;
        // The text names the first parameter although it is about the second one; it stays as
        // the GUI files' authors know it.
        if (!GetParameterControllerAt(1).IsData())
            throw std::runtime_error("StatusBar first param should be data (Status)");
        mStatusId = ids[1];
    }

    void StartHideTimer()
    {
        if (this->isTimerRunning(IStatusBar::kHideTimer))
            return;
        this->repaint();
        this->startTimer(IStatusBar::kHideTimer, mTimeToHideMs);
    }

    std::int32_t mProgressId = -1;
    std::int32_t mStatusId = -1;
    int mTimeToHideMs = kDefaultTimeToHideMs;
};

} // namespace Corvane::JuceCorvaneLib
