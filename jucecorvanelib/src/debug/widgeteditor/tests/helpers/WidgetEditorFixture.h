#pragma once

// The widget editor's fixture: a temporary resources folder holding a main GUI file under the
// module's name (with a style chain, a picked component and an included file), the authored
// window GUI under gui_xml/ and a template folder the tests fill, and a preset manager stand-in
// whose main builder has read the main GUI and that makes test builders for the previews.

#include "jucecorvanelib/src/debug/widgeteditor/WidgetPreviewer.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"
#include "basictools/xml/XmlDocument.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#ifndef TESSARO_RESOURCES_DIR
#define TESSARO_RESOURCES_DIR ""
#endif

namespace Corvane::JuceCorvaneLib::test
{

/// The plug-in side the previews ask: its main builder and fresh builders.
class PreviewContext : public IPresetManager
{
public:
    DeclarativeUI::UIBuilder* GetUIBuilder() override { return mMain.get(); }
    DeclarativeUI::UIBuilder* CreateUIBuilder(std::uint32_t slot, DeclarativeUI::SmartComponent* root) override
    {
        ++mCreated;
        mSlots.push_back(slot);
        return new WidgetTestBuilder(root);
    }

    std::unique_ptr<DeclarativeUI::SmartComponent> mMainRoot;
    std::unique_ptr<WidgetTestBuilder> mMain;
    int mCreated = 0;
    std::vector<std::uint32_t> mSlots; ///< the GUI slot of each builder asked for
};

/// The main GUI: a numeric constant, a colour, the style chain s -> p (a parent before its child), a panel holding the
/// picked component (style s) with two children (styles c1 and c2), and an include.
inline std::string MainGuiText(int syntax = 2)
{
    return "<rootnode syntax_version=\"" + std::to_string(syntax) + R"(">
  <constants>
    <double name="MARGIN" value="20"/>
    <color name="INK" value="#FFE9EDF2"/>
  </constants>
  <predefined-styles>
    <predefined-style title="p" text-fontsize="12"/>
    <predefined-style title="s:p" text-color="INK"/>
    <predefined-style title="c1" bg-color="#FF112233"/>
    <predefined-style title="c2" bg-color="#FF445566"/>
  </predefined-styles>
  <components x="0" y="0" w="PW" h="PH">
    <smartcomponent title="panel" x="0" y="0" w="400" h="300">
      <smartcomponent title="picked" x="MARGIN" y="5" w="120" h="40" predefined-style="s">
        <smartcomponent title="child one" x="0" y="0" w="10" h="10" predefined-style="c1"/>
        <smartcomponent title="child two" x="10" y="0" w="10" h="10" predefined-style="c2"/>
      </smartcomponent>
      <smartcomponent title="solo" x="0" y="60" w="10" h="10" predefined-style="s"/>
    </smartcomponent>
    <xmlfile_component title="other include" x="0" y="0" w="10" h="10" filename="sub/../other.xml"/>
  </components>
</rootnode>
)";
}

class WidgetEditorFixture : public ::testing::Test
{
protected:
    WidgetEditorFixture()
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root());
        mTree.MakeDir("gui_xml");
        mTree.MakeDir("sub");
        mTree.MakeDir(std::string(kTemplates));
        WriteMainGui(MainGuiText());
        mTree.Touch("other.xml", "<rootnode><components>\n"
                                 "<smartcomponent title=\"elsewhere\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>\n"
                                 "</components></rootnode>\n");
        const std::string authored = ReadFileToString(std::string(TESSARO_RESOURCES_DIR) +
                                                      "/gui/gui-widget-editor-generated.xml");
        mTree.Touch("gui_xml/gui-widget-editor-generated.xml", authored);
    }

    /// Writes the main GUI and lets the stand-in's main builder read its constants and styles
    /// (the components are the editor's business, not the widget editor's).
    void WriteMainGui(const std::string& text)
    {
        mTree.Touch(MainGuiFile(), text);
        mContext.mMain.reset();
        mContext.mMainRoot = std::make_unique<DeclarativeUI::SmartComponent>("main root");
        mContext.mMainRoot->setSize(800, 600);
        mContext.mMain = std::make_unique<WidgetTestBuilder>(mContext.mMainRoot.get());
        ASSERT_TRUE(mContext.mMain->BuildUI(MainGuiPath(), "", "", false, mNoComponents->GetFirstNode()))
            << mContext.mMain->GetLastError();
    }
    static std::string MainGuiFile() { return Debug::GetModuleName() + "_gui.xml"; }
    std::string MainGuiPath() const { return mTree.Path(MainGuiFile()); }
    /// A template file in a category folder of the template folder.
    void AddTemplate(const std::string& category, const std::string& file, const std::string& text)
    {
        mTree.MakeDir(std::string(kTemplates) + "/" + category);
        mTree.Touch(std::string(kTemplates) + "/" + category + "/" + file, text);
    }
    std::string TemplateFolder() const { return mTree.Path(std::string(kTemplates)) + "/"; }

    static constexpr const char* kTemplates = "gui_xml/widgetEditorTemplatesGenerated";

    juce::ScopedJuceInitialiser_GUI mJuce;
    std::unique_ptr<XmlDocument> mNoComponents = ParseXmlString(R"(<components x="0" y="0" w="1" h="1"/>)", false);
    TempTree mTree;
    PreviewContext mContext;
};

} // namespace Corvane::JuceCorvaneLib::test
