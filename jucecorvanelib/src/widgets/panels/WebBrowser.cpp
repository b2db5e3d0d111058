/*
 * Stands in for a web view: a white panel with fixed text that records where the web-view runtime
 * lies and registers two URL signals for others to connect to. The tag row leads to the
 * one-argument Create, which supplies the ProgramData folder and passes on to the overload that
 * checks the disk. A missing runtime changes only the stored folder and the log, not whether a
 * widget is made.
 */
#include "jucecorvanelib/src/widgets/panels/WebBrowser.h"

#include "jucecorvanelib/src/builder/UIBuilder.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

WebBrowser::WebBrowser(const std::string& name, std::string runtimeFolder)
    : SmartComponent(name), mRuntimeFolder(std::move(runtimeFolder))
{
    RegisterSignal("newurl", &mNewUrl);
    RegisterSignal("newurlfinished", &mNewUrlFinished);
    SetBackgroundColour(juce::Colour(0xffffffffu));
    SetText("Loading...");
}

WebBrowser::~WebBrowser() = default;

WebBrowser* WebBrowser::Create(const std::string& name)
{
    return Create(name, Resources::GetInstance().GetProgramDataFolder());
}

WebBrowser* WebBrowser::Create(const std::string& name, const std::string& programDataFolder)
{
    const std::string folder = programDataFolder + "/Corvane/Shared/x64/webview2";
    std::error_code error;
    // The error_code overload reports a failed lookup instead of throwing, and such a failure
    // counts as not found.
    const bool found = std::filesystem::exists(folder, error) && !error;
    if (!found)
        LogError("gui", "[WebBrowser] unable to find webview2 folder in ProgramData folder: " + folder);
    return new WebBrowser(name, found ? folder : std::string());
}

namespace
{
DeclarativeUI::SmartComponent* CreateWebBrowser(DeclarativeUI::UIBuilder&, const XmlNode*, const std::string& title,
                                                bool&)
{
    return WebBrowser::Create(title);
}
} // namespace

void AddWebBrowserWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"webbrowser", &CreateWebBrowser}});
}

} // namespace Corvane::JuceCorvaneLib
