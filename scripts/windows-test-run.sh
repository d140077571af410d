#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows tests' run under Wine, in a folder that scripts/windows-test.sh laid out: the test
# programs, then corvane.exe against the phone simulator on a pseudo-terminal that Wine's device
# folder maps to a COM port, then the window under Xvfb (windows-window.png in the folder), then the
# installer.
# usage: windows-test-run.sh WORK_DIR (holding programs/, corvane-setup.exe, phone-sim and
#        windows-window.sh)
set -euo pipefail
work=$(realpath "$1")
programs=$work/programs phone_sim=$work/phone-sim
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
sims=()
cleanup() {
    for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done
    wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
failures=0
check() { # what expected actual
    if [ "$2" = "$3" ]; then
        echo "ok    $1"
    else
        echo "FAIL  $1: expected $2, got $3"
        failures=$((failures + 1))
    fi
}

echo "Running as $(id -un), with a Wine prefix in $WINEPREFIX"
"$wine" wineboot -i >/dev/null 2>&1
wineserver -w

# A phone simulator on a pseudo-terminal, mapped to COMn: com_port N [phone-sim options...]
com_port() {
    local n=$1
    shift
    "$phone_sim" --link "$work/phone$n" "$@" >/dev/null 2>"$work/phone$n.log" &
    sims+=($!)
    for _ in $(seq 50); do [ -e "$work/phone$n" ] && break; sleep 0.1; done
    ln -sfn "$work/phone$n" "$WINEPREFIX/dosdevices/com$n"
    # Wine's device names know a port from its own list of ports, which it reads as it starts.
    "$wine" reg add 'HKLM\Software\Wine\Ports' /v "COM$n" /t REG_SZ /d "$work/phone$n" /f \
        >/dev/null 2>&1
    wineserver -k 2>/dev/null || true
    wineserver -w
}

echo "== the test programs"
for test in model_tests storage_tests; do
    if "$wine" "$programs/$test.exe" --gtest_brief=1 >"$work/$test.log" 2>&1; then
        echo "ok    $test"
    else
        cat "$work/$test.log"
        echo "FAIL  $test"
        failures=$((failures + 1))
    fi
done
# The link's tests have a phone on COM7 that never answers for location 95.
com_port 7 --fault-at 95 --fault silence
if CORVANE_TEST_PORT=COM7 WINEDEBUG=-all "$wine" "$programs/link_tests.exe" >"$work/link.log" 2>&1; then
    echo "ok    link_tests"
else
    cat "$work/link.log"
    echo "FAIL  link_tests"
    failures=$((failures + 1))
fi

echo "== corvane.exe against simulated phones on COM ports"
com_port 8
com_port 9 --fault-at 85 --fault error
com_port 10 --fault-at 81 --fault silence
com_port 11 --fault-at 81 --fault silence
corvane() { # expected-exit what args...
    local expected=$1 what=$2 code=0
    shift 2
    (cd "$programs" && "$wine" corvane.exe "$@") >"$work/out.txt" 2>"$work/err.txt" || code=$?
    check "$what" "$expected" "$code"
}
corvane 0 "corvane.exe --help" --help
check "the help names the backups folder as Windows has it" 1 \
    "$(grep -c '%LOCALAPPDATA%\\corvane\\backups' "$work/out.txt" || true)"
check "the help names no Linux path" 0 "$(grep -c '/dev/\|XDG_' "$work/out.txt" || true)"
code=0
(cd "$programs" && "$wine" Corvane_Programmer.exe --version) >"$work/out.txt" 2>&1 || code=$?
check "the window program answers --version" "0 1" \
    "$code $(grep -c '^Corvane_Programmer [0-9.]*.\?$' "$work/out.txt" || true)"
sim=$(cygpath -w "$work/a.sim" 2>/dev/null || echo "Z:${work//\//\\}\\a.sim")
corvane 0 "read COM8" read --port COM8 "$sim"
check "the read gave sixteen lines" 16 "$(tr -cd '\n' <"$work/a.sim" | wc -c)"
# A file named relative to the current folder: made by the first read, replaced by the second.
for time in first second; do
    code=0
    (cd "$work" && "$wine" "$programs/corvane.exe" read --port COM8 r.sim) >"$work/out.txt" \
        2>"$work/err.txt" || code=$?
    check "read COM8 into r.sim by its relative name, the $time time" 0 "$code"
    [ "$code" -eq 0 ] || cat "$work/err.txt"
done
check "r.sim holds what a.sim does" same "$(cmp -s "$work/a.sim" "$work/r.sim" && echo same || echo different)"
sed -i '1s/.*/0123456789\r/' "$work/a.sim"
corvane 0 "write COM8" write --port COM8 "$sim"
corvane 0 "verify COM8 after the write" verify --port COM8 "$sim"
corvane 0 "erase COM8" erase --port COM8
corvane 1 "verify COM8 after the erase finds differences" verify --port COM8 "$sim"
corvane 3 "write with entry 85 refused by the phone" write --port COM9 "$sim"
check "the refusal names entry 85" 1 "$(grep -c '85' "$work/err.txt" || true)"
corvane 4 "read from a silent phone" read --port COM10 "$sim"
check "the silent phone's reason says no answer" 1 "$(grep -ci 'no answer' "$work/err.txt" | head -1 | cut -c1)"
# A port held by one corvane (waiting 15 s for an answer that does not come) is refused to a
# second one.
(cd "$programs" && "$wine" corvane.exe read --port COM11 --timeout 15000 "$sim" >/dev/null 2>&1) &
holder=$!
sleep 8
corvane 4 "a busy port is refused" read --port COM11 "$sim"
check "the busy port's reason" 1 "$(grep -c '^COM11: in use by another program' "$work/err.txt" || true)"
wait "$holder" || true

# A station log from before the own number was logged gets its number column in place, while the
# station holds it locked through its own handle; a batch that log has done needs no modem.
printf 'unit,81\nU1,612345678\n' >"$work/units.csv"
printf 'time,unit,iccid,port,result,detail\n2026-12-17T10:00:00Z,U1,89990000000000000011,COM8,ok,\n' \
    >"$work/units-log.csv"
windows_path() { cygpath -w "$1" 2>/dev/null || echo "Z:${1//\//\\}"; }
corvane 0 "a station whose old log has every unit done" station "$sim" \
    --units "$(windows_path "$work/units.csv")" --log "$(windows_path "$work/units-log.csv")" \
    --port COM8
header=$(sed -n 1p "$work/units-log.csv" | tr -d '\r')
check "the old log has its number column" "time,unit,iccid,number,port,result,detail" "$header"
[ "$header" = time,unit,iccid,number,port,result,detail ] || cat "$work/out.txt" "$work/err.txt"
check "its line an empty number" "2026-12-17T10:00:00Z,U1,89990000000000000011,,COM8,ok," \
    "$(sed -n 2p "$work/units-log.csv" | tr -d '\r')"
check "no copy of the old log is left" 0 "$(find "$work" -maxdepth 1 -name '*before-write*' | wc -l)"

echo "== the window under Xvfb"
# Wine's desktop started without a display so far: the window's one starts afresh on Xvfb's.
wineserver -k 2>/dev/null || true
wineserver -w
if xvfb-run -a -s "-screen 0 1280x1024x24" "$work/windows-window.sh" "$programs" "$work" \
    >"$work/window.log" 2>&1; then
    cat "$work/window.log"
else
    cat "$work/window.log"
    echo "FAIL  the window"
    failures=$((failures + 1))
fi

echo "== the installer"
# Silent, for all users and for the current user alone: the installed corvane.exe answers, the
# licence is there, *.sim files open in the window, and the uninstaller leaves only what is the
# user's own (settings and backups).
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane_Programmer'
# A registry value, its name in any letter case as Windows takes it (Wine spells the machine's
# PATH so): key [name] (none: the key's default value)
registry_value() {
    local which=(/ve) name='(Default)'
    [ -z "${2:-}" ] || which=(/v "$2") name=$2
    { "$wine" reg query "$1" "${which[@]}" 2>/dev/null || true; } | tr -d '\r' |
        sed -n "s/^ *$name *REG_[A-Z_]* *//Ip"
}
appdata=$("$wine" winepath -u 'C:\users' 2>/dev/null)/$(id -un)/AppData
mkdir -p "$appdata/Roaming/corvane" "$appdata/Local/corvane/backups"
printf '[Settings]\r\nPort_Number=DEMO\r\n' >"$appdata/Roaming/corvane/Corvane_Programmer.ini"
printf '601111111\r\n' >"$appdata/Local/corvane/backups/2026-12-16_18-42-30Z.sim"
# The settings and every backup so far (the reads above made some), each with its size.
user_files() { (cd "$appdata" && find Roaming/corvane Local/corvane -printf '%p %s\n' | sort); }
user_files=$(user_files)
expected=$("$wine" "$programs/corvane.exe" --version 2>/dev/null | tr -d '\r' || true)
user_path() { registry_value 'HKCU\Environment' Path; }
machine_path() { registry_value 'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment' Path; }
path_before=$(machine_path)
# All users without corvane on PATH (the default), the current user with it.
for mode in AllUsers:HKLM: CurrentUser:HKCU:/AddToPath; do
    IFS=: read -r mode root path_option <<<"$mode"
    "$wine" "$work/corvane-setup.exe" /S "/$mode" $path_option >/dev/null 2>&1
    wineserver -w
    location=$(registry_value "$root\\$uninstall_key" InstallLocation)
    if [ -n "$path_option" ]; then
        check "$mode: corvane on the user's PATH when asked" "$location" "$(user_path)"
    else
        check "$mode: PATH left as it is unless asked" "$path_before" "$(machine_path)"
    fi
    folder=$("$wine" winepath -u "$location" 2>/dev/null)
    check "$mode: corvane.exe --version from the installed folder" "$expected" \
        "$("$wine" "$folder/corvane.exe" --version 2>/dev/null | tr -d '\r')"
    check "$mode: the licence is installed" yes "$([ -s "$folder/LICENSE.txt" ] && echo yes || echo no)"
    check "$mode: *.sim files are the window's" "Corvane.SimFile" \
        "$(registry_value "$root\\Software\\Classes\\.sim")"
    check "$mode: their open command" "\"$location\\Corvane_Programmer.exe\" \"%1\"" \
        "$(registry_value "$root\\Software\\Classes\\Corvane.SimFile\\shell\\open\\command")"
    check "$mode: the quiet uninstall" "\"$location\\Uninstall.exe\" /$mode /S" \
        "$(registry_value "$root\\$uninstall_key" QuietUninstallString)"
    # The uninstaller runs from a copy of itself in the temporary folder and returns at once.
    "$wine" "$folder/Uninstall.exe" /S "/$mode" >/dev/null 2>&1
    wineserver -w
    check "$mode: the installed folder is gone" no "$([ -e "$folder" ] && echo yes || echo no)"
    check "$mode: the uninstall entry is gone" "" "$(registry_value "$root\\$uninstall_key" DisplayName)"
    check "$mode: PATH as before" "$path_before" "$(machine_path)$(user_path)"
    check "$mode: the *.sim type is gone" "" \
        "$(registry_value "$root\\Software\\Classes\\Corvane.SimFile")"
    check "$mode: the user's settings and backups stay as they were" "$user_files" "$(user_files)"
done

[ "$failures" -eq 0 ] && echo "All Windows tests passed." && exit 0
echo "$failures Windows test(s) failed."
exit 1
