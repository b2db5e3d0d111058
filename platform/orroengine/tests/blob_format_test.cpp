// The engine's blob formats: what the generator writes reads back, every embedded blob is
// valid, and damaged blobs are refused without reading past their end.

#include "platform/orroengine/BlobFormat.h"
#include "platform/orroengine/OrroProtocol.h"
#include "platform/orroengine/data/EngineBlobs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace orro;

namespace
{

// Copies a blob into a vector of its own, so the damage tests can cut and flip bytes without
// touching the embedded data.
std::vector<uint8_t> Bytes(const orro_data::Blob& b) { return std::vector<uint8_t>(b.data, b.data + b.size); }

TEST(OrroBlobFormatTest, StateBlobRoundTrip)
{
    // Only values that differ from a plain default are useful here: a field the writer or parser
    // dropped then shows up as a mismatch.
    StateBlob state;
    state.hasModel = true;
    state.model.bodyId = 2;
    state.model.brightness = 1.25f;
    state.hasMic = true;
    state.mic.ambientPreDelayMs = 17.0f;
    state.entries[0] = {kParamDiapason, 432.0f};
    state.entries[1] = {kParamLidPosition, 0.5f};
    // The count has to match the entries filled above; the reader is expected to hand back this
    // same number.
    state.entryCount = 2;
    const std::vector<uint8_t> bytes = WriteStateBlob(state, "Round trip");
    // The container starts with the tag CcnK and carries FPCh at offset 8; comparing raw bytes
    // keeps the check independent of the machine's byte order.
    ASSERT_EQ(std::memcmp(bytes.data(), "CcnK", 4), 0);
    ASSERT_EQ(std::memcmp(bytes.data() + 8, "FPCh", 4), 0);

    StateBlob read;
    const char* error = "";
    // Asserted, not just expected, since every check below reads what this call filled in.
    ASSERT_TRUE(ParseStateBlob(bytes.data(), bytes.size(), read, error)) << error;
    EXPECT_TRUE(read.hasModel);
    EXPECT_EQ(read.model.bodyId, 2u);
    EXPECT_FLOAT_EQ(read.model.brightness, 1.25f);
    EXPECT_TRUE(read.hasMic);
    EXPECT_FLOAT_EQ(read.mic.ambientPreDelayMs, 17.0f);
    ASSERT_EQ(read.entryCount, 2u);
    EXPECT_EQ(read.entries[0].index, uint32_t(kParamDiapason));
    EXPECT_FLOAT_EQ(read.entries[0].value, 432.0f);
}

TEST(OrroBlobFormatTest, EveryEmbeddedBlobIsValid)
{
    // The data parsers report through a std::string, ParseStateBlob through a const char*, hence
    // the two kinds of error variable.
    std::string error;
    NoiseBankData noise;
    EXPECT_TRUE(ParseNoiseBank(orro_data::GlobalData().data, orro_data::GlobalData().size, noise, error)) << error;
    EXPECT_EQ(noise.samples.size(), kNoiseIdCount);
    KeyboardData keyboard;
    EXPECT_TRUE(ParseKeyboard(orro_data::CommonData().data, orro_data::CommonData().size, keyboard, error)) << error;
    BodyData grand, upright;
    EXPECT_TRUE(ParseBody(orro_data::GrandBodyData().data, orro_data::GrandBodyData().size, grand, error)) << error;
    EXPECT_TRUE(ParseBody(orro_data::UprightBodyData().data, orro_data::UprightBodyData().size, upright, error));
    EXPECT_EQ(grand.bodyId, 1u);
    EXPECT_EQ(upright.bodyId, 2u);

    std::vector<orro_data::Blob> states;
    // Models 0 to 2 come with four setups each, 12 states; models 3 to 11 add 9 more, and the
    // separate grand and upright setups 4 and 3.
    for (int m = 0; m < 3; ++m)
        for (int j = 0; j < 4; ++j)
            states.push_back(orro_data::FullSetupState(m, j));
    for (int m = 3; m < 12; ++m)
        states.push_back(orro_data::ModelState(m));
    for (int j = 0; j < 4; ++j)
        states.push_back(orro_data::GrandSetupState(j));
    for (int j = 0; j < 3; ++j)
        states.push_back(orro_data::UprightSetupState(j));
    // 12 + 9 + 4 + 3 = 28. A null blob would still be counted here; it is the parse below that has
    // to refuse it.
    ASSERT_EQ(states.size(), 28u);
    for (const auto& blob : states)
    {
        StateBlob state;
        const char* why = "";
        EXPECT_TRUE(ParseStateBlob(blob.data, blob.size, state, why)) << why;
    }
    // Indices outside each table answer with null data: model 2 exists only as full setups, the
    // upright has setups 0 to 2, and full setups stop at model 2.
    EXPECT_EQ(orro_data::ModelState(2).data, nullptr);
    EXPECT_EQ(orro_data::UprightSetupState(3).data, nullptr);
    EXPECT_EQ(orro_data::FullSetupState(3, 0).data, nullptr);
}

TEST(OrroBlobFormatTest, DamagedBlobsAreRefused)
{
    const std::vector<uint8_t> state = Bytes(orro_data::FullSetupState(1, 2));
    const std::vector<uint8_t> keyboard = Bytes(orro_data::CommonData());
    StateBlob parsed;
    KeyboardData keys;
    const char* error = "";
    std::string dataError;
    // Every truncation is refused (the parser sees only the shortened size).
    for (size_t n = 0; n < state.size(); ++n)
    {
        // A heap copy of just n bytes, so a read past the shortened end leaves the allocation and
        // a memory checker can report it. With n = 0 the vector is empty.
        std::vector<uint8_t> cut(state.begin(), state.begin() + long(n));
        EXPECT_FALSE(ParseStateBlob(cut.data(), cut.size(), parsed, error)) << n;
    }
    // Samples every seventh length, starting with the empty blob, where the state loop above tries
    // them all.
    for (size_t n = 0; n < keyboard.size(); n += 7)
    {
        std::vector<uint8_t> cut(keyboard.begin(), keyboard.begin() + long(n));
        EXPECT_FALSE(ParseKeyboard(cut.data(), cut.size(), keys, dataError)) << n;
    }
    // Any single flipped bit is caught by a check or the checksum (the program name is free text).
    for (size_t i = 0; i < state.size(); ++i)
    {
        // Bytes 28 to 55 hold the name; a flip there may still leave a valid blob.
        if (i >= 28 && i < 56)
            continue;
        std::vector<uint8_t> flipped = state;
        // The bit moves with the index: byte 0 flips bit 0, byte 9 flips bit 1 (mask 0x02). All
        // eight positions are covered in one pass.
        flipped[i] ^= uint8_t(1u << (i % 8));
        EXPECT_FALSE(ParseStateBlob(flipped.data(), flipped.size(), parsed, error)) << i;
    }
    for (size_t i = 0; i < keyboard.size(); i += 13)
    {
        std::vector<uint8_t> flipped = keyboard;
        flipped[i] ^= 0x10;
        EXPECT_FALSE(ParseKeyboard(flipped.data(), flipped.size(), keys, dataError)) << i;
    }
    // Null data must be refused even when the size claims 100 bytes.
    EXPECT_FALSE(ParseStateBlob(nullptr, 100, parsed, error));
    EXPECT_FALSE(ParseKeyboard(nullptr, 100, keys, dataError));
    // The right blob for the wrong reader.
    NoiseBankData noise;
    // The bytes are an undamaged keyboard blob, so only its kind can be the reason for refusal.
    EXPECT_FALSE(ParseNoiseBank(keyboard.data(), keyboard.size(), noise, dataError));
}

} // namespace
