// The XML files of the MIDI configurations and the text kept in the plug-in state.
#include "basictools/common/CException.h"
#include "basictools/common/Paths.h"
#include "basictools/common/Utf8Text.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/AtomicFileWrite.h"
#include "basictools/xml/XmlDocument.h"
#include "basictools/xml/XmlPrinter.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Midi/KnownMidiControllers.h"
#include "wrapperlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Midi/MidiConfigPaths.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace Corvane::WrapperLib
{

namespace
{
// The factory file and the user's file share this name and differ by folder; the second name is
// for the user's values of the fallback configurations.
constexpr const char* kMidiConfigFileName = "plugin.prefmidi.xml";
constexpr const char* kControllerConfigFileName = "controllers.prefmidi.xml";

/// The text of an attribute read from a file or a state. Invalid UTF-8 is replaced: the names
/// are written again by every later save, whose printer takes only UTF-8.
std::string TextOf(const XmlAttribute* attribute)
{
    return RepairUtf8(AttributeText(attribute));
}

/// A decimal integer attribute; `absent` when missing or not a number.
int IntAttribute(const XmlNode* node, const char* name, int absent)
{
    const XmlAttribute* attribute = FindXmlAttribute(node, name);
    if (attribute == nullptr)
        return absent;
    const char* first = attribute->value();
    const char* last = first + attribute->value_size();
    while (first != last && *first == ' ')
        ++first;
    if (first != last && *first == '+')
        ++first;
    // std::from_chars accepts neither leading blanks nor a plus sign, which is why both are
    // skipped above. " +7" gives 7, and "12abc" gives 12 because the rest is not checked. A number
    // too large for int is an error and gives `absent`.
    int value = absent;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() ? value : absent;
}

/// A real attribute; `absent` when missing, 0 when not a number.
float RealAttribute(const XmlNode* node, const char* name, float absent)
{
    const XmlAttribute* attribute = FindXmlAttribute(node, name);
    if (attribute == nullptr)
        return absent;
    // strtod needs a terminated string, while an attribute value is delimited by its size, hence
    // the copy. Text such as "nan" or "inf" is parsed by strtod and then turned into 0 by the
    // finite test.
    const std::string text = TextOf(attribute);
    const double value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(value) ? static_cast<float>(value) : 0.0f;
}

// The names are matched exactly, in lower case. On an unknown name `mode` keeps its value and the
// caller drops the assignment.
bool TakeoverModeOf(const std::string& text, int& mode)
{
    static const std::map<std::string, int, std::less<>> kModes{{"none", 0},  {"hook", 1}, {"scale", 2},
                                                                {"legacy_relative", 3}, {"knob", 4}, {"global", 5}};
    const auto found = kModes.find(text);
    if (found == kModes.end())
        return false;
    mode = found->second;
    return true;
}

// Six decimals are enough for the stored steps to survive a round trip: step 64 is written as
// 0.503937, which times 127 is about 63.99999 and rounds back to 64. The steps of 1/16383, about
// 0.000061, are also far wider than the rounding error.
std::string FormatReal(float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    return buffer;
}

// The error_code overloads keep a failed access from throwing; it counts as "not there". An empty
// path, which the path functions below return when a folder is unknown, is refused too.
bool IsRegularOrFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && (fs::is_regular_file(path, error) || fs::is_directory(path, error));
}

/// A configuration file: `root` is its "rootnode", null when the file is missing or has none.
struct MidiXmlFile
{
    XmlDom document;
    std::string text;
    XmlNode* root = nullptr;
};

// Stays silent when there is no root, which suits included files and the instrument file:
// GetMidiConfigsFromXmlDocument accepts a null node and adds nothing.
void ReadMidiXmlFile(const std::string& path, MidiXmlFile& file)
{
    file.root = LoadXmlRootNode(path, file.document, file.text);
}

/// ReadMidiXmlFile for the file a load or import is about: one that gives no "rootnode" is
/// reported as an error.
bool OpenMidiXmlFile(const std::string& path, MidiXmlFile& file)
{
    ReadMidiXmlFile(path, file);
    if (file.root == nullptr)
        CLOG("midi", CLog::kError, " Error on opening XML file : filename_plug_prefmidi = ", path);
    return file.root != nullptr;
}

void KeepBrokenUserFile(const std::string& path)
{
    // The user's own file is never overwritten by a later save while it cannot be read.
    std::error_code error;
    // A missing file or a folder has nothing to keep.
    if (!fs::is_regular_file(path, error))
        return;
    const std::string kept = path + ".broken";
    // One copy is kept per file: a later unreadable version replaces the earlier copy. The
    // original stays in place, and a failed copy is logged without affecting the load.
    fs::copy_file(path, kept, fs::copy_options::overwrite_existing, error);
    if (error)
        CLOG("midi", CLog::kError, "Cannot keep a copy of the unreadable MIDI configuration file ", path, " : ",
             error.message());
    else
        CLOG("midi", CLog::kError, "The unreadable MIDI configuration file ", path, " was copied to ", kept);
}

bool CreateParentFolder(const std::string& path)
{
    std::error_code error;
    // The return value is ignored because create_directories also answers false when the folder
    // already exists; `error` alone tells a failure.
    fs::create_directories(fs::path(path).parent_path(), error);
    if (error)
    {
        CLOG("midi", CLog::kError, "Cannot create the folder of ", path, " : ", error.message());
        return false;
    }
    return true;
}

void AppendAssignmentNodes(XmlDom& document, XmlNode* configNode, const MidiAssignmentConfig& config, bool fallback)
{
    // Walks channels and controllers in order instead of iterating over the hash map, so equal
    // configurations are written in the same order every time.
    for (int channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
        for (int cc = 0; cc < MidiAssignmentConfig::kNbControllersPerChannel; ++cc)
        {
            const auto found = config.GetCCAssignments().find(MidiAssignmentConfig::ToControllerIndex(cc, channel));
            if (found == config.GetCCAssignments().end())
                continue;
            const MidiAssignmentConfig::CCEntry& entry = found->second;
            // A fallback file holds the editable entries, including those with paramId -1, so that
            // a controller the user has cleared stays cleared after reloading. A user
            // configuration holds the entries that drive a parameter.
            if (fallback ? !entry.editable : entry.paramId == -1)
                continue;
            XmlNode* node = CreateXmlNode(document, "assignment", configNode);
            AppendXmlAttribute(document, node, "controller", std::to_string(cc));
            AppendXmlAttribute(document, node, "paramid", std::to_string(entry.paramId));
            if (entry.isRelative)
                AppendXmlAttribute(document, node, "isrelative", "1");
            // Limits at their default are left out, since the reader takes a missing min as 0 and
            // a missing max as 1, which is stored as 127.
            if (entry.min != 0)
                AppendXmlAttribute(document, node, "min", FormatReal(entry.min * (1.0f / 127.0f)));
            if (entry.max != 127)
                AppendXmlAttribute(document, node, "max", FormatReal(entry.max * (1.0f / 127.0f)));
            AppendXmlAttribute(document, node, "channel", std::to_string(channel));
            if (fallback)
                AppendXmlAttribute(document, node, "editable", entry.editable ? "1" : "0");
        }
    // RPN and NRPN entries are written for fallback configurations alone.
    if (!fallback)
        return;
    for (const bool nrpn : {true, false})
    {
        const MidiAssignmentConfig::RpnMap& map = nrpn ? config.GetNrpnAssignments() : config.GetRpnAssignments();
        std::vector<int> keys;
        for (const auto& [key, entry] : map)
            if (entry.editable)
                keys.push_back(key);
        // The map has no fixed order. Sorting by key orders the nodes by channel first and number
        // second, because the channel is the high part of the key: channel 1, number 0 is 16384
        // and follows channel 0, number 16383.
        std::sort(keys.begin(), keys.end());
        for (const int key : keys)
        {
            const MidiAssignmentConfig::RpnEntry& entry = map.at(key);
            XmlNode* node = CreateXmlNode(document, "assignment", configNode);
            AppendXmlAttribute(document, node, nrpn ? "nrpn" : "rpn", std::to_string(key % MidiAssignmentConfig::kNbRpnNumbers));
            AppendXmlAttribute(document, node, "paramid", std::to_string(entry.paramId));
            if (entry.min != 0)
                AppendXmlAttribute(document, node, "min", FormatReal(entry.min / 16383.0f));
            if (entry.max != 16383)
                AppendXmlAttribute(document, node, "max", FormatReal(entry.max / 16383.0f));
            AppendXmlAttribute(document, node, "channel", std::to_string(key / MidiAssignmentConfig::kNbRpnNumbers));
            AppendXmlAttribute(document, node, "editable", entry.editable ? "1" : "0");
        }
    }
}

/// A new document with the declaration and "rootnode" version 2; null, logged, on failure.
XmlNode* NewMidiDocument(XmlDom& document)
{
    XmlNode* root = CreateXmlDeclaration(&document);
    if (root == nullptr)
    {
        CLOG("midi", CLog::kError, " Error on opening XML document.");
        return nullptr;
    }
    AppendXmlAttribute(document, root, "version", "2");
    return root;
}

XmlNode* AppendConfigNode(XmlDom& document, XmlNode* root, const MidiAssignmentConfig& config, bool fallback)
{
    XmlNode* node = CreateXmlNode(document, "midiconfig", root);
    AppendXmlAttribute(document, node, "name", config.GetName());
    AppendXmlAttribute(document, node, "factory", config.mFactory ? "1" : "0");
    AppendAssignmentNodes(document, node, config, fallback);
    return node;
}

// Decides whether a configuration restored from a state is the one already in the list. It
// compares the control-change entries, the only kind that GetCurrentMidiConfigAsXml writes.
bool SameEntries(const MidiAssignmentConfig& a, const MidiAssignmentConfig& b)
{
    if (a.GetName() != b.GetName() || a.mFactory != b.mFactory ||
        a.GetCCAssignments().size() != b.GetCCAssignments().size())
        return false;
    // With equal sizes, looking up each key of `a` in `b` is enough; `b` cannot hold an extra key.
    for (const auto& [key, entry] : a.GetCCAssignments())
    {
        const auto found = b.GetCCAssignments().find(key);
        if (found == b.GetCCAssignments().end())
            return false;
        const auto& other = found->second;
        if (entry.paramId != other.paramId || entry.isRelative != other.isRelative || entry.min != other.min ||
            entry.max != other.max || entry.takeoverMode != other.takeoverMode || entry.ignore != other.ignore ||
            entry.editable != other.editable || entry.nonExclusive != other.nonExclusive)
            return false;
    }
    return true;
}

void LogException(const char* what, const std::string& path, const char* text)
{
    if (text != nullptr && *text != '\0')
        CLOG("description", CLog::kError, what, path, " : ", text);
    else
        CLOG("description", CLog::kError, what, path);
}

/// Runs a file operation; an exception is logged as `what` + path (+ " : " + its text) and
/// gives false.
template <typename Operation> bool Guarded(const char* what, const std::string& path, Operation&& operation)
{
    try
    {
        return operation();
    }
    catch (const std::exception& error)
    {
        LogException(what, path, error.what());
    }
    catch (...)
    {
        // An exception of another type has no text to show, so the message ends with the path.
        LogException(what, path, nullptr);
    }
    return false;
}

constexpr const char* kParseError = "[XML] Error on parse midi config file ";
constexpr const char* kWriteError = "[XML] Error on write midi config file ";
} // namespace

// ---- Places ---------------------------------------------------------------------------------

std::string GetFactoryMidiConfigFile()
{
    std::string folder = Resources::GetInstance().GetResourcesFolder();
    // An empty result means "no such file" to the callers: loading skips it and SaveMidiConfig
    // refuses to write.
    if (folder.empty())
        return {};
    if (folder.back() != '/')
        folder += '/';
    return folder + kMidiConfigFileName;
}

std::string GetUserMidiConfigFolder()
{
    std::string programData;
    if (!GetKnownFolderPath(KnownFolder::ProgramData, programData))
        return {};
    return programData + "/Corvane/" + Resources::GetInstance().GetProductName() + "/tmp";
}

std::string GetUserMidiConfigFile()
{
    const std::string folder = GetUserMidiConfigFolder();
    return folder.empty() ? std::string() : JoinPath({folder, kMidiConfigFileName});
}

std::string GetUserControllerMidiConfigFile()
{
    const std::string folder = GetUserMidiConfigFolder();
    return folder.empty() ? std::string() : JoinPath({folder, kControllerConfigFileName});
}

std::string GetControllersFolderName()
{
    return "controllers";
}

std::string GetInstrumentControllerMidiConfigFile()
{
    try
    {
        std::string shared = Resources::GetInstance().GetSharedFolderPath();
        // Done before the test of the last character, so that a path ending in a backslash does
        // not get a second separator.
        std::replace(shared.begin(), shared.end(), '\\', '/');
        if (!shared.empty() && shared.back() != '/')
            shared += '/';
        return shared + GetControllersFolderName() + "/" + JuceCorvaneLib::kProductInstrumentName + ".xml";
    }
    catch (const std::exception&)
    {
        // The instrument file is optional; an empty path makes the fallback load pass over it.
        return {};
    }
}

// ---- Parsing --------------------------------------------------------------------------------

bool MidiConfigManager::GetMidiConfigsFromXmlDocument(std::vector<MidiAssignmentConfig>& list, XmlNode* node,
                                                      const ParamIdOfName& paramIdOfName)
{
    // A null node stands for an optional file that is absent and counts as success.
    if (node == nullptr)
        return true;
    // Results are collected apart and appended at the end, so an exception during parsing leaves
    // `list` as it was.
    std::vector<MidiAssignmentConfig> parsed;
    for (XmlNode* configNode = node->first_node("midiconfig"); configNode != nullptr;
         configNode = configNode->next_sibling("midiconfig"))
    {
        const XmlAttribute* name = FindXmlAttribute(configNode, "name");
        if (name == nullptr)
            continue;
        std::size_t ccCount = 0;
        std::size_t rpnCount = 0;
        std::size_t nrpnCount = 0;
        // A first pass counts the nodes by kind so that the maps can be sized once. The counts are
        // only hints: nodes rejected below are included.
        for (XmlNode* a = configNode->first_node("assignment"); a != nullptr; a = a->next_sibling("assignment"))
        {
            if (FindXmlAttribute(a, "controller") != nullptr)
                ++ccCount;
            else if (FindXmlAttribute(a, "nrpn") != nullptr)
                ++nrpnCount;
            else if (FindXmlAttribute(a, "rpn") != nullptr)
                ++rpnCount;
        }
        MidiAssignmentConfig& config = parsed.emplace_back();
        config.SetName(TextOf(name));
        config.mFactory = IntAttribute(configNode, "factory", 0) > 0;
        // Set explicitly because a new configuration is read-only by default; a file has to ask
        // for it with a positive "readonly".
        config.mReadOnly = IntAttribute(configNode, "readonly", 0) > 0;
        config.mModified = false;
        config.Reserve(ccCount, rpnCount, nrpnCount);

        for (XmlNode* a = configNode->first_node("assignment"); a != nullptr; a = a->next_sibling("assignment"))
        {
            const int cc = IntAttribute(a, "controller", -1);
            int number = IntAttribute(a, "nrpn", -1);
            // The mere presence of the attribute makes the node an NRPN, even if its number is
            // unreadable. The number then stays -1, "rpn" is not consulted and nothing is
            // assigned.
            const bool nrpn = number >= 0 || FindXmlAttribute(a, "nrpn") != nullptr;
            if (!nrpn)
                number = IntAttribute(a, "rpn", -1);
            // Without "paramid" and "param" the entry is still created, but with -1 it drives
            // nothing.
            int paramId = IntAttribute(a, "paramid", -1);
            const XmlAttribute* paramName = FindXmlAttribute(a, "param");
            if (paramName != nullptr)
            {
                if (FindXmlAttribute(a, "paramid") != nullptr)
                {
                    CLOG("midi", CLog::kError, " Can't have both 'param' and 'paramid' attributes.");
                    continue;
                }
                // User files, imports and state texts are read with an empty function, so they
                // have to identify parameters by number.
                if (!paramIdOfName)
                {
                    CLOG("midi", CLog::kError, "Can't use a param name in that context. Please use paramid instead.");
                    continue;
                }
                paramId = paramIdOfName(TextOf(paramName));
                if (paramId == -1)
                {
                    CLOG("midi", CLog::kError, "Can't load param name ", TextOf(paramName));
                    continue;
                }
            }
            const bool relative = IntAttribute(a, "isrelative", 0) == 1;
            // Only the outer side of each limit is cut here; the setters limit the rest. A min of
            // 1.5 passes this line and is stored as step 127.
            const float min = std::max(RealAttribute(a, "min", 0.0f), 0.0f);
            const float max = std::min(RealAttribute(a, "max", 1.0f), 1.0f);
            // A missing channel gives -1, which every assignment and setter below ignores, so the
            // node has no effect.
            const int channel = IntAttribute(a, "channel", -1);
            const bool editable = IntAttribute(a, "editable", 0) != 0;
            const bool nonExclusive = IntAttribute(a, "non-exclusive-param-assignment", 0) != 0;
            int takeover = 0;
            // A missing attribute means mode 0, whereas an unknown word discards the whole node.
            if (const XmlAttribute* mode = FindXmlAttribute(a, "takeover"); mode != nullptr && !TakeoverModeOf(TextOf(mode), takeover))
            {
                CLOG("midi", CLog::kError, " Unknown takeover mode : ", TextOf(mode));
                continue;
            }
            const bool ignore = IntAttribute(a, "ignore", 0) == 1;
            const XmlAttribute* onlyIfChangedAttribute = FindXmlAttribute(a, "onlyifchanged");
            const bool onlyIfChanged = onlyIfChangedAttribute != nullptr && GetBoolAttribute(onlyIfChangedAttribute, "assignment");
            const bool sendRpnByAction = IntAttribute(a, "sendrpnbyaction", 0) != 0;

            // Both numbers are tested by value, so a node with a valid "controller" and an
            // unreadable "rpn" is still taken as a control change.
            if (cc >= 0 && number >= 0)
            {
                CLOG("midi", CLog::kError, " Error : We cannot have CC and RPN/NRPN assigned to the same param");
                continue;
            }
            if (cc >= 0)
            {
                // These messages do not reject the node: CC 32 on channel 0 is logged and then
                // assigned like the others.
                if (cc == 0 || cc == 32)
                    CLOG("midi", CLog::kError, " Error : CC ", cc,
                         " is used internally for playlist/song selection. Please use another CC");
                else if (cc >= 120)
                    CLOG("midi", CLog::kError,
                         " Error : CC >= 120 are used internally for VST3 Program Changes. Please use another CC.");
                // Has to precede the setters, which do nothing without an entry and whose range
                // and relative mode it would reset. The order of the nodes matters too: if CC 20
                // and then CC 21 name parameter 5, CC 21 gets it, unless CC 20 was marked
                // non-exclusive.
                config.AssignCC(cc, channel, paramId, ignore, onlyIfChanged);
                config.SetMinMax(cc, channel, min, max);
                config.SetRelative(cc, channel, relative);
                config.SetTakeoverMode(cc, channel, takeover);
                config.SetEditable(cc, channel, editable);
                config.SetNonExclusive(cc, channel, nonExclusive);
            }
            else if (number >= 0)
            {
                config.AssignNRPN(number, channel, paramId, sendRpnByAction, nrpn);
                config.SetNRPNMinMax(number, channel, nrpn, min, max);
                config.SetNRPNEditable(number, channel, nrpn, editable);
                config.SetNRPNNonExclusive(number, channel, nrpn, nonExclusive);
            }
        }
    }
    list.insert(list.end(), std::make_move_iterator(parsed.begin()), std::make_move_iterator(parsed.end()));
    return true;
}

// ---- Loading --------------------------------------------------------------------------------

bool MidiConfigManager::LoadMIDIConfigs(const std::string& path, bool fallback, const ParamIdOfName& paramIdOfName,
                                        bool userFile)
{
    // The lookup is published even after a failure, because the load may have stored some
    // configurations before it stopped.
    const bool loaded = LoadMidiConfigsImpl(path, fallback, paramIdOfName, userFile);
    PublishLookup();
    return loaded;
}

// The two flags select one of four loads. Without `fallback`, the factory file and the user's file
// both fill mUserList. With it, the product's file fills mFallbackList, and the user's file only
// updates editable entries of configurations in that list.
bool MidiConfigManager::LoadMidiConfigsImpl(const std::string& path, bool fallback, const ParamIdOfName& paramIdOfName,
                                            bool userFile)
{
    const bool factoryFile = !fallback && !userFile;
    return Guarded(kParseError, path, [&] {
        MidiXmlFile file;
        if (!OpenMidiXmlFile(path, file))
            return false;

        std::vector<MidiAssignmentConfig> parsed;
        if (!GetMidiConfigsFromXmlDocument(parsed, file.root, paramIdOfName))
            return false;
        const std::string folder = GetFolderFromPath(path);
        for (XmlNode* include = file.root->first_node("include"); include != nullptr;
             include = include->next_sibling("include"))
        {
            // Only the includes of the file itself are read, so a file that includes itself is
            // read twice, never for ever.
            MidiXmlFile included;
            // The included name is resolved against the folder of the including file. A file that
            // cannot be read adds no configuration and does not fail the load.
            ReadMidiXmlFile(JoinPath({folder, GetRequiredAttribute(include, "controllers")}), included);
            if (!GetMidiConfigsFromXmlDocument(parsed, included.root, paramIdOfName))
                return false;
        }
        if (fallback)
        {
            const std::string instrumentFile = GetInstrumentControllerMidiConfigFile();
            if (IsRegularOrFolder(instrumentFile))
            {
                MidiXmlFile instrument;
                ReadMidiXmlFile(instrumentFile, instrument);
                if (!GetMidiConfigsFromXmlDocument(parsed, instrument.root, paramIdOfName))
                    return false;
            }
        }

        for (MidiAssignmentConfig& config : parsed)
        {
            if (factoryFile)
            {
                // What the factory file says in its own "factory" attributes does not count:
                // loading from it is what makes a configuration a factory one.
                config.mFactory = true;
                // Has to come before the layout test, since "Default" is not a layout name and
                // would end the load.
                if (config.GetName() == "Default")
                    config.SetName("Generic");
                if (!IsMidiControllerLayout(config.GetName()))
                {
                    CLOG("midi", CLog::kError, "The factory midi config ", config.GetName(),
                         " is not recognized as one of the expected layout");
                    // Ends the load at this configuration. Those stored earlier in the loop
                    // remain, and the elements that follow, such as the controller defaults, are
                    // not read.
                    return false;
                }
            }
            if (fallback)
                config.mFactory = true;
            // Built after the name and the flag are settled, because both are part of the identity
            // under which the configuration is stored.
            const MidiConfigId id{config.GetName(), config.mFactory};
            if (factoryFile)
                StoreMidiConfig(id, config, mUserList);
            else if (!fallback)
            {
                // The empty configuration belongs to the factory set, so a copy in the user's file
                // is passed over. A user configuration that is also called "Empty" has factory
                // false, hence a different id, and is stored.
                if (!(id == kEmptyMidiConfigId))
                    StoreMidiConfig(id, config, mUserList);
            }
            else if (!userFile)
                StoreMidiConfig(id, config, mFallbackList);
            else
                UpdateEditableAssignments(id, config, mFallbackList);
        }

        // Supplies the empty configuration when the factory file does not define one, so that its
        // id can be selected after a successful factory load.
        if (factoryFile && !IsMidiConfigExisting(kEmptyMidiConfigId))
        {
            MidiAssignmentConfig empty;
            empty.SetName(kEmptyMidiConfigId.name);
            empty.mFactory = true;
            StoreMidiConfig(kEmptyMidiConfigId, empty, mUserList);
        }
        if (fallback && userFile)
        {
            // The same name again: the working copy is taken afresh from the updated list.
            SetCurrentFallbackMidiConfigName(std::string(mCurrentFallbackName));
            // The elements with defaults are skipped for this file; WriteConfigs puts none into
            // it.
            return true;
        }

        // The factory file's own default is read but not applied; the user's file sets both the
        // default and the current configuration.
        if (XmlNode* defaultNode = file.root->first_node("defaultmidiconfig"))
        {
            const std::string name = TextOf(FindXmlAttribute(defaultNode, "name"));
            if (fallback)
                SetCurrentFallbackMidiConfigName(name);
            else if (userFile)
            {
                mDefaultConfigId = MidiConfigId{name, IntAttribute(defaultNode, "factory", 0) > 0};
                SetCurrentMidiConfigName(mDefaultConfigId);
            }
        }
        for (XmlNode* chosen = file.root->first_node("defaultconfigcontrollers"); chosen != nullptr;
             chosen = chosen->next_sibling("defaultconfigcontrollers"))
        {
            const std::string controller = TextOf(FindXmlAttribute(chosen, "midicontrollername"));
            // An unknown controller name falls back to position 0, the generic controller, so the
            // index is always usable. "Virelo 2" gives 11, for example.
            const int index = KnownMidiControllerIndexOrFirst(controller);
            // A later file overwrites the choice for the same controller, so loading the user's
            // file after the factory file lets the user's choice win.
            mControllerDefaultConfigNames[static_cast<std::size_t>(index)] = TextOf(FindXmlAttribute(chosen, "config"));
        }
        return true;
    });
}

bool MidiConfigManager::LoadMIDIConfigs(const std::string& path, bool factoryFile)
{
    const bool loaded = LoadMIDIConfigs(path, false, ParamIdOfName(), !factoryFile);
    if (!loaded && factoryFile)
        CLOG("midi", CLog::kError, "Failed to load factory MIDI Config on file ", path);
    return loaded;
}

// Files that are absent are no failure. The factory file comes first, so that its configurations
// are in the list when the user's file names one of them as the default.
bool MidiConfigManager::LoadAllMIDIConfigs(bool withFactory)
{
    bool result = true;
    const std::string factory = GetFactoryMidiConfigFile();
    // The load stands on the left of && so that it runs whatever `result` holds.
    if (withFactory && IsRegularOrFolder(factory))
        result = LoadMIDIConfigs(factory, true) && result;
    const std::string user = GetUserMidiConfigFile();
    if (IsRegularOrFolder(user))
    {
        const bool loaded = LoadMIDIConfigs(user, false);
        // The user's file is saved before anything can rewrite it, because the next save replaces
        // its content with the lists in memory.
        if (!loaded)
            KeepBrokenUserFile(user);
        result = loaded && result;
    }
    return result;
}

bool MidiConfigManager::LoadFallbackMIDIConfigs(const std::string& path, const ParamIdOfName& paramIdOfName,
                                                bool userFile)
{
    const bool loaded = LoadMIDIConfigs(path, true, paramIdOfName, userFile);
    if (!loaded)
    {
        CLOG("midi", CLog::kError, "Failed to load controller MIDI Config on file ", path);
        // The product's own file needs no copy, since a user save does not write to it.
        if (userFile)
            KeepBrokenUserFile(path);
    }
    return loaded;
}

bool MidiConfigManager::ImportMIDIConfigFromFile(const std::string& path, std::string& importedName)
{
    return Guarded(kParseError, path, [&] {
        MidiXmlFile file;
        if (!OpenMidiXmlFile(path, file))
            return false;
        std::vector<MidiAssignmentConfig> parsed;
        if (!GetMidiConfigsFromXmlDocument(parsed, file.root, ParamIdOfName()))
            return false;

        // Worked out on a copy of the list: a refused configuration leaves the list as it was.
        std::vector<MidiAssignmentConfig> list = mUserList;
        std::string lastName;
        for (MidiAssignmentConfig& config : parsed)
        {
            // Imported configurations are user configurations: the free name is looked for
            // among those, which is also where the configuration is stored.
            std::string name = config.GetName();
            // "Bank" becomes "Bank_1", then "Bank_1_1", until it is free. Names stop growing
            // beyond 99 characters, so an extended name has at most 101 and SetName, which cuts at
            // 127, cannot shorten it into one that is taken. Configurations accepted earlier from
            // the same file count as taken, because they are already in `list`.
            while (IsMidiConfigInList({name, false}, list) && name.size() <= 99)
                name += "_1";
            if (IsMidiConfigInList({name, false}, list))
            {
                CLOG("midi", CLog::kError, "Import of ", path, " refused: the configuration name ", name,
                     " is taken and too long for a new one");
                return false;
            }
            config.SetName(name);
            config.mFactory = false;
            StoreMidiConfig({config.GetName(), false}, config, list);
            lastName = config.GetName();
        }
        // Reached only when all configurations were accepted; a refusal or an exception before it
        // discards the copy.
        mUserList = std::move(list);
        // The name is reported for a single configuration; with several, or none, it is empty
        // although the import succeeds.
        importedName = parsed.size() == 1 ? lastName : std::string();
        return true;
    });
}

// ---- Saving ---------------------------------------------------------------------------------

bool MidiConfigManager::WriteConfigs(const std::string& path, bool fallback)
{
    XmlDom document;
    XmlNode* root = NewMidiDocument(document);
    if (root == nullptr)
        return false;
    if (!fallback)
    {
        XmlNode* defaultNode = CreateXmlNode(document, "defaultmidiconfig", root);
        AppendXmlAttribute(document, defaultNode, "deprecated", "1");
        AppendXmlAttribute(document, defaultNode, "name", mDefaultConfigId.name);
        AppendXmlAttribute(document, defaultNode, "factory", mDefaultConfigId.factory ? "1" : "0");
        for (std::size_t i = 0; i < mControllerDefaultConfigNames.size(); ++i)
        {
            if (mControllerDefaultConfigNames[i].empty())
                continue;
            XmlNode* chosen = CreateXmlNode(document, "defaultconfigcontrollers", root);
            // The file stores the controller's name and not its position, so the array and
            // kKnownMidiControllers have to keep the same order in memory, while files do not
            // depend on it.
            AppendXmlAttribute(document, chosen, "midicontrollername", kKnownMidiControllers[i]);
            AppendXmlAttribute(document, chosen, "config", mControllerDefaultConfigNames[i]);
        }
        for (const MidiAssignmentConfig& config : mUserList)
            if (!config.mFactory)
                AppendConfigNode(document, root, config, false);
    }
    else
    {
        for (const MidiAssignmentConfig& config : mFallbackList)
            AppendConfigNode(document, root, config, true);
    }
    if (!SaveXmlFile(path, &document))
    {
        CLOG("midi", CLog::kError, " Failed to save midi config pref on file ", path);
        return false;
    }
    return true;
}

bool MidiConfigManager::SaveMIDIConfigs(const std::string& path, bool fallback)
{
    return Guarded(kWriteError, path, [&] {
        // Edits of the current fallback configuration live in a working copy, so they are put back
        // into the list before it is written. For the user list the caller has to do this, as
        // SaveMidiConfig does.
        if (fallback)
            StoreCurrentMidiConfigIfModified(true);
        return WriteConfigs(path, fallback);
    });
}

bool MidiConfigManager::SaveAllMIDIConfigs()
{
    const std::string user = GetUserMidiConfigFile();
    const std::string controllers = GetUserControllerMidiConfigFile();
    // Both paths are built from the same folder, so one test covers them.
    if (user.empty())
    {
        CLOG("midi", CLog::kError, " Failed to save midi config pref: the user data folder is unknown");
        return false;
    }
    // Each result is stored before the two are combined, so a failure with the first file does not
    // keep the second from being written.
    const bool userSaved = CreateParentFolder(user) && SaveMIDIConfigs(user, false);
    const bool controllersSaved = CreateParentFolder(controllers) && SaveMIDIConfigs(controllers, true);
    return userSaved && controllersSaved;
}

bool MidiConfigManager::SaveMidiConfig(MidiAssignmentConfig& config, bool factoryFile)
{
    const std::string path = factoryFile ? GetFactoryMidiConfigFile() : GetUserMidiConfigFile();
    if (path.empty())
    {
        CLOG("midi", CLog::kError, " Failed to save midi config pref: no folder for the file");
        return false;
    }
    if (!factoryFile)
        CreateParentFolder(path);
    return SaveMidiConfig(config, path, factoryFile);
}

bool MidiConfigManager::SaveMidiConfig(MidiAssignmentConfig& config, const std::string& path, bool fallback)
{
    // Reads the file again first, so that configurations stored there are in the list when the
    // whole file is rewritten below.
    LoadMIDIConfigs(path, config.mFactory);
    const MidiConfigId id{config.GetName(), config.mFactory};
    // Has to be asked between the load and the store: earlier it would miss configurations known
    // only from the file, later it would find the one just stored.
    const bool existed = IsMidiConfigExisting(id);
    StoreMidiConfig(id, config, fallback);
    // Comes after the load, which may have made the default configuration of the user's file the
    // current one.
    SetCurrentMidiConfigName(id);
    StoreCurrentMidiConfigIfModified(false);
    // The answer tells whether the configuration existed; a failed write is logged by the save.
    SaveMIDIConfigs(path, false);
    return existed;
}

bool MidiConfigManager::ExportCurrentMIDIConfigOnFile(const std::string& path, const std::string& name)
{
    return Guarded(kWriteError, path, [&] {
        XmlDom document;
        XmlNode* root = NewMidiDocument(document);
        if (root == nullptr)
            return false;
        // Name and factory flag are changed on a copy, so exporting leaves the current
        // configuration and its identity alone.
        MidiAssignmentConfig copy = mCurrent;
        copy.SetName(name);
        copy.mFactory = false;
        AppendConfigNode(document, root, copy, false);
        if (!SaveXmlFile(path, &document))
        {
            CLOG("midi", CLog::kError, " Failed to save midi config pref on file ", path);
            return false;
        }
        return true;
    });
}

// ---- State text -----------------------------------------------------------------------------

std::string MidiConfigManager::GetCurrentMidiConfigAsXml() const
{
    try
    {
        XmlDom document;
        XmlNode* root = NewMidiDocument(document);
        if (root == nullptr)
            return {};
        AppendConfigNode(document, root, mCurrent, false);
        return XmlNodeToString(&document);
    }
    catch (const std::exception& error)
    {
        CLOG("midi", CLog::kError, "Cannot write the current MIDI configuration as XML : ", error.what());
    }
    return {};
}

bool MidiConfigManager::SetCurrentMidiConfigFromXml(const std::string& text)
{
    try
    {
        if (text.empty())
            return false;
        std::unique_ptr<XmlDocument> document = ParseXmlString(text, false);
        if (document == nullptr || document->GetFirstNode() == nullptr)
            return false;
        std::vector<MidiAssignmentConfig> parsed;
        // A text without a usable configuration is refused before anything has changed. If there
        // are several, the first one counts.
        if (!GetMidiConfigsFromXmlDocument(parsed, document->GetFirstNode(), ParamIdOfName()) || parsed.empty())
            return false;
        MidiAssignmentConfig& restored = parsed.front();
        // A configuration that still matches a stored one is selected by its id. Otherwise the
        // restored content becomes the current one as a modified user configuration, so edits kept
        // in a state survive even when the list does not have them.
        const auto equal = std::find_if(mUserList.begin(), mUserList.end(),
                                        [&](const MidiAssignmentConfig& stored) { return SameEntries(restored, stored); });
        if (equal != mUserList.end())
            SetCurrentMidiConfigName({equal->GetName(), equal->mFactory});
        else
        {
            // Compared before mCurrentName is overwritten, so that the takeover states are reset
            // on a change to another name and kept when the same one is restored.
            if (restored.GetName() != mCurrentName)
                ResetAllTakeoverStates();
            mCurrent = std::move(restored);
            mCurrentName = mCurrent.GetName();
            mCurrent.mFactory = false;
            mCurrent.mModified = true;
            PublishLookup();
        }
        // Sent in both cases, and only once the current configuration is completely in place.
        NotifyMidiConfigChanged();
        return true;
    }
    catch (const std::exception& error)
    {
        CLOG("midi", CLog::kError, "Cannot read the MIDI configuration of the state : ", error.what());
    }
    catch (...)
    {
        CLOG("midi", CLog::kError, "Cannot read the MIDI configuration of the state");
    }
    return false;
}

} // namespace Corvane::WrapperLib
