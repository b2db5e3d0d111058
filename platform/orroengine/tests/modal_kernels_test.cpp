// The modal kernels against a plain double-precision recursion, for the baseline build and (on
// machines that have it) the AVX2/FMA build, which must also agree with each other.

#include "platform/orroengine/ModalKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace orro;

namespace
{

// The table is borrowed, not owned: copies of this struct share the same kernel table.
struct NamedTable
{
    std::string name;
    const ModalKernelTable* table;
};

// The baseline table comes first, so the tests below can take entry 0 as the one the others are
// compared with. Without AVX2/FMA the list has one entry and the comparisons between builds have
// nothing further to compare.
std::vector<NamedTable> Tables()
{
    std::vector<NamedTable> tables{{"generic", &GenericModalKernels()}};
    if (const ModalKernelTable* avx2 = Avx2ModalKernels())
        tables.push_back({"avx2", avx2});
    return tables;
}

/// A reproducible bank: decays from very long to fast, frequencies from near 0 to near Nyquist.
struct Bank
{
    // The last three vectors take their size from `re`, which works because members are
    // initialised in declaration order and `re` is declared first.
    explicit Bank(int groups) : re(size_t(groups) * kLanes), im(re.size()), cr(re.size()), ci(re.size())
    {
        for (size_t k = 0; k < re.size(); ++k)
        {
            // The angle stays between 0.002 and just under 3.102, below pi. The radius runs from
            // 0.999999 (k = 0) down to no less than 0.998, always below 1, so an undriven mode can
            // only decay.
            const double w = 0.002 + 3.1 * double((k * 37) % re.size()) / double(re.size());
            const double r = 1.0 - 1e-6 * double(1 + (k * 11) % 2000);
            cr[k] = float(r * std::cos(w));
            ci[k] = float(r * std::sin(w));
            re[k] = float(0.1 + 0.9 * double((k * 53) % 17) / 17.0);
            im[k] = float(-0.5 + double((k * 29) % 13) / 13.0);
        }
    }
    std::vector<float> re, im, cr, ci;
};

TEST(ModalKernelsTest, PowersAreTheCoefficientsRaisedAndAlikeOnEveryBuild)
{
    const Bank bank(1);
    std::vector<float> expected(kPowerFloatsPerGroup);
    for (int l = 0; l < kLanes; ++l)
    {
        // The reference starts from the coefficients already rounded to float, the same values the
        // kernel reads, so that rounding does not count as kernel error.
        const std::complex<double> c(bank.cr[size_t(l)], bank.ci[size_t(l)]);
        for (int j = 1; j <= kTile; ++j)
        {
            const std::complex<double> p = std::pow(c, j);
            // Each power takes a row of kLanes real parts, then a row of kLanes imaginary parts.
            // For j = 2, lane 3 has its real part at 2 * kLanes + 3 and its imaginary part at 3 *
            // kLanes + 3.
            expected[size_t(2 * kLanes * (j - 1) + l)] = float(p.real());
            expected[size_t(2 * kLanes * (j - 1) + kLanes + l)] = float(p.imag());
        }
    }
    std::vector<float> first;
    for (const NamedTable& t : Tables())
    {
        SCOPED_TRACE(t.name);
        std::vector<float> powers(kPowerFloatsPerGroup);
        t.table->computePowers(bank.cr.data(), bank.ci.data(), powers.data());
        for (size_t i = 0; i < powers.size(); ++i)
            EXPECT_NEAR(powers[i], expected[i], 2e-7) << i;
        // The baseline result becomes the reference; later tables must equal it exactly, with no
        // tolerance.
        if (first.empty())
            first = powers;
        EXPECT_EQ(powers, first) << "every build computes the powers alike";
    }
}

TEST(ModalKernelsTest, FreeModesFollowTheRecursionOverWholeAndPartialChunks)
{
    constexpr int kGroups = 5;
    const std::vector<uint8_t> listed = {4, 0, 2, 3}; // group 1 is retired: it must not move
    // State carries over from one chunk to the next, 370 frames in all, so an error at the end of
    // a short chunk also shows in the chunks after it.
    const int chunks[] = {64, 37, 64, 5, 64, 1, 64, 8, 63};
    std::vector<std::vector<float>> outputs;
    for (const NamedTable& t : Tables())
    {
        SCOPED_TRACE(t.name);
        Bank bank(kGroups);
        std::vector<std::complex<double>> z(bank.re.size()), c(z.size());
        double amplitude = 0.0;
        for (size_t k = 0; k < z.size(); ++k)
        {
            z[k] = {bank.re[k], bank.im[k]};
            c[k] = {bank.cr[k], bank.ci[k]};
            // Every radius is below 1, so this sum of starting magnitudes bounds the output; the
            // tolerance below scales with it.
            amplitude += std::abs(z[k]);
        }
        const std::vector<float> retiredRe(bank.re.begin() + kLanes, bank.re.begin() + 2 * kLanes);
        std::vector<float> powers(size_t(kGroups) * kPowerFloatsPerGroup);
        // Powers are stored by group number, not by position in `listed`, so the retired group's
        // slot is filled too. They serve every chunk because the coefficients never change.
        for (int g = 0; g < kGroups; ++g)
            t.table->computePowers(&bank.cr[size_t(g) * kLanes], &bank.ci[size_t(g) * kLanes],
                                   &powers[size_t(g) * kPowerFloatsPerGroup]);

        std::vector<float> all;
        for (const int frames : chunks)
        {
            std::vector<float> out(size_t(frames), 0.25f); // the kernel adds to what is there
            t.table->runFreeModes(bank.re.data(), bank.im.data(), powers.data(), listed.data(), int(listed.size()),
                                  out.data(), frames);
            for (int n = 0; n < frames; ++n)
            {
                double expected = 0.25;
                for (const uint8_t g : listed)
                    for (int l = 0; l < kLanes; ++l)
                    {
                        std::complex<double>& zk = z[size_t(g) * kLanes + size_t(l)];
                        // The mode steps before it is heard: frame 0 already holds the imaginary
                        // part of c * z, not that of the starting state.
                        zk *= c[size_t(g) * kLanes + size_t(l)];
                        expected += zk.imag();
                    }
                ASSERT_NEAR(out[size_t(n)], expected, 2e-6 * amplitude) << "frame " << n << " of " << frames;
            }
            all.insert(all.end(), out.begin(), out.end());
        }
        for (const uint8_t g : listed)
            for (int l = 0; l < kLanes; ++l)
            {
                const size_t k = size_t(g) * kLanes + size_t(l);
                EXPECT_NEAR(bank.re[k], z[k].real(), 1e-5) << k;
                EXPECT_NEAR(bank.im[k], z[k].imag(), 1e-5) << k;
            }
        EXPECT_EQ(std::vector<float>(bank.re.begin() + kLanes, bank.re.begin() + 2 * kLanes), retiredRe);
        outputs.push_back(all);
    }
    for (size_t i = 1; i < outputs.size(); ++i)
        for (size_t n = 0; n < outputs[0].size(); ++n)
            ASSERT_NEAR(outputs[i][n], outputs[0][n], 1e-5) << "builds differ at frame " << n;
}

TEST(ModalKernelsTest, DrivenModesFollowTheRecursionOverEveryGroupRange)
{
    constexpr int kGroups = 9;
    struct Range
    {
        // Half-open: {1, 8} runs groups 1 to 7, and {4, 4} runs none, so the output must stay zero
        // and no mode may move.
        int first, end;
    };
    for (const NamedTable& t : Tables())
        for (const Range range : {Range{1, 8}, Range{2, 3}, Range{0, 6}, Range{0, 9}, Range{4, 4}})
        {
            SCOPED_TRACE(testing::Message() << t.name << " groups " << range.first << ".." << range.end);
            Bank bank(kGroups);
            std::vector<float> gain(bank.re.size());
            for (size_t k = 0; k < gain.size(); ++k)
                gain[k] = 0.01f * float(1 + k % 7);
            std::vector<std::complex<double>> z(bank.re.size());
            for (size_t k = 0; k < z.size(); ++k)
                z[k] = {bank.re[k], bank.im[k]};
            for (const int frames : {64, 29, 64})
            {
                std::vector<float> in(static_cast<size_t>(frames)), out(static_cast<size_t>(frames), 0.0f);
                // The input restarts at n = 0 in every chunk while the modes carry on from where
                // they were; the reference below reads the same samples.
                for (int n = 0; n < frames; ++n)
                    in[size_t(n)] = float(std::sin(0.37 * n) + 0.3 * std::cos(2.1 * n));
                t.table->runDrivenModes(bank.re.data(), bank.im.data(), bank.cr.data(), bank.ci.data(), gain.data(),
                                        range.first, range.end, in.data(), out.data(), frames);
                for (int n = 0; n < frames; ++n)
                {
                    double expected = 0.0;
                    for (int k = range.first * kLanes; k < range.end * kLanes; ++k)
                    {
                        const std::complex<double> c(bank.cr[size_t(k)], bank.ci[size_t(k)]);
                        // The gain is real, so a sample enters only the real part. It reaches the
                        // output, which sums imaginary parts, one frame later, once the
                        // coefficient has rotated it.
                        z[size_t(k)] = c * z[size_t(k)] + double(gain[size_t(k)]) * double(in[size_t(n)]);
                        expected += z[size_t(k)].imag();
                    }
                    ASSERT_NEAR(out[size_t(n)], expected, 1e-4) << "frame " << n;
                }
            }
            for (size_t k = 0; k < z.size(); ++k)
            {
                const bool inRange = int(k) >= range.first * kLanes && int(k) < range.end * kLanes;
                // A bank's contents depend only on its size, so a fresh one gives the starting
                // values without a saved copy.
                const float original = Bank(kGroups).im[k];
                if (inRange)
                    EXPECT_NEAR(bank.im[k], z[k].imag(), 1e-5) << k;
                else
                    EXPECT_EQ(bank.im[k], original) << "mode " << k << " outside the range moved";
            }
        }
}

TEST(ModalKernelsTest, OnlyGroupsWhoseEveryModeIsQuietAreRetired)
{
    constexpr float kFloor = 1e-6f;
    for (const NamedTable& t : Tables())
    {
        SCOPED_TRACE(t.name);
        std::vector<float> re(4 * kLanes, 0.0f), im(4 * kLanes, 0.0f);
        // The squared magnitude is 2e-6, twice the floor, in one lane; the group's other lanes are
        // zero.
        re[0 * kLanes + 5] = std::sqrt(2.0f * kFloor);  // group 0: one audible mode keeps it
        for (int l = 0; l < kLanes; ++l)
        {
            // Each mode has 0.3 + 0.3 = 0.6 of the floor. Together the lanes exceed it, so a
            // kernel that compared the group's sum would wrongly keep this group.
            re[1 * kLanes + size_t(l)] = std::sqrt(0.3f * kFloor); // group 1: all below the floor
            im[1 * kLanes + size_t(l)] = std::sqrt(0.3f * kFloor);
            im[3 * kLanes + size_t(l)] = 0.01f;                    // group 3: loud
        }
        // Any ordered comparison with NaN is false, so the kernel has to keep groups that are
        // above the floor rather than drop those below it.
        re[2 * kLanes + 1] = std::nanf(""); // group 2: a broken mode is not kept alive
        std::vector<uint8_t> groups = {3, 1, 0, 2};
        // An impossible energy, so a kernel that never writes the result is noticed.
        float energy = -1.0f;
        const int kept = t.table->retireQuietGroups(re.data(), im.data(), groups.data(), int(groups.size()), kFloor,
                                                    &energy);
        // The survivors move to the front of the list in their old order: {3, 1, 0, 2} becomes 3,
        // 0.
        ASSERT_EQ(kept, 2);
        EXPECT_EQ(groups[0], 3);
        EXPECT_EQ(groups[1], 0);
        // Only kept groups count: 2e-6 from group 0 and 0.01 squared per lane from group 3. Group
        // 1 would add 6e-7 per lane, well beyond the tolerance, and group 2 would make the sum
        // NaN.
        EXPECT_NEAR(energy, 2.0f * kFloor + kLanes * 1e-4f, 1e-9f);
        for (const size_t g : {size_t(1), size_t(2)})
            for (int l = 0; l < kLanes; ++l)
            {
                EXPECT_EQ(re[g * kLanes + size_t(l)], 0.0f) << "retired groups rest at zero";
                EXPECT_EQ(im[g * kLanes + size_t(l)], 0.0f);
            }
    }
}

} // namespace
