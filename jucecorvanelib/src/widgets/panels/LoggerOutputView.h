#pragma once

// The program's log inside the editor: once installed, every finished log line is appended to
// a code editor and coloured by the log level the line names. Lines may come from any thread:
// the logger hands them to a small sink that outlives every view, which queues them (bounded,
// under its own short lock) and wakes the attached view, which appends them on the message
// thread. A logging thread therefore never waits for the message thread, and a line logged
// while the view goes away ends in the sink.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <cstddef>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class UIBuilder;
}

class LoggerOutputView : public DeclarativeUI::SmartComponent, private juce::AsyncUpdater
{
public:
    /// Lines waiting for the message thread at most; beyond that the oldest are dropped and one
    /// line tells how many.
    static constexpr std::size_t kMaxPendingLines = 2000;

    /// One token per line; its type is the last level name of the table that the line
    /// contains, else the type of the line before (0 for the first).
    class CodeTok : public juce::CodeTokeniser
    {
    public:
        ~CodeTok() override = default;
        int readNextToken(juce::CodeDocument::Iterator& source) override;
        /// "debug" to "assert", in level order, with their colours.
        juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;

    private:
        int mLevel = 0;
    };

    explicit LoggerOutputView(const std::string& name);
    /// Detaches the logger's output if this view is the installed one, then drops the lines not
    /// appended yet.
    ~LoggerOutputView() override;

    /// "logger_output": the view, installed as the logger's output.
    static LoggerOutputView* Create(const std::string& name);
    /// Makes this view the logger's output (replacing any earlier one).
    void Install();

    /// Appends the lines queued so far (message thread); the asynchronous update does the same.
    void AppendPendingLines();

    juce::CodeDocument& GetDocument() noexcept { return mDocument; }
    juce::CodeEditorComponent& GetEditor() noexcept { return mEditor; }

    void UpdateChildrenBounds() override;

private:
    void handleAsyncUpdate() override { AppendPendingLines(); }

    CodeTok mTokeniser;
    juce::CodeDocument mDocument;
    juce::CodeEditorComponent mEditor{mDocument, &mTokeniser};

    friend class LogViewSink;
};

/// The tag row of the log view ("logger_output").
void AddLoggerOutputWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
