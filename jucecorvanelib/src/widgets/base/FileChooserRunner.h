#pragma once

// The one way a widget asks the user for files or a folder: JUCE's own file browser in a modal
// window (a nested message loop on the editor's thread; no external dialog program). Tests
// replace the dialog with answers of their own.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class FileChooserRunner
{
public:
    /// What the dialog is asked: its title, where it starts, its file patterns ("*.wav;*.aif")
    /// and JUCE's file-browser flags (open mode plus what may be selected).
    struct Request
    {
        std::string mTitle;
        juce::File mStart;
        std::string mPatterns = "*";
        int mFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    };
    /// Answers a request: true when confirmed, with the chosen entries in `results`.
    using Chooser = std::function<bool(const Request& request, juce::Array<juce::File>& results)>;

    /// Runs the dialog modally; false when it was cancelled (`results` is then empty). The
    /// caller's widget may be deleted during the loop: callers check it afterwards.
    static bool Run(const Request& request, juce::Array<juce::File>& results);

    /// Replaces the dialog (empty restores JUCE's browser); returns the previous chooser.
    static Chooser SetChooser(Chooser chooser);
};

} // namespace Corvane::JuceCorvaneLib
