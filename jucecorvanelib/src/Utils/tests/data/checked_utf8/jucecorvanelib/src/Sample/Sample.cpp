// Fixture of check_checked_utf8.sh (never compiled): each line ending in "planted" must be
// reported, no other line.
#include "Sample.h"

namespace
{
constexpr const char* kAllowed = "abc";
}

juce::String Planted(const std::string& name, const char* bytes, std::string_view view, const Job& job,
                     const juce::File& folder, const juce::String& shown)
{
    juce::String a = juce::String::fromUTF8(bytes); // planted
    juce::String b(juce::CharPointer_UTF8(bytes)); // planted
    juce::String c = juce::String(name.c_str()); // planted
    juce::File d(juce::String(std::string(view))); // planted
    juce::File e = folder.getChildFile(job.fileName); // planted
    juce::File f = folder.getSiblingFile(name); // planted
    juce::String g = juce::String(bytes); // planted
    juce::URL h(view); // planted
    juce::String i = juce::String(job.items[0]); // planted
    juce::String j = juce::String(name + ".xml"); // planted
    juce::String k = juce::String("/" + std::to_string(job.count)); // planted

    juce::String literal = juce::String("caf\xC3\xA9");
    juce::File checked = folder.getChildFile(Utf8ToJuce(job.fileName));
    juce::File qualified(Corvane::JuceCorvaneLib::Utf8ToJuce(name));
    juce::String number = juce::String(job.count);
    juce::String table = juce::String(kAllowed);
    juce::File sibling = folder.getSiblingFile(folder.getFileName() + ".part");
    juce::String copy = juce::String(shown);
    return a + b + c + g + i + j + k + literal + number + table + copy;
}
