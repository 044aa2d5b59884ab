#!/usr/bin/env bash
# The Windows installer (scripts/package-windows) under Wine, as a user without administrator
# rights runs it: a silent install puts the program, the web page, the README and the licence
# into the user's programs folder, a Start-menu shortcut and an uninstall entry with the icon,
# version and publisher; the installed program answers --help and --list; a silent uninstall
# then leaves the prefix's files and the entry as they were before.
source "$(dirname "$0")/../e2e/lib.sh"
: "${ZENTRIX_SOURCE_DIR:?}" "${WINEPREFIX:?}"

setup="$ZENTRIX_SOURCE_DIR/release/zentrix-1.0.0-windows-x64-setup.exe"
[ -f "$setup" ] || fail "no installer at $setup (scripts/package makes it)"
export WINEDEBUG=-all
wine=/usr/lib/wine/wine64
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zentrix'

# The prefix's files, without the temporary folders: the uninstaller runs from a copy of itself
# in the user's temporary folder (NSIS's way, so that it can delete its own file), which stays
# there as Windows leaves such copies to its cleanup of temporary files.
prefix_files() {
    find "$WINEPREFIX/drive_c" -path '*/Temp/*' -prune -o -print | sort
}
prefix_files >"$work/files-before"
! "$wine" reg query "$key" >/dev/null 2>&1 || fail "an uninstall entry is there before the install"

"$wine" "$setup" /S || fail "the silent install ended with exit code $?"
"$wine" reg query "$key" | tr -d '\r' >"$work/entry"
value() { awk -v name="$1" '$1 == name { sub(/^ *[^ ]+ +[^ ]+ +/, ""); print }' "$work/entry"; }
local_appdata=$("$wine" cmd /c echo %LOCALAPPDATA% | tr -d '\r')
folder="$local_appdata\\Programs\\Zentrix"
[ "$(value InstallLocation)" = "$folder" ] || fail "installed into $(value InstallLocation), not $folder"
[ "$(value DisplayName)" = Zentrix ] || fail "the entry's name: $(value DisplayName)"
[ "$(value DisplayVersion)" = 1.0.0 ] || fail "the entry's version: $(value DisplayVersion)"
[ "$(value Publisher)" = Brannic ] || fail "the entry's publisher: $(value Publisher)"
[ "$(value DisplayIcon)" = "$folder\\Zentrix.exe,0" ] || fail "the entry's icon: $(value DisplayIcon)"
[ "$(value UninstallString)" = "\"$folder\\Uninstall.exe\"" ] || fail "the entry's uninstaller: $(value UninstallString)"
echo "uninstall entry: $(paste -sd ';' "$work/entry" | tr -s ' ')"

installed=$("$wine" winepath -u "$folder" 2>/dev/null)
contents=$(cd "$installed" && ls | paste -sd ' ')
[ "$contents" = "LICENSE.txt README.md Uninstall.exe Zentrix.exe Zentrix.html" ] || fail "the folder holds: $contents"
for name in Zentrix.exe Zentrix.html README.md LICENSE.txt; do
    unzip -p "${setup%-setup.exe}.zip" "$name" | cmp -s - "$installed/$name" || fail "the installed $name is not the zip's"
done
shortcut=$("$wine" winepath -u "$("$wine" cmd /c echo %APPDATA% | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs\\Zentrix.lnk" 2>/dev/null)
[ -f "$shortcut" ] || fail "no Start-menu shortcut at $shortcut"
grep -qa "Zentrix.exe" "$shortcut" || fail "the shortcut does not start Zentrix.exe"

# The installed program runs.
export ZENTRIX_WINDOWS_EXE="$installed/Zentrix.exe"
timeout 30 "$ZENTRIX" --help | grep -q "^Usage: " || fail "the installed Zentrix.exe --help printed no usage"
listed=$(with_devices "Vantorel MIDI 1" timeout 30 "$ZENTRIX" --list | tr -d '\r')
[ "$listed" = "1 Vantorel MIDI 1" ] || fail "the installed Zentrix.exe --list printed: $listed"

# The uninstaller hands over to its copy and returns: the prefix's processes are waited for.
"$wine" "$installed/Uninstall.exe" /S || fail "the silent uninstall ended with exit code $?"
/usr/lib/wine/wineserver -w
! "$wine" reg query "$key" >/dev/null 2>&1 || fail "the uninstall entry is still there"
prefix_files >"$work/files-after"
left=$(diff "$work/files-before" "$work/files-after" || true)
[ -z "$left" ] || fail "the uninstall left the prefix changed: $left"
echo "PASS: installed silently into $folder with its shortcut and entry, ran, uninstalled without a trace"
