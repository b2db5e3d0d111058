/*
 * Drives the pointer over an editor's window and judges or saves what the window shows. Captures
 * arrive as rows of 32-bit ARGB pixels, so a pixel lies at y * width + x. SettledPicture supplies
 * a capture that has stopped changing, and the colour and pixel checks and the PNG writer work on
 * it. Waiting goes through the caller's pump, because the editor runs in this process and paints
 * only while its events are served.
 */
#include "tools/vst3host/EditorPictures.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>

namespace Corvane::Tools::Vst3Host
{

// The system lists one entry per thread, the calling one included. An error ends the count early,
// giving 0 when the folder cannot be opened.
int CountThreads()
{
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end; it.increment(error))
        ++count;
    return count;
}

std::string SizeText(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// An empty picture counts as uniform; front() is then never reached.
bool IsUniform(const ScreenPixels& pixels)
{
    return std::all_of(pixels.argb.begin(), pixels.argb.end(), [&](uint32_t p) { return p == pixels.argb.front(); });
}

bool WritePng(const std::string& path, const ScreenPixels& pixels, std::string& error)
{
    // The RGB format drops the alpha of the captured pixels.
    juce::Image image(juce::Image::RGB, pixels.width, pixels.height, false);
    {
        const juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                bitmap.setPixelColour(x, y, juce::Colour(pixels.argb[static_cast<size_t>(y * pixels.width + x)]));
    }
    const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(JuceCorvaneLib::Utf8ToJuce(path)));
    file.getParentDirectory().createDirectory();
    // The picture is written beside its target and then moved, so a failed write never leaves half
    // a PNG under the final name.
    const juce::File temporary = file.getSiblingFile(file.getFileName() + ".part");
    bool written = false;
    {
        // FileOutputStream appends to an existing file, so a leftover must go first.
        temporary.deleteFile();
        juce::FileOutputStream stream(temporary);
        juce::PNGImageFormat png;
        // Flushing before the status is read brings out errors of buffered data, such as a full
        // disk.
        written = stream.openedOk() && png.writeImageToStream(image, stream) && (stream.flush(), stream.getStatus().wasOk());
    }
    if (!written || !temporary.moveFileTo(file))
    {
        temporary.deleteFile();
        error = "cannot write " + file.getFullPathName().toStdString();
        return false;
    }
    return true;
}

size_t CountColours(const ScreenPixels& pixels)
{
    return std::set<uint32_t>(pixels.argb.begin(), pixels.argb.end()).size();
}

// Alpha is ignored. 0xff102030 against 0x122030 differs by 2 in red, so it is near with tolerance
// 2 but not with 1.
bool Near(uint32_t argb, unsigned rgb, int tolerance)
{
    for (const int shift : {16, 8, 0})
        if (std::abs(static_cast<int>((argb >> shift) & 0xffU) - static_cast<int>((rgb >> shift) & 0xffU)) > tolerance)
            return false;
    return true;
}

// Only the requested slices are counted, not the time spent in `open`. A limit of 120 pumps at 0,
// 50 and 100, so up to 150 ms. Running out is not reported; the caller has to check again.
void PumpWhile(const std::function<bool()>& open, const EditorPump& pump, int limitMs)
{
    for (int waited = 0; waited < limitMs && open(); waited += 50)
        pump(50);
}

void Drag(const X11Session& x11, const WindowGeometry& area, const EditorStep& step, const EditorPump& pump)
{
    const int x0 = area.x + step.x, y0 = area.y + step.y, x1 = area.x + step.x1, y1 = area.y + step.y1;
    x11.MovePointer(x0, y0);
    pump(150);
    x11.PressButton(true);
    pump(100);
    // One move for every two pixels of the longer axis: 100 across and 30 down gives 50 moves. At
    // least one is made, which also keeps the division below from dividing by zero.
    const int steps = std::max(1, std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 2);
    for (int move = 1; move <= steps; ++move)
    {
        // Multiplying before dividing makes the last move land exactly on the end point.
        x11.MovePointer(x0 + (x1 - x0) * move / steps, y0 + (y1 - y0) * move / steps);
        pump(10);
    }
    pump(100);
    x11.PressButton(false);
    pump(300);
}

bool SettledPicture(const X11Session& x11, unsigned long window, int width, int height, ScreenPixels& picture,
                    const EditorPump& pump)
{
    std::string error;
    ScreenPixels previous;
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        if (!x11.Capture(window, 0, 0, width, height, picture, error))
            break;
        // The first capture has nothing to be compared with.
        if (attempt > 0 && picture.argb == previous.argb)
            return true;
        previous = picture;
        pump(50);
    }
    if (!error.empty())
    {
        std::cerr << "FAILED [editor] " << error << "\n";
        return false;
    }
    // Also reached when the picture still changed after 20 captures: the last one is then used, so
    // an animated editor does not fail here.
    return true;
}

bool CheckColours(const ScreenPixels& picture, int minimum)
{
    const size_t colours = CountColours(picture);
    if (colours >= static_cast<size_t>(minimum))
        return true;
    std::cerr << "FAILED [editor] the editor shows " << colours << " colours, expected at least " << minimum << "\n";
    return false;
}

// Prints nothing, so it can be polled until the colour arrives. The bounds are tested before the
// index is used.
bool PixelIs(const ScreenPixels& picture, const EditorStep& step)
{
    return step.x < picture.width && step.y < picture.height &&
           Near(picture.argb[static_cast<size_t>(step.y * picture.width + step.x)], step.rgb,
                static_cast<int>(step.tolerance));
}

bool CheckPixel(const ScreenPixels& picture, const EditorStep& step)
{
    if (step.x >= picture.width || step.y >= picture.height)
    {
        std::cerr << "FAILED [editor] pixel " << step.x << "," << step.y << " is outside the editor\n";
        return false;
    }
    if (PixelIs(picture, step))
        return true;
    // The alpha byte is masked off so that both colours print as six hex digits.
    const uint32_t found = picture.argb[static_cast<size_t>(step.y * picture.width + step.x)];
    char text[96];
    std::snprintf(text, sizeof text, "pixel %d,%d is %06X, expected %06X", step.x, step.y, found & 0xffffffU, step.rgb);
    std::cerr << "FAILED [editor] " << text << "\n";
    return false;
}

} // namespace Corvane::Tools::Vst3Host
