#pragma once

#include "wrapperlib/src/Params/MidiControllerSlots.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Corvane::WrapperLib
{

/// Identity of a configuration in a list: its name and whether it comes from the factory.
struct MidiConfigId
{
    std::string name;
    bool factory = false;

    bool operator==(const MidiConfigId& other) const noexcept = default;
};

/// The id of the empty factory configuration.
inline const MidiConfigId kEmptyMidiConfigId{"Empty", true};

/// The answer of a lookup for an incoming controller. The default value is "not found".
struct MidiCCAssignment
{
    int paramId = 0;
    bool found = false;
    float min = 0.0f;
    float max = 1.0f;
    int takeoverMode = 0;
    bool isRelative = false;
    bool ignore = false;
    bool onlyIfChanged = false;
};

/// One named MIDI configuration: which parameter each control change, RPN and NRPN drives.
///
/// Controllers are addressed by (cc, channel): cc 0..127 MIDI control changes, 128 channel
/// aftertouch, 129 pitch bend; channels 0..15. An out-of-range pair addresses nothing: readers
/// answer as for an absent entry and writers change nothing.
class MidiAssignmentConfig
{
public:
    static constexpr int kNbChannels = 16;
    static constexpr int kNbControllersPerChannel = kMidiControllerSlotsPerChannel;
    static constexpr int kNbAssignableControllers = kNbChannels * kNbControllersPerChannel;
    static constexpr int kNbRpnNumbers = 16384;
    static constexpr std::size_t kMaxNameLength = 127;

    /// A control-change entry; min and max in steps of 1/127.
    struct CCEntry
    {
        int paramId = 0; ///< -1: the controller is known but drives nothing
        bool isRelative = false;
        uint8_t min = 0;
        uint8_t max = 0;
        int takeoverMode = 0;
        bool ignore = false;
        bool editable = false;
        bool onlyIfChanged = false;
        bool nonExclusive = false;
    };

    /// An RPN or NRPN entry; min and max in steps of 1/16383.
    struct RpnEntry
    {
        bool sendRpnByAction = false;
        int paramId = 0;
        uint16_t min = 0;
        uint16_t max = 0;
        bool editable = false;
        bool nonExclusive = false;
    };

    /// A controller of a parameter: kind 0 CC, 1 RPN, 2 NRPN.
    struct ParamController
    {
        int number = -1;
        int channel = -1;
        int kind = 0;
    };

    using CCMap = std::unordered_map<int, CCEntry>;
    using RpnMap = std::unordered_map<int, RpnEntry>;
    using ParamIndex = std::unordered_multimap<int, ParamController>;

    MidiAssignmentConfig() = default;

    /// The name, at most 127 characters.
    const std::string& GetName() const noexcept { return mName; }
    /// Sets the name, cut to 127 characters.
    void SetName(std::string_view name);

    bool mModified = false; ///< edited since it was taken from its list
    bool mReadOnly = true;  ///< a fallback configuration whose answers are final
    bool mFactory = false;  ///< shipped with the product

    /// The controller index cc + channel x 130, or -1 when either is out of range.
    static int ToControllerIndex(int cc, int channel) noexcept;
    /// The RPN/NRPN key number + channel x 16384, or -1 when either is out of range.
    static int ToRpnKey(int number, int channel) noexcept;
    /// round(v x 127) with v limited to [0, 1].
    static uint8_t ToCCStep(float value) noexcept;
    /// round(v x 16383) with v limited to [0, 1].
    static uint16_t ToRpnStep(float value) noexcept;

    /// Assigns a CC to a parameter; a parameter follows one controller unless one of the two
    /// is marked non-exclusive.
    void AssignCC(int cc, int channel, int paramId, bool ignore, bool onlyIfChanged);
    /// Removes a CC (an ignore entry stays; an editable or non-exclusive one keeps paramId -1).
    void RemoveCC(int cc, int channel);
    /// Assigns an RPN (nrpn false) or NRPN to a parameter.
    void AssignNRPN(int number, int channel, int paramId, bool sendRpnByAction, bool nrpn);
    void RemoveNRPN(int number, int channel, bool nrpn);

    bool IsCCAssigned(int cc, int channel) const;
    /// The parameter of a CC, -1 without entry.
    int GetParamOfCC(int cc, int channel) const;
    float GetMinOfCC(int cc, int channel) const;
    float GetMaxOfCC(int cc, int channel) const;
    void SetMinMax(int cc, int channel, float min, float max);
    bool IsRelative(int cc, int channel) const;
    void SetRelative(int cc, int channel, bool relative);
    void SetTakeoverMode(int cc, int channel, int mode);
    bool IsEditable(int cc, int channel) const;
    /// Whether the entry exists.
    bool SetEditable(int cc, int channel, bool editable);
    bool IsNonExclusive(int cc, int channel) const;
    void SetNonExclusive(int cc, int channel, bool nonExclusive);
    /// The entry as a lookup answer, or "not found".
    MidiCCAssignment GetAssignment(int cc, int channel) const;

    bool GetParamOfRPN(int number, int channel, int& paramId) const;
    bool GetParamOfNRPN(int number, int channel, int& paramId) const;
    /// (min, max) of an RPN/NRPN entry; (0, 1) without entry.
    std::pair<float, float> GetNRPNMinMax(int number, int channel, bool nrpn) const;
    void SetNRPNMinMax(int number, int channel, bool nrpn, float min, float max);
    void SetNRPNEditable(int number, int channel, bool nrpn, bool editable);
    void SetNRPNNonExclusive(int number, int channel, bool nrpn, bool nonExclusive);

    /// Takes the user's values of the editable entries from `source`.
    void UpdateEditableFrom(const MidiAssignmentConfig& source);

    /// Reserves the maps for the given numbers of entries (capped to what can exist).
    void Reserve(std::size_t ccCount, std::size_t rpnCount, std::size_t nrpnCount);

    const CCMap& GetCCAssignments() const noexcept { return mCCAssignments; }
    const RpnMap& GetRpnAssignments() const noexcept { return mRpnAssignments; }
    const RpnMap& GetNrpnAssignments() const noexcept { return mNrpnAssignments; }
    const ParamIndex& GetParamIndex() const noexcept { return mParamIndex; }

private:
    const CCEntry* FindCC(int cc, int channel) const;
    CCEntry* FindCC(int cc, int channel);
    RpnMap& RpnMapOf(bool nrpn) noexcept { return nrpn ? mNrpnAssignments : mRpnAssignments; }
    const RpnMap& RpnMapOf(bool nrpn) const noexcept { return nrpn ? mNrpnAssignments : mRpnAssignments; }
    const RpnEntry* FindRpn(int number, int channel, bool nrpn) const;
    RpnEntry* FindRpn(int number, int channel, bool nrpn);
    void EraseParamRecord(int paramId, int kind, int key);
    void RemoveOtherControllersOf(int paramId, bool newFree);

    std::string mName;
    CCMap mCCAssignments;
    RpnMap mRpnAssignments;
    RpnMap mNrpnAssignments;
    ParamIndex mParamIndex;
};

} // namespace Corvane::WrapperLib
