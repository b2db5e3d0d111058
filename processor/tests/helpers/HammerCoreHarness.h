#pragma once

// A host for the rivoz processor built in the test's own process: the adaptor driven through
// the boundary by the plug-in's own hosting path (wrapperlib's ProcessorHost over a
// PlugInHandler), with the product's default parameter set and helpers to play notes and
// collect the output.

#include "processor/hammercore/HammerCoreFactory.h"
#include "tools/render/DefaultParameters.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/ProcessorHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::Processor::HammerCoreTesting
{

inline std::string DefaultsPath()
{
    return std::string(TESSARO_SOURCE_DIR) + "/resources/hammerCore.defaults.txt";
}

inline std::vector<Corvane::Tools::Render::DefaultParameter> ProductDefaults()
{
    std::vector<std::string> errors;
    auto defaults = Corvane::Tools::Render::ReadDefaultParameters(DefaultsPath(), errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    return defaults;
}

/// Stereo output collected block after block.
struct Recording
{
    std::vector<float> left;
    std::vector<float> right;

    float Peak(std::size_t from = 0, std::size_t to = SIZE_MAX) const
    {
        float peak = 0.0f;
        for (std::size_t i = from; i < std::min(to, left.size()); ++i)
            peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
        return peak;
    }
};

class InProcessHost : public Corvane::WrapperLib::ProcessorHost
{
public:
    using Adaptor = Corvane::Processor::HammerCoreProcessor;

    /// A processor set up at `rate`, with the product defaults written and applied (one block)
    /// unless `withDefaults` is false.
    explicit InProcessHost(float rate = 48000.0f, bool withDefaults = true)
    {
        EXPECT_TRUE(Attach(std::make_unique<Corvane::Processor::HammerCoreFactory>())) << GetError();
        mAdaptor = static_cast<Adaptor*>(GetProcessor());
        EXPECT_TRUE(SetUp(rate)) << GetError();
        if (withDefaults)
        {
            std::vector<std::string> warnings;
            Corvane::Tools::Render::QueueDefaults(*this, ProductDefaults(), warnings);
            EXPECT_TRUE(warnings.empty()) << warnings.front();
            ProcessBlock();
            ProcessWhileLoading(4000); // the model's state is applied before anything plays
            // The hosting path hands every written value on once more in a later block; a test's
            // direct write into the tree before then would be overwritten by the default.
            for (uint32_t b = 0; b < 16 && GetHandler()->GetRebufferizer().GetPendingCount() > 0; ++b)
                ProcessBlock();
        }
    }

    Adaptor& GetAdaptor() noexcept { return *mAdaptor; }
    Corvane::Processor::HammerCore& Core() noexcept { return mAdaptor->GetTree(); }

    void Set(const std::string& name, float normalised)
    {
        EXPECT_TRUE(QueueParameter(name, normalised)) << name;
    }
    /// A plain value, written straight into the tree between blocks (takes effect at the
    /// next block, like a host write).
    void SetPlain(uint32_t index, float plain) { Core().SetParamValue(index, plain); }
    float Plain(uint32_t index) const { return mAdaptor->GetTree().GetPlainValue(index); }

    void NoteOn(uint8_t note, uint8_t velocity) { QueueMidi(0x90, note, velocity); }
    void NoteOff(uint8_t note) { QueueMidi(0x80, note, 0); }

    /// Blocks for `seconds`, appended to `recording` when given.
    void Run(double seconds, Recording* recording = nullptr)
    {
        const uint32_t blocks = static_cast<uint32_t>(std::ceil(seconds * GetSampleRate() / GetBlockSize()));
        for (uint32_t b = 0; b < blocks; ++b)
        {
            ProcessBlock();
            if (recording != nullptr)
            {
                recording->left.insert(recording->left.end(), GetOutput(0), GetOutput(0) + GetBlockSize());
                recording->right.insert(recording->right.end(), GetOutput(1), GetOutput(1) + GetBlockSize());
            }
        }
    }

private:
    Adaptor* mAdaptor = nullptr; // owned by the base's handler
};

} // namespace Corvane::Processor::HammerCoreTesting
