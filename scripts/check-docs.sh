#!/usr/bin/env bash
# Checks the Markdown files of the tree:
# - every line stays under 200 characters (table rows aside);
# - every backquoted path or command a README names exists in the source tree: a text with a "/"
#   or a known file extension is a path (root-relative or relative to the README's folder; a bare
#   file name is looked for anywhere; a name without extension may stand for its .h/.cpp); a
#   command's words that look like paths are checked the same way. Texts with <...>, ~, $VAR, a
#   wildcard, a URL, an absolute path or a path under out/ or build/ are skipped;
# - no bullet of the README's "What it does not do" section is longer than 400 characters.
# Usage: scripts/check-docs.sh [source-dir]   (default: the tree this script is in)
set -uo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2

max_line=200
max_limitation=400
extensions='sh|cmake|cpp|h|hpp|c|txt|xml|md|csv|mid|json|yaml|yml|map|py|conf|glsl|frag|vert'
failures=0

fail() {
    echo "$1"
    failures=$((failures + 1))
}

in_git() { git rev-parse --is-inside-work-tree >/dev/null 2>&1; }

# The files of the source tree: the tracked ones present in the working tree and new ones not yet
# added (ignored trees such as build/ and out/ aside), one a line.
list_files() {
    if in_git; then
        local -A deleted=()
        local file
        while IFS= read -r -d '' file; do deleted[$file]=1; done < <(git ls-files -z -d)
        while IFS= read -r -d '' file; do
            [ -z "${deleted[$file]+x}" ] && printf '%s\0' "$file"
        done < <(git ls-files -z -co --exclude-standard)
    else
        find . -path ./out -prune -o -path './build*' -prune -o -path ./.git -prune -o -type f -print0 |
            sed -z 's|^\./||'
    fi
}

# known: every file and folder ("dir/") of the tree; stems: every file path without its extension;
# names: every file name.
declare -A known=() stems=() names=()
while IFS= read -r -d '' file; do
    known[$file]=1
    stem=${file%.*}
    [ -n "$stem" ] && stems[$stem]=1
    names[${file##*/}]=1
    dir=$file
    while [[ $dir == */* ]]; do
        dir=${dir%/*}
        [ -n "${known[$dir/]+x}" ] && break
        known[$dir/]=1
    done
done < <(list_files)

list_markdown() {
    local file
    for file in "${!known[@]}"; do
        [[ $file == *.md ]] && printf '%s\0' "$file"
    done | sort -z
}

# Whether a path text names something in the source tree, seen from the README in folder $2:
# root-relative or relative to that folder; a bare file name anywhere; a path without extension
# may stand for its source files (basictools/threads/DeadlineTimer).
path_exists() {
    local path=${1#./} folder=$2 candidate
    path=${path%/}
    for candidate in "$path" "$folder/$path"; do
        candidate=${candidate#./}
        if [[ $candidate == *..* ]]; then
            candidate=$(realpath -m --relative-to=. "$candidate")
        fi
        [ -n "${known[$candidate]+x}" ] || [ -n "${known[$candidate/]+x}" ] || [ -n "${stems[$candidate]+x}" ] &&
            return 0
    done
    [[ $path != */* && -n ${names[$path]+x} ]]
}

# Whether a word looks like a path of the source tree that can be checked.
is_checked_path() {
    local word=$1
    case $word in
    '' | -* | /* | *'<'* | *'>'* | *'~'* | *'$'* | *'*'* | *'?'* | *'://'* | *'='* | *'|'* | *','*) return 1 ;;
    out/* | build/* | ./out/* | ./build/*) return 1 ;;
    esac
    # Path characters only (a formula or an option list is no path).
    [[ $word =~ ^[A-Za-z0-9_./+\ -]+$ ]] || return 1
    [[ $word == */* || $word =~ \.($extensions)$ ]]
}

# 1. Line lengths of every Markdown file.
while IFS= read -r -d '' file; do
    awk -v max="$max_line" -v file="$file" '
        /^[[:space:]]*\|/ { next }
        length($0) >= max { printf "%s:%d: line of %d characters (limit %d)\n", file, FNR, length($0), max - 1; bad = 1 }
        END { exit bad }' "$file" || failures=$((failures + 1))
done < <(list_markdown)

# 2. Backquoted paths and commands of every README.
while IFS= read -r -d '' readme; do
    [[ $(basename "$readme") == README.md ]] || continue
    folder=$(dirname "$readme")
    lineno=0
    fenced=0
    blank=1
    indented=0
    while IFS= read -r line; do
        lineno=$((lineno + 1))
        if [[ $line =~ ^[[:space:]]*\`\`\` ]]; then
            fenced=$((1 - fenced))
            continue
        fi
        [ "$fenced" = 1 ] && continue
        # An indented code block (a blank line, then lines indented by four) holds commands.
        if [[ $line == '    '* && ( $blank = 1 || $indented = 1 ) ]]; then
            indented=1
            spans=("\`${line#    }\`")
        else
            indented=0
            # A backquoted text with a placeholder or a variable is skipped whole.
            mapfile -t spans < <(grep -o '`[^`]*`' <<<"$line")
        fi
        [[ $line =~ ^[[:space:]]*$ ]] && blank=1 || blank=0
        for span in "${spans[@]}"; do
            [ -n "$span" ] || continue
            text=${span:1:${#span}-2}
            if [ "$indented" = 0 ]; then
                case $text in *'<'* | *'~'* | *'$'*) continue ;; esac
            fi
            # A path with a space in its name.
            if [[ $text == *' '* ]] && is_checked_path "$text" && path_exists "$text" "$folder"; then
                continue
            fi
            read -ra words <<<"$text"
            for word in "${words[@]}"; do
                word=${word//\"/}
                word=${word//\'/}
                word=${word//\`/}
                is_checked_path "$word" || continue
                path_exists "$word" "$folder" || fail "$readme:$lineno: \`$text\` names $word, which does not exist"
            done
        done
    done <"$readme"
done < <(list_markdown)

# 3. The README's limitations: one short bullet each.
if [ -f README.md ]; then
    awk -v max="$max_limitation" '
        function flush() {
            if (bullet != "" && length(bullet) > max) {
                printf "README.md:%d: limitation of %d characters (limit %d)\n", start, length(bullet), max
                bad = 1
            }
            bullet = ""
        }
        /^## / { flush(); inside = ($0 ~ /^## What it does not do/); if (inside) found = 1; next }
        !inside { next }
        /^[-*] / { flush(); bullet = $0; start = FNR; next }
        /^[[:space:]]*$/ { flush(); next }
        bullet != "" { sub(/^[[:space:]]+/, " "); bullet = bullet $0 }
        END {
            flush()
            if (!found) { print "README.md: no \"What it does not do\" section"; bad = 1 }
            exit bad
        }' README.md || failures=$((failures + 1))
fi

if [ "$failures" -gt 0 ]; then
    echo "check-docs: $failures problem(s)"
    exit 1
fi
echo "check-docs: every Markdown file passes"
