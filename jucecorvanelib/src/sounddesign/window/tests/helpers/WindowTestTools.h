#pragma once

// What the window's tests share: pages whose jobs are recorded instead of run, pictures of
// components drawn without a display, and the colour counts the pixel tests read.

#include "jucecorvanelib/src/sounddesign/window/JobStarter.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
{

/// A page whose job starts are recorded: the name and the inputs copied at click time.
template <class Page> class RecordingJobs : public Page
{
public:
    using Page::Page;
    void StartJob(JobRequest request) override { jobs.push_back(std::move(request)); }

    /// "Name(input, input)" of every job started.
    std::vector<std::string> Started() const
    {
        std::vector<std::string> texts;
        for (const JobRequest& job : jobs)
        {
            std::string text = job.name + "(";
            for (std::size_t i = 0; i < job.inputs.size(); ++i)
                text += (i > 0 ? ", " : "") + job.inputs[i];
            texts.push_back(text + (job.background ? ")" : ") foreground"));
        }
        return texts;
    }
    std::vector<JobRequest> jobs;
};

/// The component drawn into an ARGB image of its size, saved as a PNG beside the test build.
inline juce::Image Draw(juce::Component& component, const std::string& pngName = {})
{
    juce::Image image(juce::Image::ARGB, std::max(component.getWidth(), 1), std::max(component.getHeight(), 1), true);
    {
        juce::Graphics g(image);
        component.paintEntireComponent(g, true);
    }
    if (!pngName.empty())
    {
        const juce::File folder = juce::File(TESSARO_BINARY_DIR).getChildFile("snapshots").getChildFile("sounddesign");
        folder.createDirectory();
        juce::FileOutputStream out(folder.getChildFile(pngName));
        if (out.openedOk())
        {
            out.setPosition(0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream(image, out);
        }
    }
    return image;
}

/// How many pixels of row `y` have exactly `colour`.
inline int CountInRow(const juce::Image& image, int y, juce::Colour colour)
{
    int count = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        count += image.getPixelAt(x, y) == colour ? 1 : 0;
    return count;
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing

namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
{

/// A mouse event on `component` (its centre) with `clicks` clicks.
inline juce::MouseEvent MouseEventOn(juce::Component& component, int clicks = 1)
{
    const juce::Point<float> centre = component.getLocalBounds().getCentre().toFloat();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), centre, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &component, &component, juce::Time::getCurrentTime(),
                            centre, juce::Time::getCurrentTime(), clicks, false);
}

/// Answers the file dialogs with `answer` (empty: cancelled) and records their requests.
class ScriptedChooser
{
public:
    ScriptedChooser()
    {
        mPrevious = FileChooserRunner::SetChooser([this](const FileChooserRunner::Request& request,
                                                         juce::Array<juce::File>& results) {
            requests.push_back(request);
            if (answer.empty())
                return false;
            results.add(juce::File(juce::String::fromUTF8(answer.c_str())));
            return true;
        });
    }
    ~ScriptedChooser() { FileChooserRunner::SetChooser(mPrevious); }
    ScriptedChooser(const ScriptedChooser&) = delete;
    ScriptedChooser& operator=(const ScriptedChooser&) = delete;

    std::string answer;
    std::vector<FileChooserRunner::Request> requests;

private:
    FileChooserRunner::Chooser mPrevious;
};

/// Answers the popup menus with `item` (0: dismissed) and records their entries.
class ScriptedMenu
{
public:
    ScriptedMenu()
    {
        mPrevious = MenuRunner::SetShower([this](const juce::PopupMenu& menu, const juce::PopupMenu::Options&,
                                                 std::function<void(int)> done) {
            std::vector<std::string> entries;
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                entries.push_back(it.getItem().text.toStdString());
            shown.push_back(entries);
            done(item);
        });
    }
    ~ScriptedMenu() { MenuRunner::SetShower(mPrevious); }
    ScriptedMenu(const ScriptedMenu&) = delete;
    ScriptedMenu& operator=(const ScriptedMenu&) = delete;

    int item = 0;
    std::vector<std::vector<std::string>> shown;

private:
    MenuRunner::Shower mPrevious;
};

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
