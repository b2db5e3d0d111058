// The show_macro command: how macro and mirrored parameters fan out to what they drive.
#include "wrapperlib/src/Remote/RemoteController.h"

#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace Corvane::WrapperLib
{
// Prints one tree per name: the given parameter, or all mapping sources when none is given. Names
// that cannot be resolved get their own line and do not stop the others.
std::string RemoteController::ShowMacro(const Tokens& tokens)
{
    int depth = 1;
    if (!tokens.Arg(2).empty())
    {
        try
        {
            // std::stoi's two errors, no number and out of range, both derive from
            // std::logic_error. "2x" is read as 2.
            depth = std::stoi(tokens.Arg(2));
        }
        catch (const std::logic_error&)
        {
            return "Error: bad 'depth' argument in command 'show_macro'. Integer expected.";
        }
    }
    std::vector<std::string> names;
    if (!tokens.Arg(1).empty())
        names.push_back(tokens.Arg(1));
    else
    {
        names = GetMappingSourceNames();
        // The names come out of an unordered set, so sorting is what keeps the listing in a steady
        // order.
        std::sort(names.begin(), names.end());
    }

    std::string text;
    for (const std::string& name : names)
    {
        std::optional<ParamId> id;
        long slot = 0;
        const bool prefixed = name.compare(0, 5, "_Slot") == 0;
        // Reads the digits right after "_Slot": "_Slot1_Cutoff" gives 1, as strtol stops at the
        // underscore. "_Slots" gives 0 and is looked up below as a plain product name.
        if (prefixed)
            slot = std::strtol(name.c_str() + 5, nullptr, 10);
        if (slot >= 3)
            continue;
        if (prefixed && slot >= 1)
            id = ParameterDescriptors::GetParamIdFromName(mLinks.params->GetSlotInstrumentId(static_cast<uint32_t>(slot)),
                                                          name);
        else
            id = ParameterDescriptors::GetParamIdxFromName(mLinks.productInstrumentId, name);
        if (!id)
            text += name + " [param not found]\n";
        else
            AppendMappingTree(text, *id, depth, "");
    }
    return text;
}

std::string RemoteController::CompleteMacroNames(const Tokens& tokens, std::size_t position)
{
    if (position != 1)
        return {};
    // Only the first argument is a name; the depth after it gets no suggestions.
    return CompleteFromCandidates(tokens.Arg(1), GetMappingSourceNames(), false);
}

// Writes one node and then its targets, each one level less deep. The caller has already written
// the indent and arrow for this line. The falling depth also ends the recursion when mappings lead
// back to themselves.
void RemoteController::AppendMappingTree(std::string& text, int32_t id, int depth, const std::string& indent)
{
    text += GetParamDisplayName(id) + " (" + FormatConsoleNumber(mLinks.params->GetParamValue(id)) + "n)";
    // At the last level the targets are not looked up, so the line never says "empty" there,
    // whether or not there are more.
    if (depth <= 0)
    {
        text += "\n";
        return;
    }
    std::vector<int32_t> targets;
    if (mLinks.mappings)
    {
        int32_t target = -1;
        // Asks for targets by entry number until the call fails or yields a negative id. They are
        // collected first because the indent below depends on knowing which is last.
        for (uint64_t entry = 0; mLinks.mappings->GetMappedTarget(id, target, entry) && target >= 0; ++entry)
            targets.push_back(target);
    }
    if (targets.empty())
        text += " -> empty";
    text += "\n";
    for (std::size_t i = 0; i < targets.size(); ++i)
    {
        text += indent + "  |-> ";
        // Both pieces are six characters wide, like the arrow. The bar runs on beside the children
        // of a target with siblings below it; the last target leaves blanks.
        AppendMappingTree(text, targets[i], depth - 1, indent + (i + 1 == targets.size() ? "      " : "  |   "));
    }
}

std::vector<std::string> RemoteController::GetMappingSourceNames()
{
    if (!mLinks.mappings)
        return {};
    // A set, so that a source found in several slots is listed once.
    std::unordered_set<uint32_t> ids;
    for (const SlotMappingData& slot : mLinks.mappings->mSlots)
        for (const auto& source : slot.sources)
            ids.insert(static_cast<uint32_t>(source.first));
    std::vector<std::string> names;
    for (const uint32_t id : ids)
        names.push_back(GetParamDisplayName(static_cast<int32_t>(id)));
    return names;
}

// Parameters outside the parts keep their bare name. In slot 1 "Cutoff" becomes "_Slot1_Cutoff",
// the prefix that ShowMacro reads back.
std::string RemoteController::GetParamDisplayName(int32_t id)
{
    const std::string& name = mLinks.params->GetParamDescriptor(id).mName;
    const uint32_t slot = GetSlotFromParamId(id);
    return slot != 0 ? "_Slot" + std::to_string(slot) + "_" + name : name;
}

} // namespace Corvane::WrapperLib
