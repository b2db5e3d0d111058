#!/bin/sh
# Fails when production code converts text to JUCE with juce::String::fromUTF8 anywhere but in
# the checked conversion (Utf8ToJuce): JUCE's conversion trusts its bytes, outside text must not.
# Usage: check_checked_utf8.sh SOURCE_ROOT
root=${1:?usage: $0 SOURCE_ROOT}
found=$(grep -rn --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.mm' \
            -e 'String::fromUTF8' -e 'CharPointer_UTF8' \
            "$root/basictools" "$root/bridgehost" "$root/dsp" "$root/ipc" "$root/jucecorvanelib" \
            "$root/platform" "$root/processor" "$root/product" "$root/tools" "$root/wrapperlib" \
            "$root/ziptool" 2>/dev/null |
        grep -v -E -e '/tests/' -e '_test\.cpp:' -e '/jucecorvanelib/src/Utils/Utf8ToJuce\.(cpp|h):')
if [ -n "$found" ]; then
    echo "juce::String::fromUTF8 outside Utf8ToJuce (jucecorvanelib/src/Utils/Utf8ToJuce.h):"
    echo "$found"
    exit 1
fi
echo "every conversion of outside UTF-8 goes through Utf8ToJuce"
