#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{

FileChooserRunner::Chooser& CurrentChooser()
{
    static FileChooserRunner::Chooser chooser;
    return chooser;
}

bool RunJuceBrowser(const FileChooserRunner::Request& request, juce::Array<juce::File>& results)
{
    // Not the "native" box: on Linux that would start an external program.
    juce::FileChooser chooser(Utf8ToJuce(request.mTitle), request.mStart,
                              Utf8ToJuce(request.mPatterns), false);
    if (!chooser.showDialog(request.mFlags, nullptr))
        return false;
    results = chooser.getResults();
    return true;
}

} // namespace

bool FileChooserRunner::Run(const Request& request, juce::Array<juce::File>& results)
{
    results.clear();
    const Chooser chooser = CurrentChooser(); // a copy: the chooser may be replaced meanwhile
    const bool confirmed = chooser ? chooser(request, results) : RunJuceBrowser(request, results);
    if (!confirmed)
        results.clear();
    return confirmed;
}

FileChooserRunner::Chooser FileChooserRunner::SetChooser(Chooser chooser)
{
    return std::exchange(CurrentChooser(), std::move(chooser));
}

} // namespace Corvane::JuceCorvaneLib
