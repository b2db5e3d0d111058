// The command registry: names, usage, help and detail texts as "help" shows them.
#include "wrapperlib/src/Remote/RemoteController.h"

#include "basictools/common/StringUtils.h"

namespace Corvane::WrapperLib
{
namespace
{
// The command's own name is passed in, so set, set1 and set2 share one text and each shows
// examples that can be typed as they stand.
std::string SetDetails(const std::string& name)
{
    // Adjacent literals are joined before the + is applied, so each + here has a std::string on
    // one side. A + between two bare literals would not compile.
    return "    By default, sets the mapped value.\n    If the values ends with a 'n', set the normalized value instead.\n"
           "    This command accepts as many pairs name/value as you want.\n    Ex: " +
           name + " Cutoff 1234.5\n    Ex: " + name + " Cutoff 0.5n\n    Ex: " + name +
           " Cutoff 0.5n \"Master Volume\" -6\n";
}

// Shared by get, get1 and get2 in the same way. "Master Volume" is quoted in the example because a
// name with a space has to arrive as one token.
std::string GetDetails(const std::string& name)
{
    return "    This command accepts as many parameter names as you want.\n"
           "    Returns for each parameter on a separated line:\n    name: mapped_value (normalized_value)\n    Ex: " +
           name + " Cutoff \n    > Cutoff: 441.00 (0.4321)\n    Ex: " + name +
           " Cutoff \"Master Volume\"\n    > Cutoff: 441.00 (0.4321)\n    > Master Volume: -6 (0.0000)\n";
}

// Shared by load, load1 and load2. The arguments go by position: preset, bank, instrument. The
// last example passes "" to hold the bank's place, so that Tessaro is read as the instrument.
std::string LoadDetails(const std::string& name)
{
    return "    Usually you can give only the preset name,\n    but for presets that have the same name,\n"
           "    you will need to specify the instrument and/or bank.\n    Ex: " +
           name + " \"Mystic Pluck\" // instrument and bank are deduced\n    Ex: " + name +
           " \"Mystic Pluck\" Factory Tessaro // Strata and Vantor also hold a Mystic Pluck\n    Ex: " + name +
           " \"Mystic Pluck\" \"\" Tessaro // the bank is deduced\n";
}

// The decimal texts from 0 to count - 1: Numbers(16) gives "0" to "15", the channel range of cc
// and note. A count of zero or less gives an empty list.
std::vector<std::string> Numbers(int count)
{
    std::vector<std::string> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(std::to_string(i));
    return numbers;
}

using Completer = std::function<std::string(const RemoteController::Tokens&, std::size_t)>;

/// Completes argument n from the n-th list.
Completer FixedList(std::vector<std::vector<std::string>> lists)
{
    // The lists are captured by copy, because the parameter is gone by the time the completer,
    // stored in a command's row, is called.
    return [lists](const RemoteController::Tokens& tokens, std::size_t position) {
        // Position 0 is the command name, so argument n reads lists[n - 1]; both ends are tested
        // to keep that index inside the lists. For cc, which has one list, position 1 completes
        // the channel and position 2 onwards returns an empty text.
        if (position == 0 || position > lists.size())
            return std::string();
        return RemoteController::CompleteFromCandidates(tokens.Arg(position), lists[position - 1], true);
    };
}

// Shared by the get_preset family; the sample reply shows the preset's name on one line and its
// bank on the next.
std::string PresetDetails(const std::string& name)
{
    return "   Ex: " + name + "\n   > Classic Road\n   > Factory";
}
} // namespace

// Wraps a member function as a handler that can sit in the command table. `this` is captured as a
// raw pointer, so a handler may be called only while this controller is alive, and a copy of the
// table still calls this same controller.
RemoteController::CommandHandler RemoteController::BindCommand(std::string (RemoteController::*member)(const Tokens&))
{
    // The whole token list goes through, command name included at index 0. That lets one member
    // serve several commands: SetParams runs set, set1 and set2 and reads the name to pick the
    // slot.
    return [this, member](const Tokens& tokens) { return (this->*member)(tokens); };
}

// The two completers are built once and copied into the rows of the set and get families. They
// learn from token 0 which command is being completed, so the rows need no slot of their own.
RemoteController::CommandList RemoteController::MidiAndParamCommands()
{
    // Each argument of the get commands is a parameter name, so the position only says which token
    // to complete, with no split between names and values.
    const Completer paramNames = [this](const Tokens& tokens, std::size_t position) {
        const std::string& name = tokens.Arg(0);
        // The last character of the command name picks the slot: get1 gives 1, get2 gives 2, and
        // get ends in 't' and gives 0. A new command that uses this completer has to keep its
        // digit last.
        const uint32_t slot = name.back() == '1' ? 1 : name.back() == '2' ? 2 : 0;
        return CompleteParamNames(slot, tokens.Arg(position));
    };
    // The set commands alternate names and values. In "set Cutoff 0.5n Volume" positions 1 and 3
    // are names and position 2 is the value for Cutoff.
    const Completer setCompleter = [this](const Tokens& tokens, std::size_t position) {
        const std::string& name = tokens.Arg(0);
        // This choice has to agree with SlotOfCommand, which picks the slot when the command runs.
        // If they differed, the names offered would come from another slot than the one written
        // to.
        const uint32_t slot = name == "set1" ? 1 : name == "set2" ? 2 : 0;
        // A position equal to the token count is let through, as it stands for the argument about
        // to be typed: after "set Cutoff" there are two tokens and position 2 is the value to
        // come.
        if (position > tokens.size())
            return std::string("Error: internal autocompletion error");
        // An odd position completes a name. An even one is a value, whose parameter is the token
        // just before it; the reply is then a hint with the range and current value, not a list of
        // candidates.
        return position % 2 == 1 ? CompleteParamNames(slot, tokens.Arg(position))
                                 : GetParamRangeText(slot, tokens.Arg(position - 1));
    };
    // Each row is the command name followed by fields filled by position: usage, short
    // description, details, handler, completer. The three texts have the same type, so swapping
    // two still compiles and only shows up as wrong help. A closing {} gives the command no
    // completer.
    return {
        {"help",
         {"help [command] :", "this help. Type 'help <command>' for more info on a specific commmand.", "",
          [this](const Tokens& tokens) { return Help(tokens.Arg(1)); },
          [this](const Tokens& tokens, std::size_t position) {
              // help takes one argument, so later positions get an empty text.
              return position == 1 ? CompleteCommandName(tokens.Arg(1)) : std::string();
          }}},
        {"cc",
         {"cc channel number value [number value ...] :", "send one or more MIDI CCs on a channel.",
          "    channel: 0..15, number: 0..127, value: 0..127\n"
          "    This command accepts as many pairs number/value as you want.\n"
          "    Ex: cc 0 64 127 // activate Sustain\n"
          "    Ex: cc 0 74 64 71 0 // sets cc 74 to 64 and cc 71 to 0.\n"
          "    Ex: cc 1 74 64 71 0 // same thing on channel 1\n",
          BindCommand(&RemoteController::SendControlChanges), FixedList({Numbers(16)})}},
        {"note",
         {"note on|off channel note velo [note velo ...] :\nnote off channel all :",
          "Press or release MIDI notes on a channel.",
          "    channel: 0..15, note: 0..127 or A0..C8, velo: 0..127\n    Ex: note on 0 C3 100\n"
          "    Ex: note on 0 60 100 // same as above\n    Ex: note on 0 C3 127 E3 127 G3 127\n"
          "    Ex: note off 0 C3 0 E3 0 G3 0\n    Ex: note off 0 all // All Notes Off\n",
          BindCommand(&RemoteController::SendNotes), FixedList({{"on", "off"}, Numbers(16)})}},
        {"midi",
         {"midi message :", "Send any kind of MIDI message.",
          "    message : any list of hex digits. spaces are removed.\n"
          "    See also the 'note' and 'cc' commands for simpler midi messages.\n"
          "    Ex: midi 90 3c 40 // note on C3 velo 64\n    Ex: midi b0007f // CC 0 (mod wheel) to 127\n"
          "    Ex: midi f0 ... f7 // sysex \n",
          [this](const Tokens& tokens) {
              // Starts after the command name and joins with no separator, so "midi 90 3c 40" and
              // "midi 903c40" both pass "903c40" on.
              return SendMidiHexText(stlutils::join("", tokens.begin() + 1, tokens.end()));
          },
          {}}},
        {"set",
         {"set param value [param value ...] :", "set a parameter's value in the main slot.", SetDetails("set"),
          BindCommand(&RemoteController::SetParams), setCompleter}},
        {"set1",
         {"set1 param value [param value ...] :", "set a parameter's value in Part 1.", SetDetails("set1"),
          BindCommand(&RemoteController::SetParams), setCompleter}},
        {"set2",
         {"set2 param value [param value ...] :", "set a parameter's value in Part 2.", SetDetails("set2"),
          BindCommand(&RemoteController::SetParams), setCompleter}},
        {"get",
         {"get param [param ...] :", "get a parameter's value in the main slot.", GetDetails("get"),
          BindCommand(&RemoteController::GetParams), paramNames}},
        {"get1",
         {"get1 param [param ...] :", "get a parameter's value in Part 1.", GetDetails("get1"),
          BindCommand(&RemoteController::GetParams), paramNames}},
        {"get2",
         {"get2 param [param ...] :", "get a parameter's value in Part 2.", GetDetails("get2"),
          BindCommand(&RemoteController::GetParams), paramNames}},
    };
}

// Several rows share a handler here too. next and prev take no arguments, so the name in token 0
// is all that lets StepPreset tell one direction from the other.
RemoteController::CommandList RemoteController::PresetCommands()
{
    // Passes all the tokens on, so that completing a bank or an instrument can take the command
    // name and the arguments typed before it into account.
    const Completer loadCompleter = [this](const Tokens& tokens, std::size_t position) {
        return CompleteLoadArgument(tokens, position);
    };
    // A command's name stands in its row more than once: as the key, at the start of the usage
    // text and, for the load and get_preset families, as the argument of the details function.
    // Change them together, or help will show a command that cannot be typed.
    return {
        {"next", {"next :", "load the next preset in the main slot.", "", BindCommand(&RemoteController::StepPreset), {}}},
        {"prev", {"prev :", "load the previous preset in the main slot.", "", BindCommand(&RemoteController::StepPreset), {}}},
        {"load",
         {"load preset [bank] [instrument] :", "load a preset in the main slot.", LoadDetails("load"),
          BindCommand(&RemoteController::LoadPreset), loadCompleter}},
        {"load1",
         {"load1 preset [bank] [instrument] :", "load a preset in Part 1.", LoadDetails("load1"),
          BindCommand(&RemoteController::LoadPreset), loadCompleter}},
        {"load2",
         {"load2 preset [bank] [instrument] :", "load a preset in Part 2.", LoadDetails("load2"),
          BindCommand(&RemoteController::LoadPreset), loadCompleter}},
        {"is_loading_preset",
         {"is_loading_preset:", "Returns 'true' if we are currently loading a preset or its samples.", "",
          BindCommand(&RemoteController::IsLoadingPreset), {}}},
        {"smooth_preset_transition",
         {"smooth_preset_transition on|off:", "Enabled or disables smooth preset transitions.", "",
          BindCommand(&RemoteController::SmoothPresetTransition), {}}},
        {"list",
         {"list [factory_only]:", "List all presets, with their bank and instrument.", "", BindCommand(&RemoteController::List),
          {}}},
        {"list_presets",
         {"list_presets [factory|user|all] [bank] [instrument]",
          "List all presets, with their bank and instrument, with filtering.", "",
          BindCommand(&RemoteController::ListPresetsCommand), {}}},
        {"get_preset",
         {"get_preset:", "Returns the name and bank of the current preset", PresetDetails("get_preset"),
          BindCommand(&RemoteController::GetPreset), {}}},
        {"get_preset1",
         {"get_preset1:", "Returns the name and bank of the current preset part1", PresetDetails("get_preset1"),
          BindCommand(&RemoteController::GetPreset), {}}},
        {"get_preset2",
         {"get_preset2:", "Returns the name and bank of the current preset part2", PresetDetails("get_preset2"),
          BindCommand(&RemoteController::GetPreset), {}}},
        {"import",
         {"import path_to_file :", "Import a preset, bank or playlist.",
          "    path_to_file must be an absolute path to an exported file on the disk.\n"
          "    Ex: import /root/.config/MyBank.sonx // Import SNV preset or bank\n"
          "    Ex: import /root/MyPlaylist.sonpl // Import playlist",
          BindCommand(&RemoteController::Import), {}}},
        {"export",
         {"export bank_name path_to_file :", "Export a bank to a given location.",
          "    path_to_file must be an absolute path to an exported file on the disk.\n"
          "    Ex: export 'Quillon Factory' /root/.config/MyBank.sonx // Import SNV preset or bank",
          BindCommand(&RemoteController::Export), {}}},
        {"save", {"save :", "Save the current preset.", "", BindCommand(&RemoteController::Save), {}}},
        {"saveas",
         {"saveas bank name",
          "Saves the current preset with the specified name in the specified bank.\n"
          "The preset will be saved as Factory if the Sound Design mode is on, otherwise it\n"
          "will save as a User preset.",
          "    Ex: saveas \"Vintage Factory\" \"So Warm, Much Age\"", BindCommand(&RemoteController::SaveAs), {}}},
        {"saveto",
         {"saveto filepath :", "Save the current preset to the given file.",
          " /!\\ This does not change ANYTHING about the file, only save the current preset to a file.    Use "
          "`saveto` to properly retrieve the current state into a file.   Ex: saveto \"Extracted Preset\"",
          BindCommand(&RemoteController::SaveTo), {}}},
    };
}

// Two commands here complete their arguments: debug_repaint from a fixed pair, and show_macro from
// the mappings as they are at that moment. The rest have an empty completer.
RemoteController::CommandList RemoteController::ToolCommands()
{
    // Commands with several forms, such as mouse, click and perf, keep them all in one usage
    // string. show_macro's completer needs a lambda because CompleteMacroNames takes a position as
    // well as the tokens, which BindCommand's signature does not allow.
    return {
        {"show_macro",
         {"show_macro [param_name] [depth] :",
          "Display the mappings of a macro or mirrored param from the ParamMappingMgr.",
          "    If param_name is not given, shows all the macro parameters.\n"
          "    depth controls the number of nested levels of mappings displayed.\n"
          "    Ex: show_macro __Macro1 \n     __Macro1 \n       |-> _Slot1___Macro1\n       |-> _Slot2___Macro1\n"
          "    Ex: show_macro __Macro1 2\n     __Macro1 \n       |-> _Slot1___Macro1\n"
          "       |     |-> _Slot1_Cutoff\n       |-> _Slot2___Macro1\n             |-> _Slot2_Brightness\n",
          BindCommand(&RemoteController::ShowMacro),
          [this](const Tokens& tokens, std::size_t position) { return CompleteMacroNames(tokens, position); }}},
        {"perf",
         {"perf start [recording name]\n\tperf stop\n\tperf dump [filename] [no_named_dps] [only_named_dps]\tperf "
          "clean_named_dps",
          "Controls the recording of performance statistics.",
          "    dump no_named_dps: Do not dump named datapoints\n"
          "    dump only_named_dps: Dump only the named datapoints\n"
          "    clean_named_dps: Clean the named datapoints, in case you want to discard previous values.\n"
          "    Example:\n        perf start \"Mucho Bello\"\n        #More commands?\n        perf stop\n"
          "        perf dump \"Perf record - Mucho Bello.json\" no_named_dps\n",
          BindCommand(&RemoteController::Perf), {}}},
        {"debug_repaint",
         {"debug_repaint [0|1] :", "Enable or disable showing repaint zones.", "",
          BindCommand(&RemoteController::DebugRepaint), FixedList({{"0", "1"}})}},
        {"deletebank",
         {"deletebank bank :", "Delete a bank in the Preset Browser.", "", BindCommand(&RemoteController::DeleteBank), {}}},
        {"mouse",
         {"mouse up|down component :\nmouse hover true|false component :", "Simulate a mouse event on a component.", "",
          BindCommand(&RemoteController::Mouse), {}}},
        {"click",
         {"click comp_name :\nclick playlist [0-9] :\nclick smartfilled sc_name index :\n"
          "click smartfilledchild sc_name index :\nclick textbox textbox_name text :",
          "Simulate a mouse click on a component.", "", BindCommand(&RemoteController::Click), {}}},
        {"signal",
         {"signal slot_name comp_name :", "Send a signal to the slot slot_name of component comp_name.",
          " Only works with for signals without arguments.", BindCommand(&RemoteController::Signal), {}}},
        {"logs",
         {"logs category level :", "Update the current log level for a given category.",
          "Check log.conf for the list of categories and levels.", BindCommand(&RemoteController::Logs), {}}},
        {"noteplayed",
         {"noteplayed :", "Returns the index of the last note played by the audio engine", "",
          BindCommand(&RemoteController::NotePlayed), {}}},
    };
}

// Fills mCommands from the three groups. It has to run before commands are looked up, which
// includes error replies: SetParams and GetParams fetch their usage text through GetCommand.
void RemoteController::RegisterCommands()
{
    // The braced list holds pointers to members of one type, so a new group must have the same
    // signature, taking nothing and returning a CommandList. It also has to be added to this list,
    // or its commands are not registered.
    for (CommandList (RemoteController::*group)() :
         {&RemoteController::MidiAndParamCommands, &RemoteController::PresetCommands, &RemoteController::ToolCommands})
        RegisterCommands((this->*group)());
}

// Takes one group at a time; the list it gets from the loop above is a temporary that lasts just
// for the call.
void RemoteController::RegisterCommands(const CommandList& commands)
{
    // The list is const, so names and commands are copied into mCommands and do not depend on the
    // temporary afterwards.
    for (const auto& [name, command] : commands)
        mCommands.emplace(name, command);
}

} // namespace Corvane::WrapperLib
