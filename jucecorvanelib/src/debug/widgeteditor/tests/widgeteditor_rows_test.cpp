// The developer tools' builder knows the widgets of the builder it copies: a basic builder that
// took the rows of a builder with the preset-browser views, the legacy widgets and a product row
// answers each of those tags as that builder does.

#include "jucecorvanelib/src/PresetBrowserViews/PresetBrowserViews.h"
#include "jucecorvanelib/src/basics/BasicUIBuilder.h"
#include "jucecorvanelib/src/widgets/tessaro1/LegacyWidgets.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#ifndef TESSARO_RESOURCES_DIR
#define TESSARO_RESOURCES_DIR ""
#endif

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{
SmartComponent* CreateProductOnly(UIBuilder&, const XmlNode*, const std::string&, bool& buildChildren)
{
    buildChildren = false;
    return new SmartComponent("product-only");
}

std::vector<std::string> RegistryTags()
{
    std::ifstream in(std::string(TESSARO_RESOURCES_DIR) +
                     "/../jucecorvanelib/src/DeclarativeUI/tests/data/uibuilder/registry_tags.txt");
    std::vector<std::string> tags;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            tags.push_back(line);
    return tags;
}
} // namespace

TEST(WidgetEditorRows, ABasicBuilderThatCopiedAnotherBuilderAnswersItsTags)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const std::vector<std::string> tags = RegistryTags();
    ASSERT_EQ(tags.size(), 236u);

    SmartComponent mainRoot("main");
    BasicUIBuilder main(&mainRoot);
    AddPresetBrowserViewCreators(main);
    AddLegacyWidgetCreators(main);
    const UIBuilder::WidgetRow productRows[] = {{"product-only", &CreateProductOnly}};
    main.AddProductWidgetRows(productRows);

    SmartComponent toolRoot("tool");
    BasicUIBuilder tool(&toolRoot);
    std::vector<std::string> differing;
    for (const std::string& tag : tags)
        if (tool.FindWidgetCreator(tag) != main.FindWidgetCreator(tag))
            differing.push_back(tag);
    for (const char* tag : {"presetbrowserresultlist", "preset-viewer", "presetbrowser", "browser_toolbar_preset",
                            "preset-save-popup", "velocitycurveeditor", "param-eq"})
        EXPECT_NE(std::find(differing.begin(), differing.end(), tag), differing.end()) << tag;

    tool.CopyWidgetRowsFrom(main);
    for (const std::string& tag : tags)
        EXPECT_EQ(tool.FindWidgetCreator(tag), main.FindWidgetCreator(tag)) << tag;
    EXPECT_EQ(tool.GetWidgetTags(), main.GetWidgetTags());

    XmlFixture xml(R"(<e title="t"/>)");
    bool children = true;
    std::unique_ptr<SmartComponent> product(tool.CreateComponent(xml.Root(), "product-only", "t", children));
    ASSERT_NE(product, nullptr) << "the product's table comes along";
    EXPECT_EQ(product->getName(), "product-only");
    EXPECT_FALSE(children);
}
