/*
 * Checks how the image manager finds, measures, decodes, caches and refuses pictures, using files
 * written to a temporary folder and a captured "gui" log. Most tests write a file, clear the log,
 * ask for the picture, then compare both the result and the logged text. ReloadImage does the
 * loading and GetCachedImage then reads what it stored, so the two are called in that order. Two
 * notions of size are kept apart: ReadImageHeaderSize gives what the decoder would allocate and
 * serves the size limit, while ReadImageFileSize gives the size the file states. The last two
 * tests need no fixture and cover the path case checker and the transparency test.
 */
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"

#include "basictools/resources/Resources.h"
#include "basictools/resources/ImageSize.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/LyingImages.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"
#include "jucecorvanelib/src/graphics/ImageDecoder.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ImageFiles.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ImageMutants.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

// Gives each test its own resources folder and a new manager. The manager is a singleton, so
// without the resets, pictures, sizes and failures remembered by one test could answer for
// another.
class ImageManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Relative names such as "knob/.cstr" are looked up under this folder, so it is set before
        // a test first asks for the manager.
        Resources::GetInstance().SetResourcesFolder(mTree.Root());
        CorvaneImageManager::DestroyInstance();
        // JUCE's cache lets go only of images that nobody else references, which is why the
        // manager and the images it holds are destroyed first.
        juce::ImageCache::releaseUnusedImages();
    }
    void TearDown() override { CorvaneImageManager::DestroyInstance(); }

    CorvaneImageManager& Manager() { return CorvaneImageManager::GetInstance(); }

    TempTree mTree;
    LogCapture mLog{(std::filesystem::temp_directory_path() / "graphics_imagemanager_log.conf").string(), {"gui"}};
};

/// A real 4 x 4 PNG whose header is rewritten to declare 20,000 x 20,000 pixels (1.6 GB decoded).
std::string PngDeclaring20000Square()
{
    // The start of a PNG is fixed: 8 signature bytes, a 4-byte chunk length and the 4-byte type
    // "IHDR". Width therefore sits at offset 16 and height at 20, both big-endian, and 0x00004E20
    // is 20000. The header's checksum is left as it was, so the file is also damaged; tests that
    // expect the "declares 20000 x 20000" message thereby show that the size is judged before the
    // checksum.
    const juce::MemoryBlock small = EncodeImage(juce::PNGImageFormat(), 4, 4, juce::Colours::red);
    std::string huge(static_cast<const char*>(small.getData()), small.getSize());
    for (const std::size_t at : {std::size_t{16}, std::size_t{20}})
        huge.replace(at, 4, std::string("\x00\x00\x4E\x20", 4));
    return huge;
}

/// The bitmaps a drawing holds, at any depth.
int CountDrawableImages(const juce::Component& drawable)
{
    // Drawables are components, so a nested SVG group appears as a child component and the
    // recursion below reaches the bitmaps inside it.
    int count = dynamic_cast<const juce::DrawableImage*>(&drawable) != nullptr ? 1 : 0;
    for (const juce::Component* child : drawable.getChildren())
        count += CountDrawableImages(*child);
    return count;
}

} // namespace

TEST_F(ImageManager, StripFramesAndTheirErrors)
{
    // One distinct colour per frame, so a wrong frame index shows up as a wrong colour and not
    // just as a wrong count.
    const std::vector<juce::Colour> colours = {juce::Colours::red, juce::Colours::lime, juce::Colours::blue};
    PackStrip(mTree.Path("knob/.cstr"), colours, 4, 3);
    const std::string path = mTree.Path("knob/.cstr");

    for (int frame = 1; frame <= 3; ++frame)
    {
        // Frames are numbered from 1 here, whereas the colours vector starts at 0: frame 3 must be
        // colours[2], blue.
        const juce::Image image = Manager().GetImageFromStrip("knob/.cstr", frame);
        ASSERT_TRUE(image.isValid()) << frame;
        EXPECT_EQ(image.getWidth(), 4);
        EXPECT_EQ(image.getPixelAt(1, 1), colours[static_cast<size_t>(frame - 1)]) << frame;
    }
    EXPECT_TRUE(mLog.HasLocatedMessage("gui", CLog::kInfo, "LoadImageFromStripFile",
                                       "[CorvaneImageManager] Load image from strip file knob/.cstr"));

    // A frame suffix without "[", or whose number is no integer, loads nothing.
    const std::pair<const char*, std::string> badSuffixes[] = {
        {"knob/.cstr]", "[CorvaneImageManager] Cannot load specific image from strip file defined as \"knob/.cstr]\" : missing [ "},
        {"knob/.cstr[x]", "[CorvaneImageManager] Cannot load specific image from strip file defined as knob/.cstr[x]"},
    };
    for (const auto& [name, message] : badSuffixes)
    {
        mLog.Clear();
        // ReloadImage returns nothing that is checked here; a failure is seen through the empty
        // cached image and the error logged under "LoadImage".
        Manager().ReloadImage(name);
        EXPECT_FALSE(Manager().GetCachedImage(name).isValid()) << name;
        EXPECT_TRUE(mLog.HasLocatedMessage("gui", CLog::kError, "LoadImage", message)) << name;
    }
    mLog.Clear();
    // Frame 4 of a three-frame strip is one past the end. The log reports it as index 3 because
    // the message counts from 0.
    EXPECT_FALSE(Manager().GetImageFromStrip("knob/.cstr", 4).isValid());
    EXPECT_TRUE(mLog.Contains("Trying to read bad strip index 3 in file '" + path + "' containing 3 images."));
    EXPECT_TRUE(mLog.Contains("image was not found : knob/.cstr(knob/.cstr)"));

    // A frame name through the image cache: "text[n]" cut at "[".
    Manager().ReloadImage("knob/.cstr[2]");
    EXPECT_EQ(Manager().GetCachedImage("knob/.cstr[2]").getPixelAt(0, 0), juce::Colours::lime);
    // A numbered name whose folder holds a strip file reads the strip.
    EXPECT_EQ(Manager().GetImageFromStrip("knob/knob.png", 3).getPixelAt(0, 0), juce::Colours::blue);

    // Decoded once: with the strip caches emptied and the file spoilt, the library cache answers.
    const juce::Image first = Manager().GetImageFromStrip(path, 1);
    Manager().ClearCheckedPaths();
    // The magic is kept but garbage follows it, so a fresh read of the file could not give the red
    // frame again.
    WriteBytes(path, "CSTRxxxxxxxxxxxxxxxxxxxxxxxxxx", 30);
    EXPECT_EQ(Manager().GetImageFromStrip(path, 1).getPixelAt(0, 0), juce::Colours::red);
}

TEST_F(ImageManager, BrokenStripFiles)
{
    // Three ways for a strip to fail: a wrong magic, a file that ends inside its header, and no
    // file at all. All give an invalid image, but only the last two log a read failure.
    const std::string wrongMagic = mTree.Path("wrong/.cstr");
    WriteBytes(wrongMagic, "XSTR0000000000000000000000000000", 32);
    const std::string shortFile = mTree.Path("short/.cstr");
    WriteBytes(shortFile, "CSTR012345", 10);

    mLog.Clear();
    EXPECT_FALSE(Manager().GetImageFromStrip(wrongMagic, 1).isValid());
    // This has to be checked before the short file is requested, since that request logs the very
    // phrase that must be absent here.
    EXPECT_FALSE(mLog.Contains("Failed to read image strip file"));
    EXPECT_FALSE(Manager().GetImageFromStrip(shortFile, 1).isValid());
    EXPECT_TRUE(mLog.Contains("Failed to read image strip file '" + shortFile + "': truncated header"));
    EXPECT_FALSE(Manager().GetImageFromStrip(mTree.Path("none/.cstr"), 1).isValid());
    // The match stops at the colon: only the file name and the fixed part of the message are
    // compared, not the reason that follows.
    EXPECT_TRUE(mLog.Contains("Failed to read image strip file '" + mTree.Path("none/.cstr") + "': "));
}

TEST_F(ImageManager, HeaderSizes)
{
    WritePng(mTree.Path("a.png"), 7, 5, juce::Colours::red);
    const juce::MemoryBlock jpeg = EncodeImage(juce::JPEGImageFormat(), 9, 6, juce::Colours::red);
    WriteBytes(mTree.Path("a.jpg"), jpeg.getData(), jpeg.getSize());
    PackStrip(mTree.Path("s/.cstr"), {juce::Colours::red}, 11, 13);
    // A GIF stores its screen size little-endian at offsets 6 and 8: bytes 3, 1 give 3 + 1 * 256 =
    // 259 and bytes 2, 0 give 2. The array is exactly 24 bytes, the shortest file for which a size
    // is reported.
    const unsigned char gif[24] = {'G', 'I', 'F', '8', '9', 'a', 3, 1, 2, 0};
    WriteBytes(mTree.Path("a.gif"), gif, sizeof gif);
    // At 46 bytes this is over the 24-byte minimum, so the missing size comes from the format and
    // not from the length.
    WriteBytes(mTree.Path("a.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>", 46);

    using Size = std::optional<std::pair<int, int>>;
    EXPECT_EQ(CorvaneImageManager::ReadImageFileSize(mTree.Path("a.png")), Size(std::make_pair(7, 5)));
    EXPECT_EQ(CorvaneImageManager::ReadImageFileSize(mTree.Path("a.jpg")), Size(std::make_pair(9, 6)));
    EXPECT_EQ(CorvaneImageManager::ReadImageFileSize(mTree.Path("s/.cstr")), Size(std::make_pair(11, 13)));
    EXPECT_EQ(CorvaneImageManager::ReadImageFileSize(mTree.Path("a.gif")), Size(std::make_pair(259, 2)));
    EXPECT_EQ(CorvaneImageManager::ReadImageFileSize(mTree.Path("a.svg")), Size());
    EXPECT_EQ(CorvaneImageManager::ReadImageFileSize(mTree.Path("missing.png")), Size());
    // Below 24 bytes a file has no size, even with a whole strip header.
    const unsigned char shortStrip[20] = {'C', 'S', 'T', 'R', 0, 0, 0, 0, 0, 0, 0, 0, 11, 0, 0, 0, 13, 0, 0, 0};
    WriteBytes(mTree.Path("t/.cstr"), shortStrip, sizeof shortStrip);
    EXPECT_EQ(CorvaneImageManager::ReadImageFileSize(mTree.Path("t/.cstr")), Size());

    int width = 0, height = 0;
    // There is no s/knob2.png, and the strip in that folder packs a single frame. Frame 2 still
    // gets a size, because a strip states one size for all its frames and the number isn't checked
    // against the frame count here.
    EXPECT_TRUE(Manager().GetImageFileSize("s/knob.png", 2, width, height));
    EXPECT_EQ(width, 11);
    EXPECT_TRUE(Manager().GetImageSize(mTree.Path("a.png"), width, height, true));
    EXPECT_EQ(width, 7);
    std::filesystem::remove(mTree.Path("a.png"));
    EXPECT_TRUE(Manager().GetImageSize(mTree.Path("a.png"), width, height, true)); // recorded
    // The size recorded by the first query outlives the file, so a caller that changes or deletes
    // a picture keeps getting the old size until RemoveImage forgets it.
    Manager().RemoveImage(mTree.Path("a.png"));
    EXPECT_FALSE(Manager().GetImageSize(mTree.Path("a.png"), width, height, true));
}

TEST_F(ImageManager, FindingFilesAndSizeVariants)
{
    WritePng(mTree.Path("knob1.png"), 2, 2, juce::Colours::red);
    std::string found;
    // Only knob1.png exists. With the third argument true a numbered file is enough for a match,
    // yet the path handed back is the unnumbered one that was asked for; with false the exact name
    // must exist.
    EXPECT_TRUE(Manager().FindImageFile("knob.png", found, true, false));
    EXPECT_EQ(found, mTree.Root() + "/knob.png");
    EXPECT_FALSE(Manager().FindImageFile("knob.png", found, false, false));

    WritePng(mTree.Path("small/bg.png"), 2, 2, juce::Colours::red);
    WritePng(mTree.Path("large/bg.png"), 8, 8, juce::Colours::red);
    WritePng(mTree.Path("plain.png"), 3, 3, juce::Colours::red);
    // "__SIZE__" in a name is replaced by the current size, so "__SIZE__/bg.png" reads
    // small/bg.png now and large/bg.png after the change below. The widths 2 and 8 tell which file
    // was used.
    Manager().SetSize("small");
    Manager().ReloadImage("__SIZE__/bg.png");
    Manager().ReloadImage("plain.png");
    EXPECT_EQ(Manager().GetCachedImage("__SIZE__/bg.png").getWidth(), 2);

    mLog.Clear();
    // Setting the size already in force must do nothing, and an empty log shows that no image was
    // loaded again.
    Manager().SetSize("small");
    EXPECT_EQ(mLog.LineCount(), 0u);
    // A real change reloads the cached images whose name contains "__SIZE__" and leaves the others
    // alone, so plain.png must not appear in the log.
    Manager().SetSize("large");
    EXPECT_EQ(Manager().GetCachedImage("__SIZE__/bg.png").getWidth(), 8);
    EXPECT_TRUE(mLog.Contains("[CorvaneImageManager] Load image from file large/bg.png"));
    EXPECT_FALSE(mLog.Contains("Load image from file plain.png"));

    mLog.Clear();
    Manager().ReloadImage("missing.png");
    EXPECT_FALSE(Manager().GetCachedImage("missing.png").isValid());
    // The load line is written even for a missing file, so its presence in a log does not mean
    // that the load succeeded.
    EXPECT_TRUE(mLog.Contains("[CorvaneImageManager] Load image from file missing.png"));
    // A null image has no visible pixel and counts as fully transparent, so callers can't use this
    // test to tell a failed load from an empty picture.
    EXPECT_TRUE(CorvaneImageManager::IsImageFullyTransparent(juce::Image()));
    EXPECT_FALSE(CorvaneImageManager::IsImageFullyTransparent(Manager().GetCachedImage("plain.png")));

    Manager().InitSharedFolder();
    EXPECT_EQ(Manager().GetSharedFolder(), mTree.Root() + "/Shared");
    // "__SHARED__" in a name stands for that folder.
    WritePng(mTree.Path("Shared/logo.png"), 5, 5, juce::Colours::red);
    EXPECT_EQ(Manager().ResolveImagePath("__SHARED__/logo.png"), mTree.Root() + "/Shared/logo.png");
    Manager().ReloadImage("__SHARED__/logo.png");
    EXPECT_EQ(Manager().GetCachedImage("__SHARED__/logo.png").getWidth(), 5);
}

TEST_F(ImageManager, SvgDrawings)
{
    const char svg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                       R"(<rect x="0" y="0" width="10" height="10" fill="#00ff00"/></svg>)";
    // The size leaves out the terminating zero of the array, which would otherwise end up in the
    // file as a stray byte after the closing tag.
    WriteBytes(mTree.Path("icon.svg"), svg, sizeof svg - 1);
    WriteBytes(mTree.Path("x"), "<svg><rect", 10);

    juce::Drawable* drawable = Manager().GetDrawable("icon.svg");
    ASSERT_NE(drawable, nullptr);
    // The same pointer comes back each time. The drawing is shared through the manager's cache, so
    // a caller must not delete it.
    EXPECT_EQ(Manager().GetDrawable("icon.svg"), drawable);
    juce::Image image(juce::Image::ARGB, 10, 10, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        drawable->draw(g, 1.0f);
    }
    EXPECT_EQ(image.getPixelAt(5, 5), juce::Colour(0xFF00FF00u));

    // Text that is not XML is no SVG drawing: none is stored, silently, and the file is not read again.
    mLog.Clear();
    EXPECT_EQ(Manager().GetDrawable("x"), nullptr);
    // The file is now a valid drawing, so a null answer can only come from the remembered failure.
    WriteBytes(mTree.Path("x"), svg, sizeof svg - 1);
    EXPECT_EQ(Manager().GetDrawable("x"), nullptr);
    EXPECT_EQ(mLog.LineCount(), 0u);
}

TEST_F(ImageManager, ImagesDeclaringMoreThan4096By4096PixelsAreRefusedBeforeDecoding)
{
    const juce::MemoryBlock small = EncodeImage(juce::PNGImageFormat(), 4, 4, juce::Colours::red);
    const std::string huge = PngDeclaring20000Square();
    WriteBytes(mTree.Path("huge.png"), huge.data(), huge.size());
    WriteBytes(mTree.Path("fine.png"), small.getData(), small.getSize());
    // Plain text takes the other refusal path: with no readable size there is nothing to compare
    // with the limit, and the data is refused instead of being passed on to a decoder.
    WriteBytes(mTree.Path("noise.png"), "not an image at all", 19);

    mLog.Clear();
    Manager().ReloadImage("huge.png");
    EXPECT_FALSE(Manager().GetCachedImage("huge.png").isValid());
    EXPECT_TRUE(mLog.Contains("huge.png declares 20000 x 20000 pixels, more than 4096 x 4096"));
    Manager().ReloadImage("fine.png");
    EXPECT_EQ(Manager().GetCachedImage("fine.png").getWidth(), 4);
    EXPECT_FALSE(CorvaneImageManager::DecodeImage(huge, "bank").isValid());
    EXPECT_FALSE(CorvaneImageManager::DecodeImage("not an image at all", "bank").isValid());
    EXPECT_TRUE(mLog.Contains("Image refused: no PNG, JPEG or GIF size could be read from bank"));
    // The view is built with an explicit length because PNG data contains zero bytes, at which a
    // plain C string would end.
    EXPECT_EQ(CorvaneImageManager::DecodeImage(std::string_view(static_cast<const char*>(small.getData()), small.getSize()),
                                               "bank")
                  .getHeight(),
              4);
}

TEST_F(ImageManager, TheSizeCapReadsTheSizeTheDecoderAllocates)
{
    using Size = std::optional<std::pair<int, int>>;
    // Decodes for real and reports the size that resulted, as the yardstick for the header reader.
    // A failed decode would give 0 x 0, which differs from the empty Size that stands for "no size
    // found".
    const auto decoded = [](const std::string& bytes) {
        const juce::Image image = DecodeImageData(bytes, "decoded");
        return Size(std::make_pair(image.getWidth(), image.getHeight()));
    };
    // A GIF's image descriptor, not its logical screen (1 x 1 here).
    std::string gif = test::WriteGif(20, 10, test::PatternPalette(2), {test::PatternFrame(20, 10, 2, -1, false)});
    // Offsets 6 to 9 hold the logical screen's width and height, little-endian. Setting both to 1
    // leaves the image's own descriptor at 20 x 10, so the two sizes disagree and only one can be
    // reported.
    gif.replace(6, 4, std::string("\x01\x00\x01\x00", 4));
    EXPECT_EQ(decoded(gif), Size(std::make_pair(20, 10)));
    EXPECT_EQ(ReadImageHeaderSize(gif), decoded(gif));
    EXPECT_EQ(ReadImageHeaderSize(Corvane::GifWithImageOf(20, 10)), Size(std::make_pair(20, 10)));
    // A JPEG's frame behind a fill byte, not the 1 x 1 frame a strict segment walk lands on.
    const juce::MemoryBlock encoded = EncodeImage(juce::JPEGImageFormat(), 24, 20, juce::Colours::red);
    const std::string jpeg = Corvane::JpegWithFillByte(std::string(static_cast<const char*>(encoded.getData()),
                                                                encoded.getSize()));
    EXPECT_EQ(decoded(jpeg), Size(std::make_pair(24, 20)));
    EXPECT_EQ(ReadImageHeaderSize(jpeg), decoded(jpeg));

    // The same files declaring 16000 x 16000 (1 GB decoded) are refused before decoding.
    const std::string hugeJpeg = Corvane::JpegWithFillByte(
        std::string(static_cast<const char*>(encoded.getData()), encoded.getSize()), 16000, 16000);
    // 65535 is the largest side a GIF can state. Its square, 4,294,836,225, doesn't fit a signed
    // 32-bit integer, so this case would expose a limit computed in that type. The header-only
    // JPEG shows that the refusal needs no picture data.
    for (const auto& [name, bytes] : {std::make_pair("gif", Corvane::GifWithImageOf(16000, 16000)),
                                      std::make_pair("gif 65535", Corvane::GifWithImageOf(65535, 65535)),
                                      std::make_pair("jpeg", hugeJpeg),
                                      std::make_pair("jpeg header", Corvane::JpegWithFillByte(Corvane::MinimalJpegHeader(),
                                                                                           16000, 16000))})
    {
        mLog.Clear();
        EXPECT_FALSE(CorvaneImageManager::DecodeImage(bytes, name).isValid()) << name;
        EXPECT_TRUE(mLog.Contains(std::string(name) + " declares ")) << name;
    }
    // A GIF's largest image counts, whichever comes first; a JPEG's largest frame likewise.
    std::string twoImages = Corvane::GifWithImageOf(8, 8);
    // Drops the trailer byte that ends a GIF, so that another image can follow the first.
    twoImages.pop_back();
    const std::string second = Corvane::GifWithImageOf(16000, 16000);
    // The image descriptor starts at offset 21 in these files, so the second file's header is
    // skipped and its 16000 x 16000 image lands right behind the 8 x 8 one. Reading only the first
    // image would let this file under the limit.
    twoImages += second.substr(21);
    EXPECT_EQ(ReadImageHeaderSize(twoImages), Size(std::make_pair(16000, 16000)));
    std::string twoFrames = Corvane::MinimalJpegHeader();
    // A complete progressive frame segment: marker FF C2, length 0x000B, 8 bits per sample, then
    // height and width of 0x3E80 = 16000 each, and one component.
    twoFrames.insert(15, std::string("\xFF\xC2\x00\x0B\x08\x3E\x80\x3E\x80\x01\x01\x11\x00", 13));
    EXPECT_EQ(ReadImageHeaderSize(twoFrames), Size(std::make_pair(16000, 16000)));
    // Cut files give no size.
    EXPECT_EQ(ReadImageHeaderSize(Corvane::GifWithImageOf(20, 10).substr(0, 25)), Size());
    EXPECT_EQ(ReadImageHeaderSize(Corvane::MinimalJpegHeader().substr(0, 8)), Size());
}

TEST_F(ImageManager, DeeplyNestedSvgIsRefusedByTheGuardedReader)
{
    std::string svg = "<svg\">";
    // The 60000 opening tags take only about 180 KB, so a limit on file size alone would not catch
    // them, while a reader that recurses once per level would need 60000 nested calls.
    for (int level = 0; level < 60000; ++level)
        svg += "<g>";
    WriteBytes(mTree.Path("deep.svg"), svg.data(), svg.size());
    mLog.Clear();
    EXPECT_EQ(Manager().GetDrawable("deep.svg"), nullptr);
    // Unlike the non-XML text in SvgDrawings, which is dropped silently, this failure is logged as
    // an error.
    EXPECT_TRUE(mLog.HasLocatedMessage("gui", CLog::kError, "GetDrawable", "drawable image was not found : deep.svg"));
    EXPECT_EQ(Manager().GetDrawable("deep.svg"), nullptr);
    EXPECT_EQ(mLog.LineCount(), 1u); // stored as none: reported once
}

TEST_F(ImageManager, PicturesInsideSvgGoThroughTheSizeCap)
{
    const std::string huge = PngDeclaring20000Square();
    WriteBytes(mTree.Path("huge.png"), huge.data(), huge.size());
    const juce::MemoryBlock small = EncodeImage(juce::PNGImageFormat(), 4, 4, juce::Colours::red);
    const auto dataUri = [](const void* bytes, std::size_t size) {
        return "data:image/png;base64," + juce::Base64::toBase64(bytes, size).toStdString();
    };
    // The link uses the xlink prefix, so the fragment is valid only inside a root element that
    // declares it, as the one in "open" does.
    const auto image = [](const std::string& link) {
        return R"(<image x="0" y="0" width="4" height="4" xlink:href=")" + link + R"("/>)";
    };
    const std::string open = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                             R"(width="10" height="10"><rect width="10" height="10" fill="#00ff00"/>)";
    struct Case
    {
        const char* file;
        std::string body;
        // How many bitmaps must remain in the drawing. The table covers an oversized picture
        // embedded directly, nested in groups and linked by path, each leaving 0, and a small one
        // leaving 1. That last case proves that a count of 0 comes from the refusal and not from
        // pictures never being loaded.
        int kept;
    };
    const std::vector<Case> cases = {
        {"embedded.svg", image(dataUri(huge.data(), huge.size())), 0},
        {"grouped.svg", "<g><g>" + image(dataUri(huge.data(), huge.size())) + "</g></g>", 0},
        {"linked.svg", image(mTree.Path("huge.png")), 0},
        {"fine.svg", image(dataUri(small.getData(), small.getSize())), 1},
    };
    for (const Case& c : cases)
    {
        const std::string svg = open + c.body + "</svg>";
        WriteBytes(mTree.Path(c.file), svg.data(), svg.size());
        mLog.Clear();
        const juce::Drawable* drawable = Manager().GetDrawable(c.file);
        ASSERT_NE(drawable, nullptr) << c.file; // the rest of the drawing stays
        EXPECT_EQ(CountDrawableImages(*drawable), c.kept) << c.file;
        // Works in both directions: the refusal must be logged when the picture is dropped and
        // must be absent when it is kept.
        EXPECT_EQ(mLog.Contains(std::string(c.file) + " <image> declares 20000 x 20000 pixels, more than 4096 x 4096"),
                  c.kept == 0)
            << c.file;
    }
}

TEST_F(ImageManager, DamagedPngIsRefusedBeforeJuceDecodesIt)
{
    const juce::MemoryBlock block = EncodeImage(juce::PNGImageFormat(), 4, 4, juce::Colours::red);
    const std::string good(static_cast<const char*>(block.getData()), block.getSize());
    // A chunk's 4-byte length comes before its type, so this is where the whole IDAT chunk starts.
    const std::size_t idat = good.find("IDAT") - 4;
    std::string badCrc = good;
    // The header chunk's 13 data bytes start at offset 16, so its checksum begins at 16 + 13 = 29.
    // The size fields stay intact, and the picture passes the size limit before it is refused as
    // damaged.
    badCrc[29] = static_cast<char>(badCrc[29] ^ 0x01); // the header's checksum
    std::string badData = good;
    // Length and type take 8 bytes, so idat + 8 is the first data byte and this alters the second.
    // The chunk's checksum is not updated to match.
    badData[idat + 9] = static_cast<char>(badData[idat + 9] ^ 0x55); // inside the compressed pixels
    const std::string truncated = good.substr(0, idat + 10);
    // The pairs hold references, not copies, so the strings must be named variables that outlive
    // the loop.
    for (const auto& [name, bytes] : {std::pair<const char*, const std::string&>{"crc", badCrc},
                                      {"data", badData},
                                      {"truncated", truncated}})
    {
        mLog.Clear();
        EXPECT_FALSE(CorvaneImageManager::DecodeImage(bytes, name).isValid()) << name;
        EXPECT_TRUE(mLog.Contains(std::string("Image refused: the PNG data of ") + name + " is damaged")) << name;
    }
    // The same through a skin image in a drawing: the drawing stays, the picture goes.
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                            R"(width="4" height="4"><image width="4" height="4" xlink:href="data:image/png;base64,)" +
                            juce::Base64::toBase64(badCrc.data(), badCrc.size()).toStdString() + R"("/></svg>)";
    WriteBytes(mTree.Path("damaged.svg"), svg.data(), svg.size());
    const juce::Drawable* drawable = Manager().GetDrawable("damaged.svg");
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(CountDrawableImages(*drawable), 0);
    // The unaltered bytes still decode, which ties the refusals above to the damage alone.
    EXPECT_EQ(CorvaneImageManager::DecodeImage(good, "good").getWidth(), 4);
}

// Puts damaged PNG, JPEG and GIF data through each way of loading used below, and expects a
// message naming the format and the source every time. All the files still state a small size, so
// the size limit is not what stops them.
TEST_F(ImageManager, DamagedPicturesAreRefusedOnEveryRoad)
{
    const std::string good = test::WritePng({4, 4, PNG_COLOR_TYPE_RGB, 8, false, test::PatternPixels(4, 4, 3), {}, {}});
    std::string damagedPng = good;
    // Only the type of the closing chunk changes; the pixel data before it is complete. A picture
    // is thus refused even when its pixels could have been read.
    damagedPng.replace(damagedPng.find("IEND"), 4, "IENX");
    const std::string jpeg = test::WriteJpeg(8, 8, test::PatternPixels(8, 8, 3));
    // Keeps everything up to the start-of-scan marker FF DA and 18 bytes after it. The size
    // remains readable, but most of the coded picture is gone.
    const std::string damagedJpeg = jpeg.substr(0, jpeg.find("\xFF\xDA") + 20);
    std::string damagedGif = Corvane::GifWithImageOf(4, 4);
    // With the 10-byte image descriptor at offset 21, offset 31 holds the LZW starting code size.
    // GIF codes are at most 12 bits wide, so 14 can't be valid.
    damagedGif[31] = 14;
    WriteBytes(mTree.Path("skin.png"), damagedPng.data(), damagedPng.size());
    WriteBytes(mTree.Path("key.gif"), damagedGif.data(), damagedGif.size());
    WriteBytes(mTree.Path("frames/knob2.jpg"), damagedJpeg.data(), damagedJpeg.size());
    const auto block = [](const std::string& bytes) { return juce::MemoryBlock(bytes.data(), bytes.size()); };
    // One strip may mix formats: frame 1 is a sound PNG and frame 2 the cut JPEG. The first must
    // still load, so damage in one frame doesn't spoil the whole strip.
    PackStripFrames(mTree.Path("strip/.cstr"), {block(good), block(damagedJpeg)}, 4, 4);

    // A skin bitmap, a keyboard key's image, a numbered strip frame and a strip file's frame.
    mLog.Clear();
    Manager().ReloadImage("skin.png");
    EXPECT_FALSE(Manager().GetCachedImage("skin.png").isValid());
    EXPECT_TRUE(mLog.Contains("Image refused: the PNG data of " + mTree.Path("skin.png") + " is damaged: "));
    EXPECT_FALSE(CorvaneImageManager::LoadImageFile(mTree.Path("key.gif")).isValid());
    EXPECT_TRUE(mLog.Contains("the GIF data of " + mTree.Path("key.gif") + " is damaged: LZW code size 14"));
    // The numbered file frames/knob2.jpg is reached by asking for knob.jpg with frame 2.
    EXPECT_FALSE(Manager().GetImageFromStrip("frames/knob.jpg", 2).isValid());
    EXPECT_TRUE(mLog.Contains("the JPEG data of " + mTree.Path("frames/knob2.jpg") + " is damaged: "));
    EXPECT_TRUE(Manager().GetImageFromStrip("strip/.cstr", 1).isValid());
    EXPECT_FALSE(Manager().GetImageFromStrip("strip/.cstr", 2).isValid());
    // A strip frame is named in the log by its path and a number counted from 1, as in a "text[n]"
    // image name.
    EXPECT_TRUE(mLog.Contains("the JPEG data of " + mTree.Path("strip/.cstr") + "[2] is damaged: "));

    // Pictures in drawings: a damaged one goes, a sound one keeps its pixels.
    const auto image = [](const std::string& mime, const std::string& bytes) {
        return R"(<image width="4" height="4" xlink:href="data:)" + mime + ";base64," +
               juce::Base64::toBase64(bytes.data(), bytes.size()).toStdString() + R"("/>)";
    };
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                            R"(width="4" height="4">)" +
                            image("image/jpeg", damagedJpeg) + image("image/png", damagedPng) +
                            image("image/png", good) + "</svg>";
    WriteBytes(mTree.Path("pictures.svg"), svg.data(), svg.size());
    mLog.Clear();
    const juce::Drawable* drawable = Manager().GetDrawable("pictures.svg");
    ASSERT_NE(drawable, nullptr);
    // The two damaged pictures come first in the drawing, so the one that remains also shows that
    // loading goes on after a refusal.
    EXPECT_EQ(CountDrawableImages(*drawable), 1);
    EXPECT_TRUE(mLog.Contains("the JPEG data of " + mTree.Path("pictures.svg") + " <image> is damaged: "));
    EXPECT_TRUE(mLog.Contains("the PNG data of " + mTree.Path("pictures.svg") + " <image> is damaged: "));
    juce::Image drawn(juce::Image::ARGB, 4, 4, true, juce::SoftwareImageType());
    {
        juce::Graphics g(drawn);
        drawable->draw(g, 1.0f);
    }
    // The drawing and the bitmap are both 4 x 4, so nothing is scaled and each drawn pixel can be
    // compared exactly with a direct decode of the same bytes.
    const juce::Image expected = DecodeImageData(good, "good");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(drawn.getPixelAt(x, y).getARGB(), expected.getPixelAt(x, y).getARGB()) << x << "," << y;
}

TEST_F(ImageManager, TheSizeQueryReadsTheStatedSize)
{
    using Size = std::optional<std::pair<int, int>>;
    const juce::MemoryBlock encoded = EncodeImage(juce::JPEGImageFormat(), 24, 20, juce::Colours::red);
    const std::string jpeg(static_cast<const char*>(encoded.getData()), encoded.getSize());
    // A start marker and one frame segment make only 2 + 13 = 15 bytes, below the 24 at which a
    // size is reported. The padding brings them to 31.
    const std::string padding(16, '\0');
    // SOI, then a segment of the given marker and a 16 x 16 frame body (height 0x0010, width 0x0020).
    const auto segment = [](char marker) { return std::string("\xFF") + marker + std::string("\x00\x0B\x08\x00\x10\x00\x20\x01\x01\x11\x00", 11); };
    const std::string soi("\xFF\xD8", 2);
    const std::string app0 = std::string("\xFF\xE0\x00\x04\x00\x00", 6);
    // The C5 case changes byte 6, the low byte of the height, to 0x30, so reading that frame would
    // give 32 x 48; the expected 32 x 16 proves that the walk went on to the C0 frame. In the last
    // case a zero byte stands where the next FF is due, and the walk gives up without a size
    // instead of searching ahead.
    const struct
    {
        const char* what;
        std::string bytes;
        Size size;
    } cases[] = {
        // The logical screen (1 x 1), not the 20 x 10 image the decoder allocates.
        {"gif image larger than its screen", Corvane::GifWithImageOf(20, 10), std::make_pair(1, 1)},
        {"jpeg", jpeg, std::make_pair(24, 20)},
        // The fill byte is taken for a segment and the walk lands on the 1 x 1 frame after the image.
        {"jpeg fill byte", Corvane::JpegWithFillByte(jpeg), std::make_pair(1, 1)},
        {"sof2 first", soi + segment('\xC2') + padding, std::make_pair(32, 16)},
        {"sof9 first", soi + segment('\xC9') + padding, std::make_pair(32, 16)},
        {"sof5 passed over", soi + segment('\xC5').replace(6, 1, "\x30") + segment('\xC0') + padding,
         std::make_pair(32, 16)},
        {"segment after app0", soi + app0 + segment('\xCB') + padding, std::make_pair(32, 16)},
        {"segment not starting with ff", soi + app0 + std::string(1, '\0') + segment('\xC0') + padding, Size()},
    };
    for (const auto& c : cases)
    {
        // The extension follows the content: GIF data starts with 'G', and the other cases are
        // JPEG.
        const std::string path = mTree.Path(std::string(c.what) + (c.bytes[0] == 'G' ? ".gif" : ".jpg"));
        WriteBytes(path, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(CorvaneImageManager::ReadImageFileSize(path), c.size) << c.what;
    }
    // The size cap still reads what the decoder allocates.
    EXPECT_EQ(ReadImageHeaderSize(Corvane::GifWithImageOf(20, 10)), Size(std::make_pair(20, 10)));

    // Widgets get the stated size through both queries.
    const std::string gif = Corvane::GifWithImageOf(20, 10);
    WriteBytes(mTree.Path("g/knob1.gif"), gif.data(), gif.size());
    int width = 0, height = 0;
    EXPECT_TRUE(Manager().GetImageFileSize("g/knob.gif", 1, width, height));
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(1, 1));
    // Cleared so that values left by the first query can't make the second one pass.
    width = height = 0;
    EXPECT_TRUE(Manager().GetImageSize(mTree.Path("g/knob1.gif"), width, height, false));
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(1, 1));
}

TEST(CaseCheck, ExactTextsAndOneCheckPerPath)
{
    TempTree tree;
    tree.Touch("Images/Knob.png");
    CaseChecker checker;
    // The path is wrong in case and names no file, yet nothing happens, because checking is off
    // until it is enabled.
    checker.CheckPathCase(tree.Path("images/x")); // off: nothing checked
    checker.SetCaseCheckEnabled(true);

    LogCapture log((std::filesystem::temp_directory_path() / "graphics_casecheck_log.conf").string(), {"gui"});
    // The message names the folder "images" and not the whole path: the check reports the first
    // part whose case differs from the name on disk.
    ExpectLocatedText(ErrorOf([&] { checker.CheckPathCase(tree.Path("images/Knob.png")); }),
              "Path " + tree.Path("images") + " doesn't have the right case: expected Images", "jucecorvanelib/src/CaseChecker");
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError, "CheckPathCase",
                                      "Path " + tree.Path("images") + " doesn't have the right case: expected Images"));
    ExpectLocatedText(ErrorOf([&] { checker.CheckPathCase(tree.Path("Images/none.png")); }),
              "Internal error: path doesn't exist: " + tree.Path("Images/none.png"), "jucecorvanelib/src/CaseChecker");

    checker.CheckPathCase(tree.Path("Images/Knob.png"));
    std::filesystem::remove(tree.Path("Images/Knob.png"));
    // The path passed once and is remembered, so the file's removal goes unnoticed. Clearing the
    // checked paths makes the checker look at the disk again, and the error appears.
    EXPECT_EQ(ErrorOf([&] { checker.CheckPathCase(tree.Path("Images/Knob.png")); }), "no error");
    checker.ClearCheckedPaths();
    EXPECT_NE(ErrorOf([&] { checker.CheckPathCase(tree.Path("Images/Knob.png")); }), "no error");
}

TEST(ImageManagerTransparency, AnyVisiblePixelMakesAnImageNotFullyTransparent)
{
    const juce::Image clear(juce::Image::ARGB, 3, 2, true, juce::SoftwareImageType());
    // Copies of a juce::Image share their pixels, so a plain assignment would let the change below
    // alter "clear" as well.
    juce::Image lastPixelFaint = clear.createCopy();
    // In a 3 x 2 image (2, 1) is the last pixel, and alpha 1 is the faintest that isn't
    // transparent. A scan that stops early or ignores faint pixels would fail here.
    lastPixelFaint.setPixelAt(2, 1, juce::Colour(0x01FFFFFFu));
    EXPECT_TRUE(CorvaneImageManager::IsImageFullyTransparent(clear));
    EXPECT_FALSE(CorvaneImageManager::IsImageFullyTransparent(lastPixelFaint));
}
