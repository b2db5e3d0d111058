/*
 * Connects the host's editor window to the hosted plug-in's editor. CreateViewContainer finds the
 * emulation through the effect parameters and gives it the window; size queries and timer ticks
 * are then forwarded to it until DeleteViewContainer has it close the editor. With no emulation
 * known, these calls do nothing beyond logging, and those with a result report success.
 */
#include "bridgehost/src/BridgeHost_GUI.h"

#include "bridgehost/src/BridgeHost_Parameters.h"

#include "basictools/log/CLog.h"

namespace Corvane::BridgeHost
{
namespace
{
using namespace platform::aax;

void Debug(const char* text)
{
    CLog::GetInstance().Log("gui", CLog::kDebug, text);
}
} // namespace

AAX_IEffectGUI* CWrapperGUI::Create()
{
    Debug("create gui aax callback");
    return new CWrapperGUI;
}

CWrapperGUI::CWrapperGUI()
{
    Debug("CWrapperGUI::CTOR");
}

CWrapperGUI::~CWrapperGUI()
{
    Debug("CWrapperGUI::DTOR");
    mFakeHost = nullptr;
}

void CWrapperGUI::CreateViewContents()
{
    Debug("CWrapperGUI::CreateViewContents");
}

void CWrapperGUI::CreateViewContainer()
{
    Debug("CWrapperGUI::CreateViewContainer");
    auto* parameters = dynamic_cast<BridgeHost_Parameters*>(GetEffectParameters());
    // Borrowed: the parameters object owns the emulation. A failed cast or an instance without a
    // plug-in leaves null, which the other methods test for.
    mFakeHost = parameters != nullptr ? parameters->GetFakeHost() : nullptr;
    if (mFakeHost != nullptr)
        mFakeHost->CreateGUI(GetViewContainer());
}

void CWrapperGUI::DeleteViewContainer()
{
    Debug("CWrapperGUI::DeleteViewContainer");
    if (mFakeHost != nullptr)
        mFakeHost->CloseGUI();
}

AAX_Result CWrapperGUI::GetViewSize(AAX_Point* size) const
{
    Debug("CWrapperGUI::GetViewSize");
    if (mFakeHost != nullptr && size != nullptr)
    {
        float width = size->horz;
        float height = size->vert;
        mFakeHost->GetViewSize(width, height);
        size->horz = width;
        size->vert = height;
    }
    return AAX_SUCCESS;
}

AAX_Result CWrapperGUI::TimerWakeup()
{
    if (mFakeHost != nullptr)
        mFakeHost->TimerWakeup();
    return AAX_SUCCESS;
}

} // namespace Corvane::BridgeHost
