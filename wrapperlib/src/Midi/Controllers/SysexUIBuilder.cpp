/*
 * Reads an XML description and builds constants, components and actions from it into one
 * SysexShared. Loading from a file only adds the reading step and then takes the same path as
 * building from text. Component nodes are built recursively, each one attached and registered
 * before its children, while the helpers in SysexUIBuilderUtils walk the children and create the
 * objects. Errors travel as exceptions up to the two entry functions, which log them and return
 * false.
 */
#include "wrapperlib/src/Midi/Controllers/SysexUIBuilder.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XmlDocument.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"
#include "wrapperlib/src/Midi/Controllers/SysexTabGroup.h"
#include "wrapperlib/src/Midi/Controllers/SysexUIBuilderUtils.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Corvane::WrapperLib::SysexUIBuilder
{

namespace
{
constexpr const char* kSysexUIBuilderSource = "wrapperlib/src/Midi/Controllers/SysexUIBuilder";

// The caller passes __LINE__, since the macro used in here would give the line of this function
// instead of the failing check.
[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kSysexUIBuilderSource, line);
}

std::string ReadDescription(const std::string& path)
{
    // Throws when the file cannot be examined. Checking the size before reading also bounds the
    // allocation below.
    const std::uintmax_t size = std::filesystem::file_size(path);
    if (size > kMaxSysexDescriptionBytes)
        throw std::length_error("description of " + std::to_string(size) + " bytes is larger than " +
                                std::to_string(kMaxSysexDescriptionBytes));
    std::ifstream file;
    // With these exceptions on, a failed open throws, and so does a file that has become shorter
    // than the measured size, instead of leaving zero bytes at the end of the text.
    file.exceptions(std::ifstream::failbit | std::ifstream::badbit);
    file.open(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (size > 0)
        file.read(text.data(), static_cast<std::streamsize>(size));
    return text;
}
} // namespace

bool BuildSysexBrowserFromFile(SysexShared& shared, const std::string& path)
{
    std::string text;
    try
    {
        text = ReadDescription(path);
    }
    catch (const std::exception& error)
    {
        CLOG("controllers", CLog::kError, ": [SYXML] File error: ", error.what());
        return false;
    }
    catch (...)
    {
        CLOG("controllers", CLog::kError, ": [SYXML] Unknown error");
        return false;
    }
    // Stands outside the try because it catches and logs its own errors; inside, a parse problem
    // would look like part of the file reading.
    return BuildSysexBrowserFromXML(shared, std::move(text), path);
}

bool BuildSysexBrowserFromXML(SysexShared& shared, std::string text, const std::string& path)
{
    try
    {
        // Drops a UTF-8 byte order mark, so the parser gets text that starts with the markup.
        if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            text.erase(0, 3);
        // The node pointers used below belong to this document and end with it, so nothing that
        // outlives this call may keep one.
        const XmlDocument document(std::move(text), false, path);
        const XmlNode* root = document.GetDocument().first_node("rootnode");
        if (root == nullptr)
        {
            CLOG("controllers", CLog::kError, " Error on opening XML document ", path);
            return false;
        }
        // The order of the steps matters: component and action attributes are evaluated with the
        // constants, and actions look up components by name.
        BuildConstantsNode(shared, root->first_node("constants"));
        const XmlNode* components = root->first_node("syxcomponents");
        if (components == nullptr)
            Fail("Node (syxcomponents) required not defined ", __LINE__);
        if (shared.rootComponent == nullptr)
            Fail("[SYXML] No root component", __LINE__);
        SysexComponent::SetComponentAttributes(components, *shared.rootComponent, shared);
        BuildSysexChildren(shared, components, *shared.rootComponent, 0);
        if (const XmlNode* actions = root->first_node("actions"))
            BuildActionsNode(shared, actions);
        // Runs in name order, not document order, because the registry is a std::map. Components
        // come before actions, so a tab group makes its initial selection after the components
        // have had their own call.
        for (const auto& [name, component] : shared.components)
            component->OnUIBuilt(shared);
        for (const auto& [name, action] : shared.actions)
            action->OnUIBuilt(shared);
        return true;
    }
    catch (const std::exception& error)
    {
        CLOG("controllers", CLog::kError, ": [SYXML] Error on parse file ", path, " : ", error.what());
    }
    catch (...)
    {
        CLOG("controllers", CLog::kError, ": [SYXML] Error on parse file ", path);
    }
    // Nothing is rolled back on failure: constants, components and actions added before the error
    // stay in shared.
    return false;
}

void BuildConstantsNode(SysexShared& shared, const XmlNode* constants)
{
    // Comes before the null check, so the constant exists even without a constants node. A value
    // the caller has set beforehand is kept.
    if (shared.mDoubleConstants.find("IS_SONARIUM") == shared.mDoubleConstants.end())
        shared.AddDoubleConstant("IS_SONARIUM", 0.0, true);
    if (constants == nullptr)
        return;
    for (const XmlNode* child = constants->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view tag = XmlName(child);
        if (tag == "xmlfile")
            Fail("[SYXML] No support for xmlfile in constants node.", __LINE__);
        const std::string name = JuceCorvaneLib::GetStringAttribute("name", child, nullptr, "");
        const bool keep = JuceCorvaneLib::GetOptionalBoolAttribute("ignore-if-exists", child, nullptr, false);
        if (tag == "double")
        {
            // Evaluated while the nodes are read in document order, so an expression can use
            // constants declared above it but not those below.
            const std::string value = JuceCorvaneLib::GetStringAttribute("value", child, nullptr, "");
            shared.AddDoubleConstant(name, ArithmeticExpression::Evaluate(value, shared.mDoubleConstants), keep);
        }
        else if (tag == "color")
        {
            const std::string value = JuceCorvaneLib::GetStringAttribute("value", child, nullptr, "");
            shared.AddColorConstant(name, JuceCorvaneLib::ParseColour(shared, value), keep);
        }
        else if (tag == "string")
        {
            const std::string value = JuceCorvaneLib::GetStringAttribute("value", child, nullptr, "");
            shared.AddStringConstant(name, shared.ExpandConstants(value), keep);
        }
    }
}

void BuildSysexComponentNode(SysexShared& shared, const XmlNode* element, SysexComponent& parent, int level)
{
    const std::string tag(XmlName(element));
    const std::string title = shared.GetRequiredAttribute("title", element, nullptr, "");
    // Direct children of syxcomponents have level 0, so the deepest level accepted is
    // kMaxComponentDepth - 1. The limit bounds the recursion through BuildSysexChildren; "for" and
    // "if" wrappers do not add a level.
    if (level >= JuceCorvaneLib::DeclarativeUI::kMaxComponentDepth)
        Fail("[SYXML] Description nested deeper than " + std::to_string(JuceCorvaneLib::DeclarativeUI::kMaxComponentDepth) +
                 " levels at " + tag + " title = " + title,
             __LINE__);
    std::unique_ptr<SysexComponent> created = CreateSysexComponent(shared, tag, element, title);
    if (!created)
        Fail("[SYXML] Node does not exist " + tag + " title = '" + title + "' at level " + std::to_string(level) + " ",
             __LINE__);
    // The tree takes ownership here, and the raw pointer serves as the parent for the children
    // built next.
    SysexComponent* component = AddSysexChild(shared, parent, std::move(created), element);
    try
    {
        BuildSysexChildren(shared, element, *component, level + 1);
    }
    catch (const std::exception& error)
    {
        // The cause gets its own line; each enclosing level then names its node.
        CLOG("controllers", CLog::kError, ": ", error.what());
        // For a failure in C of A > B > C, B's call logs the cause and throws B's message, A's
        // call logs that one and throws its own, and BuildSysexBrowserFromXML logs the last.
        Fail("[SYXML] Error to build children of node " + tag + " title = " + title, __LINE__);
    }
    component->MarkInitialized();
}

void BuildActionsNode(SysexShared& shared, const XmlNode* actions)
{
    // Actions take effect at once in document order, so a multi_connect that names a tab_group
    // must come after it. Nested "actions" nodes are only grouping and are walked in place.
    ForEachSysexChild(actions, shared, [&](const XmlNode* child) {
        const std::string tag(XmlName(child));
        if (tag == "actions")
            BuildActionsNode(shared, child);
        else if (tag == "connect")
            ConnectSignalNode(shared, child);
        else if (tag == "multi_connect")
            MultiConnectNode(shared, child);
        else if (tag == "tab_group")
        {
            const std::string title = JuceCorvaneLib::GetStringAttribute("title", child, nullptr, "");
            auto group = std::make_unique<SysexTabGroup>(title);
            // Stays valid after the move, since only the pointer goes into actionList and the
            // group keeps its address. The group's slots rely on that too, as they capture this.
            SysexTabGroup& added = *group;
            shared.actionList.push_back(std::move(group));
            added.SetAttributes(child, shared);
            shared.RegisterAction(added);
        }
        else
        {
            const std::string title = shared.GetRequiredAttribute("title", child, nullptr, "");
            Fail("[SYXML] Unsupported action " + tag + " title = " + title, __LINE__);
        }
    });
}

} // namespace Corvane::WrapperLib::SysexUIBuilder
