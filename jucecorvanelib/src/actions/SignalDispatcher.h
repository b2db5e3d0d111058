#pragma once

// The "signal_dispatcher" action: one slot (or a numbered family of slots) whose calls become
// signals for a list of targets. By kind it fans a call out, routes it by an index, appends a
// fixed index, replaces an index from a table, drops the arguments, or signals the AND or OR of
// boolean inputs. Built and connected in Create; message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::ISmartComponentListener;
using DeclarativeUI::Signals;
using DeclarativeUI::Slots;
using DeclarativeUI::SShared;

class SignalDispatcher : public ISmartComponentListener, public Signals, public Slots
{
public:
    /// The never-signalled marker of the AND and OR kinds' last output.
    static constexpr std::int32_t kNeverSignalled = INT32_MIN;

    /// Registers "Enable".
    SignalDispatcher(const std::string& name, const std::string& slotName, std::int32_t generatedSlots,
                     std::vector<std::string> arguments);
    ~SignalDispatcher() override;

    static SignalDispatcher* Create(const XmlNode* node, const std::string& name, SShared& shared);

    bool IsEnabled() const noexcept { return mEnabled; }

    /// A target called through slot `slot` of `slots`, for dispatchers made by other actions;
    /// `title` names it.
    void AddTarget(Slots& slots, const std::string& title, const std::string& slot);
    /// Checks the targets and builds the kind's slots and signals, as Create does after reading
    /// the children. Throws CException.
    void Build() { BuildKind(); }

    struct Rule;

private:
    struct Kinds;
    static const Rule* FindRule(const std::string& slotName);

    /// One "target" child; a placeholder has no slots and never receives.
    struct Target
    {
        Slots* mSlots = nullptr;
        std::string mTitle;
        std::string mSlot;
        std::shared_ptr<void> mSignal; ///< a boost signal of the kind's output signature
    };

    void ReadTarget(const XmlNode* child, SShared& shared);
    void BuildKind();
    void ConnectTargets();
    void RegisterKindSlots();
    [[noreturn]] void Fail(const std::string& message, int line) const;

    template <class Signature, class... Args> void Emit(Target& target, Args&&... arguments);
    template <class Signature, class... Args> void EmitAll(Args&&... arguments);
    template <class Signature, class... Args> void EmitFirst(Args&&... arguments);
    bool InTargets(int index) const;
    /// The table value of a Reindex call; false (logged when out of range) when nothing is emitted.
    bool ReindexValue(int k, int& value) const;
    void SetInput(int index, int value);

    std::string mSlotName;
    std::int32_t mGeneratedSlots = 0;
    bool mEnabled = true;
    std::vector<std::string> mArguments;
    bool mHasArguments = false;
    std::vector<Target> mTargets;
    std::vector<std::int32_t> mInputs;
    bool mAlwaysEvaluate = false;
    const Rule* mRule = nullptr;
    bool mHasLastValue = false;
    std::function<void()> mReemit;
};

} // namespace Corvane::JuceCorvaneLib
