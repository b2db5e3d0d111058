// Painting a page of 200 elements (fills, borders, texts, 20 drop shadows) into an image, as GUI
// elements against plain library components drawing the same. Shadows are cached after the first
// paint, so the element version should stay within 1.5 times the plain one. Each paint has a goal
// of its own too: at most kPaintGoalMs (about twice what either takes on a build machine), which
// keeps both from slowing down together unseen.
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlDocument.h"
#include "basictools/xml/XmlTools.h"

#include "FigureReporter.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

constexpr int kCount = 200;
constexpr int kShadows = 20;
constexpr double kPaintGoalMs = 3.0;
const juce::Colour kFill(0xFF3050A0u);
const juce::Colour kBorder(0xFFE0E0E0u);
const juce::Colour kText(0xFFFFFFFFu);

juce::Rectangle<int> Cell(int i)
{
    return {20 + (i % 20) * 48, 20 + (i / 20) * 48, 40, 30};
}

/// The plain counterpart: fill, border, text and (for some) a shadow cached in an image.
struct PlainElement : juce::Component
{
    void paint(juce::Graphics& g) override
    {
        const auto r = getLocalBounds().toFloat();
        g.setColour(kFill);
        g.fillRect(r);
        g.setColour(kBorder);
        g.drawRect(r, 1.0f);
        g.setColour(kText);
        g.setFont(12.0f);
        g.drawText("Label", getLocalBounds(), juce::Justification::centred);
    }
};

struct PlainShadow : juce::Component
{
    void paint(juce::Graphics& g) override
    {
        if (!cache.isValid())
        {
            cache = juce::Image(juce::Image::ARGB, getWidth(), getHeight(), true);
            juce::Graphics c(cache);
            juce::DropShadow(juce::Colours::black, 6, {}).drawForRectangle(c, getLocalBounds().reduced(6));
        }
        g.drawImageAt(cache, 0, 0);
    }
    juce::Image cache;
};

void Paint(benchmark::State& state, juce::Component& page)
{
    juce::Image image(juce::Image::ARGB, page.getWidth(), page.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        page.paintEntireComponent(g, true); // the first paint fills the caches
    }
    for (auto _ : state)
    {
        juce::Graphics g(image);
        page.paintEntireComponent(g, true);
        benchmark::DoNotOptimize(image.getPixelData());
    }
}

void BM_SmartComponents(benchmark::State& state)
{
    state.counters["goal_ms"] = kPaintGoalMs;
    juce::ScopedJuceInitialiser_GUI juce;
    BasicShared shared;
    SmartComponent page("Page");
    page.setBounds(0, 0, 1000, 520);
    page.setVisible(true);
    for (int i = 0; i < kCount; ++i)
    {
        auto* e = new SmartComponent("E" + std::to_string(i));
        e->setBounds(Cell(i));
        e->UpdateDrawableBounds();
        e->ADrawable::SetBounds(e->getLocalBounds().toFloat());
        e->SetBackgroundColour(kFill);
        e->SetBorderColour(kBorder);
        e->Border().SetThickness(1.0f);
        e->SetBorderFlag(true);
        e->SetTextColour(kText);
        e->Text().SetText("Label");
        page.addAndMakeVisible(e);
        page.AddChild(e);
        if (i < kShadows)
        {
            auto node = juce::String("<c fx1=\"drop-shadow\" fx1-drop-shadow-radius=\"6\"/>");
            auto doc = ParseXmlString(node.toStdString(), false);
            e->SetEffects(ComponentFXStack::InitFromXML(*e, doc->GetFirstNode(), nullptr, shared));
        }
    }
    Paint(state, page);
}

void BM_PlainComponents(benchmark::State& state)
{
    state.counters["goal_ms"] = kPaintGoalMs;
    juce::ScopedJuceInitialiser_GUI juce;
    juce::Component page;
    page.setBounds(0, 0, 1000, 520);
    page.setVisible(true);
    std::vector<std::unique_ptr<juce::Component>> owned;
    for (int i = 0; i < kCount; ++i)
    {
        if (i < kShadows)
        {
            auto shadow = std::make_unique<PlainShadow>();
            shadow->setBounds(Cell(i).expanded(6));
            page.addAndMakeVisible(*shadow);
            owned.push_back(std::move(shadow));
        }
        auto e = std::make_unique<PlainElement>();
        e->setBounds(Cell(i));
        page.addAndMakeVisible(*e);
        owned.push_back(std::move(e));
    }
    Paint(state, page);
}

class RatioReporter : public bench::FigureReporter
{
public:
    RatioReporter() : FigureReporter({}) {}
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        RatioAtMost("page paint, GUI elements / plain components", "BM_SmartComponents", "BM_PlainComponents", 1.5);
    }
};
} // namespace

BENCHMARK(BM_SmartComponents)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainComponents)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::RunBenchmarks<RatioReporter>(argc, argv);
}
