/*
 * Finds tutorial files on disk and parses them into a catalogue of tutorials made of steps.
 * ReloadTutoCatalogue lists the files and hands them to GetTutosAndParams, which sorts them and
 * walks the top-level elements of each, passing "set" to ReadSetNode and "screen" to a
 * TutoFileReader. A reported fault or an exception keeps that one tutorial out of the catalogue
 * while the others go on. The category, the news tutorial's name and the presets folder carry over
 * from file to file, so the order of reading matters. The last functions only query the finished
 * catalogue.
 */
#include "jucecorvanelib/src/Tutorials/TutoCatalogue.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/Tutorials/TutoFormat.h"
#include "jucecorvanelib/src/Tutorials/TutorialAction.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/actions/LocalPresetFiles.h"

#include "basictools/common/NumberConversion.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

// Every message of a reading names the reading's entry point, whichever helper writes it.
#define TUTO_READER_LOG(level, ...)                                                                                 \
    ::Corvane::CLog::GetInstance().Log("gui", (level), ::Corvane::LogDetail::BaseName(__FILE__), ":", __LINE__,     \
                                       " [GetTutosAndParams] ", __VA_ARGS__)

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SShared;

namespace
{

constexpr std::int32_t kMaxAttributeInt = std::numeric_limits<std::int32_t>::max();

bool HasName(const XmlNode* node, std::string_view name)
{
    return XmlName(node) == name;
}

/// "hide" and "skip": integer expressions over the GUI's number constants, 0 when absent.
std::int32_t ReadFlagExpression(const XmlNode* element, std::string_view name, const SShared& shared)
{
    return XMLUtils::GetAttributeInt(name, element, nullptr, 0, shared.mDoubleConstants, kMaxAttributeInt);
}

PreSignal ReadSignal(const XmlNode* element, const SShared& shared, const std::string& context)
{
    PreSignal signal;
    signal.mDestination = shared.GetRequiredAttribute("dest", element, nullptr, context);
    signal.mSlot = shared.GetRequiredAttribute("slot", element, nullptr, context);
    signal.mArgument = shared.GetAttribute("value", element, nullptr, "");
    return signal;
}

/// The reading of one tutorial file.
class TutoFileReader
{
public:
    // There is one reader per file, but the news name and the presets root belong to the whole
    // run. All four are kept as references, so the caller's objects must outlive the reader.
    TutoFileReader(const std::string& name, SShared& shared, std::string& newsTutoName,
                   std::optional<std::string>& presetsRoot)
        : mName(name), mShared(shared), mNewsTutoName(newsTutoName), mPresetsRoot(presetsRoot)
    {
    }

    /// Reads a "screen" into the step; a broken part is logged and sets mError.
    void ReadScreen(const XmlNode* element, TutoStep& step)
    {
        // The screen is built apart and moved into the step at the end; an early return leaves the
        // step's screen untouched, and mError then drops the whole tutorial.
        TutoScreen screen;
        if (const XmlAttribute* condition = FindXmlAttribute(element, "cond"))
        {
            const std::optional<std::int32_t> number = FindTutoCondition(AttributeText(condition));
            if (!number)
            {
                Fail("Tutorials - The specified condition is unknown", AttributeText(condition), " ", mName);
                return;
            }
            screen.mCondition = *number;
        }

        // Without a "title" the file's name serves as the title, but no title block is added to
        // the texts.
        screen.mTitle = mName;
        if (const XmlAttribute* title = FindXmlAttribute(element, "title"))
        {
            // With constant references switched off the title is kept as written.
            screen.mTitle = mShared.mParsedConstantReferences ? mShared.ExpandConstants(AttributeText(title))
                                                              : std::string(AttributeText(title));
            screen.mTextBlocks.push_back({kTutoTextTitle, screen.mTitle});
        }

        // The last flagged screen read in the run decides, since a later one overwrites the name.
        if (const XmlAttribute* news = FindXmlAttribute(element, "is-news-tuto"))
            if (GetBoolAttribute(news, XmlName(element)))
                mNewsTutoName = mName;

        if (const XmlAttribute* preset = FindXmlAttribute(element, "preset"))
        {
            // Constants are expanded before the path is normalised and looked up, so the check
            // sees the final path.
            const std::string path = NormaliseTutoPresetPath(mShared.ExpandConstants(AttributeText(preset)));
            if (!PresetExists(path))
            {
                Fail("Tutorials - Preset not found  : ", path, " ", mName);
                return;
            }
            step.mPreset = path;
        }

        // This block follows the title and precedes the "body" blocks, which are added in document
        // order below.
        if (const XmlAttribute* text = FindXmlAttribute(element, "text"))
            screen.mTextBlocks.push_back({kTutoTextBody, std::string(AttributeText(text))});
        if (const XmlAttribute* components = FindXmlAttribute(element, "components"))
            screen.mComponents = std::string(AttributeText(components));

        // Zones and tooltips are left to their own passes, because they treat "hide" differently
        // from the bodies and signals handled here. Signals are appended to those a preceding
        // "set" has already put into the same step.
        for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
        {
            if (child->type() != rapidxml::node_element || ReadFlagExpression(child, "hide", mShared) > 0)
                continue;
            if (HasName(child, "body"))
                ReadBody(child, screen);
            else if (HasName(child, "signal"))
                step.mSignals.push_back(ReadSignal(child, mShared, "screen"));
        }
        ReadZones(element, screen);
        ReadTooltips(element, screen);

        // The test is on the number, so a known condition other than kTutoConditionNext fails the
        // file too. It comes before the move because the message still needs the screen's title.
        if (screen.mCondition != kTutoConditionNext)
            Fail("Tutorials - No condition has been specified to go to the next step : ", screen.mTitle, " ", mName);
        step.mScreen = std::move(screen);
    }

    // Logs the pieces and marks the file as broken without stopping, so that one run can report
    // several faults; the caller decides whether to return. The mark is not reset, as the next
    // file gets a new reader.
    template <typename... Pieces>
    void Fail(const Pieces&... pieces)
    {
        TUTO_READER_LOG(CLog::kError, pieces...);
        mError = true;
    }

    bool mError = false;

private:
    bool PresetExists(const std::string& path)
    {
        // The folder is looked up at the first preset of the run and then reused for all files.
        if (!mPresetsRoot)
            mPresetsRoot = GetPresetsFolder();
        // With an error code the lookup does not throw: a path that cannot be examined counts as
        // missing. The root and the path are joined without a separator, so one of them has to
        // bring it. The second test takes the path as it stands.
        std::error_code ignored;
        return fs::exists(*mPresetsRoot + path, ignored) || fs::exists(path, ignored);
    }

    void ReadBody(const XmlNode* body, TutoScreen& screen)
    {
        const std::string style = GetRequiredAttribute(body, "style", __FILE__, __LINE__, "body");
        const std::optional<std::int32_t> kind = FindTutoStyle(style);
        if (!kind)
        {
            Fail("Tutorials - Style doesn't exists  : ", style, " ", mName);
            return;
        }
        // An image block carries its file's path in "path" where the other styles carry their
        // words in "text".
        const char* textAttribute = *kind == kTutoTextImage ? "path" : "text";
        screen.mTextBlocks.push_back({*kind, mShared.GetRequiredAttribute(textAttribute, body, nullptr, "screen")});
    }

    void ReadZones(const XmlNode* element, TutoScreen& screen)
    {
        for (const XmlNode* zone = element->first_node("zone"); zone != nullptr; zone = zone->next_sibling("zone"))
        {
            // The first incomplete zone ends the pass, as the file is already lost. Edges are read
            // with LeadingInt here, while StepController reads them with ReadTutoDecimal.
            if (!HasTutoZoneEdges(zone))
            {
                Fail("Tutorials - A zone is missing a mandatory argument for step ", screen.mTitle, " ", mName);
                return;
            }
            // Any value other than 0 leaves the zone out, a negative one included.
            if (ReadFlagExpression(zone, "hide", mShared) == 0)
                screen.mZones.push_back(ReadTutoZone(zone, &LeadingInt));
        }
    }

    void ReadTooltips(const XmlNode* element, TutoScreen& screen)
    {
        for (const XmlNode* tooltip = element->first_node("tooltip"); tooltip != nullptr;
             tooltip = tooltip->next_sibling("tooltip"))
        {
            const XmlAttribute* id = FindXmlAttribute(tooltip, "id");
            const XmlAttribute* text = FindXmlAttribute(tooltip, "text");
            if (id == nullptr || text == nullptr)
            {
                Fail("Tutorials - A tooltip is missing a mandatory argument for step ", screen.mTitle, " ", mName);
                return;
            }
            const std::string zoneId(AttributeText(id));
            // A backslash followed by the letter n in the file becomes a real line break.
            const std::string hint = ReplaceAll(std::string(AttributeText(text)), "\\n", "\n");
            // Hints are grouped by zone id, and the first hint for an id creates its list.
            std::vector<TutoTooltip>& hints = screen.mTooltips[zoneId];
            // A hidden hint is kept with its "hide"; the player leaves it out when it shows the step.
            const std::int32_t hide = ReadFlagExpression(tooltip, "hide", mShared);
            const XmlAttribute* x = FindXmlAttribute(tooltip, "x");
            const XmlAttribute* y = FindXmlAttribute(tooltip, "y");
            const XmlAttribute* w = FindXmlAttribute(tooltip, "w");
            // A hint gets its own place only when x, y and w are all there; x 10, y 20, w 80 gives
            // a rectangle one unit high at (10, 20). With one of them missing, the other two are
            // ignored and the hint goes without coordinates.
            if (x != nullptr && y != nullptr && w != nullptr)
            {
                TutoTooltip& placed =
                    hints.emplace_back(zoneId,
                                       TutoZone::Rect(LeadingInt(AttributeText(x)), LeadingInt(AttributeText(y)),
                                                      LeadingInt(AttributeText(w)), 1),
                                       hint);
                placed.hide = hide;
                continue;
            }
            // A zone id may have one hint without coordinates, hidden ones included. The test must
            // precede the insertion, or the new hint would find itself.
            if (std::any_of(hints.begin(), hints.end(), [](const TutoTooltip& t) { return t.hasEmptyCoords; }))
                Fail("Tutorials - This tooltip already has empty coords ", screen.mTitle, " ", mName);
            TutoTooltip& attached = hints.emplace_back(zoneId, hint);
            attached.hide = hide;
        }
    }

    const std::string& mName;
    SShared& mShared;
    std::string& mNewsTutoName;
    std::optional<std::string>& mPresetsRoot;
};

} // namespace

void ListTutoFiles(const std::string& folder, std::vector<TutoFile>& files)
{
    // Adds to `files` without clearing it, so several folders can be gathered by repeated calls.
    // An empty name or a path that is no directory adds nothing.
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error))
        return;
    // Advancing through increment with an error code keeps the walk from throwing; an error ends
    // it and the files found so far stay.
    for (fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && entry != end; entry.increment(error))
    {
        // A separate error code is used so that one unreadable entry is skipped without ending the
        // walk.
        std::error_code typeError;
        if (!entry->is_regular_file(typeError))
            continue;
        const std::string path = entry->path().string();
        if (!IsTutoFilePath(path))
            continue;
        // Duplicates are judged by the full path, so files of the same name in different folders
        // are both kept.
        if (std::any_of(files.begin(), files.end(), [&](const TutoFile& file) { return file.second == path; }))
            continue;
        std::string name = entry->path().filename().string();
        // Relies on IsTutoFilePath having accepted only names that end in the extension; for a
        // shorter name the subtraction would wrap around.
        name.resize(name.size() - kTutoFileExtension.size());
        files.emplace_back(std::move(name), path);
    }
}

bool ReadSetNode(const XmlNode* set, std::vector<std::int32_t>& paramIds, SShared& shared, TutoStep& step)
{
    // Entries are first gathered from the expanded templates and then interpreted. Those whose
    // parameter id is -1 are left out, though their title is still required.
    std::vector<std::pair<std::int32_t, std::string>> values;
    DeclarativeUI::ExpandTemplateNodes(
        set, shared, "multiple_params",
        [&](const XmlNode* entry)
        {
            const std::int32_t id =
                DeclarativeUI::GetParamAttribute(entry, "set", FindXmlAttribute(entry, "param"), shared).mParamId;
            std::string text = shared.GetRequiredAttribute("title", entry, nullptr, "set");
            if (id != -1)
                values.emplace_back(id, std::move(text));
        },
        0);

    for (const auto& [id, text] : values)
    {
        // The title is split at its first colon: "SetToMapped:0.5" gives the value 0.5 with the
        // mapped flag set, and any other prefix gives the value with the flag off. Without a colon
        // no value is stored, but the id is still reported.
        const std::size_t colon = text.find(':');
        if (colon != std::string::npos)
            step.mParamValues.push_back(
                {id, ParseLeadingValue(text.substr(colon + 1)), text.compare(0, colon, "SetToMapped") == 0});
        paramIds.push_back(id);
    }

    for (const XmlNode* signal = set->first_node("signal"); signal != nullptr; signal = signal->next_sibling("signal"))
        step.mSignals.push_back(ReadSignal(signal, shared, "set"));
    return false;
}

void TutorialAction::GetTutosAndParams(std::vector<TutoFile> files, std::vector<TutoInfo>& catalogue,
                                       bool& categoriesUsed, std::vector<std::int32_t>& paramIds,
                                       std::string& newsTutoName, SShared& shared)
{
    TUTO_READER_LOG(CLog::kNotice, "Parsing tutorials");
    // Only this flag starts afresh; the catalogue and the parameter ids are appended to, so a
    // caller wanting a clean result clears them first.
    categoriesUsed = false;
    std::string previousCategory;
    std::optional<std::string> presetsRoot;
    // Sorting by name, then path, fixes the catalogue's order and decides which file inherits
    // whose category. Names compare as text, so "10_a" comes before "2_a".
    std::sort(files.begin(), files.end());

    for (const auto& [name, path] : files)
    {
        TutoInfo tutorial;
        tutorial.mName = name;
        tutorial.mPath = path;
        TutoFileReader reader(tutorial.mName, shared, newsTutoName, presetsRoot);
        try
        {
            XmlDom document;
            std::string text;
            const XmlNode* root = LoadXmlRootNode(path, document, text);
            if (root == nullptr)
                continue;

            // Counts finished screens and is also the index of the step being filled. For
            // category, set, screen, set, screen, the first three elements share step 0 and the
            // last two step 1.
            std::size_t screensRead = 0;
            std::string_view previous;
            for (const XmlNode* element = root->first_node(); element != nullptr; element = element->next_sibling())
            {
                if (element->type() != rapidxml::node_element || ReadFlagExpression(element, "skip", shared) > 0)
                    continue;
                const std::string_view elementName = XmlName(element);
                // `previous` stays "set" after this failure, so further elements are refused until
                // a "screen" arrives; two sets in a row fail as well. Skipped elements do not
                // count.
                if (previous == "set" && elementName != "screen")
                {
                    reader.Fail("Tutorials - The node 'Set' isn't followed by a node 'Screen'", tutorial.mName);
                    continue;
                }
                // Does nothing while the step is still open, so what a "set" stored is there when
                // its "screen" comes. The reference below is taken anew on each pass because
                // growing the vector may move the steps.
                tutorial.mSteps.resize(screensRead + 1);
                TutoStep& step = tutorial.mSteps.back();
                if (elementName == "set")
                {
                    if (ReadSetNode(element, paramIds, shared, step))
                        reader.mError = true;
                }
                else if (elementName == "category")
                {
                    tutorial.mCategory = GetRequiredAttribute(element, "title", __FILE__, __LINE__, "category");
                    categoriesUsed = true;
                }
                else if (elementName == "screen")
                {
                    reader.ReadScreen(element, step);
                    ++screensRead;
                }
                previous = elementName;
            }
            // Drops the step opened by elements after the last screen: a trailing category leaves
            // one step too many.
            tutorial.mSteps.resize(screensRead);
        }
        catch (const std::exception& error)
        {
            // What the file already added to the parameter ids or the news name stays, and its
            // category is not passed on.
            TUTO_READER_LOG(CLog::kError, "Tutorials - Error parsing the XML document ", tutorial.mName, "\n",
                            error.what());
            continue;
        }

        // A file without a category takes that of the file before it: after "01_A" in "Mixer",
        // "02_B" lands in "Mixer" too. "Main Panel" applies when there is nothing to inherit.
        if (tutorial.mCategory.empty())
            tutorial.mCategory = previousCategory.empty() ? std::string("Main Panel") : previousCategory;
        // Stored before the error test, so a tutorial dropped for a logged fault still hands on
        // its category.
        previousCategory = tutorial.mCategory;
        if (!reader.mError)
            catalogue.push_back(std::move(tutorial));
    }
}

void ReloadTutoCatalogue(const std::string& folder, TutoCatalogue& catalogue, SShared& shared)
{
    // The reading appends, so the old tutorials must go first; references into the old list end
    // here. The parameter ids are collected only to satisfy the call.
    catalogue.mTutorials.clear();
    std::vector<TutoFile> files;
    ListTutoFiles(folder, files);
    std::vector<std::int32_t> dropped;
    TutorialAction::GetTutosAndParams(std::move(files), catalogue.mTutorials, catalogue.mCategoriesUsed, dropped,
                                      catalogue.mNewsTutoName, shared);
}

std::vector<std::string> GetTutoNames(const std::vector<TutoInfo>& catalogue)
{
    std::vector<std::string> names;
    names.reserve(catalogue.size());
    for (const TutoInfo& tutorial : catalogue)
        names.push_back(tutorial.mName);
    return names;
}

std::vector<TutoCategory> GetTutosByCategory(const std::vector<TutoInfo>& catalogue)
{
    // A list searched from the front, not a map, keeps categories in the order of their first
    // appearance and tutorials in catalogue order.
    std::vector<TutoCategory> categories;
    for (const TutoInfo& tutorial : catalogue)
    {
        auto found = std::find_if(categories.begin(), categories.end(),
                                  [&](const TutoCategory& entry) { return entry.first == tutorial.mCategory; });
        if (found == categories.end())
            categories.push_back({tutorial.mCategory, {tutorial.mName}});
        else
            found->second.push_back(tutorial.mName);
    }
    return categories;
}

std::string GetTutoDisplayTitle(const TutoInfo& tutorial)
{
    // A leading number is an ordering prefix and is not shown: "01_Filters" gives "Filters", while
    // "Filters_2" gives "Filters" and a lone "12" stays "12". Only one piece is returned, so
    // "01_My_Filter" gives "My".
    const std::vector<std::string> pieces = SplitString(tutorial.mName, "_");
    if (pieces.empty())
        return {};
    std::int32_t number = 0;
    if (pieces.size() > 1 && TryStringToInt32(pieces[0], number) == nullptr)
        return pieces[1];
    return pieces[0];
}

} // namespace Corvane::JuceCorvaneLib
