/*
 * Links one editor component to its GUI builder, paints an error panel when loading went wrong and
 * runs a delayed rebuild. A request first copies the listed XML files, then has the view component
 * announce the rebuild, and last starts a timer; the timer's callback does the rebuild itself.
 * View and builder point at each other, and the destructor clears the builder's side. The list of
 * files is read once, in the constructor.
 */
#include "jucecorvanelib/src/builder/BaseView.h"

#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/builder/ViewComp.h"

#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/resources/WritableFolder.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <system_error>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{
// Counted from the latest request: starting a running JUCE timer again restarts its countdown.
// Requests at 0 ms and 150 ms give one rebuild at about 350 ms.
constexpr int kRebuildDelayMs = 200;
/// Lines read from "xml_files.txt" at most; it is a developer's hand-written list.
constexpr std::size_t kMaxXmlFileLines = 10000;
} // namespace

void BaseView::RebuildHelper::timerCallback()
{
    // JUCE timers repeat, so stopping first makes this a single shot and lets a request made
    // during the rebuild start a new countdown.
    stopTimer();
    BaseView* view = mBaseView;
    if (view == nullptr)
        return;
    // The debug tool listens to the components the rebuild deletes: it closes first and
    // comes back where it was on the new GUI.
    std::optional<juce::Rectangle<int>> debugBounds;
    if (UIBuilder* builder = view->GetBuilder(); builder != nullptr && builder->GetDebugWindow() != nullptr)
    {
        debugBounds = builder->GetDebugWindow()->getBounds();
        builder->CloseDebugWindow();
    }
    // The rebuild may delete the view, and this helper with it, being its member. After the try
    // block only locals are read until the pointer shows that the view still lives.
    const juce::Component::SafePointer<BaseView> alive(view);
    try
    {
        // An exception must not escape into the message loop. It is logged and the debug window
        // still comes back, so a failed rebuild can be examined.
        view->RebuildGUI();
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "GUI rebuild failed: ", e.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "GUI rebuild failed");
    }
    if (!debugBounds || alive == nullptr)
        return;
    if (UIBuilder* builder = view->GetBuilder())
    {
        builder->OpenDebugWindow(false);
        if (juce::DocumentWindow* window = builder->GetDebugWindow())
            window->setBounds(*debugBounds);
        view->grabKeyboardFocus();
    }
}

BaseView::BaseView(UIBuilder* builder, ViewComp* viewComp, bool guiLoaded)
    : SmartComponent("JUCE_BASE_VIEW"), mViewComp(viewComp), mGuiLoaded(guiLoaded)
{
    CLog::GetInstance().Log("gui", CLog::kNotice, "CTOR BaseView");
    if (builder != nullptr)
        SetBuilder(builder);
    const std::filesystem::path list = XmlFilesPath();
    std::error_code ec;
    // The error-code overload makes a failed check count as a missing list instead of throwing out
    // of the constructor.
    if (!list.empty() && std::filesystem::exists(list, ec))
        mXmlFiles = ReadXmlFiles(list);
}

BaseView::~BaseView()
{
    // The view component is not owned but is used here, so it must outlive this object or be
    // replaced by null beforehand.
    if (mViewComp != nullptr)
        mViewComp->DetachOpenGL();
    CLog::GetInstance().Log("gui", CLog::kNotice, "DTOR BaseView");
    mRebuildHelper.stopTimer();
    // A newer view may have taken this one's place in the builder; its entry is left alone.
    if (mBuilder != nullptr && mBuilder->GetBaseView() == this)
        mBuilder->SetBaseView(nullptr);
}

void BaseView::SetBuilder(UIBuilder* builder) noexcept
{
    mBuilder = builder;
    if (builder != nullptr)
        builder->SetBaseView(this);
}

bool BaseView::ExtraBooleanQuery() const
{
    return mViewComp == nullptr || !mViewComp->IsFrameRendered();
}

std::filesystem::path BaseView::XmlFilesPath()
{
    const std::string path = GetWritableResourcesPath("tmp/xml_files.txt");
    if (path.empty())
        return {};
    return path;
}

BaseView::XmlFileMap BaseView::ReadXmlFiles(const std::filesystem::path& path)
{
    XmlFileMap files;
    try
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return files;
        in.exceptions(std::ios::badbit);
        std::string line;
        std::size_t lines = 0;
        while (std::getline(in, line, '\n'))
        {
            if (lines++ == kMaxXmlFileLines)
            {
                CLog::GetInstance().Log("gui", CLog::kError, "Error while reading xml_files.txt: ", path.string(),
                                        " has more than ", kMaxXmlFileLines, " lines, the rest is ignored");
                break;
            }
            const std::size_t separator = line.find(';');
            if (separator == std::string::npos)
            {
                continue;
            }
            // "a.xml;b.xml" and "a.xml;c.xml" give one source with two destinations; a repeated
            // line adds nothing.
            files[line.substr(0, separator)].insert(line.substr(separator + 1));
        }
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "Error while reading xml_files.txt", e.what());
    }
    return files;
}

bool BaseView::IsConfinedXmlPath(const std::string& path)
{
    const std::filesystem::path given(path);
    if (path.empty() || !IsAbsolutePath(path) || !IsAbsolutePathWithoutParentSteps(given))
        return false;
    const std::filesystem::path normal = given.lexically_normal();
    std::vector<std::string> roots = Resources::GetInstance().GetRoots();
    roots.push_back(GetWritableResourcesFolder());
    // A root that is not absolute, such as an empty writable folder, matches no path.
    return std::any_of(roots.begin(), roots.end(),
                       [&](const std::string& root) { return IsAbsolutePath(root) && IsPathLexicallyUnder(normal, root); });
}

void BaseView::CopyXmlFiles()
{
    if (mXmlFiles.empty())
        return;
    for (const auto& [source, destinations] : mXmlFiles)
    {
        for (const std::string& destination : destinations)
        {
            if (!IsConfinedXmlPath(source) || !IsConfinedXmlPath(destination))
            {
                CLog::GetInstance().Log("gui", CLog::kError, "Error while copying xml file ", source, " to ",
                                        destination, ": outside the resource folders");
                continue;
            }
            // Copied beside the destination first, so a failed copy leaves the old file.
            const std::filesystem::path target(destination);
            std::filesystem::path temporary = target;
            temporary += ".copying";
            std::error_code ec;
            // The rename runs only after a complete copy. A failure is kept in ec, so the other
            // pairs are still tried.
            std::filesystem::copy_file(source, temporary, std::filesystem::copy_options::overwrite_existing, ec);
            if (!ec)
                std::filesystem::rename(temporary, target, ec);
            if (ec)
            {
                std::error_code ignored;
                // A separate code keeps ec for the log line below.
                std::filesystem::remove(temporary, ignored);
                CLog::GetInstance().Log("gui", CLog::kError, "Error while copying xml file ", source, " to ",
                                        destination, ec.message());
            }
        }
    }
}

void BaseView::RequestRebuild()
{
    // Copied now, so the files are in place when the delayed rebuild parses them; the notice goes
    // out while the old GUI still exists.
    CopyXmlFiles();
    if (mViewComp != nullptr)
        mViewComp->EmitGuiWillRebuild();
    mRebuildHelper.SetBaseView(this);
    mRebuildHelper.startTimer(kRebuildDelayMs);
}

void BaseView::RefreshLayout()
{
    SmartComponent::RefreshLayout();
    if (mBuilder == nullptr)
        return;
    mBuilder->SelectImageSet();
    if (mViewComp != nullptr)
        mViewComp->RefreshLayout();
    repaint();
}

void BaseView::DrawOverChildren(juce::Graphics& g)
{
    SmartComponent::DrawOverChildren(g);
    if (mGuiLoaded)
        return;
    const int w = getWidth();
    const int h = getHeight();
    g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(128)));
    g.fillRect(g.getClipBounds());
    const juce::Rectangle<int> panel(w / 4, h / 4, w / 2, h / 2);
    g.setColour(juce::Colours::black);
    g.fillRect(panel);
    g.setColour(juce::Colours::white);
    g.drawRect(panel.toFloat(), 1.0f);
    g.drawText("Unexpected error on gui loading", juce::Rectangle<int>(w / 4, h / 4, w / 2, h / 8),
               juce::Justification::centred, false);

    const std::string detail = mBuilder != nullptr ? mBuilder->GetLastError() : std::string("Unkwown error");
    // With w = 800 and h = 600 the panel is 400 wide from x = 200, the text starts at x = 250 and
    // y = 225 and may be 300 wide, which leaves 50 on both sides.
    const int x = w / 4 + w / 16;
    if (detail.empty() || x >= g.getClipBounds().getRight())
        return;
    juce::AttributedString text;
    text.setJustification(juce::Justification::topLeft);
    text.setWordWrap(juce::AttributedString::byWord);
    text.append(Utf8ToJuce(detail), g.getCurrentFont(), juce::Colours::white);
    juce::TextLayout layout;
    const float width = static_cast<float>(w / 2 - 2 * w / 16);
    layout.createLayout(text, width);
    layout.draw(g, juce::Rectangle<float>(static_cast<float>(x), static_cast<float>(h / 4 + h / 8), width,
                                          std::max(layout.getHeight(), 1.0f)));
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
