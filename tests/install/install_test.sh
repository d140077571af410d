#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the built programs into a fresh prefix, as `cmake --install` does for a user or a
# package, checks the desktop files with the desktop's own validators, and runs both installed
# programs from there with the settings in a fresh user configuration folder.
set -euo pipefail
build=$1
id=org.corvane.Programmer

work=$(mktemp -d)
window=
cleanup() {
    [ -n "$window" ] && kill "$window" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

for tool in desktop-file-validate appstreamcli man update-mime-database; do
    command -v "$tool" >/dev/null || fail "$tool is missing (./project.sh installs it)"
done
desktop-file-validate "$prefix/share/applications/$id.desktop"
metainfo=$prefix/share/metainfo/$id.metainfo.xml
appstreamcli validate --pedantic --no-net "$metainfo" >/dev/null ||
    fail "appstreamcli validate: $(appstreamcli validate --pedantic --no-net "$metainfo")"
icon=$(sed -n 's/^Icon=//p' "$prefix/share/applications/$id.desktop")
for size in 16 32 48 256; do
    [ -s "$prefix/share/icons/hicolor/${size}x$size/apps/$icon.png" ] || fail "no $size-pixel icon"
done
[ -s "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon"

# *.sim files are a type of their own: the desktop's type database takes its definition without a
# complaint (a faulty one is only told, never refused), knows the files by their name, shows them
# with their own icon, and the menu entry opens that type.
mime=$prefix/share/mime
XDG_DATA_DIRS=$prefix/share update-mime-database "$mime" >/dev/null 2>"$work/mime-errors" ||
    fail "update-mime-database: exit $?"
[ ! -s "$work/mime-errors" ] || fail "update-mime-database: $(cat "$work/mime-errors")"
type=$(sed -n 's/^[0-9]*:\([^:]*\):\*\.sim$/\1/p' "$mime/globs2")
[ -n "$type" ] || fail "no file type for *.sim files"
grep -qx "MimeType=$type;" "$prefix/share/applications/$id.desktop" ||
    fail "the menu entry does not open $type"
sim_icon=$(sed -n "s|^$type:||p" "$mime/icons")
[ -n "$sim_icon" ] || fail "$type has no icon of its own"
for size in 16 32 48 256; do
    [ -s "$prefix/share/icons/hicolor/${size}x$size/mimetypes/$sim_icon.png" ] ||
        fail "no $size-pixel icon for $type"
done
[ -s "$prefix/share/icons/hicolor/scalable/mimetypes/$sim_icon.svg" ] || fail "no scalable icon for $type"

completion=$prefix/share/bash-completion/completions/corvane
bash -n "$completion" || fail "the bash completion does not parse"
words=$(bash -c 'source "$1"; COMP_WORDS=(corvane ve); COMP_CWORD=1; _corvane; echo "${COMPREPLY[*]}"' _ "$completion")
[ "$words" = verify ] || fail "the bash completion offers '$words' for 've'"

# Every manual page renders without a complaint and holds what a user looks up.
for page in corvane Corvane_Programmer corvane-phone-sim; do
    MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" >"$work/$page.txt" 2>"$work/man-errors"
    [ ! -s "$work/man-errors" ] || fail "man -l $page: $(cat "$work/man-errors")"
done
for heading in SYNOPSIS COMMANDS OPTIONS "EXIT STATUS" FILES ENVIRONMENT EXAMPLES; do
    grep -q "^$heading" "$work/corvane.txt" || fail "the manual page of corvane has no $heading"
done
for heading in OPTIONS FILES ENVIRONMENT; do
    grep -q "^$heading" "$work/Corvane_Programmer.txt" || fail "the manual page of the window has no $heading"
done
for command in backups --backup station; do
    grep -q -e "$command" "$work/corvane.txt" || fail "the manual page of corvane does not describe $command"
done
"$prefix/bin/corvane-phone-sim" --help >/dev/null || fail "corvane-phone-sim --help: exit $?"

# An installed program keeps its settings in the user's folder, where both programs find them.
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME/corvane"
settings=$XDG_CONFIG_HOME/corvane/Corvane_Programmer.ini
printf '[Settings]\r\nPort_Number=DEMO\r\nTimeout_for_command=500\r\n' >"$settings"
cp "$settings" "$work/settings-before"

# No --port: the simulated phone comes from the settings file.
out=$("$prefix/bin/corvane" erase) || fail "corvane erase: exit $? ($out)"
[ "$(tail -n1 <<<"$out")" = "Erase OK" ] || fail "corvane erase: $out"
"$prefix/bin/corvane" read "$work/unit.sim" >/dev/null
[ "$(wc -l <"$work/unit.sim")" -eq 16 ] || fail "corvane read saved no configuration"

# The window starts, opens its port (half a second after start) and keeps running.
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work "$prefix/bin/Corvane_Programmer" &
window=$!
sleep 2
kill -0 "$window" 2>/dev/null || fail "the installed window program ended at start-up"
kill "$window"
wait "$window" 2>/dev/null || true
window=

cmp -s "$settings" "$work/settings-before" || fail "the settings file changed"
leftovers=$(ls "$prefix/bin" | grep -v -x -e corvane -e Corvane_Programmer -e corvane-phone-sim || true)
[ -z "$leftovers" ] || fail "files left beside the installed programs: $leftovers"
echo "installed and ran from $prefix"
