#include "jucecorvanelib/src/widgets/panels/WebBrowser.h"

#include "jucecorvanelib/src/builder/UIBuilder.h"

#include "basictools/log/CLog.h"

#include <filesystem>
#include <system_error>
#include <utility>

#ifndef TESSARO_SYSTEM_LIBDIR
#define TESSARO_SYSTEM_LIBDIR "/usr/lib"
#endif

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

std::string WebBrowser::SystemLibraryFolder()
{
    return TESSARO_SYSTEM_LIBDIR;
}

WebBrowser* WebBrowser::Create(const std::string& name)
{
    return Create(name, SystemLibraryFolder());
}

WebBrowser* WebBrowser::Create(const std::string& name, const std::string& libraryFolder)
{
    // The runtime JUCE's Linux web view would load (Debian's libwebkit2gtk-4.0-37).
    const std::string folder = libraryFolder + "/webkit2gtk-4.0";
    std::error_code error;
    const bool found = std::filesystem::exists(folder, error) && !error;
    if (!found)
        LogError("gui", "[WebBrowser] unable to find webkit2gtk-4.0 folder: " + folder);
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
