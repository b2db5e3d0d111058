/*
 * Turns text lines arriving at the console server into commands, runs them on the JUCE message
 * thread and sends the reply text back. A request passes from OnMessage, which posts it and waits
 * for the result, to HandleRequest, which turns exceptions into error replies, and on to
 * ExecuteCommandLine, which splits the line and picks a handler or completer from mCommands. The
 * MIDI handlers build raw bytes and share SendMidiBytes, which cuts them into messages for the
 * standalone host. The registry and note tables are used without a lock, so commands must stay on
 * the message thread; mSelf and mStopping cover shutdown.
 */
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/Remote/ConsoleSignalSource.h"

#include "basictools/common/MidiNotes.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"
#include "jucecorvanelib/src/performance/IPerformanceManager.h"
#include "platform/linux/KnownFolders.h"
#include "wrapperlib/src/GUI/StandaloneHostNotifier.h"

#include <boost/tokenizer.hpp>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace Corvane::WrapperLib
{
namespace
{
constexpr const char* kLogCategory = "vesk";
constexpr const char* kNotFoundTail = "' not found. Type 'help' for a list of commands.";
constexpr const char* kAutocompletionError = "Error: internal autocompletion error.";
/// How often a request waiting for the message thread checks whether the console is going.
constexpr auto kWaitSlice = std::chrono::milliseconds(10);

// Strips spaces only; tabs stay. The splitter makes a token at each separator, so " logs" would
// otherwise start with an empty token and be looked up as the command "".
std::string TrimBlanks(const std::string& line)
{
    const auto first = line.find_first_not_of(' ');
    // A single blank splits into two empty tokens, so the reply is that command '' was not found,
    // while a truly empty line gets "Error: empty command".
    if (first == std::string::npos)
        return line; // Only blanks: kept, they separate empty tokens.
    const auto last = line.find_last_not_of(' ');
    return line.substr(first, last - first + 1);
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    // std::tolower is undefined for negative values, hence the casts: a plain char may be negative
    // for bytes above 0x7F. An empty prefix skips the loop and matches every text.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

/// The length of a MIDI message by its status byte (0 for system exclusive).
std::size_t MessageLength(uint8_t status) noexcept
{
    // The caller must have ruled out data bytes: a value below 0x80 would also land here and give
    // 3.
    if (status < 0xC0)
        return 3;
    if (status < 0xE0)
        return 2;
    if (status < 0xF0)
        return 3;
    switch (status)
    {
        // System exclusive has no fixed length; 0 tells SendMidiBytes to look for the closing F7
        // itself.
        case 0xF0: return 0;
        case 0xF1: return 2;
        case 0xF2: return 3;
        case 0xF3: return 2;
        default: return 1;
    }
}
} // namespace

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const noexcept
{
    // Names that differ only in case, such as "Cutoff" and "cutoff", compare as equivalent, so a
    // unique container with this ordering would keep just one of them; mParamNames is a multiset
    // and holds both.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

const std::string& RemoteController::Tokens::Arg(std::size_t i) const noexcept
{
    // Static storage keeps the returned reference valid after the call. Handlers can thus read an
    // optional argument without a size check and test it with empty().
    static const std::string empty;
    return i < size() ? (*this)[i] : empty;
}

int ParseMidiValue(const std::string& text, int maximum)
{
    // The messages are the console's documented ones, not this library's.
    int value = 0;
    try
    {
        value = std::stoi(text);
    }
    catch (const std::invalid_argument&)
    {
        throw std::invalid_argument("invalid stoi argument");
    }
    catch (const std::out_of_range&)
    {
        throw std::out_of_range("stoi argument out of range");
    }
    // The range check stays outside the try block, so its own text reaches the caller instead of
    // the fixed stoi one. With maximum 15, "16" reports "must be between 0 and 15."; a maximum
    // above 127 is cut to 127.
    const int cap = std::min(maximum, 127);
    if (value < 0 || value > cap)
        throw std::out_of_range("must be between 0 and " + std::to_string(cap) + ".");
    return value;
}

bool SplitCommandLine(const std::string& line, RemoteController::Tokens& tokens, std::string& error)
{
    tokens.clear();
    if (line.empty())
        return true;
    try
    {
        // Quotes keep blanks inside a token: a "b c" d gives three tokens. Two blanks in a row
        // give an empty token between them. A backslash may precede only n, a quote, a blank or
        // another backslash; anything else makes the splitter throw.
        const boost::escaped_list_separator<char> separator('\\', ' ', '"');
        const boost::tokenizer<boost::escaped_list_separator<char>> splitter(line, separator);
        // The tokenizer parses while its iterators advance, so a malformed line can throw here as
        // well as at construction; both have to stay inside the try block.
        tokens.assign(splitter.begin(), splitter.end());
        return true;
    }
    catch (const boost::escaped_list_error& failure)
    {
        tokens.clear();
        error = failure.what();
        return false;
    }
}

std::string FormatConsoleNumber(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%f", value);
    return text;
}

// ---- Construction and the request road ---------------------------------------------------

RemoteController::RemoteController(const RemoteControllerLinks& links, const std::string& serverName)
    : mLinks(links), mServer(std::make_unique<IPC::IPCServer>(serverName)),
      mSelf(std::make_shared<RemoteController*>(this)), mWeakSelf(mSelf)
{
    mNoteNames.rehash(8);
    mNoteNames.max_load_factor(1.0f);
    // The registry has to be filled before Start, since a request may arrive as soon as the server
    // listens.
    RegisterCommands();
    if (!mServer->Start([this](auto session, const std::string& message, bool reply) {
            OnMessage(std::move(session), message, reply);
        }))
        CLog::GetInstance().Log(kLogCategory, CLog::kWarning, "The console server ", serverName, " did not start");
}

RemoteController::~RemoteController()
{
    // A request waiting for the message thread (this one) stops waiting; jobs already posted
    // find the console gone.
    mStopping = true;
    mSelf.reset();
    // Stopping comes after mStopping is set, so that an OnMessage call still waiting for the
    // message thread can leave within about one wait slice instead of holding up the shutdown.
    mServer->Stop();
}

void RemoteController::OnMessage(std::shared_ptr<IPC::IMessageServer::Session> session, const std::string& message,
                                 bool replyExpected)
{
    if (!mLinks.params)
        return;
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    // When the link is set, its answer can veto an existing JUCE manager; it cannot supply a
    // missing one.
    if (mLinks.messageManagerExists && !mLinks.messageManagerExists())
        manager = nullptr;
    if (!manager)
    {
        if (replyExpected)
            session->Reply("Error: Can't execute command: message manager not created.");
        return;
    }
    // On the message thread the request runs directly. Posting it and waiting here would block the
    // very thread that has to run the job.
    if (manager->isThisTheMessageThread())
    {
        const std::string reply = HandleRequest(message);
        if (replyExpected)
            session->Reply(reply);
        return;
    }

    // Shared by the waiting thread and the posted job. Either may finish first, since the waiter
    // leaves early at shutdown, so the state is held by shared_ptr rather than on the waiter's
    // stack.
    struct Job
    {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::string reply;
    };
    auto job = std::make_shared<Job>();
    // The job captures this token instead of the raw pointer, because it may be run after the
    // console is destroyed.
    const std::weak_ptr<RemoteController*> console = mWeakSelf;
    const bool posted = JuceCorvaneLib::PostWhileAlive(console, [job, console, message] {
        // The console stands: the token was checked on this thread just now.
        std::string reply = (*console.lock())->HandleRequest(message);
        // The lock is taken only after the command has run. Held during a long command, it would
        // keep the waiter from waking to check mStopping.
        std::lock_guard lock(job->mutex);
        job->reply = std::move(reply);
        job->finished = true;
        job->done.notify_all();
    });
    if (!posted)
        return;
    std::unique_lock lock(job->mutex);
    // The finished flag is tested under the mutex, so a job that ends before the wait begins is
    // not missed and a spurious wake-up does no harm. It is also tested before mStopping, so a
    // finished reply is still sent during shutdown.
    while (!job->finished)
    {
        if (mStopping.load())
            return; // The console is going: no reply.
        job->done.wait_for(lock, kWaitSlice);
    }
    if (replyExpected)
        session->Reply(job->reply);
}

std::string RemoteController::HandleRequest(const std::string& message)
{
    CLog::GetInstance().Log(kLogCategory, CLog::kInfo, "Received:\n", message);
    std::string reply;
    // Handlers may report failure by throwing; the text becomes the reply. This also matters to
    // OnMessage: an exception leaving the posted job would skip setting finished, and the waiter
    // would go on until shutdown.
    try
    {
        reply = ExecuteCommandLine(message);
    }
    catch (const std::exception& error)
    {
        reply = std::string("Error: ") + error.what();
    }
    CLog::GetInstance().Log(kLogCategory, CLog::kDebug, "Replied:\n", reply);
    return reply;
}

std::string RemoteController::ExecuteCommandLine(const std::string& line)
{
    Tokens tokens;
    std::string error;
    if (!SplitCommandLine(TrimBlanks(line), tokens, error))
        return "Error: can't parse command: " + error;
    if (tokens.empty())
        return "Error: empty command";

    std::optional<std::size_t> position;
    // A completion request carries "--complete" followed by the position to complete. "--complete
    // 1 logs ve" becomes the tokens {logs, ve} with position 1, and the completer of "logs" is
    // asked. Both extra tokens are removed so that token 0 is the command name again.
    if (const auto marker = std::find(tokens.begin(), tokens.end(), "--complete"); marker != tokens.end())
    {
        const auto index = static_cast<std::size_t>(marker - tokens.begin());
        tokens.erase(marker);
        // After the erase, index points at the number; a marker at the end of the line leaves
        // nothing there.
        if (index >= tokens.size())
            return kAutocompletionError;
        int number = 0;
        try
        {
            // std::logic_error is the common base of the two exceptions std::stoi throws, for text
            // that is no number and for one that does not fit an int.
            number = std::stoi(tokens[index]);
        }
        catch (const std::logic_error&)
        {
            return kAutocompletionError;
        }
        // The number itself still counts in size() here. A position past the last token is
        // accepted: "--complete 1 logs " loses its trailing blank in TrimBlanks and leaves {logs}
        // with position 1, so completers must not index their tokens unchecked.
        if (number < 0 || static_cast<std::size_t>(number) > tokens.size())
            return kAutocompletionError;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(index));
        position = static_cast<std::size_t>(number);
    }

    // Completing the command name needs only the registry, so it comes before the check for the
    // parameter link.
    if (position && *position == 0)
        return CompleteCommandName(tokens.Arg(0));
    // From here on a completion request that cannot be served gets an empty reply, since error
    // text would be taken for a candidate; a command gets the error.
    if (!mLinks.params)
        return position ? std::string() : "Error: no access to controller.";
    const auto command = mCommands.find(tokens.Arg(0));
    if (command == mCommands.end())
        return position ? std::string() : "Error: command '" + tokens.Arg(0) + kNotFoundTail;
    if (position)
        return command->second.completer ? command->second.completer(tokens, *position) : std::string();
    // Calling an empty std::function would throw std::bad_function_call; an entry without a
    // handler gets a readable reply instead.
    if (!command->second.handler)
        return "Error: Command '" + tokens.Arg(0) + "' not implemented.";
    return command->second.handler(tokens);
}

const RemoteController::Command& RemoteController::GetCommand(const std::string& name) const
{
    const auto command = mCommands.find(name);
    if (command == mCommands.end())
        throw std::out_of_range("Command " + name + " not found.");
    return command->second;
}

std::string RemoteController::Help(const std::string& name) const
{
    if (name.empty())
    {
        std::vector<std::string> entries;
        // The map iterates in name order, so the list is sorted by command name whatever the order
        // of registration.
        for (const auto& [commandName, command] : mCommands)
            entries.push_back(command.usageText + "\n        " + command.helpText);
        return "Available commands: (type 'help <command>' for more info)\n    " +
               stlutils::join("\n    ", entries.begin(), entries.end());
    }
    const auto command = mCommands.find(name);
    if (command == mCommands.end())
        return "Error: command '" + name + kNotFoundTail;
    return command->second.usageText + "\n    " + command->second.helpText + "\n" + command->second.detailText;
}

std::string RemoteController::CompleteCommandName(const std::string& prefix) const
{
    std::vector<std::string> names;
    for (const auto& entry : mCommands)
        names.push_back(entry.first);
    return CompleteFromCandidates(prefix, names, false);
}

std::string RemoteController::CompleteFromCandidates(const std::string& prefix, const std::vector<std::string>& candidates,
                                                     bool fallBack)
{
    std::vector<std::string> matching;
    for (const auto& candidate : candidates)
        if (StartsWithIgnoringCase(candidate, prefix))
            matching.push_back(candidate);
    // Binds to one of the two lists without copying it. With no match the reply is empty unless
    // fallBack is set, in which case all candidates are offered.
    const auto& result = matching.empty() && fallBack ? candidates : matching;
    return stlutils::join("\n", result.begin(), result.end());
}

void RemoteController::ClearParamNameCache(uint32_t slot)
{
    if (slot < 4)
        mParamNames[slot].clear();
}

void RemoteController::SetNoteSounding(int note, bool sounding)
{
    // Notes outside 0 to 127 are ignored; std::bitset::set would throw for them.
    if (note >= 0 && note < 128)
        mSoundingNotes.set(static_cast<std::size_t>(note), sounding);
}

// ---- Console commands --------------------------------------------------------------------

std::string RemoteController::Logs(const Tokens& tokens)
{
    // The count includes the command name, so exactly two arguments are expected: the category and
    // the level.
    if (tokens.size() != 3)
        return "Error: incorrect number of arguments in command 'logs'\n";
    CLog::GetInstance().SetCategoryLevel(tokens.Arg(1), CLog::LevelFromName(tokens.Arg(2)));
    return "[LOG] Category " + tokens.Arg(1) + " updated to " + tokens.Arg(2) + "\n";
}

std::string RemoteController::NotePlayed(const Tokens& tokens)
{
    if (tokens.size() > 1)
        return "Error: incorrect number of arguments in command 'note played'\n";
    std::string reply = "[";
    for (std::size_t note = 0; note < 128; ++note)
        if (mSoundingNotes.test(note))
            reply += std::to_string(note) + (note < 127 ? "," : "");
    return reply + "]";
}

std::string ConsoleOutputPath(const std::string& fileName, const std::string& folderName)
{
    const std::filesystem::path path(fileName);
    if (path.is_absolute())
        return fileName;
    // Only the last component of a relative name is kept: "a/b.json" with folder "Performance"
    // ends in Performance/b.json. A name ending in a slash has an empty last component and gives
    // an empty path, as do "." and "..".
    const std::filesystem::path name = path.filename();
    if (name.empty() || name == "." || name == "..")
        return {};
    std::string root;
    if (!platform::FindKnownFolder(platform::KnownFolder::ProgramData, root))
        return {};
    const std::filesystem::path folder = std::filesystem::path(root) / "Corvane" / folderName;
    // The error_code overload keeps a failed creation from throwing. The path is returned all the
    // same, so the failure shows only when the caller tries to write.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return (folder / name).string();
}

std::string PerfReportPath(const std::string& fileName)
{
    return ConsoleOutputPath(fileName, "Performance");
}

std::string RemoteController::Perf(const Tokens& tokens)
{
    auto* perf = mLinks.perf;
    if (!perf)
        return "Error: no access to perf manager.";
    if (tokens.size() < 2)
        return "Error: incorrect number of arguements in command 'perf'";
    const std::string& action = tokens.Arg(1);
    if (action == "start")
    {
        perf->StartRecording(tokens.Arg(2).empty() ? "FromVesk" : tokens.Arg(2));
        return "Started recording performance statistics.";
    }
    if (action == "stop")
    {
        perf->StopRecording();
        return "Stopped recording performance statistics.";
    }
    if (action == "dump")
    {
        const std::string fileName = tokens.Arg(2).empty() ? "perflog.json" : tokens.Arg(2);
        // A dump covers the recorded statistics and clears them afterwards, so a second dump
        // starts afresh. The words after the action can narrow the report; if both are given, the
        // later one decides whether named values are included.
        JuceCorvaneLib::Performance::ReportOptions options;
        options.mIgnoreRecording = false;
        options.mClearAfter = true;
        for (std::size_t i = 2; i < tokens.size(); ++i)
        {
            if (tokens[i] == "no_named_dps")
                options.mNamed = false;
            else if (tokens[i] == "only_named_dps")
            {
                options.mAudio = false;
                options.mRender = false;
                options.mNamed = true;
            }
        }
        const std::string path = PerfReportPath(fileName);
        if (path.empty())
            return "Error: no folder for the performance report.";
        perf->WriteReport(path, options);
        // The reply repeats the name as typed, not the resolved path.
        return "Dumped performance statistics to file '" + fileName + "'.";
    }
    if (action == "clean_named_dps")
    {
        perf->ClearNamedValues();
        return {};
    }
    if (action == "get_named_dp_value")
    {
        const char* unit = nullptr;
        float value = 0.0f;
        // An unknown name gives the bare word "null" rather than an error; a known value of 0.5
        // gives "0.500000".
        if (!perf->GetNamedValue(tokens.Arg(2), unit, value))
            return "null";
        return FormatConsoleNumber(value);
    }
    return "Error: unknown perf command '" + action + "'";
}

// ---- MIDI commands -----------------------------------------------------------------------

bool RemoteController::HasStandaloneHost() const
{
    return mLinks.standalone && mLinks.standalone->GetHostListener();
}

// Cuts the bytes into messages, each of which must bring its own status byte: in 90 3C 64 3C 00
// the second 3C is refused although running status would allow it. Every message is sent as soon
// as its length is checked, so those before a bad one have already gone out when the error is
// returned.
std::string RemoteController::SendMidiBytes(const std::vector<uint8_t>& bytes)
{
    std::size_t start = 0;
    while (start < bytes.size())
    {
        const uint8_t status = bytes[start];
        if (status < 0x80)
            return "Error: bad midi message : should start with a status byte";
        std::size_t length = MessageLength(status);
        if (length == 0)
        {
            const auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(), uint8_t{0xF7});
            if (end == bytes.end())
                return "Error: Unfinished SysEx: missing F7.";
            // The length includes both F0 and F7: for F0 01 02 F7 at start 0, F7 is at index 3 and
            // the length is 4.
            length = static_cast<std::size_t>(end - bytes.begin()) - start + 1;
        }
        else if (bytes.size() - start < length)
            return "Error: bad midi message: length does not match status byte.";
        // Asked again for each message; without a host the bytes are still checked but go nowhere.
        if (HasStandaloneHost())
            mLinks.standalone->SendPointerValue(bytes.data() + start, length);
        start += length;
    }
    return {};
}

std::string RemoteController::SendMidiHexText(const std::string& text)
{
    if (!HasStandaloneHost())
        return "Error: midi commands only available in standalone.";
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.empty())
        return "Error: empty midi message.";
    // With only hex digits and an even length left, each std::stoi below gets two valid digits and
    // cannot throw. "903C64" becomes 90 3C 64; blanks between bytes are refused.
    if (lower.find_first_not_of("0123456789abcdef") != std::string::npos)
        return "Error: bad midi message: " + lower;
    if (lower.size() % 2 != 0)
        return "Error: bad midi message size (should be even): " + lower;
    std::vector<uint8_t> bytes;
    bytes.reserve(lower.size() / 2);
    for (std::size_t i = 0; i < lower.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(lower.substr(i, 2), nullptr, 16)));
    return SendMidiBytes(bytes);
}

std::string RemoteController::SendControlChanges(const Tokens& tokens)
{
    if (!HasStandaloneHost())
        return "Error: midi commands only available in standalone.";
    // Name, channel and number/value pairs make an even count of at least 4. "cc 0 7 100 10 64"
    // has 6 tokens and gives B0 07 64 B0 0A 40.
    if (tokens.size() < 4 || tokens.size() % 2 != 0)
        return "Error: incorrect number of arguments in command 'cc'.\nusage:\n" + GetCommand("cc").usageText;
    int channel = 0;
    try
    {
        channel = ParseMidiValue(tokens.Arg(1), 15);
    }
    catch (const std::logic_error& error)
    {
        return std::string("Error: bad channel: ") + error.what();
    }
    // All pairs are parsed before anything is sent, so one bad number means that none of the
    // controllers change.
    std::vector<uint8_t> bytes;
    try
    {
        for (std::size_t i = 2; i + 1 < tokens.size(); i += 2)
        {
            const int number = ParseMidiValue(tokens[i], 127);
            const int value = ParseMidiValue(tokens[i + 1], 127);
            bytes.insert(bytes.end(), {static_cast<uint8_t>(0xB0 + channel), static_cast<uint8_t>(number),
                                       static_cast<uint8_t>(value)});
        }
    }
    catch (const std::logic_error& error)
    {
        return std::string("Error: bad cc/value: ") + error.what();
    }
    return SendMidiBytes(bytes);
}

std::string RemoteController::SendNotes(const Tokens& tokens)
{
    if (!HasStandaloneHost())
        return "Error: midi commands only available in standalone.";
    const std::string usageError = "Error: incorrect number of arguments in command 'note'.\nusage:\n" +
                                   GetCommand("note").usageText;
    if (tokens.size() < 4)
        return usageError;
    const bool on = tokens.Arg(1) == "on";
    if (!on && tokens.Arg(1) != "off")
        return "Error: expected 'on' or 'off' after 'note'";
    int channel = 0;
    try
    {
        channel = ParseMidiValue(tokens.Arg(2), 15);
    }
    catch (const std::logic_error& error)
    {
        return std::string("Error: bad channel: ") + error.what();
    }
    if (tokens.Arg(3) == "all")
    {
        if (on)
            return "Error: can't use 'all' for note on. Only note off.";
        if (tokens.size() > 4)
            return usageError;
        // Controller 123 (7B) with value 0 is MIDI's All Notes Off for the channel.
        return SendMidiBytes({static_cast<uint8_t>(0xB0 + channel), 0x7B, 0x00});
    }
    // Name, on/off, channel and note/velocity pairs make an odd count of at least 5. "note on 0 60
    // 100" gives 90 3C 64.
    if (tokens.size() < 5 || tokens.size() % 2 == 0)
        return usageError;
    // The name table is built at the first note command and kept. emplace leaves an existing key
    // alone, so a name occurring twice would keep its lowest note.
    if (mNoteNames.empty())
    {
        mNoteNames.reserve(128);
        const auto& names = MidiNoteNames();
        for (int note = 0; note < 128; ++note)
            mNoteNames.emplace(names[static_cast<std::size_t>(note)], note);
    }
    const uint8_t status = static_cast<uint8_t>((on ? 0x90 : 0x80) + channel);
    std::vector<uint8_t> bytes;
    try
    {
        for (std::size_t i = 3; i + 1 < tokens.size(); i += 2)
        {
            const auto name = mNoteNames.find(tokens[i]);
            // Names are tried first and must match exactly, case included; any other text has to
            // be a number from 0 to 127.
            const int note = name != mNoteNames.end() ? name->second : ParseMidiValue(tokens[i], 127);
            const int velocity = ParseMidiValue(tokens[i + 1], 127);
            bytes.insert(bytes.end(), {status, static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)});
        }
    }
    catch (const std::logic_error& error)
    {
        return std::string("Error: bad note/velo : ") + error.what();
    }
    return SendMidiBytes(bytes);
}

} // namespace Corvane::WrapperLib
