#pragma once

#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "wrapperlib/src/Remote/RemoteController.h"

#include <boost/signals2/signal.hpp>

#include <memory>
#include <string>

namespace Corvane::WrapperLib
{

/// The console as a signal source for the "signal" command: its one signal, argument-less,
/// exists from the first command on and is connected for the duration of one command.
class RemoteController::SignalSource final : public JuceCorvaneLib::DeclarativeUI::Signals
{
public:
    static constexpr const char* kVoidSignalName = "__Internal_PreActionvoid";

    bool CreateSignal(const std::string& name) override
    {
        if (name != kVoidSignalName)
            return false;
        mVoid = std::make_unique<boost::signals2::signal<void()>>();
        RegisterSignal(kVoidSignalName, mVoid.get());
        return true;
    }
    void Emit()
    {
        if (mVoid)
            (*mVoid)();
    }

private:
    std::unique_ptr<boost::signals2::signal<void()>> mVoid;
};

} // namespace Corvane::WrapperLib
