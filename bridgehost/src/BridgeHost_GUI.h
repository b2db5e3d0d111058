#pragma once

// The bridge's AAX GUI object: it draws nothing itself, but hands the host's window to the
// instance's host emulation, which opens the hosted plug-in's editor inside it.

#include "bridgehost/src/vst3/IFakeHost.h"

#include "platform/aax/AAX_CEffectGUI.h"

namespace Corvane::BridgeHost
{

class CWrapperGUI final : public platform::aax::AAX_CEffectGUI
{
public:
    /// The factory procedure registered for the effect's GUI object.
    static platform::aax::AAX_IEffectGUI* Create();

    CWrapperGUI();
    ~CWrapperGUI() override;

    /// The hosted editor's size (width horizontal, height vertical); nothing written without one.
    platform::aax::AAX_Result GetViewSize(platform::aax::AAX_Point* size) const override;
    /// Lets the emulation apply the MIDI-driven values to the hosted controller.
    platform::aax::AAX_Result TimerWakeup() override;

protected:
    void CreateViewContents() override;
    void CreateViewContainer() override;
    void DeleteViewContainer() override;

private:
    IFakeHost* mFakeHost = nullptr; ///< the instance's, known from CreateViewContainer on
};

} // namespace Corvane::BridgeHost
