/*
 * Turns a font name into a juce::Font, either as an installed family or by loading a file from the
 * fonts/ folder. The installed names are collected once in the constructor, so a test lister has
 * to be set before the instance is made. GetFont looks in its cache, then in that list, then goes
 * through LoadFont, which checks the path, the size and FreeType's verdict before JUCE sees the
 * bytes. A failure on the way leaves as a CException before the cache is touched.
 */
#include "jucecorvanelib/src/graphics/AFont.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kLoadFontLocation = "Corvane::JuceCorvaneLib::AFont::LoadFont";
/// Largest font file read into memory.
constexpr std::streamoff kMaxFontFileBytes = 64 * 1024 * 1024;

/// True when FreeType reads a face from the data; the library's typeface would crash on
/// anything else.
bool IsReadableFont(const std::vector<char>& bytes)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    const bool readable = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                             static_cast<FT_Long>(bytes.size()), 0, &face) == 0;
    // The face has to go before the library that owns it; after a failed open it is still null and
    // there is nothing to release.
    if (face != nullptr)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return readable;
}

std::function<std::vector<std::string>()>& InstalledFamiliesLister()
{
    static std::function<std::vector<std::string>()> lister;
    return lister;
}

/// The family name of every installed font, from fontconfig's cache: the library's own list
/// would open every font file, which a host scanning plug-ins waits for. Only a font's first
/// family is the library's (FreeType's) name for it; the further ones ("Inter Light") are not.
std::vector<std::string> InstalledFamilies()
{
    // An empty std::function tests false, which is how clearing the lister brings back the
    // fontconfig listing.
    if (const auto& lister = InstalledFamiliesLister())
        return lister();
    std::vector<std::string> names;
    // A configuration of our own, freed afterwards: the process-wide one would stay allocated.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr)
        return names;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    // The empty pattern matches every font, and the object set limits what is returned to the
    // family property.
    FcFontSet* fonts = pattern != nullptr && objects != nullptr ? FcFontList(config, pattern, objects) : nullptr;
    if (fonts != nullptr)
    {
        for (int i = 0; i < fonts->nfont; ++i)
        {
            FcChar8* family = nullptr;
            // Index 0 asks for the first family. The returned string belongs to the font set, so
            // it is copied before the set is destroyed.
            if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
                names.emplace_back(reinterpret_cast<const char*>(family));
        }
        FcFontSetDestroy(fonts);
    }
    if (objects != nullptr)
        FcObjectSetDestroy(objects);
    if (pattern != nullptr)
        FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return names;
}
} // namespace

void AFont::SetInstalledFamiliesForTesting(std::function<std::vector<std::string>()> lister)
{
    InstalledFamiliesLister() = std::move(lister);
}

AFont::AFont() : mSystemTypefaceNames(InstalledFamilies())
{
    // Sorting comes first because std::unique drops adjacent repeats only; a family with regular
    // and bold files is listed once per file.
    std::sort(mSystemTypefaceNames.begin(), mSystemTypefaceNames.end());
    mSystemTypefaceNames.erase(std::unique(mSystemTypefaceNames.begin(), mSystemTypefaceNames.end()),
                               mSystemTypefaceNames.end());
    // Appended after the sort, so the list as a whole is unsorted and GetFont has to search it
    // linearly.
    mSystemTypefaceNames.push_back(juce::Font::getDefaultSansSerifFontName().toStdString());
    mSystemTypefaceNames.push_back(juce::Font::getDefaultSerifFontName().toStdString());
    mSystemTypefaceNames.push_back(juce::Font::getDefaultMonospacedFontName().toStdString());
}

juce::Font AFont::GetFont(const std::string& name)
{
    if (const auto cached = mFonts.find(name); cached != mFonts.end())
        return cached->second;

    juce::Font font;
    if (std::find(mSystemTypefaceNames.begin(), mSystemTypefaceNames.end(), name) != mSystemTypefaceNames.end())
    {
        font.setTypefaceName(name);
    }
    else
    {
        CLog::GetInstance().Log("gui", CLog::kInfo, "Font " + name + " not available on the system");
        font = juce::Font(LoadFont(name));
    }
    // try_emplace keeps the first entry: when two names lead to the same family, GetFontName goes
    // on answering with the one asked for first.
    mRequestedNames.try_emplace(font.getTypefaceName().toStdString(), name);
    mFonts.emplace(name, font);
    return font;
}

std::string AFont::GetFontName(const juce::Font& font) const
{
    const std::string family = font.getTypefaceName().toStdString();
    const auto found = mRequestedNames.find(family);
    return found != mRequestedNames.end() ? found->second : family;
}

std::string AFont::FindFontFile(const std::string& name)
{
    const std::string relative = "fonts/" + name;
    std::string folder;
    if (!Resources::GetInstance().FindFile(relative, folder))
        throw CException("Font " + name + " not existing on folder fonts/", kLoadFontLocation, __LINE__);
    return folder + relative;
}

juce::Typeface::Ptr AFont::LoadFont(const std::string& name)
{
    const std::string path = FindFontFile(name);
    CheckPathCase(path);

    // Opening at the end makes tellg give the file size; seekg goes back before the read.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        throw CException("Failed to open file " + path, kLoadFontLocation, __LINE__);
    const std::streamoff size = file.tellg();
    // A failed tellg gives -1, which this test also catches. The limit is checked before the
    // buffer is allocated.
    if (size <= 0 || size > kMaxFontFileBytes)
        throw CException("Failed to open file " + path, kLoadFontLocation, __LINE__);
    std::vector<char> bytes(static_cast<size_t>(size));
    file.seekg(0);
    if (!file.read(bytes.data(), size) || !IsReadableFont(bytes))
        throw CException("Failed to open file " + path, kLoadFontLocation, __LINE__);
    // The library keeps its own copy of the data.
    juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor(bytes.data(), bytes.size());
    if (typeface == nullptr)
        throw CException("Failed to open file " + path, kLoadFontLocation, __LINE__);
    return typeface;
}

} // namespace Corvane::JuceCorvaneLib
