// The builder's tag table: a library above the builder adds a row and its creator, and the
// builder's road creates the row's widget without knowing its class.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/TestUIBuilder.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include "basictools/resources/Resources.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{
/// A widget class the builder's library knows nothing of.
class RowWidget : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
};

// Titles in the order the creator was called. It lives outside the builder because a creator is a
// plain function pointer and can carry no state of its own; being shared by the whole process, it
// is cleared before the build that is checked.
std::vector<std::string> gCreated;

// Returns a plain new widget for the caller to own: under a built GUI it is deleted with the
// root's children.
SmartComponent* CreateRowWidget(UIBuilder&, const XmlNode*, const std::string& title, bool& buildChildren)
{
    gCreated.push_back(title);
    // Tells the builder not to build the element's children itself.
    buildChildren = false;
    return new RowWidget(title);
}

// Leaves the children flag as it was passed in, the opposite of CreateRowWidget, so that both
// answers are covered. The prefix in the name shows which creator ran.
SmartComponent* CreateReplacedLabel(UIBuilder&, const XmlNode*, const std::string& title, bool&)
{
    return new RowWidget("replaced " + title);
}

/// A builder of a library above: one registration call, and a count of the tags that reached
/// the product's hook (which no row answered).
class RowBuilder : public TestBuilder
{
public:
    // Passes its arguments on to TestBuilder and adds the rows once the base is constructed, so
    // they are in place before the first build. "label" is a tag the builder already has and tests
    // replacement; "fixture-widget" is new to it.
    template <typename... Args> explicit RowBuilder(Args&&... args) : TestBuilder(std::forward<Args>(args)...)
    {
        AddWidgetCreators({{"fixture-widget", &CreateRowWidget}, {"label", &CreateReplacedLabel}});
    }
    // Returning null means the product has no widget for the tag either, so the count is the
    // hook's one effect.
    SmartComponent* CreateProductWidget(const XmlNode*, const std::string&) override
    {
        ++mProductAsked;
        return nullptr;
    }
    int mProductAsked = 0;
};
} // namespace

TEST(UIBuilderTagTable, ARowAddedAboveTheBuilderCreatesItsWidgetOnTheRoad)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Resources::GetInstance().SetResourcesFolder(kUIBuilderData);
    gCreated.clear();
    SmartComponent root("root");
    root.setSize(100, 100);
    RowBuilder builder(nullptr, nullptr, &root, 0);
    ASSERT_TRUE(builder.BuildUI(kUIBuilderData + "uibuilder/fixture_widget.xml", "", "", false, nullptr))
        << builder.GetLastError();
    // Also fixes the order in which the elements of the file are created.
    EXPECT_EQ(gCreated, (std::vector<std::string>{"w", "gain", "label", "free"}));
    // The cast gives null both when the component is not found and when it is of another class, so
    // one check covers both.
    EXPECT_NE(dynamic_cast<RowWidget*>(builder.FindComponent("gain")), nullptr);
    EXPECT_EQ(builder.mProductAsked, 0) << "a row answers before the product's hook";
    // The widgets were created with new and hang below the root, so they are deleted while the
    // builder, the root and JUCE are still alive.
    root.DeleteAllChildren();
}

TEST(UIBuilderTagTable, ALaterRowReplacesAnEarlierOneAndTagsMatchExactly)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    RowBuilder builder(nullptr, nullptr, &root, 0);
    XmlFixture xml(R"(<e title="t"/>)");
    bool children = true;
    // Created directly and not attached to a parent, so the test takes ownership.
    std::unique_ptr<SmartComponent> label(builder.CreateComponent(xml.Root(), "label", "t", children));
    ASSERT_NE(dynamic_cast<RowWidget*>(label.get()), nullptr);
    EXPECT_EQ(label->getName(), "replaced t");
    EXPECT_TRUE(children) << "the creator left the children to the builder";
    // Compares function addresses: the lookup returns the very creator that was registered. The
    // two lookups after it differ by a capital and by a trailing space and must find nothing.
    EXPECT_EQ(builder.FindWidgetCreator("fixture-widget"), &CreateRowWidget);
    EXPECT_EQ(builder.FindWidgetCreator("Fixture-widget"), nullptr);
    EXPECT_EQ(builder.FindWidgetCreator("fixture-widget "), nullptr);
    EXPECT_NE(builder.FindWidgetCreator("smartcomponent"), nullptr) << "the builder's own rows stay";
}

TEST(UIBuilderTagTable, TheLegacyTagsWithoutTheirLibraryReachTheFallback)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    RowBuilder builder(nullptr, nullptr, &root, 0);
    XmlFixture xml(R"(<e title="t"/>)");
    for (const char* tag : {"velocitycurveeditor", "param-eq"})
    {
        SCOPED_TRACE(tag);
        EXPECT_EQ(builder.FindWidgetCreator(tag), nullptr);
        // The builder is shared by both tags, so the counter is compared with its value before the
        // call and not with 1.
        const int asked = builder.mProductAsked;
        bool children = true;
        // No row and no product widget: the result is null, not an exception.
        EXPECT_EQ(builder.CreateComponent(xml.Root(), tag, "t", children), nullptr);
        EXPECT_EQ(builder.mProductAsked, asked + 1) << "the product's hook is asked";
    }
}
