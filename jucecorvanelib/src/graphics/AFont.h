#pragma once

// The font service: a font name of the GUI XML or of code becomes a juce::Font, from the
// installed families or from a file of the resources' "fonts/" folder, cached by that name.

#include "basictools/common/Singleton.h"
#include "jucecorvanelib/src/graphics/CaseChecker.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class AFont : public CSingleton<AFont>, public CaseChecker
{
public:
    /// The cached font of that name, else a new one (an installed family by its exact name,
    /// otherwise the file "fonts/" + name). A missing or unreadable file throws LoadFont's
    /// CException, and nothing is cached then, so a later call tries again.
    juce::Font GetFont(const std::string& name);
    /// The name under which the font's family was first asked for, else the family name.
    std::string GetFontName(const juce::Font& font) const;
    /// The typeface made from the file "fonts/" + name under the resource roots.
    juce::Typeface::Ptr LoadFont(const std::string& name);
    /// The path of the file "fonts/" + name under the resource roots, without reading it;
    /// throws CException when there is none.
    std::string FindFontFile(const std::string& name);

    /// Lists the installed families for the instances made from now on; an empty function
    /// restores the default listing (fontconfig's families).
    static void SetInstalledFamiliesForTesting(std::function<std::vector<std::string>()> lister);

private:
    friend class CSingleton<AFont>;
    /// Takes the installed families once: fonts installed later are not seen by this instance.
    AFont();

    std::map<std::string, juce::Font> mFonts;
    std::vector<std::string> mSystemTypefaceNames; ///< sorted, then the three placeholders
    std::unordered_map<std::string, std::string> mRequestedNames;
};

} // namespace Corvane::JuceCorvaneLib
