#include "wrapperlib/src/CorvaneProcessor/GeneratedItemList.h"

#include "wrapperlib/src/CorvaneProcessor/ContentLoaderContext.h"
#include "wrapperlib/src/CorvaneProcessor/DescriptionReading.h"
#include "wrapperlib/src/CorvaneProcessor/ItemListReader.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace Corvane::WrapperLib
{

namespace
{
/// "%f" formatting: six decimals (0.500000).
std::string FixedSix(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%f", value);
    return buffer;
}

/// As a default-configured output stream writes a float: 0.5, 1.25, 12, 1.23457e+06.
std::string StreamFormat(float value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

bool IsWhole(double value) noexcept
{
    return std::isfinite(value) && std::trunc(value) == value;
}

int32_t ToInt32(int64_t value) noexcept
{
    return TruncateToInt32(static_cast<double>(value));
}

void TooMany(const std::string& contextName)
{
    THROW_DESCRIPTION_ERROR(contextName + ": too many generated items (at most " +
                            std::to_string(kMaxItemsPerList) + ")");
}
} // namespace

const ItemList& GetPrecomputedFromToList(ItemList* target, const XmlNode* item,
                                         const std::string& contextName, ContentLoaderContext& context,
                                         int64_t& counter)
{
    const XmlAttribute* fromAttribute = FindXmlAttribute(item, "from");
    const XmlAttribute* toAttribute = FindXmlAttribute(item, "to");
    const XmlAttribute* nbAttribute = FindXmlAttribute(item, "nb");
    const XmlAttribute* stepAttribute = FindXmlAttribute(item, "step");
    if (toAttribute)
    {
        if (nbAttribute)
            THROW_DESCRIPTION_ERROR(contextName + ": 'to' and 'nb' are mutually exclusive.");
        if (stepAttribute)
            THROW_DESCRIPTION_ERROR(contextName +
                                    ": 'to' and 'step' can't be used together. Use 'step' and 'nb' instead.");
    }
    else if (!nbAttribute)
    {
        THROW_DESCRIPTION_ERROR(contextName + ": 'from' requires 'to' or 'nb'.");
    }

    const bool integerMode = toAttribute != nullptr;
    const std::string text = OptionalAttribute(item, "text");
    int32_t from = 0;
    int32_t to = 0;
    float numberFrom = 0.0f;
    double step = 1.0;
    uint64_t nb = 0;
    bool wholeRun = false;
    std::string key;
    uint64_t count = 0;
    if (integerMode)
    {
        from = TruncateToInt32(EvaluateExpression(AttributeText(fromAttribute), context));
        to = TruncateToInt32(EvaluateExpression(AttributeText(toAttribute), context));
        count = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(to) - from)) + 1;
        key = "__From" + std::to_string(from) + "_To" + std::to_string(to);
    }
    else
    {
        numberFrom = static_cast<float>(EvaluateExpression(AttributeText(fromAttribute), context));
        if (stepAttribute)
            step = EvaluateExpression(AttributeText(stepAttribute), context);
        const double nbValue = EvaluateExpression(AttributeText(nbAttribute), context);
        // The count is converted to an unsigned number: refuse what has no sensible count.
        if (!std::isfinite(nbValue) || nbValue < 0.0 ||
            nbValue >= static_cast<double>(kMaxItemsPerList) + 1.0)
            THROW_DESCRIPTION_ERROR(contextName + ": 'nb' must be between 0 and " +
                                    std::to_string(kMaxItemsPerList) + ".");
        nb = static_cast<uint64_t>(nbValue);
        count = nb;
        wholeRun = IsWhole(numberFrom) && IsWhole(step);
        if (wholeRun)
            key = "__From" + std::to_string(TruncateToInt32(numberFrom)) + "_Step" +
                  std::to_string(TruncateToInt32(step)) + "_Nb" +
                  std::to_string(ToInt32(static_cast<int64_t>(nb)));
        else
            key = "__From" + FixedSix(numberFrom) + "_Step" + FixedSix(step) + "_Nb" +
                  std::to_string(ToInt32(static_cast<int64_t>(nb)));
    }
    if (!text.empty())
        key += "_" + text;
    if (count > kMaxItemsPerList)
        TooMany(contextName);

    if (const ItemList* found = context.FindItemList(key))
    {
        if (!target)
        {
            if (!found->processorValues.empty())
                counter = NextAutomaticValue(*found);
            return *found;
        }
        AppendItemList(*target, *found, contextName);
        counter = NextAutomaticValue(*target);
        return *target;
    }

    ItemList* list = target;
    if (!list)
    {
        if (!context.mDescriptorTable)
            THROW_DESCRIPTION_ERROR("Item lists need an instrument descriptor table");
        list = &context.mDescriptorTable->NewItemList();
        context.mItemLists.emplace(key, list);
    }
    if (list->texts.size() + count > kMaxItemsPerList)
        TooMany(contextName);
    list->texts.reserve(list->texts.size() + count);
    list->processorValues.reserve(list->processorValues.size() + count);

    int64_t value = counter;
    if (const XmlAttribute* first = FindXmlAttribute(item, "first-processor-value"))
        value = ParsePlainInteger(AttributeText(first));

    if (integerMode)
    {
        const int64_t direction = from <= to ? 1 : -1;
        for (int64_t n = from;; n += direction)
        {
            list->texts.push_back(text + std::to_string(n));
            list->processorValues.push_back(ToInt32(value++));
            if (n == to)
                break;
        }
    }
    else
    {
        double x = static_cast<double>(numberFrom);
        for (uint64_t i = 0; i < nb; ++i)
        {
            const std::string number =
                wholeRun ? std::to_string(TruncateToInt64(x)) : StreamFormat(static_cast<float>(x));
            list->texts.push_back(text + number);
            list->processorValues.push_back(ToInt32(value++));
            x += step;
        }
    }
    counter = value;
    return *list;
}

} // namespace Corvane::WrapperLib
