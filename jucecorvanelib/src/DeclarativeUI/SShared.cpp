#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

const XmlNode* SShared::GetStyleNode(const XmlNode* element) const
{
    if (element == nullptr)
        return nullptr;
    return GetStyleNodeUnchecked(element);
}

const XmlNode* SShared::GetStyleNodeUnchecked(const XmlNode* element) const
{
    return GetStyleNodeFromAttribute(element->first_attribute("predefined-style"));
}

const XmlNode* SShared::GetStyleNodeFromAttribute(const XmlAttribute* attribute) const
{
    if (attribute == nullptr)
        return nullptr;
    const std::string name = ReplaceConstants(AttributeText(attribute));
    const auto it = mPredefinedStyles.find(name);
    if (it == mPredefinedStyles.end())
        throw CException("Style " + name + " not existing", __FILE__, __LINE__);
    return it->second;
}

std::vector<std::string> SShared::GetStringListAttribute(std::string_view name, const XmlNode* element,
                                                         const XmlNode* style, std::string_view separators) const
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    if (attribute == nullptr)
        return {};
    return SplitString(ReplaceConstants(AttributeText(attribute)), separators);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
