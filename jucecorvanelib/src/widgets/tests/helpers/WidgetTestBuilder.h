#pragma once

// The test builder with every widget family's tag rows: fixture GUIs of the widget tests are
// built by the real builder road over the test parameters (see TestUIBuilder.h), from a file or
// from their text.

#ifndef TESSARO_TEST_DATA_DIR
#define TESSARO_TEST_DATA_DIR ""
#endif

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/TestUIBuilder.h"
#include "jucecorvanelib/src/widgets/StandardWidgets.h"

#include "basictools/tests/helpers/CExceptionCheck.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <utility>

namespace Corvane::JuceCorvaneLib::test
{

class WidgetTestBuilder : public DeclarativeUI::TestBuilder
{
public:
    /// A builder without preset manager or MIDI, on slot 0.
    explicit WidgetTestBuilder(DeclarativeUI::SmartComponent* root) : WidgetTestBuilder(nullptr, nullptr, root, 0) {}
    /// The arguments of TestBuilder's constructor.
    template <typename... Args>
        requires(sizeof...(Args) > 1)
    explicit WidgetTestBuilder(Args&&... args) : DeclarativeUI::TestBuilder(std::forward<Args>(args)...)
    {
        AddStandardWidgetCreators(*this);
    }

    /// Builds the GUI document `xml` (written to a temporary file); false with GetLastError on failure.
    bool BuildText(const std::string& xml, const std::string& instrumentResourcesName = "")
    {
        mFile = std::make_unique<juce::TemporaryFile>(".xml");
        mFile->getFile().replaceWithText(juce::String::fromUTF8(xml.c_str()));
        return BuildUI(mFile->getFile().getFullPathName().toStdString(), instrumentResourcesName, "", false, nullptr);
    }

    /// The thrown error of the last build, whole with its "(location:line)": what follows the
    /// builder's " : "; the whole text when it has no " : ".
    std::string GetLastErrorMessage() const
    {
        const std::string error = GetLastError();
        const std::size_t start = error.find(" : ");
        return start == std::string::npos ? error : error.substr(start + 3);
    }

private:
    std::unique_ptr<juce::TemporaryFile> mFile;
};

} // namespace Corvane::JuceCorvaneLib::test

namespace Corvane::JuceCorvaneLib
{
using test::WidgetTestBuilder;
}

/// Checks that a build error is `message` followed by a location of its thrower and a line, for
/// tables whose rows come from throwers of several units (their own tests pin each location).
inline void ExpectLocatedSomewhere(const std::string& text, const std::string& message)
{
    std::string location;
    EXPECT_TRUE(CExceptionCheckDetail::Split(text, message, location) && !location.empty())
        << text << "\nexpected: " << message << "(<location>:<line>)";
}
