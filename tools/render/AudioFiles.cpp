#include "tools/render/AudioFiles.h"

#include "platform/audiomath/Decibels.h"
#include "platform/ipp/AlignedMemory.h"
#include "platform/ipp/RealFft.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace Corvane::Tools::Render
{
namespace
{
juce::File FileAt(const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(JuceCorvaneLib::Utf8ToJuce(path));
}

/// Colour of a level between 0 (floor) and 1 (top): black, blue, magenta, orange, pale yellow.
juce::Colour HeatColour(float t)
{
    static const juce::Colour stops[] = {juce::Colour(0xff000004), juce::Colour(0xff1b0c41), juce::Colour(0xff6a176e),
                                         juce::Colour(0xffbb3754), juce::Colour(0xfff98e09), juce::Colour(0xfffcffa4)};
    t = std::clamp(t, 0.0f, 1.0f) * 5.0f;
    const int i = std::min(4, static_cast<int>(t));
    return stops[i].interpolatedWith(stops[i + 1], t - static_cast<float>(i));
}

void DrawWaveform(juce::Graphics& g, const std::vector<float>& samples, juce::Rectangle<int> area, juce::Colour colour)
{
    g.setColour(juce::Colour(0xff15171c));
    g.fillRect(area);
    g.setColour(juce::Colour(0xff3a3f4b));
    g.drawHorizontalLine(area.getCentreY(), static_cast<float>(area.getX()), static_cast<float>(area.getRight()));
    if (samples.empty())
        return;
    const double perColumn = static_cast<double>(samples.size()) / area.getWidth();
    const float half = area.getHeight() * 0.5f;
    g.setColour(colour);
    for (int x = 0; x < area.getWidth(); ++x)
    {
        const std::size_t begin = static_cast<std::size_t>(x * perColumn);
        const std::size_t end = std::min(samples.size(), static_cast<std::size_t>((x + 1) * perColumn) + 1);
        float low = 0.0f, high = 0.0f;
        for (std::size_t i = begin; i < end; ++i)
        {
            low = std::min(low, samples[i]);
            high = std::max(high, samples[i]);
        }
        const float top = area.getCentreY() - std::clamp(high, -1.0f, 1.0f) * half;
        const float bottom = area.getCentreY() - std::clamp(low, -1.0f, 1.0f) * half;
        g.drawVerticalLine(area.getX() + x, top, std::max(bottom, top + 1.0f));
    }
}

void DrawSpectrogram(juce::Graphics& g, const RenderedAudio& audio, juce::Rectangle<int> area)
{
    constexpr std::size_t kFftSize = 4096;
    constexpr float kFloorDb = -110.0f;
    constexpr float kTopDb = -10.0f;
    const std::size_t total = audio.left.size();
    const double rate = audio.sampleRate;
    const float minFrequency = 30.0f;
    const float maxFrequency = static_cast<float>(std::min(20000.0, rate * 0.5));

    platform::ipp::RealFft fft(kFftSize);
    platform::ipp::AlignedBuffer<float> frame(fft.SpectrumFloats());
    platform::ipp::AlignedBuffer<float> spectrum(fft.SpectrumFloats());
    std::vector<float> window(kFftSize);
    float windowSum = 0.0f;
    for (std::size_t i = 0; i < kFftSize; ++i)
    {
        window[i] = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kFftSize);
        windowSum += window[i];
    }
    // A full-scale sine reads 0 dB: its bin magnitude is windowSum / 2.
    const float scale = 2.0f / windowSum;

    juce::Image column(juce::Image::RGB, 1, area.getHeight(), false);
    std::vector<float> levels(kFftSize / 2 + 1);
    for (int x = 0; x < area.getWidth(); ++x)
    {
        const double centre = (x + 0.5) * static_cast<double>(total) / area.getWidth();
        const long start = static_cast<long>(centre) - static_cast<long>(kFftSize / 2);
        for (std::size_t i = 0; i < kFftSize; ++i)
        {
            const long s = start + static_cast<long>(i);
            const float mono = s >= 0 && static_cast<std::size_t>(s) < total
                                   ? 0.5f * (audio.left[static_cast<std::size_t>(s)] + audio.right[static_cast<std::size_t>(s)])
                                   : 0.0f;
            frame.Data()[i] = mono * window[i];
        }
        fft.Forward(frame.Data(), spectrum.Data());
        for (std::size_t b = 0; b < levels.size(); ++b)
        {
            const float re = spectrum.Data()[2 * b], im = spectrum.Data()[2 * b + 1];
            levels[b] = std::sqrt(re * re + im * im) * scale;
        }
        for (int y = 0; y < area.getHeight(); ++y)
        {
            const float upper = 1.0f - static_cast<float>(y) / area.getHeight();
            const float lower = 1.0f - static_cast<float>(y + 1) / area.getHeight();
            const float fHigh = minFrequency * std::pow(maxFrequency / minFrequency, upper);
            const float fLow = minFrequency * std::pow(maxFrequency / minFrequency, lower);
            const std::size_t b0 = static_cast<std::size_t>(fLow * kFftSize / rate);
            const std::size_t b1 = std::max(b0, static_cast<std::size_t>(fHigh * kFftSize / rate));
            float peak = 0.0f;
            for (std::size_t b = b0; b <= b1 && b < levels.size(); ++b)
                peak = std::max(peak, levels[b]);
            const float dB = ::platform::audiomath::AmplitudeToDb(peak, 1e-9f);
            column.setPixelAt(0, y, HeatColour((dB - kFloorDb) / (kTopDb - kFloorDb)));
        }
        g.drawImageAt(column, area.getX() + x, area.getY());
    }

    g.setFont(13.0f);
    for (float f : {50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f})
    {
        if (f > maxFrequency)
            continue;
        const float y = area.getY() + area.getHeight() * (1.0f - std::log(f / minFrequency) / std::log(maxFrequency / minFrequency));
        g.setColour(juce::Colours::white.withAlpha(0.35f));
        g.drawHorizontalLine(static_cast<int>(y), static_cast<float>(area.getX()), static_cast<float>(area.getX() + 8));
        g.setColour(juce::Colours::white.withAlpha(0.8f));
        g.drawText(f >= 1000.0f ? juce::String(f / 1000.0f) + " kHz" : juce::String(static_cast<int>(f)) + " Hz",
                   area.getX() + 10, static_cast<int>(y) - 8, 80, 16, juce::Justification::centredLeft);
    }
}
} // namespace

bool WriteWav(const std::string& path, const RenderedAudio& audio, std::string& error)
{
    const juce::File file = FileAt(path);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    std::unique_ptr<juce::FileOutputStream> stream = file.createOutputStream();
    if (stream == nullptr || !stream->openedOk())
    {
        error = "cannot write " + path;
        return false;
    }
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.get(), audio.sampleRate, 2, 24, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot create a WAV writer for " + path;
        return false;
    }
    stream.release(); // the writer owns the stream now
    const float* channels[2] = {audio.left.data(), audio.right.data()};
    if (!writer->writeFromFloatArrays(channels, 2, static_cast<int>(audio.left.size())))
    {
        error = "writing " + path + " failed";
        return false;
    }
    return true;
}

bool WriteRenderPicture(const std::string& path, const RenderedAudio& audio, const std::string& title, std::string& error)
{
    constexpr int kWidth = 1600;
    constexpr int kMargin = 16;
    constexpr int kTitle = 34;
    constexpr int kLane = 150;
    constexpr int kSpectrogram = 560;
    constexpr int kHeight = kTitle + 2 * kLane + kSpectrogram + 4 * kMargin + 20;
    juce::Image image(juce::Image::RGB, kWidth, kHeight, true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colour(0xff0b0c10));
        const juce::Rectangle<int> content(kMargin, kMargin + kTitle, kWidth - 2 * kMargin, kHeight - 2 * kMargin - kTitle - 20);
        g.setColour(juce::Colours::white);
        g.setFont(18.0f);
        g.drawText(title, kMargin, kMargin, kWidth - 2 * kMargin, kTitle - 8, juce::Justification::centredLeft);

        juce::Rectangle<int> left(content.getX(), content.getY(), content.getWidth(), kLane);
        juce::Rectangle<int> right = left.translated(0, kLane + kMargin / 2);
        juce::Rectangle<int> spectrum(content.getX(), right.getBottom() + kMargin, content.getWidth(), kSpectrogram);
        DrawWaveform(g, audio.left, left, juce::Colour(0xff5fb3ff));
        DrawWaveform(g, audio.right, right, juce::Colour(0xffff9f5f));
        DrawSpectrogram(g, audio, spectrum);

        g.setFont(13.0f);
        g.setColour(juce::Colours::white.withAlpha(0.8f));
        g.drawText("L", left.getX() + 6, left.getY() + 4, 20, 16, juce::Justification::centredLeft);
        g.drawText("R", right.getX() + 6, right.getY() + 4, 20, 16, juce::Justification::centredLeft);
        const double seconds = audio.sampleRate > 0.0 ? audio.left.size() / audio.sampleRate : 0.0;
        const double step = seconds > 60.0 ? 10.0 : seconds > 20.0 ? 5.0 : 1.0;
        for (double t = 0.0; t <= seconds; t += step)
        {
            const int x = content.getX() + static_cast<int>(t / std::max(seconds, 1e-9) * content.getWidth());
            g.setColour(juce::Colours::white.withAlpha(0.25f));
            g.drawVerticalLine(x, static_cast<float>(spectrum.getBottom()), static_cast<float>(spectrum.getBottom() + 6));
            g.setColour(juce::Colours::white.withAlpha(0.8f));
            g.drawText(juce::String(t, 0) + " s", x - 30, spectrum.getBottom() + 6, 60, 16, juce::Justification::centred);
        }
        if (audio.scoreSeconds > 0.0 && seconds > 0.0)
        {
            const int x = content.getX() + static_cast<int>(audio.scoreSeconds / seconds * content.getWidth());
            g.setColour(juce::Colours::white.withAlpha(0.5f));
            g.drawVerticalLine(x, static_cast<float>(left.getY()), static_cast<float>(spectrum.getBottom()));
        }
    }

    const juce::File file = FileAt(path);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    if (!stream.openedOk() || !png.writeImageToStream(image, stream))
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace Corvane::Tools::Render
