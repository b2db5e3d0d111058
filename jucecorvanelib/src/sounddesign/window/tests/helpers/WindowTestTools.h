#pragma once

// What the window's tests share: pages whose jobs are recorded instead of run, pictures of
// components drawn without a display, and the colour counts the pixel tests read.

#include "jucecorvanelib/src/sounddesign/window/JobStarter.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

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
