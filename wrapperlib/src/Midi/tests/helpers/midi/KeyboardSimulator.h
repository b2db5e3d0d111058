#pragma once

// A "Dorvel mk3" as the tests see it. In: the encoder, the screen buttons, back, part, octave and
// transpose, either as the keyboard's CCs (handed to a sink that forwards them as a host would)
// or as the keyboard manager's events (encoder, screen buttons and back; part, octave and
// transpose exist only as CCs, which the plug-in controller turns into part changes). Out: the typed messages the instrument sends (framed
// system-exclusive bytes or bare payloads), decoded into what the keyboard keeps: the current
// two-line screen or pop-up, the list window, the eight buttons and the global colour.
// `Describe()` renders that as short lines for test tables.

#include "helpers/midi/TypedMessageDecoder.h"

#include "wrapperlib/src/Midi/Controllers/ControllerEvent.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3Format.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::WrapperLib::Testing
{

/// The keyboard's CC map (channel 1), as the "Dorvel mk3" midiconfig assigns it.
struct DorvelMk3Controls
{
    static constexpr int kEncoderTurn = 14;  ///< relative: 64 + steps
    static constexpr int kEncoderClick = 15; ///< 127 pressed, 0 released
    static constexpr int kFirstScreenButton = 20;
    static constexpr int kBack = 28;
    static constexpr int kPart = 29;
    static constexpr int kOctaveDown = 30;
    static constexpr int kOctaveUp = 31;
    static constexpr int kTransposeDown = 34; ///< 32 is the bank select LSB (song selection)
    static constexpr int kTransposeUp = 35;
};

class KeyboardSimulator
{
public:
    struct Line
    {
        std::string text;
        std::optional<std::array<uint8_t, 3>> colour; ///< the wire channels, 1..127
    };
    struct Screen
    {
        uint8_t id = 0;
        Line first;
        Line second;
        std::map<uint8_t, uint8_t> bytes; ///< byte fields from 6 on (icons, glyph)
        std::optional<uint8_t> value;     ///< parameter pop-ups
    };
    struct ListLine
    {
        std::string text;
        std::optional<uint8_t> icon;
    };
    struct List
    {
        std::string title;
        bool iconTitle = false;
        uint16_t count = 0;
        std::size_t first = 0;
        std::deque<ListLine> lines;
        std::size_t highlight = 0;
    };
    struct Button
    {
        uint8_t mode = 0;
        std::string first;
        std::string second;
        std::optional<uint8_t> icon;
    };

    /// The encoder and buttons as CCs through `sink` (cc, value).
    using CcSink = std::function<void(int, int)>;

    KeyboardSimulator() = default;
    explicit KeyboardSimulator(CcSink sink) : mSink(std::move(sink)) {}
    /// The keyboard manager's events instead of CCs.
    explicit KeyboardSimulator(OutputHWManager& manager) : mManager(&manager) {}

    // ---- In ----------------------------------------------------------------------------------------
    void Turn(int steps, float fraction = 0.0f)
    {
        if (mManager != nullptr)
            mManager->DispatchToSysexRoot(ControllerEvent::EncoderTurn(steps, fraction));
        else
            Cc(DorvelMk3Controls::kEncoderTurn, 64 + steps);
    }
    void Click()
    {
        for (const bool pressed : {true, false})
        {
            if (mManager != nullptr)
                mManager->DispatchToSysexRoot(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, pressed));
            else
                Cc(DorvelMk3Controls::kEncoderClick, pressed ? 127 : 0);
        }
    }
    void Press(int button)
    {
        for (const bool pressed : {true, false})
        {
            if (mManager != nullptr)
                mManager->OnScreenButton(button, pressed);
            else
                Cc(DorvelMk3Controls::kFirstScreenButton + button, pressed ? 127 : 0);
        }
    }
    void Back()
    {
        for (const bool pressed : {true, false})
        {
            if (mManager != nullptr)
                mManager->OnBackButton(pressed);
            else
                Cc(DorvelMk3Controls::kBack, pressed ? 127 : 0);
        }
    }
    void PartButton() { PressCc(DorvelMk3Controls::kPart); }
    void Octave(int direction) { PressCc(direction < 0 ? DorvelMk3Controls::kOctaveDown : DorvelMk3Controls::kOctaveUp); }
    void Transpose(int direction)
    {
        PressCc(direction < 0 ? DorvelMk3Controls::kTransposeDown : DorvelMk3Controls::kTransposeUp);
    }

    // ---- Out ---------------------------------------------------------------------------------------
    /// One framed message of the "lcd" action: F0 00 7E 5D 7F 42 00 G S payload F7. Others are ignored.
    void FeedSysex(const std::vector<uint8_t>& bytes)
    {
        static constexpr std::array<uint8_t, 7> kHeader{0xF0, 0x00, 0x7E, 0x5D, 0x7F, 0x42, 0x00};
        if (bytes.size() < kHeader.size() + 3 || !std::equal(kHeader.begin(), kHeader.end(), bytes.begin()) ||
            bytes.back() != 0xF7)
            return;
        FeedPayload(std::vector<uint8_t>(bytes.begin() + kHeader.size() + 2, bytes.end() - 1));
    }
    /// The bytes a port received, in order: each complete system-exclusive message goes to
    /// FeedSysex; channel messages between them are skipped, and an unfinished message waits
    /// for the next call.
    void FeedPortBytes(const std::vector<uint8_t>& bytes)
    {
        for (const uint8_t byte : bytes)
        {
            if (byte == 0xF0)
                mPending.assign(1, byte);
            else if (!mPending.empty())
            {
                mPending.push_back(byte);
                if (byte == 0xF7)
                {
                    FeedSysex(mPending);
                    mPending.clear();
                }
            }
        }
    }
    void FeedPayload(const std::string& bytes) { FeedPayload(std::vector<uint8_t>(bytes.begin(), bytes.end())); }
    void FeedPayload(const std::vector<uint8_t>& bytes)
    {
        if (bytes.empty())
            return;
        const uint8_t id = bytes[0];
        const DecodedMessage message = DecodeTypedMessage(bytes, KindsOf(id));
        if (!message.valid)
        {
            ++mBroken;
            return;
        }
        mReceived.push_back({id, id >= 1 && id <= 8 ? message.Byte(0) : std::nullopt});
        if (id == 0)
            mColour = Channels(message, 0);
        else if (id >= 1 && id <= 8)
            ApplyButton(message);
        else if (id == 20 || id == 40)
        {
            mList = List();
            mList.title = message.Text(0);
            mList.iconTitle = id == 40;
            mList.count = WideOf(message, 2).value_or(0);
            mListStarted = false;
            mView = kListView;
            mPopup.reset();
        }
        else if (id == 21 || id == 22)
            ApplyListLine(message);
        else if (id == 24 || id == 27 || id == 28 || id == 29)
        {
            mPopup = ScreenOf(message);
            mPopupsDrawn.push_back(ScreenLine("popup", *mPopup));
        }
        else
        {
            mScreen = ScreenOf(message);
            mView = kScreenView;
            mPopup.reset();
        }
    }

    // ---- Model -------------------------------------------------------------------------------------
    const std::optional<Screen>& GetScreen() const noexcept { return mScreen; }
    const std::optional<Screen>& GetPopup() const noexcept { return mPopup; }
    const List& GetList() const noexcept { return mList; }
    bool ShowsList() const noexcept { return mView == kListView; }
    const std::array<Button, 8>& GetButtons() const noexcept { return mButtons; }
    std::optional<std::array<uint8_t, 3>> GetColour() const noexcept { return mColour; }
    int BrokenMessages() const noexcept { return mBroken; }
    /// The messages decoded since the last call, in order: their ids, and a button's mode.
    struct Received
    {
        uint8_t id = 0;
        std::optional<uint8_t> mode;
    };
    std::vector<Received> TakeReceived() { return std::exchange(mReceived, {}); }
    /// The pop-ups drawn since the last call, as Describe() shows them (a later screen message
    /// draws over a pop-up, so the model may no longer hold it).
    std::vector<std::string> TakePopupsDrawn() { return std::exchange(mPopupsDrawn, {}); }

    /// The current view (list or screen), the pop-up over it, the buttons that are on, the colour.
    std::vector<std::string> Describe() const
    {
        std::vector<std::string> out;
        if (mView == kListView)
        {
            out.push_back("list " + mList.title + " (" + std::to_string(mList.count) + ")");
            for (std::size_t i = 0; i < mList.lines.size(); ++i)
            {
                const ListLine& line = mList.lines[i];
                out.push_back((mList.first + i == mList.highlight ? "> " : "  ") + line.text +
                              (line.icon ? " #" + std::to_string(*line.icon) : std::string()));
            }
        }
        else if (mScreen)
            out.push_back(ScreenLine("screen", *mScreen));
        if (mPopup)
            out.push_back(ScreenLine("popup", *mPopup));
        for (std::size_t i = 0; i < mButtons.size(); ++i)
            if (mButtons[i].mode != 0)
                out.push_back("button " + std::to_string(i) + " " + std::to_string(mButtons[i].mode) + " " +
                              mButtons[i].first +
                              (mButtons[i].icon ? " #" + std::to_string(*mButtons[i].icon) : std::string()));
        return out;
    }

private:
    enum View
    {
        kNoView,
        kScreenView,
        kListView,
    };

    static std::map<uint8_t, FieldKind> KindsOf(uint8_t id)
    {
        using K = FieldKind;
        if (id == 0)
            return {{0, K::kColour}};
        if (id >= 1 && id <= 8)
            return {{0, K::kByte}, {1, K::kByte}, {2, K::kByte}, {3, K::kByte}, {4, K::kColour}, {5, K::kText}, {6, K::kText}};
        if (id == 20 || id == 40)
            return {{0, K::kText}, {1, K::kByte}, {2, K::kWide}};
        if (id == 21 || id == 22)
            return {{0, K::kText}, {1, K::kByte}, {2, K::kByte}, {3, K::kWide}};
        if (id == 28 || id == 29)
            return {{0, K::kText}, {1, K::kText}, {2, K::kByte}, {3, K::kByte}, {4, K::kColour}};
        return {{0, K::kText}, {1, K::kByte}, {2, K::kColour}, {3, K::kText}, {4, K::kByte}, {5, K::kColour},
                {6, K::kByte}, {7, K::kByte}, {8, K::kByte}};
    }

    static std::optional<std::array<uint8_t, 3>> Channels(const DecodedMessage& message, uint8_t index)
    {
        const auto found = message.fields.find(index);
        if (found == message.fields.end() || found->second.size() != 3)
            return std::nullopt;
        return std::array<uint8_t, 3>{found->second[0], found->second[1], found->second[2]};
    }

    static Screen ScreenOf(const DecodedMessage& message)
    {
        Screen screen;
        screen.id = message.id;
        if (message.id == 28 || message.id == 29)
        {
            screen.first.text = message.Text(1);
            screen.second.text = message.Text(0);
            screen.second.colour = Channels(message, 4);
            screen.value = message.Byte(2);
            return screen;
        }
        screen.first = {message.Text(0), Channels(message, 2)};
        screen.second = {message.Text(3), Channels(message, 5)};
        for (uint8_t index = 6; index <= 8; ++index)
            if (const std::optional<uint8_t> value = message.Byte(index))
                screen.bytes[index] = *value;
        return screen;
    }

    void ApplyButton(const DecodedMessage& message)
    {
        Button& button = mButtons[static_cast<std::size_t>(message.id - 1)];
        button = Button();
        button.mode = message.Byte(0).value_or(0);
        button.first = message.Text(5);
        button.second = message.Text(6);
        button.icon = message.Byte(3);
    }

    void ApplyListLine(const DecodedMessage& message)
    {
        const std::optional<uint16_t> selection = WideOf(message, 3);
        if (!message.Has(0))
        {
            if (selection)
                mList.highlight = *selection;
            return;
        }
        const ListLine line{message.Text(0), message.Byte(1)};
        if (message.id == 21)
        {
            if (!mListStarted)
            {
                // The first line after a title: the window the highlight puts it in.
                mList.first = DV3Format::ListScreen<std::monostate>::WindowOf(selection.value_or(0), mList.count).first;
                mListStarted = true;
            }
            mList.lines.push_back(line);
            if (mList.lines.size() > DV3Format::ListScreen<std::monostate>::kWindowLines)
            {
                mList.lines.pop_front();
                ++mList.first;
            }
        }
        else
        {
            mList.lines.push_front(line);
            if (mList.first > 0)
                --mList.first;
            if (mList.lines.size() > DV3Format::ListScreen<std::monostate>::kWindowLines)
                mList.lines.pop_back();
        }
        if (selection)
            mList.highlight = *selection;
    }

    static std::string ScreenLine(const char* what, const Screen& screen)
    {
        std::ostringstream out;
        out << what << " " << static_cast<int>(screen.id) << " '" << screen.first.text << "' '" << screen.second.text
            << "'";
        for (const auto& [index, value] : screen.bytes)
            out << " " << static_cast<int>(index) << "=" << static_cast<int>(value);
        if (screen.value)
            out << " value " << static_cast<int>(*screen.value);
        return out.str();
    }

    void Cc(int cc, int value)
    {
        if (mSink)
            mSink(cc, value);
    }
    void PressCc(int cc)
    {
        Cc(cc, 127);
        Cc(cc, 0);
    }

    CcSink mSink;
    OutputHWManager* mManager = nullptr;
    std::vector<uint8_t> mPending; ///< an unfinished system-exclusive message of the port
    std::optional<Screen> mScreen;
    std::optional<Screen> mPopup;
    List mList;
    bool mListStarted = false;
    View mView = kNoView;
    std::array<Button, 8> mButtons{};
    std::optional<std::array<uint8_t, 3>> mColour;
    int mBroken = 0;
    std::vector<Received> mReceived;
    std::vector<std::string> mPopupsDrawn;
};

} // namespace Corvane::WrapperLib::Testing
