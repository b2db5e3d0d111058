#pragma once

// The test builder with every widget family's tag rows; builds a fixture GUI from its text.

#ifndef TESSARO_TEST_DATA_DIR
#define TESSARO_TEST_DATA_DIR ""
#endif

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/TestUIBuilder.h"
#include "jucecorvanelib/src/widgets/StandardWidgets.h"

#include <juce_core/juce_core.h>

#include <string>

namespace Corvane::JuceCorvaneLib::test
{

class WidgetTestBuilder : public DeclarativeUI::TestBuilder
{
public:
    explicit WidgetTestBuilder(DeclarativeUI::SmartComponent* root) : DeclarativeUI::TestBuilder(nullptr, nullptr, root, 0)
    {
        AddStandardWidgetCreators(*this);
    }

    /// Builds the GUI document `xml` (written to a temporary file); false with GetLastError on failure.
    bool BuildText(const std::string& xml)
    {
        mFile = std::make_unique<juce::TemporaryFile>(".xml");
        mFile->getFile().replaceWithText(juce::String::fromUTF8(xml.c_str()));
        return BuildUI(mFile->getFile().getFullPathName().toStdString(), "", "", false, nullptr);
    }

private:
    std::unique_ptr<juce::TemporaryFile> mFile;
};

} // namespace Corvane::JuceCorvaneLib::test
