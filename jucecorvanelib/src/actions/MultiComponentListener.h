#pragma once

// The "multicomponentlistener" action: whenever one of its components is shown or hidden, the
// position of the first one whose own visible flag is set goes out on "sendfirstvisible".

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::ISmartComponentListener;
using DeclarativeUI::Signals;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::Slots;
using DeclarativeUI::SShared;

class MultiComponentListener : public ISmartComponentListener, public Signals, public Slots
{
public:
    explicit MultiComponentListener(const std::string& name);
    ~MultiComponentListener() override;

    /// The "smartcomponent" children, expanded with the element's aliases applied to a copy of
    /// the string constants.
    static MultiComponentListener* Create(const XmlNode* element, const std::string& name, SShared& shared);

    void onSmartComponentShown(SmartComponent* component, bool shown) override;
    /// Any watched component gone: the action turns inert.
    void onSmartComponentDeleted(SmartComponent* component) override;

private:
    std::vector<SmartComponent*> mComponents;
    boost::signals2::signal<void(int)> mSendFirstVisible;
};

} // namespace Corvane::JuceCorvaneLib
