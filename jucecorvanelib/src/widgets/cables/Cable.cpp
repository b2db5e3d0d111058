#include "jucecorvanelib/src/widgets/cables/Cable.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

// ---- style ------------------------------------------------------------------------------------

CableStyle::CableStyle(const std::string& name) : SmartComponent(name)
{
    setInterceptsMouseClicks(false, false);
    SetColour(juce::Colours::grey);
}

void CableStyle::SetColour(juce::Colour colour)
{
    juce::Colour light = colour.withBrightness(std::min(1.0f, colour.getBrightness() * 2.0f));
    light = light.withSaturation(light.getSaturation() * 0.5f);
    const juce::Colour dark = colour.withBrightness(colour.getBrightness() * 0.5f);
    auto channel = [](int l, int d, int i) { return l - (l - d) * (255 - i) / 255; };
    for (int i = 0; i < 256; ++i)
        mRamp[static_cast<std::size_t>(i)] = juce::Colour(
            static_cast<juce::uint8>(channel(light.getRed(), dark.getRed(), i)),
            static_cast<juce::uint8>(channel(light.getGreen(), dark.getGreen(), i)),
            static_cast<juce::uint8>(channel(light.getBlue(), dark.getBlue(), i)), light.getAlpha());
    auto towardsWhite = [](int c) { return static_cast<juce::uint8>(c + (255 - c) * 128 / 255); };
    mHighlight = juce::Colour(towardsWhite(colour.getRed()), towardsWhite(colour.getGreen()),
                              towardsWhite(colour.getBlue()), colour.getAlpha());
    repaint();
}

std::vector<CableStyle::Stroke> CableStyle::TubeStrokes(int thickness)
{
    const float t = static_cast<float>(thickness);
    std::vector<Stroke> strokes;
    for (int k = 0; static_cast<float>(k) < t / 2.0f; ++k)
    {
        // The first stroke is entry 0 at any thickness; at T = 2 the formula would divide 0 by 0.
        const int entry = k == 0 ? 0 : std::min(255, k * 512 / (thickness - 2));
        strokes.push_back({t * 2.0f / 3.0f - static_cast<float>(k), entry, k == 0});
    }
    return strokes;
}

void CableStyle::DrawComponent(juce::Graphics& g)
{
    if (mPath.isEmpty())
        return;
    for (const Stroke& stroke : TubeStrokes(mThickness))
    {
        juce::Colour colour = mRamp[static_cast<std::size_t>(stroke.entry)];
        if (stroke.halfTransparent)
            colour = colour.withAlpha(static_cast<juce::uint8>(128));
        g.setColour(colour);
        g.strokePath(mPath, juce::PathStrokeType(stroke.width, juce::PathStrokeType::beveled,
                                                 juce::PathStrokeType::rounded));
    }
}

juce::Rectangle<int> CableStyle::SegmentBoxes() const
{
    juce::Rectangle<int> area;
    for (std::size_t i = 0; i + 1 < mPoints.size(); ++i)
    {
        const auto box = juce::Rectangle<int>(mPoints[i], mPoints[i + 1]).expanded(mThickness);
        area = area.isEmpty() ? box : area.getUnion(box);
    }
    return area;
}

void CableStyle::UpdatePath(const std::vector<juce::Point<double>>& positions)
{
    juce::Rectangle<int> dirty = SegmentBoxes(); // parent coordinates until the end
    mPoints.clear();
    for (const auto& p : positions)
        mPoints.push_back({juce::roundToInt(p.x), juce::roundToInt(p.y)});
    if (mPoints.empty())
        return;
    int minX = mPoints[0].x, maxX = minX, minY = mPoints[0].y, maxY = minY;
    for (const auto& p : mPoints)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The edges are compared with the points' own box while the bounds get a margin of 10, so
    // every update sets the bounds: the margin around the tube never shrinks below 10.
    const juce::Rectangle<int> box(minX, minY, maxX - minX, maxY - minY);
    if (std::abs(getX() - box.getX()) > 5 || std::abs(getY() - box.getY()) > 5 ||
        std::abs(getRight() - box.getRight()) > 5 || std::abs(getBottom() - box.getBottom()) > 5)
        setBounds(box.expanded(10));

    mPath.clear();
    const juce::Point<float> origin = getPosition().toFloat();
    mPath.startNewSubPath(mPoints[0].toFloat() - origin);
    for (std::size_t i = 1; i < mPoints.size(); ++i)
        mPath.lineTo(mPoints[i].toFloat() - origin);

    const juce::Rectangle<int> added = SegmentBoxes();
    dirty = dirty.isEmpty() ? added : dirty.getUnion(added);
    mLastDirty = dirty - getPosition();
    if (isVisible())
        repaint(mLastDirty);
}

// ---- cable ------------------------------------------------------------------------------------

Cable::Cable(const std::string& name, double x0, double y0, double x1, double y1, const CablePhysics& settings)
    : mStyle(std::make_unique<CableStyle>(name)), mSettings(settings)
{
    Reset(x0, y0, x1, y1);
}

void Cable::Reset(double x0, double y0, double x1, double y1)
{
    const juce::Point<double> a(x0, y0), b(x1, y1);
    const double m = (kPointCount - 1) / 2.0;
    for (int i = 0; i < kPointCount; ++i)
    {
        CablePoint& p = mPoints[static_cast<std::size_t>(i)];
        p = CablePoint();
        p.position = a + (b - a) * (static_cast<double>(i) / (kPointCount - 1));
        p.SetMass(mSettings.mass);
        const double g = (m - i) / m;
        p.depthWeight = 50.0 * std::sqrt(std::max(0.0, 1.0 - g * g));
        p.previous = i > 0 ? &mPoints[static_cast<std::size_t>(i - 1)] : nullptr;
        p.next = i + 1 < kPointCount ? &mPoints[static_cast<std::size_t>(i + 1)] : nullptr;
    }
    mPoints.front().movable = false;
    mPoints.back().movable = false;
    mTension = 0.9;
    mLength = a.getDistanceFrom(b);
}

juce::Point<double> Cable::DrawnPosition(const CablePoint& p) const
{
    const juce::Point<double> centre(mSettings.depthCentreX, mSettings.depthCentreY);
    return p.position + (p.position - centre) * (p.depthWeight * mSettings.depthScale);
}

void Cable::ApplyBending(CablePoint& p)
{
    // A missing neighbour is a virtual point just below, whose force is thrown away.
    CablePoint virtualPoint;
    virtualPoint.position = {p.position.x, p.position.y + 1.0};
    CablePoint& q = p.previous != nullptr ? *p.previous : virtualPoint;
    CablePoint& r = p.next != nullptr ? *p.next : virtualPoint;
    const double c = p.constraint;
    auto unit = [](juce::Point<double> v) {
        const double length = v.getDistanceFromOrigin();
        return length < 0.0001 ? juce::Point<double>() : v / length;
    };
    const juce::Point<double> u = unit(r.position - p.position);
    const double k = (p.position.x - q.position.x) * u.y - (p.position.y - q.position.y) * u.x;
    r.force += juce::Point<double>(u.y, -u.x) * (c * k);
    const juce::Point<double> v = unit(q.position - p.position);
    const double k2 = (p.position.x - r.position.x) * v.y - (p.position.y - r.position.y) * v.x;
    q.force += juce::Point<double>(v.y, -v.x) * (c * k2);
}

void Cable::UpdateForceAndVelocity(CablePoint& p)
{
    if (!p.movable || p.previous == nullptr || p.next == nullptr)
        return;
    const CablePoint& q = *p.previous;
    const CablePoint& r = *p.next;
    const double ks = mSettings.springStrength;
    juce::Point<double> f = p.force + (q.position - p.position) * ks + (r.position - p.position) * ks -
                            p.velocity * mSettings.airDamping;
    f.y += p.gravityFactor * mSettings.gravity * p.mass;
    if (mSettings.fingerActive)
    {
        const juce::Point<double> finger(mSettings.fingerX, mSettings.fingerY);
        const juce::Point<double> drawn = DrawnPosition(p);
        const double d = drawn.getDistanceFrom(finger);
        const double rho = std::sqrt(std::abs(q.position.y - r.position.y) + std::abs(q.position.x - r.position.x)) *
                           mSettings.fingerSize;
        if (d * d > 1e-25 && d * d < rho * rho)
            f += (drawn - finger) / d * (mSettings.fingerStrength * (1.0 - d / rho));
    }
    p.force = f;
    p.lastForce = f;
    p.velocity += f * (p.inverseMass * mSettings.deltaTime);
}

void Cable::Fade(std::int64_t timeMs)
{
    const juce::Point<double> finger(mSettings.fingerX, mSettings.fingerY);
    double closest = std::numeric_limits<double>::max();
    for (const CablePoint& p : mPoints)
        closest = std::min(closest, DrawnPosition(p).getDistanceFrom(finger));
    const bool over = mSettings.fingerStrength > closest && DrawnPosition(mPoints.front()).getDistanceFrom(finger) > 20.0 &&
                      DrawnPosition(mPoints.back()).getDistanceFrom(finger) > 20.0;
    float opacity = mOpacity;
    if (over)
    {
        if (timeMs - mLastFadeTime >= 301)
            opacity = std::max(0.2f, opacity - 0.1f);
    }
    else
    {
        mLastFadeTime = timeMs;
        opacity = std::min(0.8f, opacity + 0.1f);
    }
    if (opacity != mOpacity)
    {
        mOpacity = opacity;
        mStyle->setAlpha(opacity);
        mStyle->repaint();
    }
}

void Cable::Step(std::int64_t timeMs)
{
    mLastSubSteps = static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(static_cast<double>(timeMs - mLastTime) * 0.1), 1, 100));
    mLastTime = timeMs;
    if (!mSettings.fingerActive && !mIsCurrent)
        Fade(timeMs);
    for (int step = 0; step < mLastSubSteps; ++step)
    {
        if (mTension != mSettings.cableTension)
            mTension += (mSettings.cableTension - mTension) * 0.001;
        for (CablePoint& p : mPoints)
            ApplyBending(p);
        for (int pass = 0; pass < 2; ++pass)
            for (CablePoint& p : mPoints)
                UpdateForceAndVelocity(p);
        for (CablePoint& p : mPoints)
        {
            p.force = {};
            p.position += p.velocity * mSettings.deltaTime;
        }
    }
}

void Cable::SyncIfMoved()
{
    const auto& drawn = mStyle->GetPoints();
    int sum = 0;
    for (int i = 0; i < kPointCount; ++i)
    {
        const juce::Point<double>& p = mPoints[static_cast<std::size_t>(i)].position;
        const juce::Point<int> stored = static_cast<std::size_t>(i) < drawn.size() ? drawn[static_cast<std::size_t>(i)]
                                                                                  : juce::Point<int>();
        sum += static_cast<int>(std::sqrt(std::abs(juce::roundToInt(p.x) - stored.x) +
                                          std::abs(juce::roundToInt(p.y) - stored.y)));
    }
    if (sum <= 10)
        return;
    Sync();
}

void Cable::Sync()
{
    std::vector<juce::Point<double>> positions;
    for (const CablePoint& p : mPoints)
        positions.push_back(p.position);
    mStyle->UpdatePath(positions);
}

} // namespace Corvane::JuceCorvaneLib
