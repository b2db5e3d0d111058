/*
 * Loads the XML text of a component and its styles, shows it for editing, previews it and writes
 * it back. A pick runs through ShowComponent, which clears, loads, fills the controls and starts
 * the preview; ShowTemplate enters later in that path with texts it is handed. mDefinition and
 * mStyles hold the accepted texts, while the code boxes may hold newer typing that Return takes
 * over. mCurrentStyle is the index into mStyles that the style box, the step buttons and the style
 * save share. Init has to complete before the controls are used.
 */
#include "jucecorvanelib/src/debug/widgeteditor/WidgetEditorAdvancedPanel.h"

#include "basictools/common/CException.h"
#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XmlPrinter.h"
#include "basictools/xml/XmlTextPatch.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/text/CodeBox.h"

#include <set>
#include <string>

namespace Corvane::JuceCorvaneLib::Debug
{

namespace
{
std::string TextOf(CodeBox* box)
{
    return box != nullptr ? box->GetEditor().getText().toStdString() : std::string();
}
} // namespace

WidgetEditorAdvancedPanel::WidgetEditorAdvancedPanel(IPresetManager* context, DeclarativeUI::SmartComponent* panel,
                                                     WidgetEditor* editor)
    : WidgetEditorPanel(context, panel, editor)
{
}

WidgetEditorAdvancedPanel::~WidgetEditorAdvancedPanel()
{
    // The boxes are raw pointers to components of the GUI and can outlive this panel, so they must
    // not keep it as a listener. They are still null if Init never ran or stopped before finding
    // them.
    for (CodeBox* box : {mComponentCode, mStyleCode})
        if (box != nullptr)
            box->GetEditor().removeListener(this);
    mPreviewer.reset();
}

void WidgetEditorAdvancedPanel::Init()
{
    WidgetEditorPanel::Init();
    mPreviewArea = &FindControl<DeclarativeUI::SmartComponent>("widget-previewer");
    mPreviewer = std::make_unique<WidgetPreviewer>(mContext, mPreviewArea);
    mComponentCode = &FindControl<CodeBox>("component-editor");
    mComponentFile = &FindControl<DeclarativeUI::SmartComponent>("component-editor-filename");
    mComponentSave = &FindControl<Button>("component-editor-save");
    mStyleCode = &FindControl<CodeBox>("style-editor");
    mStyleCount = &FindControl<DeclarativeUI::SmartComponent>("style-editor-button-notifications");
    mStyleFile = &FindControl<DeclarativeUI::SmartComponent>("style-editor-filename");
    mPreviousStyle = &FindControl<Button>("style-editor-previous");
    mNextStyle = &FindControl<Button>("style-editor-next");
    mStyleSave = &FindControl<Button>("style-editor-save");
    mClear = &FindControl<Button>("erase-all-button");

    mPreviewArea->SetTextColour(juce::Colour(0xFFD3D3D3u));
    // Listeners are added once every control has been found, so a lookup that throws leaves none
    // registered.
    mComponentCode->GetEditor().addListener(this);
    mStyleCode->GetEditor().addListener(this);
    for (Button* button : {mComponentSave, mPreviousStyle, mNextStyle, mStyleSave, mClear})
        button->AddListener(this);
    ClearDefinition();
}

void WidgetEditorAdvancedPanel::ClearDefinition()
{
    // A null mComponentCode means Init has not run. Past this test the other controls and the
    // previewer are used unchecked, so they must all have been set by then.
    if (mComponentCode == nullptr)
        return;
    mComponentCode->SetCodeText("");
    mStyleCode->SetCodeText("");
    mComponentFile->SetText("");
    mStyleFile->SetText("");
    // The casts give the braced list a single element type, which the loop needs in order to
    // deduce it.
    for (DeclarativeUI::SmartComponent* control :
         {static_cast<DeclarativeUI::SmartComponent*>(mStyleCount), static_cast<DeclarativeUI::SmartComponent*>(mPreviousStyle),
          static_cast<DeclarativeUI::SmartComponent*>(mNextStyle), static_cast<DeclarativeUI::SmartComponent*>(mComponentSave),
          static_cast<DeclarativeUI::SmartComponent*>(mStyleSave), static_cast<DeclarativeUI::SmartComponent*>(mClear)})
        control->setVisible(false);
    mStyles.clear();
    mStyleLocations.clear();
    mDefinition.clear();
    mCurrentStyle = 0;
    mPreviewer->ClearPreview();
}

void WidgetEditorAdvancedPanel::LoadComponentDefinition(const std::string& name)
{
    DeclarativeUI::UIBuilder* main = mContext != nullptr ? mContext->GetUIBuilder() : nullptr;
    // Stands in when there is no main builder. It is declared outside the expression because
    // shared is a reference and needs an object that lives as long as the lookup.
    BasicShared fallback;
    BasicShared& shared = main != nullptr ? static_cast<BasicShared&>(main->GetShared()) : fallback;
    const std::string folder = Resources::GetInstance().GetResourcesFolder();
    const std::string file = mModuleName + "_gui.xml";

    // Owns the nodes that the search returns, so it has to live until the last use of found.mNode.
    // What the panel keeps is copied out as strings.
    std::unique_ptr<XmlDocument> document;
    const ComponentDefinitionLocation found =
        FindComponentDefinition(folder, file, name, "components", document, shared, false, true);
    // Set before the early return, so a name that is not found also replaces the location of the
    // previous pick and SaveDefinition then refuses.
    mLocation = DefinitionLocation{found.mNode != nullptr, found.mFileName, found.mLoopValues};
    if (found.mNode == nullptr)
        return;
    mDefinition = XmlNodeToString(found.mNode);

    // Depth first, in document order: the element, then everything below it.
    std::vector<const XmlNode*> pending = {found.mNode};
    while (!pending.empty())
    {
        const XmlNode* element = pending.back();
        pending.pop_back();
        CollectStyles(element, file);
        std::vector<const XmlNode*> children;
        for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
            if (child->type() == rapidxml::node_element)
                children.push_back(child);
        // Pushed in reverse because the last entry is taken first. For A with children B and C,
        // and D inside B, the stack goes from C, B to C, D, which gives the order A, B, D, C.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

void WidgetEditorAdvancedPanel::CollectStyles(const XmlNode* element, const std::string& file)
{
    DeclarativeUI::UIBuilder* main = mContext != nullptr ? mContext->GetUIBuilder() : nullptr;
    BasicShared fallback;
    BasicShared& shared = main != nullptr ? static_cast<BasicShared&>(main->GetShared()) : fallback;
    const std::string folder = Resources::GetInstance().GetResourcesFolder();

    // A chain of parents that comes back to a style it already looked up stops there.
    std::set<std::string> visited;
    for (std::string name = GetNodeStyleName(element); !name.empty() && visited.insert(name).second;)
    {
        std::unique_ptr<XmlDocument> document;
        const ComponentDefinitionLocation style = FindComponentDefinition(
            folder, file, name, "predefined-styles", document, shared, false, true);
        if (style.mNode != nullptr)
        {
            // Text and location are added as a pair, so one index serves both lists. The node
            // belongs to this round's document, which is why its text and the next name are taken
            // before the round ends.
            mStyles.push_back(XmlNodeToString(style.mNode));
            mStyleLocations.push_back(DefinitionLocation{true, style.mFileName, style.mLoopValues});
            name = GetNodeStyleName(style.mNode);
        }
        // The next lookup uses what follows the first colon: "big:base" goes on with "base", and a
        // name without a colon ends the chain. After a hit the name examined is the one read from
        // the style's node, after a miss it is the one just tried.
        const std::size_t colon = name.find(':');
        if (colon == std::string::npos)
            break;
        name = name.substr(colon + 1);
    }
}

// Turns controls on but never off; hiding them is left to ClearDefinition.
void WidgetEditorAdvancedPanel::ShowDefinition()
{
    if (mComponentCode == nullptr)
        return;
    mComponentCode->SetCodeText(mDefinition);
    if (mLocation.mFound)
    {
        mComponentFile->SetText(mLocation.mFileName);
        mComponentSave->setVisible(true);
    }
    if (!mStyles.empty())
    {
        mStyleCode->SetCodeText(mStyles.front());
        mStyleCount->SetText(std::to_string(mStyles.size()));
        mStyleCount->setVisible(true);
        if (mStyles.size() > 1)
        {
            mPreviousStyle->setVisible(true);
            mNextStyle->setVisible(true);
        }
        if (!mStyleLocations.empty())
        {
            mStyleFile->SetText(mStyleLocations.front().mFileName);
            mStyleSave->setVisible(true);
        }
    }
    // Shown even when nothing was found, so the panel can still be emptied.
    mClear->setVisible(true);
}

void WidgetEditorAdvancedPanel::ShowComponent(const std::string& name)
{
    ClearDefinition();
    try
    {
        LoadComponentDefinition(name);
    }
    catch (const std::exception& error)
    {
        // Picks come from a mouse handler: a broken GUI file is reported, the panel stays empty.
        CLOG("gui", CLog::kError, "Widget editor: the definition of ", name, " could not be read: ", error.what());
        // The error may come while styles are being collected, after the definition and some
        // styles are already stored. Dropping everything keeps a partial result from being shown,
        // and the empty location makes SaveDefinition refuse.
        mDefinition.clear();
        mStyles.clear();
        mStyleLocations.clear();
        mLocation = DefinitionLocation{};
    }
    ShowDefinition();
    if (mPreviewer != nullptr)
        mPreviewer->ShowPreview(mDefinition, mStyles, mLocation.mVariables);
    if (mPanel != nullptr)
        mPanel->repaint();
}

void WidgetEditorAdvancedPanel::ShowTemplate(const std::string& definition, const std::vector<std::string>& styles)
{
    mDefinition = definition;
    mStyles = styles;
    mCurrentStyle = 0;
    ShowDefinition();
    if (mPreviewer != nullptr)
        mPreviewer->ShowPreview(mDefinition, mStyles, {});
}

void WidgetEditorAdvancedPanel::ShowStyle(std::size_t index)
{
    if (index >= mStyles.size())
        return;
    // Takes the kept text, so typing in the style box that was not confirmed with Return is
    // replaced when stepping to another style.
    mStyleCode->SetCodeText(mStyles[index]);
    if (index < mStyleLocations.size())
        mStyleFile->SetText(mStyleLocations[index].mFileName);
}

void WidgetEditorAdvancedPanel::ShowPreviousStyle()
{
    // The index is unsigned, and going below 0 would wrap to a huge value.
    if (mCurrentStyle == 0)
        return;
    --mCurrentStyle;
    ShowStyle(mCurrentStyle);
}

void WidgetEditorAdvancedPanel::ShowNextStyle()
{
    // Adding 1 to the index, rather than subtracting 1 from the size, keeps an empty list from
    // wrapping: 1 >= 0 returns at once. With three styles, index 2 gives 3 >= 3 and stays on the
    // last.
    if (mCurrentStyle + 1 >= mStyles.size())
        return;
    ++mCurrentStyle;
    ShowStyle(mCurrentStyle);
}

void WidgetEditorAdvancedPanel::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                        const juce::MouseEvent&)
{
    if (component == nullptr)
        return;
    if (component == mClear)
    {
        ClearDefinition();
        if (mPanel != nullptr)
            mPanel->repaint();
    }
    else if (component == mPreviousStyle)
        ShowPreviousStyle();
    else if (component == mNextStyle)
        ShowNextStyle();
    else if (component == mComponentSave)
        SaveDefinition();
    else if (component == mStyleSave)
        SaveCurrentStyle();
}

void WidgetEditorAdvancedPanel::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (mComponentCode == nullptr)
        return;
    // Return in one box takes over the text of both, so an edit waiting in the other box reaches
    // the preview too. The test skips the style part when there are no styles.
    if (mCurrentStyle < mStyles.size())
    {
        mStyles[mCurrentStyle] = TextOf(mStyleCode);
        mStyleCode->SetCodeText(mStyles[mCurrentStyle]);
    }
    mDefinition = TextOf(mComponentCode);
    mComponentCode->SetCodeText(mDefinition);
    if (mPreviewer != nullptr)
        mPreviewer->ShowPreview(mDefinition, mStyles, mLocation.mVariables);
}

bool WidgetEditorAdvancedPanel::SaveDefinition()
{
    if (!mLocation.mFound)
    {
        CLOG("gui", CLog::kWarning, "Widget editor: no definition location to save to");
        return false;
    }
    // Saves what the box holds now, including typing not yet confirmed with Return; mDefinition is
    // left as it is.
    return Save(mLocation, TextOf(mComponentCode));
}

bool WidgetEditorAdvancedPanel::SaveCurrentStyle()
{
    // The size test comes first because it protects the indexing after it. With no locations, 0 >=
    // 0 already refuses.
    if (mCurrentStyle >= mStyleLocations.size() || !mStyleLocations[mCurrentStyle].mFound)
    {
        CLOG("gui", CLog::kWarning, "Widget editor: the style has no location to save to");
        return false;
    }
    return Save(mStyleLocations[mCurrentStyle], TextOf(mStyleCode));
}

bool WidgetEditorAdvancedPanel::Save(const DefinitionLocation& location, const std::string& text)
{
    // The file name is checked before it is joined to the folder, as the path is a plain
    // concatenation that would follow any parent steps in it.
    if (!IsRelativePathConfined(location.mFileName))
    {
        CLOG("gui", CLog::kError, "Widget editor: refused to save outside the resources folder: ",
             location.mFileName);
        return false;
    }
    const std::string path = Resources::GetInstance().GetResourcesFolder() + location.mFileName;
    try
    {
        // Parsing comes before any write, so text that does not parse throws here and the file is
        // not touched. The document must stay alive until the replacement is done, since element
        // points into it.
        const std::unique_ptr<XmlDocument> document = ParseXmlString(text, true);
        const XmlNode* element = document->GetFirstNode();
        // Passes over leading nodes that are not elements, such as a comment. Just the first
        // element found is handed on; further ones beside it are not written.
        while (element != nullptr && element->type() != rapidxml::node_element)
            element = element->next_sibling();
        if (element == nullptr)
        {
            CLOG("gui", CLog::kError, "Widget editor: nothing to save to ", path, ": the text holds no element");
            return false;
        }
        if (!ReplaceNodeInFile(path, element))
        {
            CLOG("gui", CLog::kError, "Widget editor: could not replace the element in ", path);
            return false;
        }
        CLOG("gui", CLog::kNotice, "Widget editor: saved to ", path);
        return true;
    }
    catch (const std::exception& error)
    {
        // Turned into a log line and false, because saving is started from a click handler that
        // expects no exception.
        CLOG("gui", CLog::kError, "Widget editor: not saved to ", path, ": ", error.what());
        return false;
    }
}

} // namespace Corvane::JuceCorvaneLib::Debug
