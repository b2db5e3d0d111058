// The log view: line colours by level word, lines from other threads (which never wait for
// the message thread), the bounded queue, logging after the view is gone or while it goes, and a
// replaced view leaving the new one installed. Also the web view's placeholder and its runtime
// check.

#include "jucecorvanelib/src/widgets/panels/LoggerOutputView.h"
#include "jucecorvanelib/src/widgets/panels/WebBrowser.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/log/CLog.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>

#include <juce_gui_extra/juce_gui_extra.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// The token type of each line of `text`, as the view's tokeniser gives them.
std::vector<int> LineTypes(const std::string& text)
{
    juce::CodeDocument document;
    document.replaceAllContent(text);
    LoggerOutputView::CodeTok tokeniser;
    std::vector<int> types;
    juce::CodeDocument::Iterator source(document);
    for (;;)
    {
        const int start = source.getPosition();
        const int type = tokeniser.readNextToken(source);
        if (source.getPosition() <= start)
            break;
        types.push_back(type);
    }
    return types;
}

TEST(LoggerOutputView, LinesTakeTheColourOfTheirLastLevelWord)
{
    // debug 0, info 1, notice 2, warning 3, error 4, except 5, assert 6.
    EXPECT_EQ(LineTypes("a debug line\ninfo then error\nno level word\nwarning\nerror before info\n"),
              (std::vector<int>{0, 4, 4, 3, 4}));
    EXPECT_EQ(LineTypes("plain\nan except\nassert\nnotice"), (std::vector<int>{0, 5, 6, 2}));
    EXPECT_EQ(LineTypes("Error is not error-case\n"), (std::vector<int>{4})) << "case-sensitive";

    LoggerOutputView::CodeTok tokeniser;
    const juce::CodeEditorComponent::ColourScheme scheme = tokeniser.getDefaultColourScheme();
    ASSERT_EQ(scheme.types.size(), 7);
    const std::vector<std::pair<const char*, juce::uint32>> expected{
        {"debug", 0xff0000ffu},   {"info", 0xff000000u},  {"notice", 0xff000000u}, {"warning", 0xffffa500u},
        {"error", 0xffff0000u}, {"except", 0xff800080u}, {"assert", 0xffff0000u}};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(scheme.types[i].name, expected[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(scheme.types[i].colour.getARGB(), expected[static_cast<std::size_t>(i)].second);
    }
}

TEST(LoggerOutputView, ThreadsLogWithoutWaitingForTheMessageThread)
{
    juce::ScopedJuceInitialiser_GUI juce;
    LogCapture capture({"logview"});
    SmartComponent root("root");
    root.setSize(300, 200);
    test::WidgetTestBuilder builder(&root);
    ASSERT_TRUE(builder.BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">"
                                  "<logger_output title=\"L\" x=\"0\" y=\"0\" w=\"300\" h=\"200\"/>"
                                  "</components></rootnode>"))
        << builder.GetLastError();
    auto* view = dynamic_cast<LoggerOutputView*>(builder.FindComponent("L"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetEditor().getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
    EXPECT_NE(CLog::GetInstance().GetListener(), nullptr) << "installed by the registry";

    // The message thread waits for the worker: a worker that needed the message thread would
    // never finish.
    std::thread worker([] {
        for (int i = 0; i < 50; ++i)
            CLog::GetInstance().Log("logview", CLog::kError, "worker line ", i);
    });
    worker.join();
    EXPECT_TRUE(view->GetDocument().getAllContent().isEmpty()) << "nothing is appended off the message thread";
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    const std::string text = view->GetDocument().getAllContent().toStdString();
    EXPECT_NE(text.find("worker line 0\n"), std::string::npos);
    EXPECT_NE(text.find("worker line 49\n"), std::string::npos);

    // Past the bound the oldest lines go and one line says so.
    for (std::size_t i = 0; i < LoggerOutputView::kMaxPendingLines + 5; ++i)
        CLog::GetInstance().Log("logview", CLog::kError, "burst ", i);
    view->AppendPendingLines();
    const std::string burst = view->GetDocument().getAllContent().toStdString();
    EXPECT_NE(burst.find("\n[LoggerOutputView] 5 lines dropped\n"), std::string::npos) << "a line of its own";
    EXPECT_EQ(burst.find("burst 4\n"), std::string::npos);
    EXPECT_NE(burst.find("burst 5\n"), std::string::npos);

    // Gone: logging goes on without the view (nothing left to reach it).
    root.DeleteAllChildren();
    EXPECT_EQ(CLog::GetInstance().GetListener(), nullptr);
    std::thread late([] { CLog::GetInstance().Log("logview", CLog::kError, "after the view"); });
    late.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

TEST(LoggerOutputView, AReplacedViewGoingLeavesTheNewOneInstalled)
{
    juce::ScopedJuceInitialiser_GUI juce;
    LogCapture capture({"logview"});
    // A rebuilt GUI: the new view is installed before the old one goes.
    auto old = std::unique_ptr<LoggerOutputView>(LoggerOutputView::Create("L"));
    auto fresh = std::unique_ptr<LoggerOutputView>(LoggerOutputView::Create("L"));
    old.reset();
    EXPECT_NE(CLog::GetInstance().GetListener(), nullptr);
    CLog::GetInstance().Log("logview", CLog::kError, "after the rebuild");
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_TRUE(fresh->GetDocument().getAllContent().contains("after the rebuild"));
    fresh.reset();
    EXPECT_EQ(CLog::GetInstance().GetListener(), nullptr);
}

// Also run under ThreadSanitizer: a writer keeps logging while views come and go.
TEST(LoggerOutputViewConcurrency, AWriteRacingTheViewsDestructionEndsInTheSink)
{
    juce::ScopedJuceInitialiser_GUI juce;
    LogCapture capture({"logview"});
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread writer([&] {
        while (!stop.load())
        {
            CLog::GetInstance().Log("logview", CLog::kInfo, "racing line");
            written.fetch_add(1);
            // Often enough to race each view's end, rare enough that the views' text stays short
            // under the sanitizers.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const auto pumpUntil = [](const std::function<bool()>& done)
    {
        for (int turn = 0; turn < 400 && !done(); ++turn)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        return done();
    };
    for (int round = 0; round < 20; ++round)
    {
        auto view = std::unique_ptr<LoggerOutputView>(LoggerOutputView::Create("L"));
        // The writer is running into this view when it goes.
        ASSERT_TRUE(pumpUntil([&] { return view->GetDocument().getAllContent().contains("racing line"); }))
            << "round " << round;
        view.reset();
        EXPECT_EQ(CLog::GetInstance().GetListener(), nullptr) << "round " << round;
    }
    // Logging goes on with no view, and the lines logged meanwhile reach no later view.
    const int afterLast = written.load();
    ASSERT_TRUE(pumpUntil([&] { return written.load() > afterLast + 10; }));
    stop = true;
    writer.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    auto late = std::unique_ptr<LoggerOutputView>(LoggerOutputView::Create("L"));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_TRUE(late->GetDocument().getAllContent().isEmpty());
    CLog::GetInstance().Log("logview", CLog::kInfo, "fresh line");
    EXPECT_TRUE(pumpUntil([&] { return late->GetDocument().getAllContent().contains("fresh line"); }));
    EXPECT_FALSE(late->GetDocument().getAllContent().contains("racing line"));
}

TEST(WebBrowser, APlaceholderThatChecksForTheRuntime)
{
    juce::ScopedJuceInitialiser_GUI juce;
    LogCapture capture({"gui"});
    TempTree tree;
    const ScopedEnv folders(platform::kKnownFoldersRootVariable, tree.Root());
    const std::string runtime = tree.Root() + "/ProgramData/Corvane/Shared/x64/webview2";
    std::unique_ptr<WebBrowser> absent(WebBrowser::Create("W"));
    EXPECT_EQ(capture.CountMessage("gui", CLog::kError,
                                   "[WebBrowser] unable to find webview2 folder in ProgramData folder: " + runtime),
              1u);
    EXPECT_EQ(capture.LineCount(), 1u);
    EXPECT_TRUE(absent->GetRuntimeFolder().empty());
    EXPECT_EQ(absent->Text().GetText(), "Loading...");
    EXPECT_EQ(absent->Background().GetColour(), juce::Colour(0xffffffffu));

    capture.Clear();
    std::filesystem::create_directories(runtime);
    std::unique_ptr<WebBrowser> present(WebBrowser::Create("W"));
    EXPECT_EQ(capture.LineCount(), 0u);
    EXPECT_EQ(present->GetRuntimeFolder(), runtime);
    EXPECT_EQ(present->Text().GetText(), "Loading...");

    // The descriptions may connect to both signals; the widget emits neither.
    for (const char* name : {"newurl", "newurlfinished"})
    {
        SignalSlotEntry entry;
        ASSERT_TRUE(present->GetSignal(name, entry)) << name;
        EXPECT_EQ(entry.type, e_void_string);
        auto* signal = boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(entry.value);
        int calls = 0;
        const boost::signals2::scoped_connection connection = signal->connect([&](const std::string&) { ++calls; });
        EXPECT_TRUE(connection.connected());
        present->setBounds(0, 0, 100, 50);
        present->UpdateChildrenBounds();
        EXPECT_EQ(calls, 0);
    }

    // The GUI's own tag builds it.
    SmartComponent root("root");
    root.setSize(300, 200);
    test::WidgetTestBuilder builder(&root);
    ASSERT_TRUE(builder.BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">"
                                  "<webbrowser title=\"B\" x=\"0\" y=\"0\" w=\"100\" h=\"50\"/>"
                                  "</components></rootnode>"))
        << builder.GetLastError();
    auto* built = dynamic_cast<WebBrowser*>(builder.FindComponent("B"));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->Text().GetText(), "Loading...");
    root.DeleteAllChildren();
}

} // namespace
