// Painting a page of 100 sliders of one view into an image, the code-drawn views against JUCE's
// stock slider of the same size and kind: the knob against a rotary slider, the bar against a
// linear one, the text slider against a slider that is only its text box. Every run paints once
// before it is timed (caches filled), as an editor repaints after its first frame; the goal is
// at most twice the stock slider's time per page.

#include "FigureReporter.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftBar.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftKnob.h"
#include "jucecorvanelib/src/widgets/sliders/views/TextSlider.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

constexpr int kCount = 100;
const juce::Colour kFill(0xFFE2A23Au);
const juce::Colour kTrack(0xFF343D4Au);

/// The cell of slider i in a page of ten columns.
juce::Rectangle<int> Cell(int i, juce::Point<int> size)
{
    return {10 + (i % 10) * (size.x + 10), 10 + (i / 10) * (size.y + 10), size.x, size.y};
}

/// Times the paints of the whole page after a first one; counter "paint_us" per page.
void PaintPage(benchmark::State& state, juce::Component& page)
{
    juce::Image image(juce::Image::ARGB, page.getWidth(), page.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        page.paintEntireComponent(g, true);
    }
    double total = 0.0;
    std::int64_t pages = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        {
            juce::Graphics g(image);
            page.paintEntireComponent(g, true);
        }
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        ++pages;
        benchmark::DoNotOptimize(image.getPixelData());
    }
    state.counters["paint_us"] = pages > 0 ? total / static_cast<double>(pages) : 0.0;
}

/// A page of our sliders made by `make`, their parameters spread over 0..1.
void OurPage(benchmark::State& state, juce::Point<int> size,
             const std::function<std::unique_ptr<ISlider>(DeclarativeUI::RecordingGenerator&, int)>& make)
{
    juce::ScopedJuceInitialiser_GUI juce;
    DeclarativeUI::RecordingGenerator generator;
    DeclarativeUI::SmartComponent page("Page");
    page.setBounds(0, 0, 10 + 10 * (size.x + 10), 10 + 10 * (size.y + 10));
    page.setVisible(true);
    std::vector<std::unique_ptr<ISlider>> sliders;
    for (int i = 0; i < kCount; ++i)
    {
        std::unique_ptr<ISlider> slider = make(generator, i);
        static_cast<DeclarativeUI::RecordingController&>(slider->GetParameterControllerAt(0)).mValue =
            static_cast<float>(i) / static_cast<float>(kCount - 1);
        slider->setBounds(Cell(i, size));
        slider->UpdateDrawableBounds();
        slider->ADrawable::SetBounds(slider->getLocalBounds().toFloat());
        slider->Foreground().SetColour(kFill);
        slider->Background().SetColour(kTrack);
        slider->UpdateAfterChildrenLoading();
        page.addAndMakeVisible(*slider);
        sliders.push_back(std::move(slider));
    }
    PaintPage(state, page);
}

/// A page of JUCE's stock sliders of one style.
void StockPage(benchmark::State& state, juce::Point<int> size, juce::Slider::SliderStyle style,
               juce::Slider::TextEntryBoxPosition textBox)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::Component page;
    page.setBounds(0, 0, 10 + 10 * (size.x + 10), 10 + 10 * (size.y + 10));
    page.setVisible(true);
    std::vector<std::unique_ptr<juce::Slider>> sliders;
    for (int i = 0; i < kCount; ++i)
    {
        auto slider = std::make_unique<juce::Slider>(style, textBox);
        if (textBox != juce::Slider::NoTextBox)
            slider->setTextBoxStyle(textBox, false, size.x, size.y);
        slider->setRange(0.0, 1.0);
        slider->setValue(static_cast<double>(i) / (kCount - 1), juce::dontSendNotification);
        slider->setColour(juce::Slider::rotarySliderFillColourId, kFill);
        slider->setColour(juce::Slider::trackColourId, kFill);
        slider->setColour(juce::Slider::backgroundColourId, kTrack);
        slider->setBounds(Cell(i, size));
        page.addAndMakeVisible(*slider);
        sliders.push_back(std::move(slider));
    }
    PaintPage(state, page);
}

constexpr juce::Point<int> kKnobSize{48, 48};
constexpr juce::Point<int> kBarSize{100, 16};
constexpr juce::Point<int> kTextSize{64, 20};

void BM_SoftKnob(benchmark::State& state)
{
    OurPage(state, kKnobSize, [](DeclarativeUI::RecordingGenerator& generator, int i) {
        return std::make_unique<SoftKnob>("knob" + std::to_string(i), ISliderAttribute{}, &generator,
                                          std::vector<std::int32_t>{i + 1});
    });
}

void BM_StockRotary(benchmark::State& state)
{
    StockPage(state, kKnobSize, juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
}

void BM_SoftBar(benchmark::State& state)
{
    OurPage(state, kBarSize, [](DeclarativeUI::RecordingGenerator& generator, int i) {
        ISliderAttribute settings;
        settings.mOrientation = 1;
        return std::make_unique<SoftBar>("bar" + std::to_string(i), settings, &generator,
                                         std::vector<std::int32_t>{i + 1});
    });
}

void BM_StockLinear(benchmark::State& state)
{
    StockPage(state, kBarSize, juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
}

void BM_TextSlider(benchmark::State& state)
{
    OurPage(state, kTextSize, [](DeclarativeUI::RecordingGenerator& generator, int i) {
        return std::make_unique<TextSlider>("text" + std::to_string(i), ISliderAttribute{}, &generator,
                                            std::vector<std::int32_t>{i + 1});
    });
}

void BM_StockTextBox(benchmark::State& state)
{
    StockPage(state, kTextSize, juce::Slider::LinearBar, juce::Slider::TextBoxLeft);
}

class RatioReporter : public bench::FigureReporter
{
public:
    RatioReporter() : FigureReporter({"paint_us"}) {}
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        bench::Goals& goals = bench::ProgramGoals();
        const auto ratio = [&](const char* figure, const char* ours, const char* stock) {
            const double theirs = Figure(stock, "paint_us");
            if (theirs > 0.0 && Figure(ours, "paint_us") > 0.0)
                goals.AtMost(figure, Figure(ours, "paint_us") / theirs, 2.0);
            else
                goals.Unmeasured(figure);
        };
        ratio("slider page paint, SoftKnob / stock rotary", "BM_SoftKnob", "BM_StockRotary");
        ratio("slider page paint, SoftBar / stock linear", "BM_SoftBar", "BM_StockLinear");
        ratio("slider page paint, TextSlider / stock text box", "BM_TextSlider", "BM_StockTextBox");
    }
};
} // namespace

BENCHMARK(BM_SoftKnob)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StockRotary)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoftBar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StockLinear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextSlider)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StockTextBox)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::RunBenchmarks<RatioReporter>(argc, argv);
}
