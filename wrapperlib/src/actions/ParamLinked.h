#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/IParamAction.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/CorvaneProcessor/SShared.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane
{

class IParamManager;

/// One member of a linked group.
struct LinkedParamEntry
{
    ParamId mId = kInvalidParamId;
    bool mReverse = false; ///< moves in the opposite direction (takes 1 - v)
    bool mMaster = false;  ///< leads in one-way mode and while a preset loads
};

/// The action of a "param_linked" element: when one member changes, every other member takes
/// the same normalised value, or its complement where the two differ in their reverse flag.
/// An optional link parameter switches the coupling on (above 0) and off; turning it on aligns
/// every member to the first one. Its own writes do not bounce back into it.
class ParamLinked : public IParamAction
{
public:
    /// No action (null) when "sonarium" is true. Configuration errors throw CException.
    static std::unique_ptr<ParamLinked> Create(const XmlNode* node, const std::string& actionName,
                                               const ParamNameResolver& resolve, IParamManager* controller,
                                               const SShared& shared);

    /// Attaches to the link parameter (when there is one), then to every member in order.
    ParamLinked(ParamId link, std::vector<LinkedParamEntry> members, IParamManager* controller, bool unidirectional);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;

    ParamId GetLinkParam() const noexcept { return mLink; }
    const std::vector<LinkedParamEntry>& GetMembers() const noexcept { return mMembers; }
    bool IsLinked() const noexcept { return mLinked; }
    bool IsUnidirectional() const noexcept { return mUnidirectional; }

private:
    bool IsMasterMember(ParamId id) const;
    void AlignMembers(int32_t origin);
    void Propagate(ParamId id, float value, int32_t origin);

    ParamId mLink;
    std::vector<LinkedParamEntry> mMembers;
    IParamManager* mController;
    bool mLinked;
    /// The id whose change is being propagated; none when idle (0 is a parameter id too).
    std::optional<ParamId> mPropagating;
    bool mUnidirectional;
};

} // namespace Corvane
