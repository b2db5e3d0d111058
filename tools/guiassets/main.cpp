// tessaro-guiassets: draws the editor's images and writes them as PNG files into a folder.
//
//   tessaro-guiassets <output folder>
//
// Every image is drawn here from shapes and gradients, so the bundle carries no image that was
// not made by this build. Sizes are those the GUI description lays its components out at.

#include "basictools/common/MidiNotes.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

struct Asset
{
    const char* mName;
    int mWidth, mHeight;
    std::function<void(juce::Graphics&, float, float)> mDraw;
};

const juce::Colour kTop(0xFF262C35u), kBottom(0xFF1A1E24u), kAccent(0xFFE2A23Au), kEdge(0xFF3A4350u);

/// The header: a dark vertical gradient, an accent rule along its foot and the product's mark,
/// five struck strings of rising length.
void DrawHeader(juce::Graphics& g, float w, float h)
{
    g.setGradientFill(juce::ColourGradient(kTop, 0.0f, 0.0f, kBottom, 0.0f, h, false));
    g.fillRect(0.0f, 0.0f, w, h);
    g.setGradientFill(
        juce::ColourGradient(kAccent.withAlpha(0.0f), 0.0f, 0.0f, kAccent, w * 0.5f, 0.0f, false));
    g.fillRect(0.0f, h - 2.0f, w * 0.5f, 2.0f);
    g.setGradientFill(juce::ColourGradient(kAccent, w * 0.5f, 0.0f, kAccent.withAlpha(0.0f), w, 0.0f, false));
    g.fillRect(w * 0.5f, h - 2.0f, w * 0.5f, 2.0f);

    const float left = 22.0f, base = h * 0.5f + 12.0f;
    for (int i = 0; i < 5; ++i)
    {
        const float x = left + static_cast<float>(i) * 6.0f;
        const float length = 10.0f + static_cast<float>(i) * 3.5f;
        g.setColour(kAccent.withAlpha(0.55f + 0.09f * static_cast<float>(i)));
        g.fillRoundedRectangle(x, base - length, 3.0f, length, 1.5f);
    }
    g.setColour(kAccent);
    g.fillEllipse(left + 24.0f + 1.5f - 4.0f, base - 24.0f - 10.0f, 8.0f, 8.0f);
}

/// A panel: a rounded card with a soft vertical gradient, a hairline edge and a lighter band
/// behind the caption.
void DrawPanel(juce::Graphics& g, float w, float h)
{
    const juce::Rectangle<float> card(0.5f, 0.5f, w - 1.0f, h - 1.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xFF222832u), 0.0f, 0.0f, juce::Colour(0xFF1B2028u),
                                           0.0f, h, false));
    g.fillRoundedRectangle(card, 8.0f);
    juce::Path band;
    band.addRoundedRectangle(card.getX(), card.getY(), card.getWidth(), 40.0f, 8.0f, 8.0f, true, true, false,
                             false);
    g.setColour(juce::Colour(0x12FFFFFFu));
    g.fillPath(band);
    g.setColour(kEdge);
    g.drawRoundedRectangle(card, 8.0f, 1.0f);
}

/// A bypass switch: a pill with a lamp on its left, dark when off, lit in the accent when on.
void DrawSwitch(juce::Graphics& g, float w, float h, bool on)
{
    const juce::Rectangle<float> pill(0.5f, 0.5f, w - 1.0f, h - 1.0f);
    const float radius = pill.getHeight() * 0.5f;
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xFF2C333Du), 0.0f, 0.0f, juce::Colour(0xFF171B21u),
                                           0.0f, h, false));
    g.fillRoundedRectangle(pill, radius);
    g.setColour(on ? kAccent : kEdge);
    g.drawRoundedRectangle(pill, radius, 1.0f);
    const float lamp = h * 0.42f;
    const juce::Rectangle<float> dot(radius - lamp * 0.5f + 2.0f, (h - lamp) * 0.5f, lamp, lamp);
    if (on)
    {
        g.setColour(kAccent.withAlpha(0.35f));
        g.fillEllipse(dot.expanded(3.0f));
    }
    g.setColour(on ? kAccent : juce::Colour(0xFF4A5361u));
    g.fillEllipse(dot);
    // A short rule to the right of the lamp, the switch's grip.
    g.setColour(on ? kAccent.withAlpha(0.8f) : juce::Colour(0xFF3E4653u));
    g.fillRoundedRectangle(w * 0.5f, h * 0.5f - 1.5f, w * 0.32f, 3.0f, 1.5f);
}

/// The track of a switch panel's toggle: a sunken pill, its inside lit in the accent when on (the
/// knob is drawn over it by the button).
void DrawToggleTrack(juce::Graphics& g, float w, float h, bool on)
{
    const juce::Rectangle<float> pill(0.5f, 0.5f, w - 1.0f, h - 1.0f);
    const float radius = pill.getHeight() * 0.5f;
    g.setGradientFill(juce::ColourGradient(on ? kAccent.darker(0.35f) : juce::Colour(0xFF101318u), 0.0f, 0.0f,
                                           on ? kAccent.darker(0.1f) : juce::Colour(0xFF1E232Bu), 0.0f, h, false));
    g.fillRoundedRectangle(pill, radius);
    g.setColour(on ? kAccent : kEdge);
    g.drawRoundedRectangle(pill, radius, 1.0f);
}

/// The stepping button: a pill with a chevron pointing on, brighter while pressed.
void DrawStepper(juce::Graphics& g, float w, float h, bool pressed)
{
    const juce::Rectangle<float> pill(0.5f, 0.5f, w - 1.0f, h - 1.0f);
    const float radius = pill.getHeight() * 0.5f;
    g.setGradientFill(juce::ColourGradient(juce::Colour(pressed ? 0xFF3A424Eu : 0xFF2C333Du), 0.0f, 0.0f,
                                           juce::Colour(0xFF171B21u), 0.0f, h, false));
    g.fillRoundedRectangle(pill, radius);
    g.setColour(pressed ? kAccent : kEdge);
    g.drawRoundedRectangle(pill, radius, 1.0f);
    juce::Path chevron;
    const float cx = w * 0.5f;
    const float cy = h * 0.5f;
    const float s = h * 0.22f;
    chevron.startNewSubPath(cx - s * 0.6f, cy - s);
    chevron.lineTo(cx + s * 0.6f, cy);
    chevron.lineTo(cx - s * 0.6f, cy + s);
    g.setColour(kAccent);
    g.strokePath(chevron, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

/// One frame of the film-strip knob: a dark disc with a rim, the value's arc in the accent
/// colour over a muted track from the lower left round to the lower right, and a pointer.
void DrawStripKnob(juce::Graphics& g, float w, float h, float fraction)
{
    const float size = std::min(w, h);
    const juce::Rectangle<float> square((w - size) * 0.5f, (h - size) * 0.5f, size, size);
    const juce::Point<float> centre = square.getCentre();
    const float ring = size * 0.42f;
    const float start = -0.75f * juce::MathConstants<float>::pi;
    const float end = 0.75f * juce::MathConstants<float>::pi;
    const float angle = start + fraction * (end - start);
    const juce::PathStrokeType stroke(size * 0.08f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc(centre.x, centre.y, ring, ring, 0.0f, start, end, true);
    g.setColour(kEdge);
    g.strokePath(track, stroke);
    if (fraction > 0.0f)
    {
        juce::Path arc;
        arc.addCentredArc(centre.x, centre.y, ring, ring, 0.0f, start, angle, true);
        g.setColour(kAccent);
        g.strokePath(arc, stroke);
    }
    const juce::Rectangle<float> disc = square.reduced(size * 0.22f);
    g.setGradientFill(juce::ColourGradient(kTop.brighter(0.25f), disc.getX(), disc.getY(), kBottom, disc.getX(),
                                           disc.getBottom(), false));
    g.fillEllipse(disc);
    g.setColour(kEdge);
    g.drawEllipse(disc, 1.0f);
    const float inner = disc.getWidth() * 0.18f;
    const float outer = disc.getWidth() * 0.46f;
    const juce::Point<float> direction(std::sin(angle), -std::cos(angle));
    g.setColour(juce::Colour(0xFFE8ECF1u));
    g.drawLine({centre + direction * inner, centre + direction * outer}, size * 0.05f);
}

/// A key of the on-screen keyboard, the size of the soft keyboard's templates: ivory or ebony,
/// rounded at its foot, lit in the accent colour while pressed.
void DrawKey(juce::Graphics& g, float w, float h, bool black, bool pressed)
{
    const juce::Rectangle<float> key(0.5f, -4.0f, w - 1.0f, h + 3.5f);
    juce::Colour top = black ? juce::Colour(0xFF3A3F47u) : juce::Colour(0xFFF4F1EAu);
    juce::Colour bottom = black ? juce::Colour(0xFF121418u) : juce::Colour(0xFFD9D4CAu);
    if (pressed)
    {
        top = top.interpolatedWith(kAccent, black ? 0.55f : 0.35f);
        bottom = bottom.interpolatedWith(kAccent, black ? 0.75f : 0.55f);
    }
    g.setGradientFill(juce::ColourGradient(top, 0.0f, 0.0f, bottom, 0.0f, h, false));
    g.fillRoundedRectangle(key, std::min(w * 0.18f, 3.0f));
    g.setColour(black ? juce::Colour(0xFF050607u) : juce::Colour(0xFF8E8A82u));
    g.drawRoundedRectangle(key, std::min(w * 0.18f, 3.0f), 1.0f);
}

/// Writes the PNG beside the target and moves it in place, so a half-written file never stays.
bool WriteImage(const juce::File& file, const juce::Image& image);

bool Write(const std::string& folder, const Asset& asset)
{
    juce::Image image(juce::Image::ARGB, asset.mWidth, asset.mHeight, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        asset.mDraw(g, static_cast<float>(asset.mWidth), static_cast<float>(asset.mHeight));
    }
    return WriteImage(juce::File(Corvane::JuceCorvaneLib::Utf8ToJuce(folder)).getChildFile(asset.mName), image);
}

/// The bitmap keyboard's pictures: two octaves and a top C from note 48, one picture per key and
/// state named key_<up|down>_<note>_bounds_<x start>_<x end>. White keys leave notches where the
/// black keys lie, so the stacking of the keys never hides a black key. With `twoPart` every
/// white key comes as a top part (beside the black keys) and a bottom part (below them), each a
/// full-height picture with the other part left transparent.
constexpr int kKeyboardFirstNote = 48;
constexpr int kKeyboardKeys = 25;
constexpr int kKeyboardWhite = 24, kKeyboardBlack = 14, kKeyboardHeight = 120, kKeyboardBlackHeight = 74;

/// x of a key: white keys every kKeyboardWhite from `firstNote`, black keys centred on the seam
/// above them.
int KeyboardKeyX(int note, int firstNote = kKeyboardFirstNote)
{
    int white = 0;
    for (int n = firstNote; n < note; ++n)
        white += Corvane::IsBlackKey(n) ? 0 : 1;
    return Corvane::IsBlackKey(note) ? white * kKeyboardWhite - kKeyboardBlack / 2 : white * kKeyboardWhite;
}

bool WriteImage(const juce::File& file, const juce::Image& image)
{
    const juce::File temporary = file.getSiblingFile(file.getFileName() + ".part");
    temporary.deleteFile();
    {
        juce::FileOutputStream out(temporary);
        if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, out))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.moveFileTo(file);
}

/// The preset information's background: a dark card whose gradient leans toward `tint`.
void DrawPresetInfo(juce::Graphics& g, float w, float h, juce::Colour tint)
{
    g.setGradientFill(juce::ColourGradient(tint.withAlpha(0.35f).overlaidWith(kBottom.withAlpha(0.6f)), 0.0f, 0.0f,
                                           kBottom, w, h, false));
    g.fillRect(0.0f, 0.0f, w, h);
    g.setColour(kEdge);
    g.drawRect(0.0f, 0.0f, w, h, 1.0f);
}

/// The preset information's backgrounds under "qm8_images/bmp/preset_bg": "Default" and, for each
/// preset type of the editor's fixture presets, numbered variants ("Piano/1" ...), each holding
/// "PRESET-INFO.png".
bool WritePresetInfoBackgrounds(const juce::File& images)
{
    const juce::File folder = images.getChildFile("qm8_images/bmp/preset_bg");
    struct Variant
    {
        const char* folder;
        juce::Colour tint;
    };
    const Variant variants[] = {{"Default", kEdge}, {"Piano/1", kAccent}, {"Piano/2", juce::Colour(0xFF3A8FE2u)}};
    for (const Variant& variant : variants)
    {
        const juce::File target = folder.getChildFile(Corvane::JuceCorvaneLib::Utf8ToJuce(variant.folder));
        if (!target.createDirectory())
            return false;
        juce::Image image(juce::Image::ARGB, 240, 120, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            DrawPresetInfo(g, 240.0f, 120.0f, variant.tint);
        }
        if (!WriteImage(target.getChildFile("PRESET-INFO.png"), image))
            return false;
    }
    return true;
}

bool WriteBitmapKeyboard(const juce::File& folder, bool twoPart)
{
    if (!folder.createDirectory())
        return false;
    for (int note = kKeyboardFirstNote; note < kKeyboardFirstNote + kKeyboardKeys; ++note)
    {
        const bool black = Corvane::IsBlackKey(note);
        const int x = KeyboardKeyX(note);
        const int w = black ? kKeyboardBlack : kKeyboardWhite;
        // Every picture is as high as the keyboard (the keyboard sizes keys by its height);
        // a black key is drawn over the top and left transparent below.
        const int h = kKeyboardHeight;
        const std::string bounds = std::to_string(note) + "_bounds_" + std::to_string(x) + "_" + std::to_string(x + w);
        for (const bool pressed : {false, true})
        {
            const std::string state = pressed ? "down" : "up";
            // The parts of a white key: 0 whole, 1 top, 2 bottom (black keys are always whole).
            const std::vector<int> parts = black || !twoPart ? std::vector<int>{0} : std::vector<int>{1, 2};
            for (const int part : parts)
            {
                juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
                {
                    juce::Graphics g(image);
                    if (!black)
                    {
                        const int top = kKeyboardBlackHeight;
                        const bool left = note > kKeyboardFirstNote && Corvane::IsBlackKey(note - 1);
                        const bool right = note < kKeyboardFirstNote + kKeyboardKeys - 1 && Corvane::IsBlackKey(note + 1);
                        if (left)
                            g.excludeClipRegion({0, 0, kKeyboardBlack / 2 + 1, top});
                        if (right)
                            g.excludeClipRegion({w - kKeyboardBlack / 2 - 1, 0, kKeyboardBlack / 2 + 1, top});
                        if (part == 1)
                            g.excludeClipRegion({0, top, w, h - top});
                        if (part == 2)
                            g.excludeClipRegion({0, 0, w, top});
                    }
                    DrawKey(g, static_cast<float>(w), static_cast<float>(black ? kKeyboardBlackHeight : h), black,
                            pressed);
                }
                const std::string suffix = part == 1 ? "_top" : part == 2 ? "_bottom" : "";
                if (!WriteImage(folder.getChildFile("key_" + state + "_" + bounds + suffix + ".png"), image))
                    return false;
            }
        }
    }
    return true;
}

/// The eight-position keyboard's folder: "info.txt" and one folder "key_<note>" per key of an
/// octave and a top C from note 60, holding "pos_<1..8>_x_<x>.png". Position p - 1 has bit 0 for
/// the key pressed, bit 1 for the black key below it pressed and bit 2 for the white key below
/// it pressed; a pressed neighbour casts a shadow on the key's left edge.
bool WriteEightPositionKeyboard(const juce::File& folder)
{
    constexpr int kFirst = 60, kKeys = 13;
    if (!folder.createDirectory() || !folder.getChildFile("info.txt").replaceWithText("Eight-position keyboard\n"))
        return false;
    for (int note = kFirst; note < kFirst + kKeys; ++note)
    {
        const bool black = Corvane::IsBlackKey(note);
        const juce::File key = folder.getChildFile("key_" + std::to_string(note));
        if (!key.createDirectory())
            return false;
        const int x = KeyboardKeyX(note, kFirst);
        const int w = black ? kKeyboardBlack : kKeyboardWhite;
        const int h = black ? kKeyboardBlackHeight : kKeyboardHeight;
        for (int position = 0; position < 8; ++position)
        {
            juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
            {
                juce::Graphics g(image);
                if (!black)
                {
                    const bool left = note > kFirst && Corvane::IsBlackKey(note - 1);
                    const bool right = note < kFirst + kKeys - 1 && Corvane::IsBlackKey(note + 1);
                    if (left)
                        g.excludeClipRegion({0, 0, kKeyboardBlack / 2 + 1, kKeyboardBlackHeight});
                    if (right)
                        g.excludeClipRegion({w - kKeyboardBlack / 2 - 1, 0, kKeyboardBlack / 2 + 1, kKeyboardBlackHeight});
                }
                DrawKey(g, static_cast<float>(w), static_cast<float>(h), black, (position & 1) != 0);
                if ((position & 6) != 0)
                {
                    g.setGradientFill(juce::ColourGradient(juce::Colour(0x70000000u), 0.0f, 0.0f,
                                                           juce::Colour(0x00000000u), w * 0.4f, 0.0f, false));
                    g.fillRect(0.0f, 0.0f, w * 0.4f, static_cast<float>(h));
                }
            }
            const std::string name = "pos_" + std::to_string(position + 1) + "_x_" + std::to_string(x) + ".png";
            if (!WriteImage(key.getChildFile(Corvane::JuceCorvaneLib::Utf8ToJuce(name)), image))
                return false;
        }
    }
    return true;
}

} // namespace

/// The tour's picture of the bypass switches: an effect's switch off, then on, on a panel.
void DrawTutoSwitches(juce::Graphics& g, float w, float h)
{
    DrawPanel(g, w, h);
    const float sw = 64.0f, sh = 28.0f;
    const float y = (h - sh) * 0.5f;
    for (const auto& [x, on] : {std::pair<float, bool>{w * 0.25f - sw * 0.5f, false}, {w * 0.75f - sw * 0.5f, true}})
    {
        juce::Graphics::ScopedSaveState state(g);
        g.addTransform(juce::AffineTransform::translation(x, y));
        DrawSwitch(g, sw, sh, on);
    }
    // An arrow from the switch off to the switch on.
    g.setColour(kAccent);
    juce::Path arrow;
    arrow.addArrow({w * 0.25f + sw * 0.5f + 12.0f, h * 0.5f, w * 0.75f - sw * 0.5f - 12.0f, h * 0.5f}, 2.0f, 10.0f, 8.0f);
    g.fillPath(arrow);
}

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::fprintf(stderr, "usage: tessaro-guiassets <output folder> [<tutorial images folder>]\n");
        return 2;
    }
    try
    {
        const std::string folder = argv[1];
        if (!juce::File(Corvane::JuceCorvaneLib::Utf8ToJuce(folder)).createDirectory())
        {
            std::fprintf(stderr, "tessaro-guiassets: cannot create %s\n", folder.c_str());
            return 1;
        }
        const Asset assets[] = {
            {"header.png", 1000, 64, DrawHeader},
            // One card per panel size, so the corners and the caption band keep their shape.
            {"panel.png", 296, 268, DrawPanel},
            {"panel_knobs.png", 328, 264, DrawPanel},
            {"panel_switches.png", 328, 232, DrawPanel},
            {"panel_bypass.png", 612, 112, DrawPanel},
            {"panel_tone.png", 612, 96, DrawPanel},
            {"panel_eq.png", 612, 200, DrawPanel},
            {"panel_velocity.png", 328, 200, DrawPanel},
            {"switch_off.png", 64, 28, [](juce::Graphics& g, float w, float h) { DrawSwitch(g, w, h, false); }},
            {"switch_on.png", 64, 28, [](juce::Graphics& g, float w, float h) { DrawSwitch(g, w, h, true); }},
            {"toggle_off.png", 44, 22, [](juce::Graphics& g, float w, float h) { DrawToggleTrack(g, w, h, false); }},
            {"toggle_on.png", 44, 22, [](juce::Graphics& g, float w, float h) { DrawToggleTrack(g, w, h, true); }},
            {"stepper_off.png", 44, 22, [](juce::Graphics& g, float w, float h) { DrawStepper(g, w, h, false); }},
            {"stepper_on.png", 44, 22, [](juce::Graphics& g, float w, float h) { DrawStepper(g, w, h, true); }},
            // The soft keyboard's two templates, released and pressed.
            {"key_white_up.png", 17, 120, [](juce::Graphics& g, float w, float h) { DrawKey(g, w, h, false, false); }},
            {"key_white_down.png", 17, 120, [](juce::Graphics& g, float w, float h) { DrawKey(g, w, h, false, true); }},
            {"key_black_up.png", 11, 74, [](juce::Graphics& g, float w, float h) { DrawKey(g, w, h, true, false); }},
            {"key_black_down.png", 11, 74, [](juce::Graphics& g, float w, float h) { DrawKey(g, w, h, true, true); }},
        };
        // The Stereo Width knob's film strip, "width_knob_32.png": its frames are the numbered
        // files width_knob_321.png to width_knob_3232.png, the value rising from frame to frame.
        constexpr int kStripFrames = 32;
        std::vector<std::string> frameNames;
        std::vector<Asset> frames;
        for (int frame = 1; frame <= kStripFrames; ++frame)
            frameNames.push_back("width_knob_32" + std::to_string(frame) + ".png");
        for (int frame = 1; frame <= kStripFrames; ++frame)
        {
            const float fraction = static_cast<float>(frame - 1) / static_cast<float>(kStripFrames - 1);
            frames.push_back({frameNames[static_cast<std::size_t>(frame - 1)].c_str(), 64, 64,
                              [fraction](juce::Graphics& g, float w, float h) { DrawStripKnob(g, w, h, fraction); }});
        }
        std::vector<const Asset*> all;
        for (const Asset& asset : assets)
            all.push_back(&asset);
        for (const Asset& asset : frames)
            all.push_back(&asset);
        for (const Asset* asset : all)
            if (!Write(folder, *asset))
            {
                std::fprintf(stderr, "tessaro-guiassets: cannot write %s in %s\n", asset->mName,
                             folder.c_str());
                return 1;
            }
        const juce::File output(Corvane::JuceCorvaneLib::Utf8ToJuce(folder));
        for (const auto& [name, twoPart] : {std::pair<const char*, bool>{"keyboard", false}, {"keyboard_twopart", true}})
            if (!WriteBitmapKeyboard(output.getChildFile(Corvane::JuceCorvaneLib::Utf8ToJuce(name)), twoPart))
            {
                std::fprintf(stderr, "tessaro-guiassets: cannot write the %s folder in %s\n", name, folder.c_str());
                return 1;
            }
        if (!WriteEightPositionKeyboard(output.getChildFile("eightpositions")))
        {
            std::fprintf(stderr, "tessaro-guiassets: cannot write the eightpositions folder in %s\n", folder.c_str());
            return 1;
        }
        if (!WritePresetInfoBackgrounds(output))
        {
            std::fprintf(stderr, "tessaro-guiassets: cannot write the preset information backgrounds in %s\n",
                         folder.c_str());
            return 1;
        }
        if (argc == 3)
        {
            // The tutorials' pictures, which their image blocks name.
            const std::string tutorials = argv[2];
            const Asset pictures[] = {{"tuto_switches.png", 320, 96, DrawTutoSwitches}};
            if (!juce::File(Corvane::JuceCorvaneLib::Utf8ToJuce(tutorials)).createDirectory())
            {
                std::fprintf(stderr, "tessaro-guiassets: cannot create %s\n", tutorials.c_str());
                return 1;
            }
            for (const Asset& picture : pictures)
                if (!Write(tutorials, picture))
                {
                    std::fprintf(stderr, "tessaro-guiassets: cannot write %s in %s\n", picture.mName,
                                 tutorials.c_str());
                    return 1;
                }
        }
        return 0;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "tessaro-guiassets: %s\n", error.what());
        return 1;
    }
}
