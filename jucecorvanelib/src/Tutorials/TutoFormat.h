#pragma once

// The tutorial file, shared by the player and the authoring editor: where tutorials live, the
// tables of text styles, slots and conditions, the list attributes, the templates of a new
// tutorial and a new step, and the names of backups, exports and step presets.
//
// A tutorial is an XML file "<name>.xml" at any depth below the tutorials folder. Its
// "rootnode" holds "category", "set" and "screen" elements; each "screen" is one step, with
// "body", "zone", "signal" and "tooltip" children.

#include "jucecorvanelib/src/Tutorials/TutoZone.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// Below the resources folder.
inline constexpr const char* kTutorialsSubfolder = "gui_xml/tutorials";
/// A tutorial's file ends with these four bytes (lower case, exact).
inline constexpr std::string_view kTutoFileExtension = ".xml";

/// The resources folder (Resources) followed by kTutorialsSubfolder.
std::string GetTutorialsFolder();
/// `resourcesFolder` (ending with a separator) followed by kTutorialsSubfolder.
std::string GetTutorialsFolder(const std::string& resourcesFolder);
/// Where the editor creates a tutorial: folder + "/" + name + ".xml".
std::string GetTutoFilePath(const std::string& folder, const std::string& name);
/// Whether a path names a tutorial file: it ends with kTutoFileExtension (the file ".xml" too).
bool IsTutoFilePath(std::string_view path);

/// Text kinds of a step's text blocks, as the "style" names of "body" elements give them.
enum TutoTextKind : std::int32_t
{
    kTutoTextTitle = 0,
    kTutoTextHeader = 1,
    kTutoTextBody = 2,
    kTutoTextHeader2 = 3,
    kTutoTextBody2 = 4,
    kTutoTextHeader3 = 5,
    kTutoTextBody3 = 6,
    kTutoTextTips = 7,
    kTutoTextImage = 8,
    kTutoTextMainTitle = 9,
    kTutoTextAboveHeader = 10,
};

/// The number of a style name ("title" 0 ... "above-header" 10); none for another name.
std::optional<std::int32_t> FindTutoStyle(std::string_view name);
/// The name of a style number; null for another number.
const std::string* FindTutoStyleName(std::int32_t style);

/// The slots the editor writes: "SwitchOn" 1, "SwitchOff" 2.
std::optional<std::int32_t> FindTutoSlot(std::string_view name);
const std::string* FindTutoSlotName(std::int32_t slot);

/// How a step is left, from its "cond": "next" 0 (the Next control), "" 1 (no condition, also
/// the value of a step without "cond"); none for another text.
inline constexpr std::int32_t kTutoConditionNext = 0;
inline constexpr std::int32_t kTutoConditionNone = 1;
std::optional<std::int32_t> FindTutoCondition(std::string_view text);

/// A list attribute split at every ";", empty names kept: "" gives one empty name, "a;;b"
/// gives a, "", b.
std::vector<std::string> SplitTutoList(std::string_view text);
/// The names joined with ";", empty names skipped.
std::string JoinTutoList(const std::vector<std::string>& names);

/// The editor's lists of a "screen": "components" and "listeners", then the older "focus",
/// which replaces the listeners when "cond" is present and not empty, the components when
/// "cond" is absent, and nothing when "cond" is empty. An absent list is empty.
void ReadTutoStepLists(const XmlNode* screen, std::vector<std::string>& components,
                       std::vector<std::string>& listeners);

/// True when a "zone" has all of "x", "y", "w" and "h".
bool HasTutoZoneEdges(const XmlNode* zone);
/// A "zone" with all four edges: the rectangle read with `readEdge`, the "id" and, when
/// "parent" is given, the parent name and "offset-y" (a decimal integer, 0 when absent). An
/// "offset-y" that is no decimal integer or does not fit 32 bits throws the exceptions of
/// StringToInt32.
TutoZone ReadTutoZone(const XmlNode* zone, std::int32_t (*readEdge)(std::string_view));
/// The strict edge reader: StringToInt32 of the text.
std::int32_t ReadTutoDecimal(std::string_view text);

/// The text of a new tutorial: four lines joined by line feeds, no final line feed.
inline constexpr std::string_view kNewTutorialText =
    "<rootnode>\n\t<screen cond=\"next\" title=\"Empty Title\">\n\t</screen>\n</rootnode>";
/// Title of a new step.
inline constexpr const char* kNewStepTitle = "No Title";
/// A new "screen" element allocated in `document` (not attached): cond="next", components="",
/// title="No Title", in this order.
XmlNode* CreateTutoStepElement(XmlDom& document);

/// A time as backup and export names carry it: "%d-%B_%H-%M-%S" with English month names
/// ("05-March_14-07-09").
std::string FormatTutoTimestamp(const std::tm& time);
/// "tutorials_backup_" + timestamp: the backup folder beside the tutorials folder.
std::string GetTutoBackupFolderName(std::string_view timestamp);
/// "export_tutorials_" + timestamp: the export folder inside the folder the user chose.
std::string GetTutoExportFolderName(std::string_view timestamp);
/// The export folder's archive: its path + ".zip".
std::string GetTutoExportZipPath(const std::string& exportFolder);
/// The export folder's copy of the step presets.
inline constexpr const char* kTutoExportPresetsSubfolder = "presets";

/// The step presets' folder: presets root + "/" + the product's instrument name with its
/// version + "/Tutorials".
std::string GetStepPresetFolder(const std::string& presetsRoot);
/// The preset of step `position` (1-based) of the tutorial whose file stem is `stem`:
/// stem + "_Step" + position, no extension.
std::string GetStepPresetName(const std::string& stem, int position);
/// That preset as the step's "preset" attribute holds it, relative to the presets root:
/// "/" + instrument name + "/Tutorials/" + GetStepPresetName.
std::string GetStepPresetValue(const std::string& stem, int position);
/// A "preset" value with every "\" (written by older editors) turned into "/".
std::string NormaliseTutoPresetPath(std::string path);

} // namespace Corvane::JuceCorvaneLib
