/*
 * Turns the text of an editor script into a list of checked steps. The text is first cut into
 * steps, each a list of words plus its source as written, and then each list is matched against a
 * table of step names and its arguments are parsed into the fields of an EditorStep. Nothing is
 * run here: number ranges, argument counts and syntax are settled before a caller gets the list.
 * The first problem stops the parse and is reported through the error string.
 */
#include "tools/vst3host/EditorSteps.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

namespace Corvane::Tools::Vst3Host
{

// Help text only, the parser doesn't read it. Step names and argument counts are repeated in the
// table in ParseStep, and the default tolerances come from constants, so a change to either must
// be made here as well.
const char* const kEditorStepSyntax =
    "steps (editor coordinates; one a line in a file, or separated by ';'; '#' starts a comment;\n"
    "       \"...\" quotes a text with spaces):\n"
    "  move X,Y                       pointer to X,Y\n"
    "  press [BUTTON]                 button down (1 left, 2 middle, 3 right; default 1)\n"
    "  release [BUTTON]               button up\n"
    "  drag X0,Y0 X1,Y1               left button from X0,Y0 to X1,Y1 in 2-pixel moves\n"
    "  click X,Y [BUTTON]             move, press and release\n"
    "  alt-click X,Y                  a left click with Alt held\n"
    "  wheel X,Y NOTCHES              wheel at X,Y (positive: up, negative: down)\n"
    "  type TEXT                      the keys of TEXT\n"
    "  key [ctrl+][shift+][alt+]NAME  one key by its X keysym name (Return, Tab, Escape, Left, a, F1)\n"
    "  wait MS                        lets the editor run MS milliseconds\n"
    "  expect-value NAME V [TOL]      parameter NAME's normalised value is V (default TOL 0.002)\n"
    "  expect-edit NAME D [TOL]       since the start or the last expect-edit, NAME was edited in one\n"
    "                                 gesture and moved by D\n"
    "  expect-pixel X,Y RRGGBB [TOL]  the pixel's channels are within TOL (default 8) of RRGGBB\n"
    "                                 (waiting up to 10 s for it)\n"
    "  expect-colours N               the editor shows at least N distinct colours\n"
    "  screenshot FILE                the editor as a PNG\n"
    "  cycles N                       closes and reopens the editor N times; the thread count after\n"
    "                                 the last close must not exceed the one before the first open\n"
    "  rate HZ                        prepares the plug-in again at that sample rate\n"
    "  play NOTE                      plays MIDI note NOTE for 0.6 s of audio, then lets the editor run\n"
    "                                 200 milliseconds\n"
    "  cc NUMBER VALUE                moves MIDI controller NUMBER (channel 1) to VALUE (0 to 127) in\n"
    "                                 0.1 s of audio, then lets the editor run 200 milliseconds\n"
    "  listen MS                      runs MS milliseconds of audio without host MIDI (what the editor\n"
    "                                 plays itself sounds); fails when the output stays silent\n"
    "  window \"TITLE\" [X,Y W,H]       waits for a top-level window titled TITLE (that the editor opened)\n"
    "                                 and, when given, for its bounds on the screen; the later move,\n"
    "                                 press, release, drag, click, wheel, expect-pixel, expect-colours\n"
    "                                 and screenshot steps act in that window's coordinates\n"
    "  editor                         those steps act in the editor's coordinates again\n";

namespace
{
using Kind = EditorStep::Kind;

/// The steps of a text with their words; quotes group words, ';' and line ends separate steps.
bool SplitSteps(const std::string& text, std::vector<std::vector<std::string>>& steps,
                std::vector<std::string>& written, std::string& error)
{
    // `word` and `words` hold the text with quotes removed, while `source` keeps the characters as
    // typed for error messages. `inWord` is separate from `word` being non-empty so that "" still
    // counts as a word.
    std::vector<std::string> words;
    std::string word, source;
    bool inWord = false, quoted = false;
    auto endWord = [&] {
        if (inWord)
            words.push_back(word);
        word.clear();
        inWord = false;
    };
    // Steps without words (blank lines, comment lines, a doubled ';') are dropped, so each emitted
    // step has at least one word and ParseStep can read w[0]. `steps` and `written` grow together,
    // which keeps their indices matched. For example, `click 10,20 3; wait 50` gives {click,
    // 10,20, 3} and {wait, 50}, written as "click 10,20 3" and "wait 50".
    auto endStep = [&] {
        // A word that touches the separator, as in `wait 50;`, is still open at this point and
        // would be lost without this.
        endWord();
        if (!words.empty())
        {
            steps.push_back(std::move(words));
            const size_t first = source.find_first_not_of(" \t\r");
            const size_t last = source.find_last_not_of(" \t\r");
            written.push_back(first == std::string::npos ? "" : source.substr(first, last - first + 1));
        }
        // `words` may have been moved from just above, and clearing it puts it back into a known
        // empty state for the next step.
        words.clear();
        source.clear();
    };
    for (size_t at = 0; at < text.size(); ++at)
    {
        const char c = text[at];
        // Handled before the comment and separator tests, so '#', ';' and blanks inside quotes are
        // plain text. There is no escape for a quote character, and a quote can't run over a line
        // end.
        if (quoted)
        {
            source += c;
            if (c == '"')
                quoted = false;
            else if (c == '\n')
            {
                error = "a quote is not closed in \"" + source + "\"";
                return false;
            }
            else
                word += c;
            continue;
        }
        if (c == '#')
        {
            // Stops just before the line end so that the next turn of the loop sees it and closes
            // the step. A ';' inside the comment is skipped with the rest, and a '#' starts a
            // comment even in the middle of an unquoted word.
            while (at + 1 < text.size() && text[at + 1] != '\n')
                ++at;
            continue;
        }
        if (c == ';' || c == '\n')
        {
            endStep();
            continue;
        }
        source += c;
        if (c == ' ' || c == '\t' || c == '\r')
            endWord();
        else if (c == '"')
        {
            // Quotes only switch the mode and don't end a word: `ab"c d"e` is the single word `abc
            // de`.
            quoted = true;
            inWord = true;
        }
        else
        {
            word += c;
            inWord = true;
        }
    }
    // The text ended inside a quote. The check in the loop only catches quotes cut off by a line
    // end.
    if (quoted)
    {
        error = "a quote is not closed in \"" + source + "\"";
        return false;
    }
    // The last step needs no separator after it.
    endStep();
    return true;
}

// Accepts a whole decimal number from low to high, both included. `out` is written only on
// success, so a default set beforehand survives a failure.
bool ParseInteger(const std::string& text, int low, int high, int& out)
{
    // strtol would read an empty text as 0 with nothing left over, so it has to be refused here.
    // This is also what rejects "10," as a point.
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // errno catches values too large for a long, and the test of `end` refuses trailing characters
    // such as in "12x".
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    out = static_cast<int>(value);
    return true;
}

// Unlike ParseInteger, this writes `out` even when it returns false. Infinities and NaN, which
// strtod reads, are refused, and so are values that overflow to infinity.
bool ParseNumber(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

/// "X,Y" in editor coordinates.
bool ParsePoint(const std::string& text, int& x, int& y)
{
    // Splits at the first comma, so "5,6,7" fails on its second part "6,7". Negative coordinates
    // fail too, and an unquoted blank after the comma makes two words, which the argument count or
    // the point parse then refuses.
    const size_t comma = text.find(',');
    return comma != std::string::npos && ParseInteger(text.substr(0, comma), 0, 16383, x) &&
           ParseInteger(text.substr(comma + 1), 0, 16383, y);
}

// Exactly six hex digits are required, which rules out signs and a "0x" prefix before strtoul sees
// the text. Red ends up in the highest of the three bytes: "FF8000" gives 0xFF8000.
bool ParseColour(const std::string& text, unsigned& out)
{
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    out = static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 16));
    return true;
}

/// One step from its words; the reason in `error` when they do not make one.
bool ParseStep(const std::vector<std::string>& w, EditorStep& step, std::string& error)
{
    // Step name to kind, with the fewest and the most arguments allowed, the name itself not
    // counted. The switch below relies on these minimums when it indexes `w`, so lowering one
    // means guarding the reads of its case.
    static const std::map<std::string, std::pair<Kind, std::pair<size_t, size_t>>> kinds = {
        {"move", {Kind::Move, {1, 1}}},
        {"press", {Kind::Press, {0, 1}}},
        {"release", {Kind::Release, {0, 1}}},
        {"drag", {Kind::Drag, {2, 2}}},
        {"click", {Kind::Click, {1, 2}}},
        {"alt-click", {Kind::AltClick, {1, 1}}},
        {"wheel", {Kind::Wheel, {2, 2}}},
        {"type", {Kind::Type, {1, 1}}},
        {"key", {Kind::Key, {1, 1}}},
        {"wait", {Kind::Wait, {1, 1}}},
        {"expect-value", {Kind::ExpectValue, {2, 3}}},
        {"expect-edit", {Kind::ExpectEdit, {2, 3}}},
        {"expect-pixel", {Kind::ExpectPixel, {2, 3}}},
        {"expect-colours", {Kind::ExpectColours, {1, 1}}},
        {"screenshot", {Kind::Screenshot, {1, 1}}},
        {"cycles", {Kind::Cycles, {1, 1}}},
        {"rate", {Kind::Rate, {1, 1}}},
        {"play", {Kind::Play, {1, 1}}},
        {"cc", {Kind::Controller, {2, 2}}},
        {"listen", {Kind::Listen, {1, 1}}},
        {"window", {Kind::Window, {1, 3}}},
        {"editor", {Kind::Editor, {0, 0}}},
    };
    const auto found = kinds.find(w[0]);
    if (found == kinds.end())
    {
        error = "unknown step \"" + w[0] + "\"";
        return false;
    }
    const size_t arguments = w.size() - 1;
    if (arguments < found->second.second.first || arguments > found->second.second.second)
    {
        error = "wrong number of arguments";
        return false;
    }
    step.kind = found->second.first;
    // Gives null for an argument that was left out, which the two helpers below take as a request
    // for the default.
    const auto optional = [&](size_t index) -> const std::string* { return index < w.size() ? &w[index] : nullptr; };
    // The button number travels in `count`, the field other steps use for notches, milliseconds or
    // repeats.
    auto button = [&](const std::string* text) {
        step.count = 1;
        return text == nullptr || ParseInteger(*text, 1, 3, step.count);
    };
    // A tolerance of 0 is allowed and a negative one is refused.
    auto tolerance = [&](const std::string* text, double fallback) {
        step.tolerance = fallback;
        return text == nullptr || (ParseNumber(*text, step.tolerance) && step.tolerance >= 0.0);
    };
    bool ok = false;
    switch (step.kind)
    {
    case Kind::Move:
    case Kind::AltClick:
        ok = ParsePoint(w[1], step.x, step.y);
        break;
    case Kind::Press:
    case Kind::Release:
        ok = button(optional(1));
        break;
    case Kind::Drag:
        ok = ParsePoint(w[1], step.x, step.y) && ParsePoint(w[2], step.x1, step.y1);
        break;
    case Kind::Click:
        ok = ParsePoint(w[1], step.x, step.y) && button(optional(2));
        break;
    case Kind::Wheel:
        // Zero notches would be a step without effect, so it counts as a bad argument.
        ok = ParsePoint(w[1], step.x, step.y) && ParseInteger(w[2], -100, 100, step.count) && step.count != 0;
        break;
    case Kind::Type:
    case Kind::Key:
    case Kind::Screenshot:
        // Just one word is taken, so a text or file name with blanks has to be quoted or it fails
        // the argument count. An empty "" passes the count and is refused here.
        step.text = w[1];
        ok = !step.text.empty();
        break;
    case Kind::Wait:
    case Kind::Listen:
        ok = ParseInteger(w[1], 0, 600000, step.count);
        break;
    case Kind::ExpectValue:
    case Kind::ExpectEdit:
        step.text = w[1];
        ok = !step.text.empty() && ParseNumber(w[2], step.value) && tolerance(optional(3), kDefaultValueTolerance);
        break;
    case Kind::ExpectPixel:
        ok = ParsePoint(w[1], step.x, step.y) && ParseColour(w[2], step.rgb) &&
             tolerance(optional(3), kDefaultChannelTolerance);
        break;
    case Kind::ExpectColours:
        // 1 << 24 is the number of different colours that three 8-bit channels can form.
        ok = ParseInteger(w[1], 1, 1 << 24, step.count);
        break;
    case Kind::Cycles:
        ok = ParseInteger(w[1], 1, 1000, step.count);
        break;
    case Kind::Rate:
        ok = ParseInteger(w[1], 1000, 768000, step.count);
        break;
    case Kind::Play:
        ok = ParseInteger(w[1], 0, 127, step.count);
        break;
    case Kind::Controller:
    {
        // The controller number goes into `count` and its value into `value`, by way of an int
        // because ParseInteger can't write to a floating-point field.
        int value = 0;
        ok = ParseInteger(w[1], 0, 127, step.count) && ParseInteger(w[2], 0, 127, value);
        step.value = value;
        break;
    }
    // The table allows one to three arguments, but a position without a size makes no sense, so
    // exactly two are refused here. With three, x,y holds the position and x1,y1 the width and
    // height, not a second corner. ParsePoint lets 0 through, hence the extra test on the size.
    case Kind::Window:
        step.text = w[1];
        step.bounds = arguments == 3;
        ok = !step.text.empty() && arguments != 2 &&
             (!step.bounds || (ParsePoint(w[2], step.x, step.y) && ParsePoint(w[3], step.x1, step.y1) &&
                               step.x1 > 0 && step.y1 > 0));
        break;
    case Kind::Editor:
        ok = true;
        break;
    }
    if (!ok)
        error = "bad argument";
    return ok;
}
} // namespace

// Adds to `out` without clearing it. An unclosed quote anywhere fails before a single step is
// added, while a bad step leaves the ones before it in `out`, so the list is only meaningful when
// true is returned. A text with no steps succeeds and adds nothing.
bool ParseEditorSteps(const std::string& text, std::vector<EditorStep>& out, std::string& error)
{
    std::vector<std::vector<std::string>> steps;
    std::vector<std::string> written;
    if (!SplitSteps(text, steps, written, error))
        return false;
    for (size_t index = 0; index < steps.size(); ++index)
    {
        EditorStep step;
        step.written = written[index];
        if (!ParseStep(steps[index], step, error))
        {
            // Puts the step as typed in front of the reason, for example: step "wheel 5,5 0": bad
            // argument.
            error = "step \"" + step.written + "\": " + error;
            return false;
        }
        out.push_back(std::move(step));
    }
    return true;
}

} // namespace Corvane::Tools::Vst3Host
