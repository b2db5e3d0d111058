#pragma once

// Every bitmap, SVG drawing and image-strip frame of the GUI, asked for by name, loaded once
// and kept. Names may hold "__SHARED__" (the shared resource folder) and "__SIZE__" (the GUI
// size variant) and may end with "[n]" for frame n of a strip. A strip is either numbered
// files (the name with 1, 2, 3 ... before its extension) or one ".cstr" file:
//   "CSTR", 4 unused bytes, count, width, height (unsigned 32-bit little-endian), then count
//   absolute offsets, each of a complete PNG/JPEG/GIF file.

#include "basictools/common/Singleton.h"
#include "basictools/xml/XmlConstants.h"
#include "jucecorvanelib/src/graphics/CaseChecker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

/// The manager's name constants.
inline constexpr const char* kImageSharedConstant = "__SHARED__";
inline constexpr const char* kImageSizeConstant = "__SIZE__";
/// The extension (and the fallback file name) of strip files.
inline constexpr const char* kStripExtension = ".cstr";

class CorvaneImageManager : public CSingleton<CorvaneImageManager>, public CaseChecker
{
public:
    /// Chooses the shared folder: the resources folder's "../Shared", else
    /// <ProgramData>/Corvane/Shared, else (unchecked) "Shared" inside the resources folder.
    void InitSharedFolder();
    /// Sets "__SIZE__"; a new value reloads the images whose names depend on the constants.
    void SetSize(const std::string& size);
    /// The folder chosen by InitSharedFolder.
    const std::string& GetSharedFolder() const noexcept { return mSharedFolder; }

    /// The full path of a bitmap or strip file; the name itself when nothing is found.
    std::string ResolveImagePath(const std::string& name) const;
    /// Whether the image exists under the resource roots; `outPath` is the folder found and the
    /// name as given. With `preferStrip` a strip file or the first numbered frame counts.
    bool FindImageFile(const std::string& name, std::string& outPath, bool preferStrip, bool searchFlag);
    /// The strip file of a name: the name itself when it ends in ".cstr", else ".cstr" in its folder.
    std::string GetStripFilePath(const std::string& name) const;

    /// The cached bitmap, or the invalid image.
    juce::Image GetCachedImage(const std::string& name) const;
    /// Loads the bitmap of the name and stores it (replacing any cached one).
    void ReloadImage(const std::string& name);
    /// Frame `frame` (from 1) of a strip; the invalid image on failure (not remembered).
    juce::Image GetImageFromStrip(const std::string& stripName, int frame);
    /// (Re)creates the strip's entry: its resolved name, no frames loaded.
    void ReloadImageStrip(const std::string& stripName);
    /// The SVG drawing of the name (borrowed; may be none). A failure is logged, not stored.
    juce::Drawable* GetDrawable(const std::string& name);

    /// A size recorded under the path (with `useCache`), else the file header's (recorded then).
    bool GetImageSize(const std::string& path, int& width, int& height, bool useCache);
    /// The size of a frame of an image name (strip header, or the numbered file's header).
    bool GetImageFileSize(const std::string& name, int frame, int& width, int& height);
    /// The size in a PNG, JPEG, GIF or strip header; none for ".svg" and unreadable files.
    static std::optional<std::pair<int, int>> ReadImageFileSize(const std::string& path);
    /// The image of a PNG, JPEG or GIF file's bytes, through DecodeImageData (ImageDecoder.h);
    /// the invalid image (logged, naming `source`) when the size its header declares passes
    /// kMaxImagePixels or cannot be read, or when its data is damaged.
    static juce::Image DecodeImage(std::string_view bytes, const std::string& source);
    /// The image of a file through DecodeImage, kept in JUCE's image cache.
    static juce::Image LoadImageFile(const std::string& path);
    /// LoadImageFile, announced in the log as a picture load.
    static juce::Image LoadImageFromFile(const std::string& path);
    /// Drops every cached bitmap whose name equals the path component by component.
    void RemoveImage(const std::string& path);
    /// Also empties the bitmap and strip caches and the load time (drawings stay).
    void ClearCheckedPaths() override;
    /// True when every pixel has alpha 0 (an empty image too).
    static bool IsImageFullyTransparent(const juce::Image& image);

    /// Microseconds spent loading bitmaps and strip frames.
    int32_t GetLoadTime() const noexcept { return mLoadTime; }

private:
    friend class CSingleton<CorvaneImageManager>;
    CorvaneImageManager() = default;

    struct CachedImage
    {
        juce::Image mImage;
        int mWidth = 0;
        int mHeight = 0;
    };
    struct Strip
    {
        std::string mPath;
        std::map<int, juce::Image> mFrames;
    };

    std::string Substitute(const std::string& name) const;
    juce::Image LoadImage(const std::string& name);
    juce::Image LoadImageFromStripFile(const std::string& stripPath, uint32_t index);
    static juce::Image ReadStripImage(const std::string& path, uint32_t index);
    void ReloadSizeDependentImages();
    void AddLoadTime(int64_t startTicks);

    int32_t mLoadTime = 0;
    std::map<std::string, std::unique_ptr<juce::Drawable>> mDrawables;
    std::unordered_map<std::string, CachedImage> mImages;
    std::unordered_map<std::string, Strip> mStrips;
    std::string mCurrentSize;
    std::string mSharedFolder;
    StringConstants mConstants;
};

/// The number that ends a strip's file name: the text after the last "_" of the path without its
/// extension (the whole path when it has no "_"). "knob_64.png" names a strip of 64 frames.
std::string FrameCountSuffix(const std::string& imagePath);

} // namespace Corvane::JuceCorvaneLib
