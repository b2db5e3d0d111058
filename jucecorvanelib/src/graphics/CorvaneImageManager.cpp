/*
 * Finds image files by name, decodes them and keeps the results, for single images, numbered
 * frames and SVG drawings. A name first has its constants replaced, is then resolved to a path,
 * and the bytes read from there pass a size check before they are decoded. The caches here are
 * keyed by the name as the caller wrote it, constants included, which lets a change of size find
 * and reload the affected entries. Decoded pixels also go into JUCE's global image cache under a
 * key made from the file. Frames are numbered from 1 by callers and from 0 inside a strip file.
 * Most failures are logged and come back as an invalid image or null, so callers have to test the
 * result.
 */
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"

#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/ImageSize.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XmlDepthCheck.h"
#include "basictools/xml/XmlDocument.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"
#include "jucecorvanelib/src/graphics/ImageDecoder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace
{

namespace fs = std::filesystem;

constexpr const char* kLoadImageLine = "[CorvaneImageManager] Load image from file ";

// Decided by the ending of the name alone; the content is checked when the file is read.
bool IsStripFile(std::string_view name) noexcept
{
    return name.ends_with(kStripExtension);
}

/// The name cut before a trailing "[n]" frame suffix.
std::string WithoutFrameSuffix(const std::string& name)
{
    // For example, knob.png[3] becomes knob.png. What stands between the brackets isn't checked
    // here; LoadImage does that.
    const size_t bracket = name.rfind('[');
    return name.ends_with(']') && bracket != std::string::npos ? name.substr(0, bracket) : name;
}

/// The name split into everything before its extension and the extension (from the last '.'
/// of the file name; "" when there is none).
std::pair<std::string, std::string> SplitExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    const size_t slash = name.find_last_of("/\\");
    // A dot inside a folder name is no extension: in skin.v2/knob the dot is at 4 and the slash at
    // 7, so the whole name is the stem.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {name, std::string()};
    return {name.substr(0, dot), name.substr(dot)};
}

/// The folder a resource lookup gave, made absolute against the working directory.
std::string AbsoluteFolder(const std::string& folder)
{
    if (!folder.empty() && folder.front() == '/')
        return folder;
    return JoinPath({fs::current_path().string(), folder});
}

/// Where a found image lies: a name that is a full path already stays as it is.
std::string FoundImagePath(const std::string& folder, const std::string& name)
{
    // The name is appended without a separator, so the folder has to end with one.
    return name.starts_with('/') ? name : AbsoluteFolder(folder) + name;
}

// Uses the steady clock, so setting the system time during a load can't distort the measured
// duration.
int64_t NowMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Assembles the value byte by byte, so the result doesn't depend on the machine's byte order or on
// alignment: 2C 01 00 00 gives 300. The casts come before the shifts because a byte would
// otherwise be promoted to a signed int, and a high top byte would reach its sign bit.
uint32_t LittleEndian32(const unsigned char* bytes) noexcept
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

/// A copy of a parsed element for JUCE. The reader's depth check bounds the recursion.
std::unique_ptr<juce::XmlElement> ToJuceXml(const XmlNode& node)
{
    auto element = std::make_unique<juce::XmlElement>(Utf8ToJuce(std::string_view(node.name(), node.name_size())));
    for (const XmlAttribute* a = node.first_attribute(); a != nullptr; a = a->next_attribute())
        element->setAttribute(juce::Identifier(Utf8ToJuce(std::string_view(a->name(), a->name_size()))),
                              Utf8ToJuce(std::string_view(a->value(), a->value_size())));
    for (const XmlNode* child = node.first_node(); child != nullptr; child = child->next_sibling())
    {
        // addChildElement takes ownership of the raw pointer, hence the release. Nodes of other
        // kinds, such as comments, are dropped.
        if (child->type() == rapidxml::node_element)
            element->addChildElement(ToJuceXml(*child).release());
        else if (child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata)
            element->addTextElement(Utf8ToJuce(std::string_view(child->value(), child->value_size())));
    }
    return element;
}

/// The bytes JUCE's SVG reader would decode for an <image> link (a base64 PNG or JPEG data URI,
/// or a file resolved as that reader resolves it, with no file of origin); none when it would
/// decode nothing.
std::optional<std::string> SvgImageBytes(const juce::String& link)
{
    if (link.startsWith("data:"))
    {
        // For data:image/png;base64,AAAA the comma is at 21, so the format is "image/png;base64",
        // which splits at the semicolon into type and encoding. Without a comma the format is
        // empty and the link is refused by the test below.
        const int comma = link.indexOf(",");
        const juce::String format = link.substring(5, comma).trim();
        const int semicolon = format.indexOf(";");
        const juce::String mime = format.substring(0, semicolon).trim();
        if (!format.substring(semicolon + 1).trim().equalsIgnoreCase("base64") ||
            !(mime.equalsIgnoreCase("image/png") || mime.equalsIgnoreCase("image/jpeg")))
            return std::nullopt;
        juce::MemoryOutputStream decoded;
        // Line breaks and blanks are allowed inside the data of a link, so they are taken out
        // before decoding.
        if (!juce::Base64::convertFromBase64(decoded, link.substring(comma + 1).removeCharacters("\t\n\r ")))
            return std::nullopt;
        return std::string(static_cast<const char*>(decoded.getData()), decoded.getDataSize());
    }
    const juce::File linked = juce::File().getParentDirectory().getChildFile(link);
    if (!linked.existsAsFile())
        return std::nullopt;
    return ReadFileToString(linked.getFullPathName().toStdString());
}

/// Every <image> below `element` whose picture JUCE's SVG reader would decode gets that picture
/// decoded by DecodeImage instead and linked again as a PNG data URI of its pixels, which JUCE
/// then reads; an <image> whose picture is refused is removed (logged, naming `source`).
void DecodeSvgImages(juce::XmlElement& element, const std::string& source)
{
    for (juce::XmlElement* child = element.getFirstChildElement(); child != nullptr;)
    {
        // Fetched before the element is handled, because removing the child deletes it and its
        // link to the next sibling with it.
        juce::XmlElement* next = child->getNextElement();
        if (child->hasTagNameIgnoringNamespace("image"))
        {
            // An element whose link yields no bytes is left as it is.
            if (const std::optional<std::string> bytes = SvgImageBytes(child->getStringAttribute("xlink:href")))
            {
                const juce::Image image = CorvaneImageManager::DecodeImage(*bytes, source + " <image>");
                juce::MemoryOutputStream png;
                // Writing the decoded pixels out again means JUCE reads a PNG made here instead of
                // the bytes from the document. A picture that can't be decoded or written takes
                // the removal branch.
                if (image.isValid() && juce::PNGImageFormat().writeImageToStream(image, png))
                    child->setAttribute("xlink:href",
                                        "data:image/png;base64," + juce::Base64::toBase64(png.getData(), png.getDataSize()));
                else
                    element.removeChildElement(child, true);
            }
        }
        else
            DecodeSvgImages(*child, source);
        child = next;
    }
}

void LogStripError(const std::string& path, const std::string& reason)
{
    CLOG("gui", CLog::kError, "Failed to read image strip file '" + path + "': " + reason);
}

} // namespace

// A stem of knob_64 gives 64. Only the part after the last underscore counts, and a stem without
// one comes back whole, so the result need not be a number.
std::string FrameCountSuffix(const std::string& imagePath)
{
    const std::string stem = RemoveFileExtension(imagePath);
    const std::size_t underscore = stem.rfind('_');
    return underscore == std::string::npos ? stem : stem.substr(underscore + 1);
}

std::string CorvaneImageManager::Substitute(const std::string& name) const
{
    return ReplaceConstantNames(name, mConstants);
}

// Adds the time since the given start to a running total in microseconds, which ClearCheckedPaths
// sets back to zero.
void CorvaneImageManager::AddLoadTime(int64_t startMicroseconds)
{
    mLoadTime += static_cast<int32_t>(NowMicroseconds() - startMicroseconds);
}

void CorvaneImageManager::InitSharedFolder()
{
    Resources& resources = Resources::GetInstance();
    std::string resourcesFolder = resources.GetResourcesFolder();
    if (!resourcesFolder.empty() && resourcesFolder.back() != '/')
        resourcesFolder += '/';
    // Three places are tried in order: beside the resources folder, in the program data folder,
    // and inside the resources folder. The last is taken without testing that it exists, so the
    // constant gets a value in any case.
    std::string folder = resourcesFolder + "../Shared";
    std::error_code error;
    if (!fs::exists(folder, error))
    {
        folder = resources.GetProgramDataFolder() + "/Corvane/Shared";
        if (!fs::exists(folder, error))
            folder = resourcesFolder + "Shared";
    }
    if (folder != mSharedFolder)
    {
        mSharedFolder = folder;
        mConstants[kImageSharedConstant] = folder;
    }
}

// The constant is set before the reload, because the reload substitutes it into the names. Setting
// the current size again reloads nothing.
void CorvaneImageManager::SetSize(const std::string& size)
{
    mConstants[kImageSizeConstant] = size;
    if (size != mCurrentSize)
    {
        mCurrentSize = size;
        ReloadSizeDependentImages();
    }
}

std::string CorvaneImageManager::ResolveImagePath(const std::string& name) const
{
    std::string path = WithoutFrameSuffix(Substitute(name));
    // An absolute path is returned without testing that it exists.
    if (path.starts_with('/'))
        return path;
    std::error_code error;
    // A file that exists relative to the working directory wins over one in the resources. If
    // neither is found, the relative name comes back as it is, so a non-empty result doesn't prove
    // that there is a file.
    if (!fs::exists(path, error))
    {
        std::string folder;
        if (!Resources::GetInstance().FindFile(path, folder, true))
            return path;
        path = folder + path;
    }
    if (!path.starts_with('/'))
        path = JoinPath({fs::current_path().string(), path});
    return path;
}

std::string CorvaneImageManager::GetStripFilePath(const std::string& name) const
{
    const std::string substituted = Substitute(name);
    if (IsStripFile(substituted))
        return substituted;
    const size_t slash = substituted.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : substituted.substr(0, slash + 1);
    // For an image name this gives the strip file of the same folder, whose whole file name is the
    // extension: knobs/a.png and knobs/b.png lead to the same one.
    return Substitute(folder + kStripExtension);
}

// Looks for a strip file or a first numbered frame if the caller prefers those, then for the plain
// file. The path handed back is built from the name as given, so a frame suffix such as [3]
// survives for LoadImage, while the case check runs on the file actually found. With the check
// enabled, a wrong spelling throws from here instead of returning false.
bool CorvaneImageManager::FindImageFile(const std::string& name, std::string& outPath, bool preferStrip,
                                        bool searchFlag)
{
    Resources& resources = Resources::GetInstance();
    std::string n = Substitute(name);
    std::string folder;
    if (preferStrip)
    {
        if (IsStripFile(n))
        {
            const std::string strip = GetStripFilePath(n);
            if (resources.FindFile(strip, folder, false))
            {
                outPath = FoundImagePath(folder, name);
                CheckPathCase(FoundImagePath(folder, strip));
                return true;
            }
        }
        const auto [stem, extension] = SplitExtension(n);
        // A series is recognised by its first frame: knob.png is looked up as knob1.png.
        const std::string firstFrame = stem + "1" + extension;
        if (resources.FindFile(firstFrame, folder, searchFlag))
        {
            outPath = FoundImagePath(folder, name);
            CheckPathCase(FoundImagePath(folder, firstFrame));
            return true;
        }
    }
    n = WithoutFrameSuffix(n);
    if (resources.FindFile(n, folder, searchFlag))
    {
        outPath = FoundImagePath(folder, name);
        CheckPathCase(FoundImagePath(folder, n));
        return true;
    }
    return false;
}

// Never loads anything. The result is also invalid for an entry that GetImageSize made, which
// holds only the dimensions.
juce::Image CorvaneImageManager::GetCachedImage(const std::string& name) const
{
    const auto found = mImages.find(name);
    return found != mImages.end() ? found->second.mImage : juce::Image();
}

void CorvaneImageManager::ReloadImage(const std::string& name)
{
    if (name.empty())
        return;
    const std::string substituted = Substitute(name);
    try
    {
        const juce::Image image = LoadImage(substituted);
        // Stored under the unsubstituted name, since ReloadSizeDependentImages searches the keys
        // for the constants. An exception leaves an earlier entry in place, whereas an invalid
        // image replaces it with one of size 0 by 0.
        mImages[name] = {image, image.getWidth(), image.getHeight()};
    }
    catch (const std::exception& error)
    {
        CLOG("gui", CLog::kError, "image was not found : " + name + " (" + substituted + ") ", error.what());
    }
}

// Takes the path as it is, without constants, lookup in the resources or a frame suffix.
juce::Image CorvaneImageManager::LoadImageFromFile(const std::string& path)
{
    CLOG("gui", CLog::kInfo, kLoadImageLine, path);
    return LoadImageFile(path);
}

juce::Image CorvaneImageManager::LoadImage(const std::string& name)
{
    CLOG("gui", CLog::kInfo, kLoadImageLine, name);
    const std::string path = ResolveImagePath(name);
    if (path.empty())
        return {};
    const int64_t start = NowMicroseconds();
    // Without a closing bracket the name is a plain image; with one it names a frame, and the part
    // before the bracket is the strip name.
    if (!name.ends_with(']'))
    {
        const juce::Image image = LoadImageFile(path);
        AddLoadTime(start);
        return image;
    }
    const size_t bracket = name.rfind('[');
    if (bracket == std::string::npos)
    {
        CLOG("gui", CLog::kError,
             "[CorvaneImageManager] Cannot load specific image from strip file defined as \"" + name +
                 "\" : missing [ ");
        return {};
    }
    int frame = 0;
    try
    {
        // In knob.png[3] the bracket is at 8 and the length is 11, so one character is taken from
        // position 9. Empty brackets or a number too large for an int make stoi throw, which ends
        // in an invalid image.
        frame = std::stoi(name.substr(bracket + 1, name.size() - bracket - 2));
    }
    catch (const std::exception&)
    {
        CLOG("gui", CLog::kError, "[CorvaneImageManager] Cannot load specific image from strip file defined as " + name);
        return {};
    }
    const juce::Image image = GetImageFromStrip(name.substr(0, bracket), frame);
    AddLoadTime(start);
    return image;
}

void CorvaneImageManager::ReloadImageStrip(const std::string& stripName)
{
    try
    {
        // Records only the resolved name and drops frames cached earlier; files are read when a
        // frame is asked for.
        mStrips[stripName] = Strip{Substitute(stripName), {}};
    }
    catch (const std::exception& error)
    {
        CLOG("gui", CLog::kError, "image was not found : " + stripName + " ", error.what());
    }
}

juce::Image CorvaneImageManager::GetImageFromStrip(const std::string& stripName, int frame)
{
    auto entry = mStrips.find(stripName);
    if (entry == mStrips.end())
    {
        ReloadImageStrip(stripName);
        entry = mStrips.find(stripName);
        // Registering the strip can fail with a logged exception, so the entry is looked up again
        // rather than assumed.
        if (entry == mStrips.end())
            return {};
    }
    if (const auto cached = entry->second.mFrames.find(frame); cached != entry->second.mFrames.end())
        return cached->second;

    // Copied rather than referenced, because the loads below may replace the entry it comes from.
    const std::string path = entry->second.mPath;
    std::string loadedName;
    juce::Image image;
    std::error_code error;
    // A strip file, named directly or present in the folder, is preferred to separate files.
    if (IsStripFile(path) || fs::exists(ResolveImagePath(GetStripFilePath(path)), error))
    {
        loadedName = IsStripFile(path) ? path : GetStripFilePath(path);
        // Converts to the zero-based index. Frame 0 wraps to the largest 32-bit value, which
        // ReadStripImage refuses because no count can exceed it.
        image = LoadImageFromStripFile(loadedName, static_cast<uint32_t>(frame - 1));
    }
    else
    {
        const auto [stem, extension] = SplitExtension(path);
        // With separate files, frame 3 of knob.png is knob3.png.
        loadedName = stem + std::to_string(frame) + extension;
        image = LoadImage(loadedName);
    }
    // Failures aren't cached, so asking for the frame again tries the load again.
    if (!image.isValid())
    {
        CLOG("gui", CLog::kError, "image was not found : " + loadedName + "(" + stripName + ")");
        return {};
    }
    // The entry may have been replaced while loading (a reload from inside LoadImage).
    mStrips[stripName].mFrames[frame] = image;
    return image;
}

juce::Image CorvaneImageManager::LoadImageFromStripFile(const std::string& stripPath, uint32_t index)
{
    CLOG("gui", CLog::kInfo, "[CorvaneImageManager] Load image from strip file " + stripPath);
    const std::string path = ResolveImagePath(stripPath);
    if (path.empty())
        return {};
    const int64_t start = NowMicroseconds();
    // The index is part of the key because all frames of a strip share one path.
    const juce::int64 key = Utf8ToJuce(path + ":" + std::to_string(index)).hashCode64();
    juce::Image image = juce::ImageCache::getFromHashCode(key);
    if (!image.isValid())
    {
        image = ReadStripImage(path, index);
        if (image.isValid())
            juce::ImageCache::addImageToCache(image, key);
    }
    AddLoadTime(start);
    return image;
}

// Layout as read here: the mark CSTR, the frame count at byte 8, and from byte 20 a table of
// 32-bit frame offsets counted from the start of the file. Each problem gives an invalid image.
juce::Image CorvaneImageManager::ReadStripImage(const std::string& path, uint32_t index)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        LogStripError(path, std::strerror(errno));
        return {};
    }
    std::array<unsigned char, 12> header{};
    if (!file.read(reinterpret_cast<char*>(header.data()), 4))
    {
        LogStripError(path, "truncated header");
        return {};
    }
    // A file without the mark is refused without a log line of its own; GetImageFromStrip still
    // reports the missing frame.
    if (std::memcmp(header.data(), "CSTR", 4) != 0)
        return {};
    if (!file.read(reinterpret_cast<char*>(header.data() + 4), 8))
    {
        LogStripError(path, "truncated header");
        return {};
    }
    const uint32_t count = LittleEndian32(header.data() + 8);
    if (index >= count)
    {
        CLOG("gui", CLog::kError,
             "Trying to read bad strip index " + std::to_string(index) + " in file '" + path + "' containing " +
                 std::to_string(count) + " images.");
        return {};
    }
    // A frame runs from its offset to the nearest offset after it (frames need not lie in
    // order), the last one to the end of the file.
    file.seekg(0, std::ios::end);
    // tellg gives -1 on failure. That becomes size 0, which the next test refuses.
    const auto fileSize = static_cast<uint64_t>(std::max<std::streamoff>(0, file.tellg()));
    // Tested before the table is allocated, since a damaged count could otherwise ask for up to 16
    // GB. The sum is done in 64 bits so that it can't wrap: 3 frames need at least 32 bytes.
    if (20 + 4 * static_cast<uint64_t>(count) > fileSize)
    {
        LogStripError(path, "truncated header");
        return {};
    }
    std::vector<unsigned char> table(4 * static_cast<size_t>(count));
    file.seekg(20);
    if (!file.read(reinterpret_cast<char*>(table.data()), static_cast<std::streamsize>(table.size())))
    {
        LogStripError(path, "truncated header");
        return {};
    }
    const uint64_t begin = LittleEndian32(table.data() + 4 * static_cast<size_t>(index));
    uint64_t end = fileSize;
    // With offsets 32, 500 and 200 in a file of 900 bytes, frame 0 covers 32 to 200, frame 1
    // covers 500 to 900 and frame 2 covers 200 to 500.
    for (size_t i = 0; i < count; ++i)
        if (const uint64_t offset = LittleEndian32(table.data() + 4 * i); offset > begin && offset < end)
            end = offset;
    // Only offsets beyond the start can become the end, so this holds just when the frame starts
    // at or after the end of the file.
    if (begin >= end)
    {
        LogStripError(path, "frame " + std::to_string(index) + " lies outside the file");
        return {};
    }
    std::string bytes(static_cast<size_t>(end - begin), '\0');
    file.seekg(static_cast<std::streamoff>(begin));
    if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    {
        LogStripError(path, "truncated frame " + std::to_string(index));
        return {};
    }
    // The label uses the callers' numbering from 1, so index 2 is reported as [3].
    return DecodeImage(bytes, path + "[" + std::to_string(index + 1) + "]");
}

// Files, strip frames and pictures inside SVG drawings all pass through here. The cap is tested
// first, so refused bytes never reach the decoder.
juce::Image CorvaneImageManager::DecodeImage(std::string_view bytes, const std::string& source)
{
    if (!IsImageWithinSizeCap(bytes, source))
        return {};
    return DecodeImageData(bytes, source);
}

juce::Image CorvaneImageManager::LoadImageFile(const std::string& path)
{
    const juce::File file(Utf8ToJuce(path));
    // The modification time is part of the key, so a file changed on disk is decoded again instead
    // of being served from the cache.
    const juce::int64 key = file.hashCode64() + file.getLastModificationTime().toMilliseconds();
    juce::Image image = juce::ImageCache::getFromHashCode(key);
    if (!image.isValid())
    {
        image = DecodeImage(ReadFileToString(path), path);
        if (image.isValid())
            juce::ImageCache::addImageToCache(image, key);
    }
    return image;
}

// The returned pointer is owned by mDrawables, and callers must not delete it. Null means that
// there is no drawing under this name.
juce::Drawable* CorvaneImageManager::GetDrawable(const std::string& name)
{
    // A stored null counts as found, so a name that failed before isn't read again.
    if (const auto found = mDrawables.find(name); found != mDrawables.end())
        return found->second.get();
    std::unique_ptr<juce::Drawable> drawable;
    try
    {
        const std::string path = ResolveImagePath(name);
        if (path.empty())
            return nullptr;
        std::string text = ReadFileToString(path);
        // Nesting beyond the guard is refused with a report; text that is not XML at all is just
        // not an SVG drawing.
        CheckXmlDepth(text, path, rapidxml::parse_default);
        std::unique_ptr<juce::XmlElement> xml;
        try
        {
            // Parsed by the guarded reader of every other document, then handed to JUCE as a tree.
            XmlDocument document(std::move(text), false, path);
            // The document took over the text by move, so the depth check had to come before it.
            if (document.GetFirstNode() != nullptr && document.GetFirstNode()->type() == rapidxml::node_element)
                xml = ToJuceXml(*document.GetFirstNode());
        }
        catch (const CException&)
        {
        }
        catch (const std::out_of_range&)
        {
        }
        if (xml != nullptr && xml->hasTagName("svg"))
        {
            // Has to run before createFromSVG, which would otherwise decode the linked pictures
            // itself.
            DecodeSvgImages(*xml, path);
            drawable = juce::Drawable::createFromSVG(*xml);
        }
    }
    catch (const std::exception&)
    {
        // Stored as none all the same, so that a paint asking again does not report it again.
        CLOG("gui", CLog::kError, "drawable image was not found : " + name);
    }
    // Taken before the move, which leaves the local pointer empty.
    juce::Drawable* result = drawable.get();
    mDrawables[name] = std::move(drawable);
    return result;
}

// Works on the path as given, without substitution or lookup. On failure it returns false and
// leaves both outputs unchanged.
bool CorvaneImageManager::GetImageSize(const std::string& path, int& width, int& height, bool useCache)
{
    if (useCache)
        if (const auto found = mImages.find(path); found != mImages.end())
        {
            width = found->second.mWidth;
            height = found->second.mHeight;
            return true;
        }
    const std::optional<std::pair<int, int>> size = ReadImageFileSize(path);
    if (!size)
        return false;
    width = size->first;
    height = size->second;
    // Keeps the size with an invalid image, so the file header is read only once.
    // ReloadSizeDependentImages passes over such entries.
    if (useCache)
        mImages[path] = {juce::Image(), width, height};
    return true;
}

// Chooses between strip file and numbered file in the same order as GetImageFromStrip, so that the
// size belongs to the image that would be loaded. The frame number matters only for separate
// files: frame 2 of knob.png measures knob2.png.
bool CorvaneImageManager::GetImageFileSize(const std::string& name, int frame, int& width, int& height)
{
    std::optional<std::pair<int, int>> size;
    std::error_code error;
    const std::string strip = GetStripFilePath(name);
    if (IsStripFile(Substitute(name)))
        size = ReadImageFileSize(ResolveImagePath(strip));
    else if (const std::string stripPath = ResolveImagePath(strip); fs::exists(stripPath, error))
        size = ReadImageFileSize(stripPath);
    else
    {
        const auto [stem, extension] = SplitExtension(Substitute(name));
        size = ReadImageFileSize(ResolveImagePath(stem + std::to_string(frame) + extension));
    }
    if (!size)
        return false;
    width = size->first;
    height = size->second;
    return true;
}

// Reads the dimensions without decoding pixels. SVG files and files shorter than 24 bytes give
// none.
std::optional<std::pair<int, int>> CorvaneImageManager::ReadImageFileSize(const std::string& path)
{
    if (path.ends_with(".svg"))
        return std::nullopt;
    constexpr std::size_t kHeaderBytes = 24;
    std::ifstream file(fs::u8path(path), std::ios::binary);
    std::string header(kHeaderBytes, '\0');
    if (!file || !file.read(header.data(), static_cast<std::streamsize>(kHeaderBytes)))
        return std::nullopt;
    const auto* h = reinterpret_cast<const unsigned char*>(header.data());
    // A strip states one width, at byte 12, and one height, at byte 16, for all its frames.
    if (std::memcmp(h, "CSTR", 4) == 0)
        return std::make_pair(static_cast<int>(LittleEndian32(h + 12)), static_cast<int>(LittleEndian32(h + 16)));
    // A JPEG's frame header lies further in; the other sizes are in the first 24 bytes.
    const bool walksTheFile = h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF;
    return ReadStatedImageSize(walksTheFile ? ReadFileToString(path) : header);
}

void CorvaneImageManager::ReloadSizeDependentImages()
{
    const auto dependsOnConstants = [](const std::string& name) {
        return name.find(kImageSizeConstant) != std::string::npos ||
               name.find(kImageSharedConstant) != std::string::npos;
    };
    // Entries are changed in place. LoadImage may add to mStrips but not to mImages, so the loop's
    // iterators stay valid.
    for (auto& [name, cached] : mImages)
        if (cached.mImage.isValid() && dependsOnConstants(name))
        {
            cached.mImage = LoadImage(Substitute(name));
            cached.mWidth = cached.mImage.getWidth();
            cached.mHeight = cached.mImage.getHeight();
        }
    // Strips are only reset to the new path; their frames load again on request.
    for (auto& [name, strip] : mStrips)
        if (dependsOnConstants(name))
            strip = Strip{Substitute(name), {}};
    // Comes last, because the old images are unused only after the entries above have let go of
    // them.
    juce::ImageCache::releaseUnusedImages();
}

void CorvaneImageManager::RemoveImage(const std::string& path)
{
    const fs::path target(path);
    // Compared as paths, so skin//a.png also removes skin/a.png. Keys are compared with their
    // constants unreplaced, and strips are not touched.
    std::erase_if(mImages, [&](const auto& entry) { return fs::path(entry.first) == target; });
}

// Empties the image and strip caches as well as the verified paths of the base class. Drawables
// stay, so pointers from GetDrawable remain valid.
void CorvaneImageManager::ClearCheckedPaths()
{
    mLoadTime = 0;
    mImages.clear();
    mStrips.clear();
    CaseChecker::ClearCheckedPaths();
}

// Stops at the first pixel that isn't fully transparent. An image without pixels counts as
// transparent.
bool CorvaneImageManager::IsImageFullyTransparent(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}

} // namespace Corvane::JuceCorvaneLib
