#include "jucecorvanelib/src/widgets/base/Glyphs.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/graphics/AFont.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace Corvane::JuceCorvaneLib::Glyphs
{

std::string GlyphText(char32_t codePoint)
{
    return juce::String::charToString(static_cast<juce::juce_wchar>(codePoint)).toStdString();
}

juce::Font IconFont()
{
    try
    {
        return AFont::GetInstance().GetFont(kIconFontName);
    }
    catch (const CException& error)
    {
        static std::atomic<bool> reported{false};
        if (!reported.exchange(true))
        {
            CLOG("gui", CLog::kWarning, std::string(error.what()) + "; icons use the default font");
        }
        return {};
    }
}

} // namespace Corvane::JuceCorvaneLib::Glyphs
