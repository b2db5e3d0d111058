#pragma once

#include "basictools/math/mapping/PotardMapper.h"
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

/// The presentation a destination parameter takes while one item of the source is selected.
struct ParamInfoItem
{
    std::string mName;
    bool mResetOnChange = false;
    std::optional<float> mDefaultValue; ///< normalised
    std::optional<MappingTools::PotardMapper> mMapping;
    std::optional<std::string> mUnit;
};

/// The action of a "param_info_modifier" element: each time the discrete source parameter
/// changes, the destination takes the display name, mapping, unit and default declared for the
/// source's current item, and with "reset_on_change" is set to that default. One "child" per
/// source item, in item order. Message thread (or any thread the controller accepts writes from).
class ParamInfoModifier : public IParamAction
{
public:
    /// A child other than "child", a missing "name", or inconsistent default attributes throw
    /// CException; a "src" that names no parameter throws from the controller's attach.
    static std::unique_ptr<ParamInfoModifier> Create(const XmlNode* node, const ParamNameResolver& resolve,
                                                     IParamManager* controller, const SShared& shared);

    ParamInfoModifier(std::vector<ParamInfoItem> items, IParamManager* controller, ParamId source, ParamId destination);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;

    const std::vector<ParamInfoItem>& GetItems() const noexcept { return mItems; }
    ParamId GetSource() const noexcept { return mSource; }
    ParamId GetDestination() const noexcept { return mDestination; }

private:
    std::vector<ParamInfoItem> mItems;
    IParamManager* mController;
    ParamId mSource;
    ParamId mDestination;
};

} // namespace Corvane
