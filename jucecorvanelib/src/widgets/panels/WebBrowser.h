#pragma once

// The place of an embedded web page in the GUI descriptions. It embeds no browser engine (the
// plug-in carries no GTK or WebKit): a white panel reading "Loading...", which notes whether
// the system's web-view runtime is installed and offers the two URL signals the descriptions
// connect to. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class UIBuilder;
}

class WebBrowser : public DeclarativeUI::SmartComponent
{
public:
    using UrlSignal = boost::signals2::signal<void(const std::string&)>;

    /// `runtimeFolder`: the web-view runtime's folder, empty when it was not found.
    WebBrowser(const std::string& name, std::string runtimeFolder);
    ~WebBrowser() override;

    /// "webbrowser": looks for the runtime under the ProgramData folder.
    static WebBrowser* Create(const std::string& name);
    /// The same under `programDataFolder`; a missing runtime folder is logged ("gui", error)
    /// and the widget is made all the same.
    static WebBrowser* Create(const std::string& name, const std::string& programDataFolder);

    const std::string& GetRuntimeFolder() const noexcept { return mRuntimeFolder; }

private:
    std::string mRuntimeFolder;
    UrlSignal mNewUrl;         ///< "newurl"; never emitted by the widget itself
    UrlSignal mNewUrlFinished; ///< "newurlfinished"; never emitted by the widget itself
};

/// The tag row of the web view ("webbrowser").
void AddWebBrowserWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
