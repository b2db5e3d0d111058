#pragma once

// The text-box tests' fixture: a builder over the test parameters (the in-memory table, and
// gesture-recording controllers for the ids the table does not list), a root to build into,
// and the steps a user takes on a box (typing, Return, Escape) played on its editor's listener
// as the editor reports them.

#include "jucecorvanelib/src/widgets/text/TextBoxControlled.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace Corvane::JuceCorvaneLib::test
{

class TextBoxFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot.setSize(400, 300);
        MakeBuilder();
    }
    void TearDown() override
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }
    /// A new builder over an empty root (the earlier boxes are deleted).
    void MakeBuilder()
    {
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
        mBuilder->mParameters.mRecordGestures = true;
        AddParameters();
    }
    /// Adds the fixture's own parameters to each new builder.
    virtual void AddParameters() {}
    /// Builds `body` inside the root's components.
    bool Build(const std::string& body)
    {
        return mBuilder->BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">" + body +
                                   "</components></rootnode>");
    }
    /// One box "t" of 120 x 24 with the attributes, in place of the earlier ones.
    template <class T = TextBox> T& BuildBox(const std::string& attributes, const std::string& tag = "textbox")
    {
        MakeBuilder();
        const std::string element =
            "<" + tag + " title=\"t\" x=\"0\" y=\"0\" w=\"120\" h=\"24\" " + attributes + "/>";
        if (!Build(element))
            throw std::runtime_error("no build: " + mBuilder->GetLastError());
        auto* box = dynamic_cast<T*>(mBuilder->FindComponent("t"));
        if (box == nullptr)
            throw std::runtime_error("t has another class");
        return *box;
    }
    /// The error of a document that must not build (empty when it builds).
    std::string BuildError(const std::string& body)
    {
        MakeBuilder();
        return Build(body) ? std::string() : mBuilder->GetLastError();
    }
    /// Text typed into the editor (through its input filter), reported as the editor does.
    static void Type(TextBox& box, const std::string& text)
    {
        box.GetEditor().insertTextAtCaret(juce::String::fromUTF8(text.c_str()));
        box.textEditorTextChanged(box.GetEditor());
    }
    static void PressReturn(TextBox& box) { box.textEditorReturnKeyPressed(box.GetEditor()); }
    static void PressEscape(TextBox& box) { box.textEditorEscapeKeyPressed(box.GetEditor()); }
    /// The parameter journal since the last call, without the controllers' creation lines.
    std::vector<std::string> Take()
    {
        std::vector<std::string> lines;
        for (std::string& line : std::exchange(mBuilder->mParameters.mJournal, {}))
            if (line.rfind("create ", 0) != 0)
                lines.push_back(std::move(line));
        return lines;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
};

/// Records what a box tells its listeners.
class TextBoxListener : public DeclarativeUI::ISmartComponentListener
{
public:
    void onSmartComponentTextChanged(DeclarativeUI::SmartComponent*) override { mEvents.push_back("changed"); }
    void onSmartComponentTextValidated(DeclarativeUI::SmartComponent*, bool success) override
    {
        mEvents.push_back(success ? "validated" : "abandoned");
    }
    void onSmartComponentReturnKey(DeclarativeUI::SmartComponent*) override { mEvents.push_back("return"); }
    std::vector<std::string> Take() { return std::exchange(mEvents, {}); }

    std::vector<std::string> mEvents;
};

} // namespace Corvane::JuceCorvaneLib::test
