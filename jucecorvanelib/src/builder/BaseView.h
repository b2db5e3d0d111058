#pragma once

// The component the editor view places into the host window: it shows the view component,
// paints an error panel while the GUI is not loaded and rebuilds the GUI on request, after
// copying the GUI's XML files from their working copies ("xml_files.txt").

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class UIBuilder;
class ViewComp;

class BaseView : public SmartComponent
{
public:
    /// Source path to its destination paths.
    using XmlFileMap = std::unordered_map<std::string, std::set<std::string>>;

    /// Fires once, 200 ms after a rebuild request, and rebuilds its base view.
    class RebuildHelper : public juce::Timer
    {
    public:
        ~RebuildHelper() override { stopTimer(); }
        void SetBaseView(BaseView* view) noexcept { mBaseView = view; }
        BaseView* GetBaseView() const noexcept { return mBaseView; }
        void timerCallback() override;

    private:
        BaseView* mBaseView = nullptr;
    };

    /// `builder` may be null; the builder's base view becomes this one. Reads "xml_files.txt".
    BaseView(UIBuilder* builder, ViewComp* viewComp, bool guiLoaded);
    ~BaseView() override;

    /// True while there is no view component or it has not drawn an OpenGL frame yet.
    bool ExtraBooleanQuery() const override;
    /// The error panel, while the GUI is not loaded.
    void DrawOverChildren(juce::Graphics& g) override;
    void RefreshLayout() override;
    /// Consulted by the view component's renderer; true here.
    virtual bool CanRenderOpenGL() { return true; }
    /// Rebuilds the GUI; true when it did. Nothing here.
    virtual bool RebuildGUI() { return false; }
    /// Whether the host window that shows the editor is visible; the frame pass draws nothing
    /// while it is not. True here.
    virtual bool IsHostWindowVisible() const { return true; }

    /// Copies the XML files, emits "GuiWillRebuild" and rebuilds 200 ms later.
    void RequestRebuild();
    /// Copies every listed source over its destinations, only between confined paths (the
    /// resource roots or the per-user folder, never through "..").
    void CopyXmlFiles();

    /// <writable resources folder>/tmp/xml_files.txt.
    static std::filesystem::path XmlFilesPath();
    /// Reads a list: before the first ';' the source, after it the destination, both as they
    /// stand; lines without ';' are skipped. Errors are logged; what was read stays.
    static XmlFileMap ReadXmlFiles(const std::filesystem::path& path);
    /// Whether a listed path may be read or written by CopyXmlFiles.
    static bool IsConfinedXmlPath(const std::string& path);

    ViewComp* GetViewComp() const noexcept { return mViewComp; }
    void SetViewComp(ViewComp* viewComp) noexcept { mViewComp = viewComp; }
    UIBuilder* GetBuilder() const noexcept { return mBuilder; }
    void SetBuilder(UIBuilder* builder) noexcept;
    bool IsGuiLoaded() const noexcept { return mGuiLoaded; }
    void SetGuiLoaded(bool loaded) noexcept { mGuiLoaded = loaded; }
    const std::string& GetOpenGLVersion() const noexcept { return mOpenGLVersion; }
    void SetOpenGLVersion(std::string version) { mOpenGLVersion = std::move(version); }
    const XmlFileMap& GetXmlFiles() const noexcept { return mXmlFiles; }
    bool IsRebuildPending() const { return mRebuildHelper.isTimerRunning(); }
    /// The pending rebuild's delay in ms; 0 when none is pending.
    int GetRebuildDelayMs() const { return mRebuildHelper.getTimerInterval(); }

private:
    ViewComp* mViewComp = nullptr;
    UIBuilder* mBuilder = nullptr;
    bool mGuiLoaded = false;
    std::string mOpenGLVersion;
    XmlFileMap mXmlFiles;
    RebuildHelper mRebuildHelper;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
