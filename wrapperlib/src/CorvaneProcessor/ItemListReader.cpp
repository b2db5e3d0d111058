/*
 * Turns the XML children of a value parameter into item lists, in which display texts and integer
 * processor values pair up by index. ReadParamItems chooses between versioned references, which
 * share lists registered in the context, and a plain list, which ReadUnversionnedItemList either
 * shares or builds new in the descriptor table. Building recurses through ReadItemChildren, which
 * passes one counter through items, references, generated ranges and conditions so that automatic
 * values run on. A descriptor stores pointers to lists, so the lists have to outlive it. A
 * malformed description throws, and a list under construction may then be partly filled.
 */
#include "wrapperlib/src/CorvaneProcessor/ItemListReader.h"

#include "basictools/common/Version.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoader.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoaderContext.h"
#include "wrapperlib/src/CorvaneProcessor/DescriptionReading.h"
#include "wrapperlib/src/CorvaneProcessor/GeneratedItemList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane::WrapperLib
{

namespace
{
constexpr size_t kMaxItemTextLength = 256;

// Saturates instead of wrapping: 2147483648 becomes 2147483647. Counters and shifted sums are held
// in 64 bits so that they can pass the 32-bit range before they are brought back here.
int32_t ClampToInt32(int64_t value) noexcept
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

InstrumentParamDesc& RequireTable(const ContentLoaderContext& context)
{
    // A null table ends here as a description error, before NewItemList could be called through
    // it.
    if (!context.mDescriptorTable)
        THROW_DESCRIPTION_ERROR("Item lists need an instrument descriptor table");
    return *context.mDescriptorTable;
}

const ItemList& RequireRegisteredList(const ContentLoaderContext& context, const std::string& name)
{
    // An unknown name becomes a description error, so callers can bind the result to a reference
    // and keep its address.
    const ItemList* list = context.FindItemList(name);
    if (!list)
        THROW_DESCRIPTION_ERROR("Item List " + name + " not existing");
    return *list;
}

void CheckItemCount(const ItemList& list, const std::string& contextName)
{
    // ReadItemChildren tests this after the append, so a list of exactly kMaxItemsPerList items
    // passes and the next item throws when it is already in the list.
    if (list.texts.size() > kMaxItemsPerList)
        THROW_DESCRIPTION_ERROR(contextName + ": too many items (at most " +
                                std::to_string(kMaxItemsPerList) + ")");
}

/// The explicit processor value of an item: an integral number that a 32-bit float holds
/// exactly; anything else fails (logged first).
int32_t ReadExplicitValue(const XmlAttribute* attribute, const XmlNode* element,
                          const std::string& contextName)
{
    const double number = ParseLeadingNumber(AttributeText(attribute));
    // The range is tested before the cast because converting a double outside int32_t is undefined
    // behaviour. A NaN fails both comparisons and so counts as out of range.
    const bool inRange = number >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
                         number <= static_cast<double>(std::numeric_limits<int32_t>::max());
    const int32_t value = inRange ? static_cast<int32_t>(number) : 0;
    // The round trip through float rejects fractions and integers that a float rounds: 2.5 turns
    // into 2 and 16777217 into 16777216, so both differ from the number read, while 16777216
    // passes.
    if (!inRange || static_cast<double>(static_cast<float>(value)) != number)
    {
        const std::string message =
            " uses a non int discrete value, the items should be mapped to int values for the processor";
        CLog::GetInstance().Log("description", CLog::kError, "Node ", XmlName(element), " in ", contextName,
                                message);
        THROW_DESCRIPTION_ERROR(contextName + message);
    }
    return value;
}

void ReadItem(const XmlNode* element, const XmlNode* item, ItemList& list, const std::string& contextName,
              int64_t& counter, bool valuesRequired)
{
    const std::string text = RequiredAttribute(item, "text");
    if (text.size() > kMaxItemTextLength)
        THROW_DESCRIPTION_ERROR("Item too long " + text);
    list.texts.push_back(text);

    const XmlAttribute* processorValue = FindXmlAttribute(item, "processorvalue");
    int32_t value = 0;
    if (processorValue)
    {
        // One explicit value ends automatic numbering for the whole list. AppendItemList refuses
        // the list from then on.
        list.automaticValues = false;
        value = ReadExplicitValue(processorValue, element, contextName);
    }
    else
    {
        // A missing value falls back to the item's position. Items A, B with 7, and C give 0, 7
        // and 2 when values aren't required: C takes the counter, not 8, and the mix is logged.
        value = ClampToInt32(counter);
        if (!list.automaticValues)
            CLog::GetInstance().Log("description", CLog::kError, "Node ", XmlName(element), " in ",
                                    contextName, " uses item without specifying the value for the processor",
                                    "\n",
                                    "If you prefer to have automatic values use just never set the processor "
                                    "value for any of the items "
                                    "and values will be starting at zero like an enumeration ");
    }
    list.processorValues.push_back(value);
    // Applies to items after the first explicit value. An earlier item without one has passed
    // already, while automaticValues was still true.
    if (valuesRequired && !list.automaticValues && !processorValue)
        THROW_DESCRIPTION_ERROR(MissingAttributeMessage("processorvalue"));
    // Automatic values follow the item's position, not the explicit values.
    ++counter;
}

bool IsVersionedItemList(const XmlNode* child) noexcept
{
    return XmlName(child) == "item_list" && FindXmlAttribute(child, "version");
}
} // namespace

int32_t NextAutomaticValue(const ItemList& list) noexcept
{
    if (list.processorValues.empty())
        return 0;
    const int32_t last = list.processorValues.back();
    // Stays at the maximum, because adding 1 there would overflow a signed integer.
    return last == std::numeric_limits<int32_t>::max() ? last : last + 1;
}

void AppendItemList(ItemList& list, const ItemList& other, const std::string& contextName)
{
    if (!list.automaticValues || !other.automaticValues)
        THROW_DESCRIPTION_ERROR(
            "Can't use item_list with processor_value attributes when it's not the only node.");
    if (list.texts.size() + other.texts.size() > kMaxItemsPerList)
        THROW_DESCRIPTION_ERROR(contextName + ": too many items (at most " +
                                std::to_string(kMaxItemsPerList) + ")");
    // Taken before the loop grows the vector, so that the shift is the same for the whole of the
    // other list: appending 0, 1 to 0, 1, 2 yields 3, 4.
    const int64_t shift = static_cast<int64_t>(list.processorValues.size());
    // The two lists must be distinct objects, since a vector can't insert a range of its own
    // elements.
    list.texts.insert(list.texts.end(), other.texts.begin(), other.texts.end());
    list.processorValues.reserve(list.processorValues.size() + other.processorValues.size());
    for (int32_t value : other.processorValues)
        list.processorValues.push_back(ClampToInt32(value + shift));
}

namespace
{
void ReadItemChildren(const XmlNode* element, ItemList& list, const std::string& contextName,
                      ContentLoaderContext& context, int64_t& counter, bool valuesRequired, int depth)
{
    // The outermost call has depth 0, so kMaxNestingDepth levels of conditions are read and one
    // more throws, which bounds the recursion.
    if (depth > kMaxNestingDepth)
        THROW_DESCRIPTION_ERROR(contextName + ": <if> nested too deeply (at most " +
                                std::to_string(kMaxNestingDepth) + " levels)");
    for (const XmlNode* child = FirstChildElement(element); child; child = NextSiblingElement(child))
    {
        const std::string_view name = XmlName(child);
        if (name == "if")
        {
            // A met condition is read with the same list and counter, as if its children stood in
            // its place. An unmet one adds nothing and leaves the counter alone.
            if (IsIfConditionMet(child, context, IfConditionValue::kExact))
                ReadItemChildren(child, list, contextName, context, counter, valuesRequired, depth + 1);
        }
        else if (name == "item_list")
        {
            // Versions are recorded in a ParamDescriptor by ReadVersionedItemList; a list built
            // here has nowhere to keep one.
            if (FindXmlAttribute(child, "version"))
                THROW_DESCRIPTION_ERROR(contextName +
                                        ": can't have versionned item_list inside another item_list.");
            const ItemList& other = RequireRegisteredList(context, RequiredAttribute(child, "name"));
            AppendItemList(list, other, contextName);
            // Numbering resumes after the last appended value: with 0, 1 in the list and a
            // reference to 0, 1, 2, the values become 0 to 4 and the next automatic item gets 5.
            counter = NextAutomaticValue(list);
        }
        else if (name == "item" && FindXmlAttribute(child, "from"))
        {
            // This branch has to precede the plain item branch, which would demand a "text"
            // attribute of a generated item.
            GetPrecomputedFromToList(&list, child, contextName, context, counter);
        }
        else if (name == "item")
        {
            ReadItem(element, child, list, contextName, counter, valuesRequired);
            CheckItemCount(list, contextName);
        }
    }
}

} // namespace

void ReadItemListNode(const XmlNode* element, ItemList& list, const std::string& contextName,
                      ContentLoaderContext& context, int64_t& counter, bool valuesRequired)
{
    ReadItemChildren(element, list, contextName, context, counter, valuesRequired, 0);
}

const ItemList& ContentLoader::ReadUnversionnedItemList(const XmlNode* element,
                                                        const std::string& contextName,
                                                        ContentLoaderContext& context, bool valuesRequired)
{
    size_t childCount = 0;
    const XmlNode* onlyChild = nullptr;
    for (const XmlNode* child = FirstChildElement(element); child; child = NextSiblingElement(child))
    {
        ++childCount;
        // Ends up as the last child, so it is the only one, and not null, just when childCount is
        // 1; both tests below check that first.
        onlyChild = child;
    }

    // A lone reference shares the registered list instead of copying it. This also admits a list
    // with explicit values, which AppendItemList would refuse.
    if (childCount == 1 && XmlName(onlyChild) == "item_list")
        return RequireRegisteredList(context, RequiredAttribute(onlyChild, "name"));
    if (childCount == 1 && FindXmlAttribute(onlyChild, "from"))
    {
        int64_t counter = 0;
        return GetPrecomputedFromToList(nullptr, onlyChild, contextName, context, counter);
    }

    ItemList& list = RequireTable(context).NewItemList();
    // Capped, so that a description with very many children can't claim more memory than a valid
    // list needs. It is just an estimate, as conditions and references change the final count.
    const size_t reserve = std::min<size_t>(childCount, kMaxItemsPerList);
    list.texts.reserve(reserve);
    list.processorValues.reserve(reserve);
    int64_t counter = 0;
    ReadItemListNode(element, list, contextName, context, counter, valuesRequired);
    return list;
}

void ReadVersionedItemList(ContentLoaderContext& context, ParamDescriptor& descriptor, const XmlNode* element)
{
    const ItemList& list = RequireRegisteredList(context, RequiredAttribute(element, "name"));
    const std::string versionText = RequiredAttribute(element, "version");
    const Version version =
        ParseVersion(ReplaceConstantNames(versionText, context.mTextConstants));
    if (!descriptor.mVersionedMappings.empty())
    {
        const VersionedMapping& last = descriptor.mVersionedMappings.back();
        // An equal version is accepted; a smaller one throws.
        if (version < Version{last.mMajor, last.mMinor, last.mBugfix})
            THROW_DESCRIPTION_ERROR("Versionned item lists must be ordered by version number");
    }
    VersionedMapping entry;
    entry.mMajor = version[0];
    entry.mMinor = version[1];
    entry.mBugfix = version[2];
    entry.mItemList = &list;
    descriptor.mVersionedMappings.push_back(std::move(entry));
    // Overwritten by each call, so with ascending versions the descriptor ends up with the list of
    // the highest one.
    descriptor.mItemList = &list;
}

void ReadParamItems(const XmlNode* paramElement, ContentLoaderContext& context, ParamDescriptor& descriptor)
{
    descriptor.mDiscrete = true;
    descriptor.mItemList = nullptr;
    // ReadVersionedItemList compares with the last mapping and appends to the vector, so mappings
    // of an earlier read have to go first.
    descriptor.mVersionedMappings.clear();

    bool hasVersioned = false;
    bool hasNormal = false;
    // An "if" child counts as normal, so it can't stand beside versioned lists. Without children
    // both flags stay false and the else branch below builds an empty list.
    for (const XmlNode* child = FirstChildElement(paramElement); child; child = NextSiblingElement(child))
        (IsVersionedItemList(child) ? hasVersioned : hasNormal) = true;
    if (hasVersioned && hasNormal)
        THROW_DESCRIPTION_ERROR(descriptor.mName +
                                ": can't have versionned item_list and normal items in the same param.");

    if (hasVersioned)
    {
        for (const XmlNode* child = FirstChildElement(paramElement); child; child = NextSiblingElement(child))
            ReadVersionedItemList(context, descriptor, child);
    }
    else
    {
        // For a parameter that isn't transmitted, an item without a value after an explicit one is
        // just logged; otherwise it throws.
        const bool valuesRequired = descriptor.mTransmission != kNotTransmitted;
        descriptor.mItemList =
            &ContentLoader::ReadUnversionnedItemList(paramElement, descriptor.mName, context, valuesRequired);
    }

    const size_t count = descriptor.GetItemList().texts.size();
    const XmlAttribute* defaultItem = FindXmlAttribute(paramElement, "default_item");
    if (defaultItem && count > 0)
    {
        const int64_t position = TruncateToInt64(EvaluateExpression(AttributeText(defaultItem), context));
        if (position < 0 || position >= static_cast<int64_t>(count))
            THROW_DESCRIPTION_ERROR(descriptor.mName + ": default_item " + std::to_string(position) +
                                    " invalid. Parameter has " + std::to_string(count) + " discrete values.");
        // The default is stored as a normalised position: index 2 of 5 items gives 2 / 4 = 0.5. A
        // single item would divide 0 by 0, hence the fixed 0.
        const float value =
            count == 1 ? 0.0f
                       : static_cast<float>(static_cast<double>(position) / static_cast<double>(count - 1));
        descriptor.mDefaultValue.SetFloat(value);
        descriptor.mResetValue = value;
    }
    else
    {
        // Reached without "default_item", or with an empty list, in which case the attribute isn't
        // evaluated.
        descriptor.mDefaultValue.SetFloat(0.0f);
    }
}

} // namespace Corvane::WrapperLib
