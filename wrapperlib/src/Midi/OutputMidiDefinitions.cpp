// Reading controller definition files into the MIDI output manager.
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "basictools/common/CException.h"
#include "basictools/common/Paths.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "wrapperlib/src/Midi/MidiConfigPaths.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>

namespace Corvane::WrapperLib
{

namespace
{
// The source name handed to CException with __LINE__. Where a throw sits in a shared helper such
// as Fail, the line number is the helper's own, so the message text is what tells the failing
// checks apart.
constexpr const char* kOutputMidiSource = "wrapperlib/src/Midi/OutputMidiManager";


// Ties an attribute of a flags node to its bit in ControllerDefinition::mFlags. Bits combine:
// fix_browsing_params="1" with lock_in_category="1" adds 0x4 | 0x8 = 0xC. A new entry needs a bit
// that no other row uses, and the array size must grow with it.
struct FlagAttribute
{
    const char* name;
    uint32_t bit;
};
constexpr std::array<FlagAttribute, 10> kFlagAttributes{{{"display_values", kControllerFlagDisplayValues},
                                                         {"can_select_filtering_mode", 0x2},
                                                         {"fix_browsing_params", 0x4},
                                                         {"lock_in_category", 0x8},
                                                         {"add_back_button_in_category", 0x10},
                                                         {"select_first_preset_on_category_change", 0x20},
                                                         {"dont_display_like_animation", 0x40},
                                                         {"include_all_type_subtype", 0x80},
                                                         {"include_all_type_subtype_only_on_controller", 0x100},
                                                         {"singleinstance_link", kControllerFlagSingleInstanceLink}}};

// Cells of the handler table that a definition may use (kind x version 1..3).
constexpr std::array<std::array<bool, 3>, kOutputMidiActionKindCount> kSupported{{{true, true, false},
                                                                                 {true, true, false},
                                                                                 {false, true, false},
                                                                                 {false, true, true},
                                                                                 {true, true, true},
                                                                                 {true, true, true},
                                                                                 {true, true, true},
                                                                                 {false, true, false},
                                                                                 {false, true, true},
                                                                                 {false, false, true},
                                                                                 {false, false, true},
                                                                                 {false, false, true}}};
// Kinds that accept onvalue (and senddiscreteval), and kinds allowed at init.
constexpr std::array<bool, kOutputMidiActionKindCount> kOnValueAllowed{true, true, true, false, false, true,
                                                                        true, true, false, true, true, false};

// Accepts a null node, so optional nodes can be queried without a test first. A null result means
// the attribute is absent, which differs from one that is present but empty.
const XmlAttribute* Attr(const XmlNode* node, const char* name)
{
    return node != nullptr ? node->first_attribute(name) : nullptr;
}

std::string Required(const XmlNode* node, const char* name)
{
    return GetRequiredAttribute(node, name, kOutputMidiSource, __LINE__);
}

// Unlike Attr, this dereferences the parent at once, so the parent must not be null. The result is
// never null, because a missing child ends in a CException.
const XmlNode* RequiredNode(const XmlNode* parent, const char* name)
{
    const XmlNode* node = parent->first_node(name);
    if (node == nullptr)
        throw CException(MissingNodeMessage(name), kOutputMidiSource, __LINE__);
    return node;
}

// Base 0 lets the prefix choose the base: "16" and "0x10" both give 16, while "010" is octal and
// gives 8. Text that does not start with a number makes std::stoi throw.
int AutoBaseInt(const std::string& text)
{
    return std::stoi(text, nullptr, 0);
}

// The number must use up the whole text: "2x" fails like "x" rather than reading as 2.
int WholeInt(const std::string& text, int base)
{
    // std::stoi stops at the first character it cannot use and reports in used how many it
    // consumed. For "2x" that is 1 against a size of 2, so the text is refused. With base 0 a
    // prefix such as 0x is honoured too.
    std::size_t used = 0;
    const int value = std::stoi(text, &used, base);
    if (used != text.size())
    {
        throw std::invalid_argument("not a whole number: '" + text + "'");
    }
    return value;
}

long WholeLong(const std::string& text)
{
    std::size_t used = 0;
    const long value = std::stol(text, &used, 10);
    if (used != text.size())
    {
        throw std::invalid_argument("not a whole number: '" + text + "'");
    }
    return value;
}

// A whole number written with a minus sign ("-1", "-0"): an unsigned reading would wrap it.
bool IsNegativeWhole(const std::string& text)
{
    try
    {
        // The sign is tested before the conversion, so a text without a minus never reaches
        // WholeLong. "-0" converts to 0 and passes the <= 0 test; "-" or "-3x" makes WholeLong
        // throw, which the handler turns into false.
        return !text.empty() && text[0] == '-' && WholeLong(text) <= 0;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// Read as an unsigned number is: "-0" is 0 and "-1" wraps to the largest value, which every range
// check then refuses.
bool ParseUnsigned(const std::string& text, unsigned long& out)
{
    // std::stoul and WholeLong report bad or overflowing text by throwing, and the handler maps
    // that to false. The output may have been written even when the answer is false ("7x" stores 7
    // first), so callers may use it only after true.
    try
    {
        if (text.empty())
            return false;
        if (text[0] == '-')
        {
            if (!IsNegativeWhole(text))
                return false;
            // The wrap is deliberate input for the callers' range checks: "-1" becomes the largest
            // unsigned long, which is above both the version limit of 3 and the item id limit of
            // 0x7FFFFFFF.
            out = static_cast<unsigned long>(WholeLong(text));
            return true;
        }
        std::size_t used = 0;
        out = std::stoul(text, &used, 10);
        return used == text.size(); // "7x" is not 7
    }
    catch (const std::exception&)
    {
        return false;
    }
}


bool BoolAttr(const XmlNode* node, const char* name, bool fallback)
{
    const XmlAttribute* attribute = Attr(node, name);
    // The fallback applies only when the attribute is absent. Callers that pass the member's
    // current value therefore keep the default, or whatever was set before the call.
    return attribute != nullptr ? GetBoolAttribute(attribute, name) : fallback;
}

std::string Value(const XmlAttribute* attribute)
{
    // The length is passed explicitly, so the copy does not depend on a terminator inside the
    // parsed text. An absent attribute gives the same empty string as an empty one; callers that
    // must tell them apart test Attr for null.
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

// The key under which a file is recognised when an include names it again: symbolic links and
// "." / ".." parts resolved, so a cycle is seen whatever spelling closes it.
std::string IncludeKey(const std::string& path)
{
    std::error_code error;
    // The overload with an error code reports file system trouble without throwing. On an error
    // the key falls back to a purely textual clean-up, where "a/../b.xml" still becomes "b.xml"
    // but symbolic links stay unresolved.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return (error ? std::filesystem::path(path).lexically_normal() : resolved).string();
}

// The shared folder's common controller file when it exists; "" otherwise (a missing shared
// folder skips it with a notice instead of ending the load).
std::string ExistingCommonFile()
{
    const std::string common = GetInstrumentControllerMidiConfigFile();
    if (common.empty())
    {
        CLog::GetInstance().Log("midi", CLog::kNotice, "No shared folder: the common controller file is skipped");
        return {};
    }
    // An error while asking for the file counts as "does not exist", so an unreadable shared
    // folder skips the common file instead of ending the load with an exception.
    std::error_code error;
    return std::filesystem::exists(common, error) ? common : std::string();
}

// What a DefinitionReader needs from its surroundings. The resolver and the parameters are
// borrowed pointers, and the reader keeps only a reference to the context, so all of them must
// outlive the reader.
struct Context
{
    std::string path;
    const OutputMidiManager::ParamNameResolver* resolver;
    IParamManager* params; ///< the plug-in controller's parameters; null skips the item checks
};

// Fills one controller definition from the action, actions and flags children of its node;
// ParseActions is the entry and the other methods are its steps. Entries are stored before their
// attributes are checked, so an exception leaves the definition half filled. LoadControllersFile
// relies on this being acceptable, since it drops every definition when an exception reaches it.
class DefinitionReader
{
public:
    DefinitionReader(const Context& context, ControllerDefinition& definition)
        : mContext(context), mDefinition(definition)
    {
    }

    // Each text starts with ": " because the definition's name is put in front of it. Being
    // noreturn lets the checks below go on without a return or an else after the call.
    [[noreturn]] void Fail(const std::string& text) const
    {
        throw CException(mDefinition.mName + text, kOutputMidiSource, __LINE__);
    }

    OutputMidiActionKind ParseType(const XmlNode* node, int& subCommand, std::string& typeText) const
    {
        typeText = Required(node, "type");
        uint64_t kind = 0;
        // The position of the matching keyword is the kind itself, and the same number indexes
        // kSupported and kOnValueAllowed, so keywords, enumerators and tables must keep one order.
        // The comparison is exact, including case. Running through all keywords leaves kind equal
        // to the count, which means unknown.
        while (kind < kOutputMidiActionKindCount && typeText != GetOutputMidiActionKeyword(kind))
            ++kind;
        if (kind == kOutputMidiActionKindCount)
            Fail(": Unknown midi message type '" + typeText + "'");
        const XmlAttribute* sub = Attr(node, "subcommandid");
        // An absent subcommandid is stored as -1. A given one may be decimal or prefixed, so
        // "0x10" and "16" are the same id, and trailing characters make WholeInt throw.
        subCommand = sub != nullptr ? WholeInt(Value(sub), 0) : -1;
        return static_cast<OutputMidiActionKind>(kind);
    }

    int ParseVersion(const XmlNode* node, OutputMidiActionKind kind, const std::string& typeText) const
    {
        // These three kinds have no protocol versions. They return before Required is reached, so
        // their nodes need no version attribute, and one that is written is not read.
        if (kind == OutputMidiActionKind::SendCurrentValues || kind == OutputMidiActionKind::Rpn ||
            kind == OutputMidiActionKind::Nrpn)
            return 1;
        const std::string text = Required(node, "version");
        unsigned long version = 0;
        if (!ParseUnsigned(text, version))
            Fail(": Bad version for action node: '" + text + "'");
        // This range test must come before the table lookup, because version - 1 is used as a
        // column index: 0 would wrap and 4 would run past the row. A text of "-1" has already
        // wrapped to a huge number and is refused here as well.
        if (version < 1 || version > 3)
            Fail(": Bad version for action node: '" + text + "'. Max version is 3");
        // Rows are kinds and columns are versions less one. The first row is {true, true, false},
        // so kind 0 accepts versions 1 and 2 and fails for version 3.
        if (!kSupported[static_cast<std::size_t>(kind)][version - 1])
            Fail(": Action '" + typeText + "' not supported by protocol version " + std::to_string(version));
        return static_cast<int>(version);
    }

    int ParseParam(const XmlNode* node) const
    {
        const std::string name = Required(node, "param");
        // An empty resolver is treated as one that knows no names. Calling it would throw
        // std::bad_function_call, whereas this way the failure names the parameter that could not
        // be resolved.
        const int id = *mContext.resolver ? (*mContext.resolver)(name) : -1;
        if (id == -1)
            Fail(": bad parameter name: " + name);
        return id;
    }

    // The item count of a discrete parameter; -1 without a parameter, a plug-in controller or
    // a discrete parameter of that id.
    int DiscreteItemCount(int paramId) const
    {
        // The callers compare counts only when the result is 0 or more, so -1 switches the check
        // off. That is what happens for actions without a parameter and when no parameter manager
        // is set.
        if (paramId == -1 || mContext.params == nullptr)
            return -1;
        try
        {
            const ParamInterface& param = mContext.params->GetParam(paramId);
            return param.GetType() != 0 ? static_cast<int>(param.GetNbItems()) : -1;
        }
        catch (const std::out_of_range&)
        {
            return -1; // logged by the lookup; the resolver named a parameter this instrument lacks
        }
    }

    void ParseItem(const XmlNode* item, OutputMidiAction& action) const
    {
        const XmlAttribute* itemId = Attr(item, "itemid");
        const XmlAttribute* allOff = Attr(item, "all_items_off");
        // Comparing the two tests catches both mistakes at once: they are equal when both
        // attributes are given and when neither is. Past this line exactly one of the two pointers
        // is set.
        if ((itemId != nullptr) == (allOff != nullptr))
            Fail(": must have EITHER an itemid=Item HW or all_items_off='1' (all others items are off)");
        if (itemId != nullptr)
        {
            unsigned long number = 0;
            // The upper limit is the largest 32-bit int, so the later cast to int cannot turn the
            // id negative.
            if (!ParseUnsigned(Value(itemId), number) || number > 0x7FFFFFFF)
                Fail(": Bad itemid: " + Value(itemId));
            // In the item list, 0 is the mark for "all items off", which the other branch stores.
            // An explicit id of 0 could not be told from that mark, so it is refused.
            if (number == 0)
                Fail(": cannot have itemid=0. You must use all_items_off='1' (all others items are off)");
            action.mItems.push_back(static_cast<int>(number));
        }
        else
        {
            if (Value(allOff) != "1")
                Fail(": noitem=1 is the only syntax enabled with attribute all_items_off");
            action.mItems.push_back(0);
        }
    }

    // Fills an action that the caller has already stored. For param and control nodes the caller
    // sets mParamId first, since the item count, senddiscreteval and value checks depend on it.
    // Values the caller put into mIndex or mOnlyIfChanged act as defaults that attributes on the
    // node replace.
    void ParseAttributes(const XmlNode* node, OutputMidiAction& action, OutputMidiActionKind kind, int subCommand,
                         int version, const std::string& typeText) const
    {
        const auto kindIndex = static_cast<std::size_t>(kind);
        action.mKind = kind;
        action.mSubCommandId = subCommand;
        action.mVersion = version;

        if (const XmlAttribute* onValue = Attr(node, "onvalue"))
        {
            if (!kOnValueAllowed[kindIndex])
                Fail(": " + typeText + ": can't have 'onvalue' attribute.");
            long number = 0;
            try
            {
                // Base 0 accepts "0x7F" as well as "127". Conversion errors are turned into a
                // message with the offending text, while the range has its own check afterwards:
                // 127 is the largest MIDI data byte, so 128 fails there.
                number = std::stol(Value(onValue), nullptr, 0);
            }
            catch (const std::exception&)
            {
                Fail(": Bad onvalue: " + Value(onValue));
            }
            if (number < 0 || number > 127)
                Fail(": onvalue must be between 0 and 127.");
            action.mOnValue = static_cast<int>(number);
        }
        if (BoolAttr(node, "senddiscreteval", false))
        {
            if (!kOnValueAllowed[kindIndex])
                Fail(": " + typeText + ": can't have 'onvalue' attribute.");
            // onvalue is read above this block on purpose: a stored value lies in 0 to 127, so 0
            // or more means the attribute was given. The two attributes are alternative sources
            // for the value, so only one may be present.
            if (action.mOnValue >= 0)
                Fail(": can't have both 'onvalue' and 'senddiscreteval'.");
            if (action.mParamId == -1)
                Fail(": 'senddiscreteval' needs a param.");
            // The number of item names is taken from the descriptor and must not be zero. Without
            // a parameter manager the count is 0 and the attribute is refused, in contrast to the
            // item count checks, which are skipped in that case.
            const std::size_t names = mContext.params != nullptr
                                          ? mContext.params->GetParamDescriptor(action.mParamId).GetItemList().texts.size()
                                          : 0;
            if (names == 0)
                Fail(": 'senddiscreteval' needs a param with item names: " + Value(Attr(node, "param")));
            action.mDiscreteItemCount = static_cast<int>(names);
        }
        if (BoolAttr(node, "onlyfromcc", false))
        {
            // The mere presence of one of the three attributes is a conflict, even with the value
            // 0, because onlyfromcc fixes all three flags itself.
            if (Attr(node, "transmitfromcc") || Attr(node, "transmitfromrpn") || Attr(node, "transmitfromother"))
                Fail(": onlyfromcc can't be used with transmitfromcc, transmitfromrpn or transmitfromother.");
            action.mTransmitFromCC = true;
            action.mTransmitFromRpn = false;
            action.mTransmitFromOther = false;
        }
        else
        {
            // Each flag passes its own current value as the fallback, so an attribute that is not
            // written leaves the action's default in place.
            action.mTransmitFromCC = BoolAttr(node, "transmitfromcc", action.mTransmitFromCC);
            action.mTransmitFromRpn = BoolAttr(node, "transmitfromrpn", action.mTransmitFromRpn);
            action.mTransmitFromOther = BoolAttr(node, "transmitfromother", action.mTransmitFromOther);
        }
        action.mOnlyIfChanged = BoolAttr(node, "onlyifchanged", action.mOnlyIfChanged);
        action.mAsync = BoolAttr(node, "async", action.mAsync);

        const XmlAttribute* itemId = Attr(node, "itemid");
        const XmlNode* items = node->first_node("item");
        const XmlNode* multiple = node->first_node("multiple_item");
        // These kinds do not address a hardware item, so an id or list on them is an error. The
        // other kinds must say where they act: one itemid, a list of item nodes, or a list of
        // multiple_item nodes.
        if (kind == OutputMidiActionKind::Lcd || kind == OutputMidiActionKind::SendCurrentValues ||
            kind == OutputMidiActionKind::SoftConnect)
        {
            if (itemId != nullptr || items != nullptr || multiple != nullptr)
                Fail(": " + typeText + " action can't have an itemid attribute or a list of items.'");
        }
        else
        {
            const std::string where = std::string_view(node->name(), node->name_size()) == "param"
                                          ? ": action on param " + Value(Attr(node, "param"))
                                          : std::string(": action on init ");
            if (itemId != nullptr && (items != nullptr || multiple != nullptr))
                Fail(where + ": can't have an itemid attribute and a list of items'");
            if (itemId != nullptr)
            {
                // Zero is allowed here, unlike in ParseItem, because a single id is kept in
                // mItemId and not in the list where 0 means "all items off".
                unsigned long number = 0;
                if (!ParseUnsigned(Value(itemId), number) || number > 0x7FFFFFFF)
                    Fail(": Bad itemid: " + Value(itemId));
                action.mItemId = static_cast<int>(number);
            }
            else if (items != nullptr)
            {
                for (const XmlNode* item = items; item != nullptr; item = item->next_sibling("item"))
                    ParseItem(item, action);
                // A list gives one entry for each value of a discrete parameter, so a parameter
                // with three items needs exactly three item nodes. With a count of -1 there is
                // nothing to compare with and the list is taken as it is.
                if (const int count = DiscreteItemCount(action.mParamId);
                    count >= 0 && static_cast<std::size_t>(count) != action.mItems.size())
                    Fail(": nb items (" + std::to_string(action.mItems.size()) + ") MUST BE EQUAL to param nb items (" +
                         std::to_string(count) + ")");
            }
            else if (multiple != nullptr)
            {
                // Both node names fill the same mItems list, so this flag is what tells the two
                // meanings apart later. The number of entries is not compared with the parameter
                // here.
                action.mUseMultipleItems = true;
                for (const XmlNode* item = multiple; item != nullptr; item = item->next_sibling("multiple_item"))
                    ParseItem(item, action);
            }
            else
            {
                Fail(where + ": must have either an itemid attribute or a list of items'");
            }
        }

        if (const XmlAttribute* index = Attr(node, "index"))
        {
            if (kind != OutputMidiActionKind::SetProperty)
                Fail(": action " + typeText + " does not support 'index' attribute");
            // Only the low byte is kept, so 300 is stored as 44. Inside a group, mIndex already
            // holds the group's index, and an index on the child replaces it.
            action.mIndex = static_cast<uint8_t>(WholeLong(Value(index)) & 0xFF);
        }

        if (const XmlNode* value = node->first_node("value"))
        {
            // Group values are tied to the items of a parameter, so init, on_close and control
            // nodes without a param attribute cannot carry them. Only one kind accepts them at
            // all.
            if (Attr(node, "param") == nullptr)
                Fail(": action " + typeText + " on param - missing parameter attribute.");
            if (kind != OutputMidiActionKind::SetLedColorString)
                Fail(": action " + typeText + " don't support group values.");
            for (; value != nullptr; value = value->next_sibling("value"))
            {
                const XmlAttribute* text = Attr(value, "string");
                if (text == nullptr)
                    Fail(": action " + typeText + "value node only support string values for now.'");
                std::string bytes = Value(text);
                // The prefix alone decides how the string is read: text starting with "0x" has the
                // prefix removed and the rest decoded from hex, and other text is stored character
                // for character. The prefix is lower case only.
                if (bytes.size() >= 2 && bytes.compare(0, 2, "0x") == 0)
                    bytes = HexToBytes(bytes.substr(2));
                action.mValues.push_back(std::move(bytes));
            }
            // As with item nodes, a discrete parameter needs one value node per item, so four
            // items with three values fail. The check comes after the loop because the whole list
            // has to be collected first.
            if (const int count = DiscreteItemCount(action.mParamId);
                count >= 0 && static_cast<std::size_t>(count) != action.mValues.size())
                Fail(": Param values nb items (" + std::to_string(action.mValues.size()) + ") MUST BE EQUAL to param (id=" +
                     std::to_string(action.mParamId) + ", itemid=" + std::to_string(action.mItemId) + ") nb items (" +
                     std::to_string(count) + ")");
        }
    }

    // Handles the single action nodes first, then the actions groups, then the flags, whatever
    // their order in the file. Within a single node, init is looked at before on_close, and
    // on_close before param.
    void ParseActions(const XmlNode* controller) const
    {
        for (const XmlNode* node = controller->first_node("action"); node != nullptr; node = node->next_sibling("action"))
        {
            int subCommand = -1;
            std::string typeText;
            const OutputMidiActionKind kind = ParseType(node, subCommand, typeText);
            const int version = ParseVersion(node, kind, typeText);
            // These two kinds are refused for closing actions as well as for initial ones, so for
            // single nodes they are usable only with a param.
            const bool notAtInit = kind == OutputMidiActionKind::Lcd || kind == OutputMidiActionKind::SoftConnect;
            if (Attr(node, "init") != nullptr)
            {
                if (notAtInit)
                    Fail(": lcd or soft_connect action can't be done at init.");
                ParseAttributes(node, mDefinition.mInitActions.emplace_back(), kind, subCommand, version, typeText);
            }
            else if (Attr(node, "on_close") != nullptr)
            {
                if (notAtInit)
                    Fail(": lcd or soft_connect action can't be done at init.");
                ParseAttributes(node, mDefinition.mOnCloseActions.emplace_back(), kind, subCommand, version, typeText);
            }
            else if (Attr(node, "param") != nullptr)
            {
                const int id = ParseParam(node);
                OutputMidiAction action;
                action.mParamId = id;
                // The map copies the action, so from here on only entry->second may be filled;
                // changes to the local one would be lost. The map is shared with the groups below,
                // so a parameter used in both a single node and a group also counts as assigned
                // twice.
                auto [entry, added] = mDefinition.mParamActions.emplace(id, action);
                if (!added)
                    Fail(": param " + Value(Attr(node, "param")) + " has been assigned twice.");
                ParseAttributes(node, entry->second, kind, subCommand, version, typeText);
            }
            else
            {
                throw CException(
                    "  " + mDefinition.mName +
                        ": single action node requires \"init\" \"on_close\" or \"param\" attribute.\n"
                        "  Did you mean \"actions\" instead of \"action\" ?\n",
                    kOutputMidiSource, __LINE__);
            }
        }

        for (const XmlNode* group = controller->first_node("actions"); group != nullptr;
             group = group->next_sibling("actions"))
        {
            int subCommand = -1;
            std::string typeText;
            const OutputMidiActionKind kind = ParseType(group, subCommand, typeText);
            const int version = ParseVersion(group, kind, typeText);
            const XmlAttribute* indexAttribute = Attr(group, "index");
            // 255 stands for "no index" in a group. The value is read once and handed to each
            // param and control child.
            const uint8_t index =
                indexAttribute != nullptr ? static_cast<uint8_t>(WholeLong(Value(indexAttribute)) & 0xFF) : 255;
            // A group only carries what its children share: type, version, subcommandid and index.
            // The target has to be on child nodes, and this check catches an actions node written
            // where action was meant.
            if (Attr(group, "init") || Attr(group, "param") || Attr(group, "on_close"))
                throw CException("  " + mDefinition.mName +
                                     ": actions node can't have \"init\" \"on_close\" or \"param\" attribute "
                                     "(must be child "
                                     "nodes).\n  Did you mean \"action\" instead of \"actions\" ?\n",
                                 kOutputMidiSource, __LINE__);
            const std::string childType; // the children's messages show no type
            for (const XmlNode* child = group->first_node("param"); child != nullptr; child = child->next_sibling("param"))
            {
                const int id = ParseParam(child);
                auto [entry, added] = mDefinition.mParamActions.emplace(id, OutputMidiAction{});
                if (!added)
                    Fail(": paramid " + std::to_string(id) + " have been assigned two times.");
                // Index and id are set before ParseAttributes runs, which lets a child's own index
                // win and gives the item checks the parameter they need.
                entry->second.mIndex = index;
                entry->second.mParamId = id;
                ParseAttributes(child, entry->second, kind, subCommand, version, childType);
            }
            for (const XmlNode* child = group->first_node("control"); child != nullptr;
                 child = child->next_sibling("control"))
            {
                static const ConstantsTable kNoConstants;
                const int control =
                    JuceCorvaneLib::XMLUtils::GetRequiredAttributeInt("control", child, nullptr, kNoConstants, INT32_MAX);
                auto [entry, added] = mDefinition.mControlActions.emplace(control, OutputMidiAction{});
                if (!added)
                    Fail(": cc " + std::to_string(control) + " has been assigned twice.");
                entry->second.mIndex = index;
                // Without a parameter id the item lists of a control are not compared with a
                // parameter's item count, and senddiscreteval is refused for it.
                entry->second.mParamId = -1;
                entry->second.mControl = control;
                // Control actions are sent only on a change unless the node says otherwise:
                // ParseAttributes uses this value as the fallback, so onlyifchanged="0" still
                // turns it off.
                entry->second.mOnlyIfChanged = true;
                ParseAttributes(child, entry->second, kind, subCommand, version, childType);
            }
            for (const XmlNode* child = group->first_node("init"); child != nullptr; child = child->next_sibling("init"))
            {
                if (kind == OutputMidiActionKind::Lcd || kind == OutputMidiActionKind::SoftConnect)
                    Fail(": lcd, display_value or soft_connect action can't be done at init.");
                ParseAttributes(child, mDefinition.mInitActions.emplace_back(), kind, subCommand, version, childType);
            }
            for (const XmlNode* child = group->first_node("on_close"); child != nullptr;
                 child = child->next_sibling("on_close"))
                ParseAttributes(child, mDefinition.mOnCloseActions.emplace_back(), kind, subCommand, version, childType);
        }

        // An attribute that is not written leaves its bit alone, while a false one clears it, so
        // defaults can be switched off. Nodes are applied in file order: if one sets
        // lock_in_category and a later one has it as false, bit 0x8 ends up cleared.
        for (const XmlNode* flags = controller->first_node("flags"); flags != nullptr; flags = flags->next_sibling("flags"))
            for (const FlagAttribute& flag : kFlagAttributes)
                if (const XmlAttribute* attribute = Attr(flags, flag.name))
                {
                    if (GetBoolAttribute(attribute, flag.name))
                        mDefinition.mFlags |= flag.bit;
                    else
                        mDefinition.mFlags &= ~flag.bit;
                }
    }

private:
    const Context& mContext;
    ControllerDefinition& mDefinition;
};

// Collects every occurrence of a repeated attribute in document order, so one node can carry
// several midiname attributes. The order matters to the caller, which pairs input and output names
// by position.
std::vector<std::string> AllValues(const XmlNode* node, const char* name)
{
    std::vector<std::string> values;
    for (const XmlAttribute* attribute = node->first_attribute(name); attribute != nullptr;
         attribute = attribute->next_attribute(name))
        values.push_back(Value(attribute));
    return values;
}

/// `including` holds the files whose includes led here: a file that includes itself, directly
/// or through others, is skipped there instead of being read for ever.
void ParseNamesInto(const std::string& path, bool isTopLevel, std::vector<std::string>& including,
                    std::vector<std::string>& names)
{
    const std::string key = IncludeKey(path);
    // The test runs before the file is opened, which is what ends a cycle. Only files on the
    // current include path are in the list, so two different files may both include a third; the
    // names it gives twice are dropped when merged.
    if (std::find(including.begin(), including.end(), key) != including.end())
    {
        CLog::GetInstance().Log("midi", CLog::kError, "Controller file includes itself, skipped: ", path);
        return;
    }
    // The nodes belong to these two locals, so both must live until the last node has been read,
    // which includes the loop over the includes at the end.
    XmlDom document;
    std::string text;
    const XmlNode* top = LoadXmlRootNode(path, document, text);
    if (top == nullptr)
    {
        CLog::GetInstance().Log("midi", CLog::kError, " Error on opening XML file : ", path);
        return;
    }
    // A file without controllers of its own ends here, before its include nodes are looked at, so
    // what it includes is not read either.
    if (top->first_node("controller") == nullptr)
    {
        CLog::GetInstance().Log("midi", CLog::kInfo, path, ": no MIDI controller.");
        return;
    }
    const XmlNode* defaultController = top->first_node("defaultcontroller");
    // A top-level file must name a default controller, and that name comes first in the list. For
    // an included file the node is optional, but if it is there it must have a name.
    if (isTopLevel || defaultController != nullptr)
        names.push_back(Required(RequiredNode(top, "defaultcontroller"), "name"));
    for (const XmlNode* node = top->first_node("controller"); node != nullptr; node = node->next_sibling("controller"))
        names.push_back(Required(node, "name"));
    including.push_back(key);
    for (const XmlNode* include = top->first_node("include"); include != nullptr;
         include = include->next_sibling("include"))
    {
        // Paths are relative to the folder of the file that holds the include, not to the
        // top-level file, so nested folders resolve step by step.
        const std::string included = JoinPath({GetFolderFromPath(path), Required(include, "controllers")});
        // The nested names go into their own list, which survives an exception: whatever was read
        // before the error is still merged below. A faulty include therefore costs only the rest
        // of its own names and not those of the including file.
        std::vector<std::string> more;
        try
        {
            ParseNamesInto(included, false, including, more);
        }
        catch (const std::exception& error)
        {
            CLog::GetInstance().Log("midi", CLog::kError, included, ": ", error.what());
        }
        // Names already known are skipped and new ones appended, so the order of first appearance
        // is kept. With A and B known, an include giving B and C leaves A, B, C.
        for (std::string& name : more)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
    }
    including.pop_back();
}
} // namespace

// The guarded way into LoadMIDIControllers: errors are logged and turned into false instead of
// reaching the caller. After an exception no definitions and no current controller remain, even if
// several controllers had been read before the faulty one.
bool OutputMidiManager::LoadControllersFile(const std::string& path, const ParamNameResolver& resolver)
{
    try
    {
        XmlDom document;
        std::string text;
        // An empty path is passed on as a null root. LoadMIDIControllers then still clears the
        // former controllers and drops the port before it answers false.
        const XmlNode* root = !path.empty() ? LoadXmlRootNode(path, document, text) : nullptr;
        return LoadMIDIControllers(root, path, resolver);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("midi", CLog::kError, "Loading the MIDI controllers failed, MIDI output is off: ",
                                error.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("midi", CLog::kError, "Loading the MIDI controllers failed, MIDI output is off");
    }
    // An exception can leave earlier controllers complete and the last one half filled. Clearing
    // both members keeps the result simple: either the whole load succeeded or there is nothing to
    // select.
    mControllers.clear();
    mCurrentControllerName.clear();
    return false;
}

// Appends the controllers of one root node to mControllers, without checking whether a name is
// already there. It runs once for the main file, once per readable include and once for the common
// file. An error throws and so ends the load as a whole, not just the one controller.
void OutputMidiManager::ParseControllerNodes(const XmlNode* root, const std::string& path,
                                               const ParamNameResolver& resolver)
{
    const Context context{path, &resolver, mParams};
    for (const XmlNode* node = root->first_node("controller"); node != nullptr; node = node->next_sibling("controller"))
    {
        ControllerDefinition definition;
        definition.mName = Required(node, "name");
        const std::string prefix = path + ": " + definition.mName;
        auto fail = [&](const std::string& text)
        { throw CException(prefix + text, kOutputMidiSource, __LINE__); };
        if (Attr(node, "outputname") != nullptr)
            fail(" : outputname is not supported on the main <controller> node. Please use one <device> node per "
                 "inputname/outputname pair.");
        definition.mSubstr = BoolAttr(node, "substr", false);
        if (const XmlAttribute* a = Attr(node, "patchid_setvalues"))
            definition.mPatchIdSetValues = AutoBaseInt(Value(a));
        if (const XmlAttribute* a = Attr(node, "patchid_global"))
            definition.mPatchIdGlobal = AutoBaseInt(Value(a));
        definition.mOutputNames = AllValues(node, "midiname");
        definition.mInputNames = AllValues(node, "inputname");
        // Input and output names are pairs by position. Without any inputname the ports are taken
        // to have the same name in both directions, so the output list is copied.
        if (definition.mInputNames.empty())
            definition.mInputNames = definition.mOutputNames;
        // The lengths are compared before the device nodes add their pairs. Two midiname
        // attributes with one inputname fail here, since the second output would have no partner.
        if (definition.mInputNames.size() != definition.mOutputNames.size())
            fail(" : there must be as much midi input names as output names.(or don't give any input name to use the "
                 "same as output).");
        for (const XmlNode* device = node->first_node("device"); device != nullptr; device = device->next_sibling("device"))
        {
            const std::vector<std::string> outputs = AllValues(device, "outputname");
            const std::vector<std::string> midis = AllValues(device, "midiname");
            const std::vector<std::string> inputs = AllValues(device, "inputname");
            const char* deviceMessage =
                " : In device nodes, you must give both outputname and inputname, or just midiname by itself.";
            // Equal answers mean that both outputname and midiname were given or that neither was.
            // After this check exactly one of the two lists has an entry, which the call to
            // front() below depends on.
            if (outputs.empty() == midis.empty())
                fail(deviceMessage);
            const std::string output = outputs.empty() ? midis.front() : outputs.front();
            if (output.empty())
                fail(" : output name required in device node.");
            // outputname needs an inputname beside it, while midiname covers both directions and
            // so excludes one.
            if ((!outputs.empty() && inputs.empty()) || (!midis.empty() && !inputs.empty()))
                fail(deviceMessage);
            if (outputs.size() > 1 || midis.size() > 1 || inputs.size() > 1)
                fail(" : device node can have only 1 input name and 1 output name.");
            // Each device adds one entry to both lists, which keeps them equally long. For
            // midiname="X" the pair is X and X; for outputname="A" with inputname="B" it is A and
            // B.
            definition.mOutputNames.push_back(output);
            definition.mInputNames.push_back(inputs.empty() ? output : inputs.front());
        }
        if (definition.mOutputNames.empty())
            fail(" : You must give at least 1 output name (the prefered way is to have a <device> node for each "
                 "outputname + inputname).");
        definition.mOpenOutput = BoolAttr(node, "openoutput", true);
        definition.mSynth = BoolAttr(node, "synth", false);
        definition.mSleepBetweenMessages = BoolAttr(node, "sleep_between_messages", true);
        // Three modes are stored as numbers: 0 for none, 1 for "1" or "all", and 2 for "parts".
        // Other texts are refused, and an absent attribute keeps the definition's default.
        if (const XmlAttribute* forward = Attr(node, "midiforward"))
        {
            const std::string value = Value(forward);
            if (value == "0")
                definition.mMidiForward = 0;
            else if (value == "1" || value == "all")
                definition.mMidiForward = 1;
            else if (value == "parts")
                definition.mMidiForward = 2;
            else
                throw CException(path + ": midiforward: expected (0/1/all/parts), got '" + value + "'.",
                                 kOutputMidiSource, __LINE__);
        }
        // The definition is stored first and its actions are read into the stored element, so the
        // local one is moved from and must not be used after this. The reader holds a reference to
        // that element, so nothing may be appended to mControllers while it runs.
        mControllers.push_back(std::move(definition));
        DefinitionReader(context, mControllers.back()).ParseActions(node);
    }
}

void OutputMidiManager::ParseStandaloneNode(const XmlNode* standalone, const XmlAttribute* standaloneOpenAllInputs)
{
    // All settings go back to their defaults first, so values from a previously loaded file do not
    // stay when the new one has no standalone node.
    mOpenAllInputs = mOpenAllOutputs = mEnableMidiOutput = false;
    mMidiInputs.clear();
    mMidiOutputs.clear();
    mExcludedMidiInputs.clear();
    mExcludedMidiOutputs.clear();
    // The attribute on the defaultcontroller node gives the starting value for opening all inputs.
    // A standalone node with openallinputs or openallports replaces it.
    if (standaloneOpenAllInputs != nullptr)
        mOpenAllInputs = GetBoolAttribute(standaloneOpenAllInputs, "standaloneopenallinputs");
    if (standalone == nullptr)
        return;
    const XmlAttribute* enable = Attr(standalone, "enablemidioutput");
    if (enable != nullptr)
        mEnableMidiOutput = GetBoolAttribute(enable, "standalone");
    if (const XmlAttribute* all = Attr(standalone, "openallports"))
    {
        // openallports sets both directions at once, so a separate setting for one of them would
        // be ambiguous, and its presence is refused whatever its value.
        if (Attr(standalone, "openallinputs") || Attr(standalone, "openalloutputs"))
            throw CException(
                "<standalone> node : Can't use both openallports and (openallinputs or openalloutputs)",
                kOutputMidiSource, __LINE__);
        mOpenAllInputs = mOpenAllOutputs = GetBoolAttribute(all, "standalone");
    }
    else
    {
        mOpenAllInputs = BoolAttr(standalone, "openallinputs", mOpenAllInputs);
        mOpenAllOutputs = BoolAttr(standalone, "openalloutputs", mOpenAllOutputs);
        if (mOpenAllOutputs)
        {
            // Opening all outputs implies MIDI output, so enablemidioutput may be left out and is
            // then switched on. Only an explicit false beside it is a contradiction and throws.
            if (enable != nullptr && !mEnableMidiOutput)
                throw CException(
                    "<standalone> node : openalloutputs=\"1\" and enablemidioutput=\"0\" are incompatible.",
                    kOutputMidiSource, __LINE__);
            mEnableMidiOutput = true;
        }
    }
    // The four lists are comma-separated texts. An attribute that is not written is passed on as
    // an empty string.
    SplitString(Value(Attr(standalone, "excludedmidioutputs")), mExcludedMidiOutputs, ",");
    SplitString(Value(Attr(standalone, "excludedmidiinputs")), mExcludedMidiInputs, ",");
    SplitString(Value(Attr(standalone, "midioutputs")), mMidiOutputs, ",");
    SplitString(Value(Attr(standalone, "midiinputs")), mMidiInputs, ",");
}

// Rebuilds the controller list from a parsed file and selects the current controller. The order is
// the file's own controllers, its includes, then the common file, and selection comes last so that
// it can find definitions from all of them. False means there was nothing to load; content errors
// leave as exceptions, which LoadControllersFile handles.
bool OutputMidiManager::LoadMIDIControllers(const XmlNode* root, const std::string& path, const ParamNameResolver& resolver)
{
    // The old definitions, port and name are dropped before the root is tested, so a file that
    // cannot be opened leaves no controller rather than the previous one.
    mControllers.clear();
    DropPort();
    mCurrentControllerName.clear();
    if (root == nullptr)
    {
        CLog::GetInstance().Log("midi", CLog::kError, " Error on opening XML file : ", path);
        return false;
    }
    if (root->first_node("controller") == nullptr)
    {
        CLog::GetInstance().Log("midi", CLog::kInfo, path, ": no output midi config.");
        return false;
    }
    const XmlNode* defaultController = RequiredNode(root, "defaultcontroller");
    std::string chosen = Required(defaultController, "name");
    ParseStandaloneNode(root->first_node("standalone"), Attr(defaultController, "standaloneopenallinputs"));
    ParseControllerNodes(root, path, resolver);

    const std::string folder = GetFolderFromPath(path);
    // One level of includes: the included files' own includes are not followed, so every
    // include is read, and its definitions appended, as often as it is named.
    for (const XmlNode* include = root->first_node("include"); include != nullptr;
         include = include->next_sibling("include"))
    {
        const std::string included = JoinPath({folder, Required(include, "controllers")});
        XmlDom document;
        std::string text;
        const XmlNode* includedRoot = LoadXmlRootNode(included, document, text);
        // An include that cannot be opened is logged and skipped. One that opens but holds a
        // faulty definition is treated differently: the exception from ParseControllerNodes ends
        // the whole load.
        if (includedRoot == nullptr)
        {
            CLog::GetInstance().Log("midi", CLog::kError, " Error on opening XML file : ", included);
            continue;
        }
        ParseControllerNodes(includedRoot, path, resolver);
    }

    if (const std::string common = ExistingCommonFile(); !common.empty())
    {
        XmlDom document;
        std::string text;
        if (const XmlNode* commonRoot = LoadXmlRootNode(common, document, text))
            ParseControllerNodes(commonRoot, path, resolver);
    }

    const bool known = std::any_of(mControllers.begin(), mControllers.end(),
                                   [&](const ControllerDefinition& definition) { return definition.mName == chosen; });
    // The default may name a controller that no file defines. A bare definition with just that
    // name is added, so the default always has an entry in the list.
    if (!known)
    {
        ControllerDefinition definition;
        definition.mName = chosen;
        mControllers.push_back(std::move(definition));
    }
    // A stored choice takes precedence over the file's default, but only when the callback is set
    // and returns a name. It is not compared with the loaded definitions here; that is left to
    // SetCurrentControllerByName.
    if (mStoredControllerName)
        if (std::string stored = mStoredControllerName(); !stored.empty())
            chosen = stored;
    SetCurrentControllerByName(chosen);
    return true;
}

// Collects only the names and changes nothing in the manager. Unlike LoadMIDIControllers it
// follows includes at any depth, which is why it needs the list that stops cycles. A fault is
// logged and the names gathered up to then are returned, so the result can be partial or empty.
std::vector<std::string> OutputMidiManager::ParseControllerNames(const std::string& path, bool isTopLevel)
{
    std::vector<std::string> names;
    std::vector<std::string> including;
    try
    {
        ParseNamesInto(path, isTopLevel, including, names);
        if (isTopLevel)
        {
            if (const std::string common = ExistingCommonFile(); !common.empty())
            {
                std::vector<std::string> more;
                // The common file is read as an included one, so it needs no defaultcontroller
                // node. It is reached only if the main file raised no exception, because both
                // share one try block.
                ParseNamesInto(common, false, including, more);
                for (std::string& name : more)
                    if (std::find(names.begin(), names.end(), name) == names.end())
                        names.push_back(std::move(name));
            }
        }
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("midi", CLog::kError, path, ": ", error.what());
    }
    return names;
}

} // namespace Corvane::WrapperLib
