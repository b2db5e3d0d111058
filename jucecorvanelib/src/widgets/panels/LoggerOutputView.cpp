#include "jucecorvanelib/src/widgets/panels/LoggerOutputView.h"

#include "jucecorvanelib/src/builder/UIBuilder.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <array>
#include <deque>
#include <mutex>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

/// The logger's output while a view is installed. It is never destroyed, so that a line in
/// flight on another thread always finds it; the attached view changes under its lock only.
class LogViewSink final : public CLog::Output
{
public:
    static LogViewSink& Get()
    {
        static LogViewSink* const sink = new LogViewSink(); // never destroyed: see above
        return *sink;
    }

    void OnLogLine(const std::string& line) override
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        if (mView == nullptr)
            return;
        mLines.push_back(line);
        if (mLines.size() > LoggerOutputView::kMaxPendingLines)
        {
            mLines.pop_front();
            ++mDropped;
        }
        mView->triggerAsyncUpdate();
    }

    void Attach(LoggerOutputView* view)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mView = view;
        mLines.clear();
        mDropped = 0;
    }

    /// Detaches `view` if it is the attached one; false (and nothing changed) for another view.
    bool Detach(const LoggerOutputView* view)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        if (view != mView)
            return false;
        mView = nullptr;
        mLines.clear();
        mDropped = 0;
        return true;
    }

    /// The queued text for `view`, the dropped-lines note first; empty for a view not attached.
    std::string Take(const LoggerOutputView* view)
    {
        std::deque<std::string> lines;
        std::size_t dropped = 0;
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            if (view != mView)
                return {};
            lines.swap(mLines);
            dropped = std::exchange(mDropped, 0);
        }
        std::string text;
        if (dropped > 0)
            text = "[LoggerOutputView] " + std::to_string(dropped) + " lines dropped\n";
        for (const std::string& line : lines)
            text += line;
        return text;
    }

private:
    LogViewSink() = default;

    std::mutex mMutex;
    LoggerOutputView* mView = nullptr;
    std::deque<std::string> mLines;
    std::size_t mDropped = 0;
};

namespace
{

struct LevelColour
{
    const char* name;
    juce::uint32 argb;
};

constexpr std::array<LevelColour, 7> kLevels{{{"debug", 0xff0000ffu},
                                              {"info", 0xff000000u},
                                              {"notice", 0xff000000u},
                                              {"warning", 0xffffa500u},
                                              {"error", 0xffff0000u},
                                              {"except", 0xff800080u},
                                              {"assert", 0xffff0000u}}};

} // namespace

int LoggerOutputView::CodeTok::readNextToken(juce::CodeDocument::Iterator& source)
{
    juce::String line;
    while (!source.isEOF() && source.peekNextChar() != '\n')
        line += juce::String::charToString(source.nextChar());
    for (std::size_t type = 0; type < kLevels.size(); ++type)
        if (line.contains(kLevels[type].name))
            mLevel = static_cast<int>(type);
    source.skip();
    return mLevel;
}

juce::CodeEditorComponent::ColourScheme LoggerOutputView::CodeTok::getDefaultColourScheme()
{
    juce::CodeEditorComponent::ColourScheme scheme;
    for (const LevelColour& level : kLevels)
        scheme.set(level.name, juce::Colour(level.argb));
    return scheme;
}

LoggerOutputView::LoggerOutputView(const std::string& name) : SmartComponent(name)
{
    addAndMakeVisible(mEditor);
}

LoggerOutputView::~LoggerOutputView()
{
    // A view that a later one replaced leaves the logger to that one. A line in flight meanwhile
    // finds the sink detached and is dropped.
    if (LogViewSink::Get().Detach(this))
        CLog::GetInstance().SetListener(nullptr);
    cancelPendingUpdate();
}

LoggerOutputView* LoggerOutputView::Create(const std::string& name)
{
    auto* view = new LoggerOutputView(name);
    view->Install();
    return view;
}

void LoggerOutputView::Install()
{
    LogViewSink& sink = LogViewSink::Get();
    sink.Attach(this);
    CLog::GetInstance().SetListener(&sink);
}

void LoggerOutputView::AppendPendingLines()
{
    const std::string text = LogViewSink::Get().Take(this);
    if (!text.empty())
        mEditor.insertTextAtCaret(Utf8ToJuce(std::string_view(text.data(), text.size())));
}

void LoggerOutputView::UpdateChildrenBounds()
{
    mEditor.setBounds(getLocalBounds());
}

namespace
{
DeclarativeUI::SmartComponent* CreateLoggerOutput(DeclarativeUI::UIBuilder&, const XmlNode*, const std::string& title,
                                                  bool&)
{
    return LoggerOutputView::Create(title);
}
} // namespace

void AddLoggerOutputWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"logger_output", &CreateLoggerOutput}});
}

} // namespace Corvane::JuceCorvaneLib
