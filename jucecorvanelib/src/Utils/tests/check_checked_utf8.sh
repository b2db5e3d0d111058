#!/bin/sh
# Fails when production code makes JUCE text of outside bytes anywhere but in the checked
# conversion (Utf8ToJuce, jucecorvanelib/src/Utils/Utf8ToJuce.h): JUCE's UTF-8 decoding trusts its
# bytes, outside text must not reach it. A grep, one pattern per form; string literals and
# Utf8ToJuce(...) arguments are never flagged:
#  1. juce::String::fromUTF8 and CharPointer_UTF8;
#  2. a JUCE text sink given the bytes of a std::string: ".c_str()", ".data()", ".string()",
#     ".u8string()", ".generic_string()" or "std::string(" inside its argument;
#  3. a JUCE text constructor given a concatenation with a string literal or std::to_string;
#  4. a JUCE text sink given a name that the file, or the header or source of the same name,
#     declares as std::string, std::string_view or a char pointer (not one to a literal), or as a
#     vector or array of std::string when the argument indexes it.
# The sinks: the constructors of juce::String, juce::StringRef, juce::File, juce::URL and
# juce::Identifier (also in a declaration: "juce::File file(path)"), and juce::File's
# getChildFile and getSiblingFile. Text passed through an
# implicit conversion into another JUCE call is not seen.
# Usage: check_checked_utf8.sh SOURCE_ROOT
root=${1:?usage: $0 SOURCE_ROOT}
cd "$root" || exit 2

folders=
for folder in basictools bridgehost dsp ipc jucecorvanelib platform processor product tools wrapperlib ziptool; do
    [ -d "$folder" ] && folders="$folders $folder"
done
[ -n "$folders" ] || { echo "no source folders under $root"; exit 2; }

sources() {
    # shellcheck disable=SC2086
    grep -rn --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.mm' -E "$1" $folders 2>/dev/null |
        grep -v -E -e '/tests/' -e '_test\.cpp:' -e '^jucecorvanelib/src/Utils/Utf8ToJuce\.(cpp|h):'
}

sink='(juce::(String|StringRef|File|URL|Identifier)( +[A-Za-z_][A-Za-z0-9_]*)? *[({]|(getChildFile|getSiblingFile) *\()'
unchecked=' *("|\)|\}|(Corvane::)?(JuceCorvaneLib::)?Utf8ToJuce *\()'

found=$(sources 'String::fromUTF8|CharPointer_UTF8')

bytes=$(sources "$sink[^;]*(\.(c_str|data|string|u8string|generic_string) *\( *\)|std::string *[({])" |
        grep -v -E "$sink$unchecked")
[ -n "$bytes" ] && found="$found
$bytes"

joined=$(sources "juce::(String|StringRef|File|URL|Identifier)( +[A-Za-z_][A-Za-z0-9_]*)? *[({]([^();]|\(\))*(\+ *\"|\" *\+|std::to_string)")
[ -n "$joined" ] && found="$found
$joined"

# Sinks given a (member) name, with the last identifier of the name checked against declarations.
name='\*?([A-Za-z_][A-Za-z0-9_]*(\(\))?(\.|->|::))*[A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])?'
candidates=$(sources "$sink *$name *[,)}]" | grep -v -E "$sink$unchecked")
newline='
'
IFS=$newline
for line in $candidates; do
    file=${line%%:*}
    rest=${line#*:}
    text=${rest#*:}
    # Each sink with a name argument on the line.
    for argument in $(printf '%s\n' "$text" | grep -o -E "$sink *$name *[,)}]" | sed -E "s/^$sink *//; s/ *[,)}]\$//"); do
        identifier=$(printf '%s\n' "$argument" | sed -E 's/\[[^]]*\]$//; s/.*(\.|->|::)//; s/^\*//; s/\(\)$//')
        [ -n "$identifier" ] || continue
        number=${rest%%:*}
        pair=
        case "$file" in
        *.cpp) [ -f "${file%.cpp}.h" ] && pair="${file%.cpp}.h" ;;
        *.h) [ -f "${file%.h}.cpp" ] && pair="${file%.h}.cpp" ;;
        esac
        tail="*(const *)?[&*]* *$identifier *([;,)=({]|\$)"
        text_type="(std::string(_view)?|(^|[^A-Za-z0-9_])char *\\*+) $tail"
        case "$argument" in
        *\]) text_type="($text_type|std::(vector|array)<std::string[^>]*> *(const *)?[&]? *$identifier *([;,)=({]|\$))" ;;
        esac
        other_type="(juce::[A-Za-z_:]+|auto|bool|int|unsigned|float|double|size_t|u?int[0-9]+_t) $tail"
        # The nearest declaration above the line decides; without one, the file and its pair.
        nearest=$(last=$number text=$text_type other=$other_type awk \
            'NR >= ENVIRON["last"] + 0 { exit } $0 ~ /constexpr|char *\*[^=]*= *"/ { next }
             $0 ~ ENVIRON["text"] { kind = "text"; next } $0 ~ ENVIRON["other"] { kind = "other" }
             END { print kind }' "$file")
        if [ -z "$nearest" ]; then
            # shellcheck disable=SC2086
            cat "$file" $pair | text=$text_type awk '$0 ~ /constexpr|char *\*[^=]*= *"/ { next }
                $0 ~ ENVIRON["text"] { found = 1 } END { exit !found }' && nearest=text
        fi
        if [ "$nearest" = text ]; then
            found="$found
$line"
            break
        fi
    done
done
unset IFS

found=$(printf '%s\n' "$found" | grep -v '^$' | sort -u)
if [ -n "$found" ]; then
    echo "JUCE text of outside bytes made without Utf8ToJuce (jucecorvanelib/src/Utils/Utf8ToJuce.h):"
    echo "$found"
    exit 1
fi
echo "every conversion of outside UTF-8 goes through Utf8ToJuce"
