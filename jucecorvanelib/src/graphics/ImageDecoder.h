#pragma once

// The one decoder of the pictures read from files, strips, bundles and drawings: PNG through
// libpng, JPEG through libjpeg-turbo and GIF through giflib, each with its errors caught, handed
// to JUCE as pixels. JUCE's own loaders do not survive damaged data.

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <string_view>

namespace Corvane::JuceCorvaneLib
{

/// The picture of PNG, JPEG or GIF bytes (told apart by their content; of a GIF its first image)
/// as a premultiplied ARGB image. The invalid image, logged naming `source`, when the bytes are
/// none of these, are damaged anywhere up to their end, or hold an image of more than
/// kMaxImagePixels (checked before its pixels are allocated).
juce::Image DecodeImageData(std::string_view bytes, const std::string& source);

} // namespace Corvane::JuceCorvaneLib
