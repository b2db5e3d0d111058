/*
 * Turns one widget definition into a live component: the text is rewritten, framed, parsed,
 * centred and handed to a new UI builder. ShowPreview drives this path and starts with
 * DropPreview, so the last builder and its components are gone before new ones are made.
 * BuildPreviewText works on plain text, helped by StyleAttributes for style chains and
 * ReplaceNumericConstants for the main GUI's numbers, and CentreWidget then edits the parsed tree.
 * The document is kept in a member, so the node given to the builder outlives the call.
 */
#include "jucecorvanelib/src/debug/widgeteditor/WidgetPreviewer.h"

#include "basictools/common/CException.h"
#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XmlDocument.h"
#include "basictools/xml/XmlTextPatch.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace Corvane::JuceCorvaneLib::Debug
{

namespace
{
constexpr std::string_view kStyleHead = "<predefined-style ";
/// Longest chain of parent styles followed; a style that names itself as an ancestor stops there.
constexpr int kMaxStyleDepth = 32;

// The cast matters: std::isalnum has undefined behaviour for a negative char other than EOF.
bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

/// Every whole-name occurrence of each numeric constant (longest names first, so a name inside
/// another stays whole) replaced by its value as a stream prints it; the preview's own layout
/// names are kept.
std::string ReplaceNumericConstants(std::string text, const ConstantsTable& constants)
{
    static const std::vector<std::string> kept = {"PW", "PH", "PXE", "PYE", "FILL"};
    std::vector<std::pair<std::string, double>> sorted(constants.begin(), constants.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.first.size() != b.first.size() ? a.first.size() > b.first.size() : a.first < b.first;
    });
    for (const auto& [name, value] : sorted)
    {
        // An empty name would be found at every position. The kept names stay in the text for the
        // builder to resolve.
        if (name.empty() || std::find(kept.begin(), kept.end(), name) != kept.end())
            continue;
        // The default stream format gives up to six significant digits: 20.0 prints as 20,
        // 0.12345678 as 0.123457.
        std::ostringstream printed;
        printed << value;
        const std::string replacement = printed.str();
        std::size_t at = 0;
        while ((at = text.find(name, at)) != std::string::npos)
        {
            // With MARGIN at 20, x="MARGIN" becomes x="20", while MARGIN_X is passed over because
            // '_' is a name character.
            const bool wholeName = (at == 0 || !IsNameChar(text[at - 1])) &&
                                   (at + name.size() >= text.size() || !IsNameChar(text[at + name.size()]));
            if (!wholeName)
            {
                ++at;
                continue;
            }
            text.replace(at, name.size(), replacement);
            at += replacement.size();
        }
    }
    return text;
}

// Collects depth first: the style's own attributes, then those of the parent named after the colon
// in its title. With "s:p" holding text-color and "p" holding text-fontsize, asking for "s" gives
// text-color, then text-fontsize. An unknown name gives an empty string, and entries that share a
// title all add their attributes.
std::string StyleAttributes(const std::string& name, const std::vector<std::string>& styles, int depth)
{
    std::string result;
    // Depths 0 to 32 are followed, so a style that is its own parent adds its attributes 33 times
    // before the chain ends.
    if (depth > kMaxStyleDepth)
        return result;
    for (const std::string& style : styles)
    {
        if (GetAttributeValueFromText(style, "title", true) != name)
            continue;
        // After the head is cut, title="s:p" text-color="INK" and the tag's end remain; the steps
        // below remove the title and that end. The space before text-color stays and keeps it
        // apart from the text joined in front.
        std::string own = style.size() > kStyleHead.size() ? style.substr(kStyleHead.size()) : std::string();
        const std::size_t title = FindAttributeAssignment(own, "title");
        if (title != std::string_view::npos)
        {
            const std::size_t open = own.find('"', title);
            const std::size_t close = open == std::string::npos ? std::string::npos : own.find('"', open + 1);
            own.erase(title, close == std::string::npos ? std::string::npos : close + 1 - title);
        }
        if (const std::size_t end = own.find("/>"); end != std::string::npos)
            own.erase(end, 2);
        result += own;
        const std::string full = GetAttributeValueFromText(style, "title", false);
        const std::size_t colon = full.find(':');
        if (colon != std::string::npos && colon + 1 < full.size())
            result += StyleAttributes(full.substr(colon + 1), styles, depth + 1);
    }
    return result;
}
} // namespace

std::string GetModuleName()
{
    return RemoveFileExtension(GetFileNameFromPath(GetDyLibFullPath()));
}

WidgetPreviewer::WidgetPreviewer(IPresetManager* context, DeclarativeUI::SmartComponent* preview)
    : mModuleName(Debug::GetModuleName()), mContext(context), mPreview(preview)
{
}

// Members are destroyed in reverse order of declaration, which would free mDocument before the
// builder that was given one of its nodes. The explicit reset puts the builder first.
WidgetPreviewer::~WidgetPreviewer()
{
    mPreviewBuilder.reset();
}

std::string WidgetPreviewer::GetStyleAttributes(const std::string& name, const std::vector<std::string>& styles)
{
    return StyleAttributes(name, styles, 0);
}

// Styles go in before constants, so a constant named inside a style's attributes is substituted
// too. Without a context or a main builder, only the variables are replaced.
std::string WidgetPreviewer::BuildPreviewText(const std::string& definition, const std::vector<std::string>& styles,
                                              const StringConstants& variables) const
{
    DeclarativeUI::UIBuilder* main = mContext != nullptr ? mContext->GetUIBuilder() : nullptr;
    std::string code = definition;

    // The opening tag ends at '>' or "/>", whichever comes first. A missing one is npos, the
    // largest value, so min ignores it; in a self-closing tag the attribute lands before the
    // slash.
    const std::size_t close = std::min(code.find('>'), code.find("/>"));
    if (close != std::string::npos)
        code.insert(close, " check-bounds=\"0\"");

    for (const std::string& style : styles)
    {
        const std::string name = GetAttributeValueFromText(style, "title", true);
        const std::string attributes = GetStyleAttributes(name, styles);
        const std::string reference = "predefined-style=\"" + name + "\"";
        std::size_t at = 0;
        while ((at = code.find(reference, at)) != std::string::npos)
        {
            // On past what was put in: a style whose text holds its own reference would be
            // expanded again and again.
            code.replace(at, reference.size(), attributes);
            at += attributes.size();
        }
    }

    if (main != nullptr)
    {
        const DeclarativeUI::SShared& shared = main->GetShared();
        code = ReplaceNumericConstants(std::move(code), shared.mDoubleConstants);
        code = shared.mSyntaxVersion > 1 ? ExpandConstants(code, variables)
                                         : ReplaceConstantNames(code, variables);
    }
    else
        code = ReplaceConstantNames(code, variables);

    std::string text = R"(<components title="GUI" x="0" y="0" w="PW" h="PH">)";
    text += code.empty() ? R"(<smartcomponent title="message" center-x="PW/2" center-y="PH/2" w="FILL" h="20" )"
                           R"(text-color="BABABA" font-size="20" text="No widget to show"/>)"
                         : code;
    text += R"(<smartcomponent title="Toolbar_bottom_BG" x="0" y="0" w="PW" h="PH" hide="1"/>)";
    text += "</components>";
    return text;
}

// rapidxml stores only the pointers it gets for names and values. The literals used here live as
// long as the program, so the document needs no copies of them.
void WidgetPreviewer::CentreWidget(XmlDocument& document)
{
    const XmlNode* root = document.GetFirstNode();
    XmlNode* widget = root != nullptr ? root->first_node() : nullptr;
    while (widget != nullptr && widget->type() != rapidxml::node_element)
        widget = widget->next_sibling();
    if (widget == nullptr || widget->first_attribute() == nullptr)
        return;
    bool xDone = false;
    bool yDone = false;
    for (XmlAttribute* attribute = widget->first_attribute()->next_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        const std::string_view name(attribute->name(), attribute->name_size());
        // The flags leave a second x or y alone. After the title, x="0" y="0" w="20" becomes
        // center-x="PW/2" center-y="PH/2" w="20".
        if (!xDone && name == "x")
        {
            attribute->name("center-x");
            attribute->value("PW/2");
            xDone = true;
        }
        else if (!yDone && name == "y")
        {
            attribute->name("center-y");
            attribute->value("PH/2");
            yDone = true;
        }
    }
}

// Needs a non-null mPreview; ClearPreview and ShowPreview both check it before calling.
void WidgetPreviewer::DropPreview()
{
    // The builder's actions listen to the components it made: it goes before them.
    mPreviewBuilder.reset();
    mPreview->DeleteAllChildren();
}

void WidgetPreviewer::ClearPreview()
{
    if (mPreview == nullptr)
        return;
    DropPreview();
    mPreview->SetText(kNoWidgetText);
}

void WidgetPreviewer::ShowPreview(const std::string& definition, const std::vector<std::string>& styles,
                                  const StringConstants& variables)
{
    // Returns before DropPreview, so an empty definition leaves the current preview in place.
    if (definition.empty() || mPreview == nullptr)
        return;
    DropPreview();
    mPreview->SetText("");

    // Held locally until parsing and centring succeed. After a failure mDocument still holds the
    // previous document, whose builder is already gone.
    std::unique_ptr<XmlDocument> document;
    try
    {
        document = ParseXmlString(BuildPreviewText(definition, styles, variables), false);
        CentreWidget(*document);
    }
    catch (const CException& error)
    {
        mPreview->DeleteAllChildren();
        const std::string message = std::string(error.what());
        mPreview->SetText(message.empty() ? kNoWidgetText : message);
        return;
    }

    mDocument = std::move(document);
    bool built = false;
    try
    {
        mPreviewBuilder.reset(mContext != nullptr ? mContext->CreateUIBuilder(0, mPreview) : nullptr);
        if (mPreviewBuilder != nullptr)
        {
            // The path names the main GUI file, while the components to build come from the node
            // passed last.
            const std::string path = Resources::GetInstance().GetResourcesFolder() + mModuleName + "_gui.xml";
            built = mPreviewBuilder->BuildUI(path, "", "", false, mDocument->GetFirstNode());
        }
        else
            CLOG("gui", CLog::kError, "Widget preview: no UI builder to build it with");
    }
    catch (const std::exception& error)
    {
        // Previews run from clicks and key presses: nothing may leave them.
        CLOG("gui", CLog::kError, "Widget preview: ", error.what());
    }
    // A missing builder, a refused document and an exception all end here; dropping the preview
    // also removes components made before the failure.
    if (!built)
    {
        DropPreview();
        mPreview->SetText(kUnavailableText);
    }
    mPreview->repaint();
}

} // namespace Corvane::JuceCorvaneLib::Debug
