#include "wrapperlib/src/actions/ParamInfoModifier.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoaderContext.h"
#include "wrapperlib/src/CorvaneProcessor/ParamMappingReader.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <cstdlib>
#include <utility>

namespace Corvane
{

std::unique_ptr<ParamInfoModifier> ParamInfoModifier::Create(const XmlNode* node, const ParamNameResolver& resolve,
                                                             IParamManager* controller, const SShared& shared)
{
    const ParamId source = resolve(shared.GetAttribute("src", node, nullptr, {}));
    const ParamId destination = resolve(shared.GetAttribute("dest", node, nullptr, {}));

    // The mapping reader evaluates expressions with the description's rules over the file's constants.
    WrapperLib::ContentLoaderContext context;
    context.mNumericConstants = shared.mDoubleConstants;
    context.mTextConstants = shared.mStringConstants;

    std::vector<ParamInfoItem> items;
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        if (ElementName(child) != "child")
            THROW_CEXCEPTION("[DISCRETE PARAM CONVERTER] Unknown node " + std::string(ElementName(child)));

        ParamInfoItem item;
        item.mName = shared.GetRequiredAttribute("name", child, nullptr, {});
        item.mMapping = WrapperLib::ReadMappingFromNode(child, item.mName, context);
        item.mResetOnChange = FindXmlAttribute(child, "reset_on_change") != nullptr;

        const XmlAttribute* normalized = FindXmlAttribute(child, "defaultvalnorm");
        const XmlAttribute* mapped = FindXmlAttribute(child, "defaultvalmapped");
        if (mapped != nullptr)
        {
            if (normalized != nullptr)
                THROW_CEXCEPTION("Param " + item.mName + ": can't have both defaultvalnorm and defaultvalmapped.");
            if (!item.mMapping)
                THROW_CEXCEPTION("Param " + item.mName + ": can't defaultvalmapped without a mapping.");
            item.mDefaultValue = item.mMapping->ToNormalized(static_cast<float>(std::atof(std::string(AttributeText(mapped)).c_str())));
        }
        else if (normalized != nullptr)
        {
            item.mDefaultValue = static_cast<float>(std::atof(std::string(AttributeText(normalized)).c_str()));
        }
        if (const XmlAttribute* unit = FindXmlAttribute(child, "unit"))
            item.mUnit = std::string(AttributeText(unit));
        items.push_back(std::move(item));
    }

    if (controller != nullptr)
    {
        const size_t sourceItems = controller->GetParamDescriptor(source).GetItemList().texts.size();
        if (sourceItems != items.size())
            CLOG("parameters", CLog::kWarning, "param_info_modifier: ", items.size(), " child elements for ",
                 sourceItems, " items of the source; items without a child leave the destination as it is");
    }
    auto action = std::make_unique<ParamInfoModifier>(std::move(items), controller, source, destination);
    if (controller != nullptr)
        controller->AttachParamAction(source, action.get());
    return action;
}

ParamInfoModifier::ParamInfoModifier(std::vector<ParamInfoItem> items, IParamManager* controller, ParamId source,
                                     ParamId destination)
    : mItems(std::move(items)), mController(controller), mSource(source), mDestination(destination)
{
}

void ParamInfoModifier::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t /*origin*/)
{
    if (mController == nullptr || id != mSource)
        return;
    const size_t count = mController->GetParamDescriptor(mSource).GetItemList().texts.size();
    // (n - 1) x v truncated: an item is reached from k / (n - 1) upward, the last only at 1.
    const float scaled = (static_cast<float>(count) - 1.0f) * value.GetFloat();
    // A source without items, a value outside 0..1, or an item without its child: no record.
    if (!(scaled >= 0.0f) || static_cast<size_t>(scaled) >= mItems.size())
        return;
    const ParamInfoItem& item = mItems[static_cast<size_t>(scaled)];

    mController->SetParamName(mDestination, item.mName);
    if (item.mMapping)
        mController->SetParamMapping(mDestination, *item.mMapping);
    if (item.mUnit)
        mController->SetParamUnit(mDestination, *item.mUnit);
    if (item.mDefaultValue)
    {
        mController->SetParamDefaultValue(mDestination, *item.mDefaultValue);
        if (item.mResetOnChange)
            mController->SetParam(OriginCode(EditOrigin::kEdit), mDestination, *item.mDefaultValue);
    }
}

} // namespace Corvane
