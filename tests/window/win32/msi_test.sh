#!/usr/bin/env bash
# The MSI as school IT uses it, under Wine, in a throwaway prefix of its own:
# what its tables say of the program, against the project's CMakeLists.txt
# and the .exe's own version resource; a silent install over an older
# version (one copy left, the newer), the files and the examples, the Start
# menu shortcut and the Apps & features entry with its support fields, the
# program started from Program Files and from the shortcut; a rebuild of the
# same version replacing it; an older version refused; a silent removal that
# leaves nothing of it.
#
#   tests/window/win32/msi_test.sh [MSI]   (default: script/package-windows's)
#
# Needs the windows build (build/windows) and its MSI. The prefix is a copy of
# a clean one, build/wine-msi-base, set up once by script/wine-prefix.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
cd "$root"
source script/lib/msi.sh

if [ "${1-}" != --inside ]; then
  started=$SECONDS
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
  msi=$(realpath "${1:-dist/tarvelo-$version-x64.msi}")
  cmake --build --preset windows --target win32_program_check >/dev/null

  work=$root/build/msi-test
  rm -rf "$work"
  mkdir -p "$work/files"
  # Two more packages from the same .wxs and files: an older version, and
  # another build of this one (a new ProductCode, as every build has).
  msiextract --directory "$work/files" "$msi" >/dev/null
  older=0.99.0
  current=$(msi_version "$version")
  if [ "$(printf '%s\n' "$older" "$current" | sort -V | head -n1)" != "$older" ] \
    || [ "$older" = "$current" ]; then
    echo "msi_test: $older is not older than $current" >&2
    exit 1
  fi
  make_msi "$work/files/Tarvelo" build/windows/window/win32 "$older" "$work/older.msi"
  make_msi "$work/files/Tarvelo" build/windows/window/win32 "$current" "$work/rebuilt.msi"

  base=$root/build/wine-msi-base
  TARVELO_WINEPREFIX=$base script/wine-prefix
  prefix=$root/build/wine-msi
  rm -rf "$prefix"
  cp -a "$base" "$prefix"
  echo "msi_test: packages and a fresh prefix in $((SECONDS - started)) s"

  # No Linux menu entries for the shortcut: Wine's menu builder would write
  # them into this machine's home folder, outside the prefix.
  status=0
  TARVELO_WINEPREFIX=$prefix WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d' \
    MSI_TEST_MSI=$msi MSI_TEST_WORK=$work MSI_TEST_OLDER=$older MSI_TEST_CURRENT=$current \
    script/under-wine "$0" --inside || status=$?
  if [ "$status" -eq 0 ]; then
    rm -rf "$prefix" "$work"
    echo "msi_test: passed in $((SECONDS - started)) s"
  else
    echo "msi_test: FAILED; the prefix and msiexec's logs are kept in $prefix and $work" >&2
  fi
  exit "$status"
fi

# Under Wine, on script/under-wine's display.
source script/lib/wine.sh
msi=$MSI_TEST_MSI
work=$MSI_TEST_WORK
older=$MSI_TEST_OLDER
current=$MSI_TEST_CURRENT
drive_c=$WINEPREFIX/drive_c
folder="$drive_c/Program Files/Tarvelo"
failures=0

check() {
  if [ "$1" = 0 ]; then echo "ok   $2"; else echo "FAIL $2"; failures=$((failures + 1)); fi
}
windows_path() { echo "Z:${1//\//\\}"; }

# msiexec OPTION PACKAGE-OR-CODE LOG: silently, with a full log; its exit code.
msiexec() {
  local code=0
  timeout 120 "$wine" msiexec "$1" "$2" /qn /l*v "$(windows_path "$work/$3")" || code=$?
  echo "$code"
}

# Each Tarvelo in Apps & features, a line each: product code, version, publisher.
entries() {
  "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null \
    | tr -d '\r' | awk '
      /^HKEY_/ { if (name == "Tarvelo") print key, version, publisher
                 n = split($0, parts, /\\/); key = parts[n]; name = version = publisher = "" }
      $1 == "DisplayName" { name = substr($0, index($0, "REG_SZ") + 10) }
      $1 == "DisplayVersion" { version = $3 }
      $1 == "Publisher" { publisher = substr($0, index($0, "REG_SZ") + 10) }
      END { if (name == "Tarvelo") print key, version, publisher }'
}
# The value NAME of the uninstall entry CODE.
entry_value() {
  "$wine" reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1" /v "$2" \
    2>/dev/null | tr -d '\r' | awk -v name="$2" '$1 == name { sub(/^ *[^ ]+ +[^ ]+ +/, ""); print }'
}
# Wine puts a per-machine shortcut in the user's Start menu, Windows in the
# one for all users: either will do here (docs/windows.md).
shortcuts() {
  find "$drive_c/ProgramData/Microsoft/Windows/Start Menu" \
    "$drive_c"/users/*/AppData/Roaming/Microsoft/Windows/Start\ Menu \
    -iname 'Tarvelo*.lnk' 2>/dev/null || true
}

# What the project says of itself, in the top-level CMakeLists.txt.
cached() { sed -n "s/^$1:[A-Z]*=//p" build/windows/CMakeCache.txt; }
publisher=$(cached TARVELO_PUBLISHER)
description=$(cached CMAKE_PROJECT_DESCRIPTION)
homepage=$(cached CMAKE_PROJECT_HOMEPAGE_URL)
# What tarvelo.exe says of itself, in its version resource: NAME VALUE lines.
resource=$(wrestool -x --raw --type=16 build/windows/window/win32/tarvelo.exe \
  | python3 tests/window/win32/version_resource.py) || resource=
resource_value() { awk -v name="$1" '$1 == name { sub(/^[^ ]+ /, ""); print }' <<<"$resource"; }
# The column COLUMN of the row KEY of the package's TABLE.
table_value() {
  msiinfo export "$msi" "$1" | tr -d '\r' \
    | awk -F '\t' -v key="$2" -v column="$3" 'NR > 3 && $1 == key { print $column }'
}

echo "== what the package says of Tarvelo"
check "$([ -n "$publisher" ] && [ -n "$description" ] && [ -n "$homepage" ]; echo $?)" \
  "CMakeLists.txt names its publisher, description and home page"
for field in Manufacturer:publisher ARPCOMMENTS:description ARPURLINFOABOUT:homepage \
  ARPHELPLINK:homepage; do
  value=$(table_value Property "${field%:*}" 2)
  expected=${field#*:}
  check "$([ "$value" = "${!expected}" ]; echo $?)" "Property ${field%:*}: $value"
done
company=$(resource_value CompanyName)
check "$([ "$company" = "$publisher" ]; echo $?)" "the publisher is the .exe's CompanyName: $company"
file_version=$(resource_value FILEVERSION)
msi_file_version=$(table_value File tarvelo.exe 5)
check "$([ -n "$file_version" ] && [ "$msi_file_version" = "$file_version" ]; echo $?)" \
  "File tarvelo.exe: version $msi_file_version, the .exe's FILEVERSION ${file_version:-(none)}"
msi_language=$(table_value File tarvelo.exe 6)
check "$([ -n "$msi_language" ] && [ "$msi_language" = "$(resource_value LANGUAGE)" ]; echo $?)" \
  "and language $msi_language, its version resource's"
check "$([ "${file_version%.*}" = "$current" ]; echo $?)" \
  "the product version $current, the file version's first three numbers"

echo "== an older version, $older, then this one, $current"
check "$(msiexec /i "$(windows_path "$work/older.msi")" older.log)" "msiexec /i older.msi /qn"
read -r older_code older_version _ <<<"$(entries)"
check "$([ "$(entries | wc -l)" = 1 ] && [ "$older_version" = "$older" ]; echo $?)" \
  "one entry, $older_version"
check "$(msiexec /i "$(windows_path "$msi")" install.log)" "msiexec /i $(basename "$msi") /qn"
echo "  $(entries)"
read -r code version entry_publisher <<<"$(entries)"
check "$([ "$(entries | wc -l)" = 1 ] && [ "$code" != "$older_code" ]; echo $?)" \
  "one entry in Apps & features, the older one gone"
check "$([ "$version" = "$current" ]; echo $?)" "its version: $version"
check "$([ "$entry_publisher" = "$publisher" ]; echo $?)" "its publisher: $entry_publisher"
location=$(entry_value "$code" InstallLocation)
check "$([ "$location" = 'C:\Program Files\Tarvelo\' ]; echo $?)" "its location: $location"
# Apps & features' support information.
for field in Comments:description URLInfoAbout:homepage HelpLink:homepage; do
  value=$(entry_value "$code" "${field%:*}")
  expected=${field#*:}
  check "$([ "$value" = "${!expected}" ]; echo $?)" "its ${field%:*}: $value"
done
# The icon of Apps & features (ProductIcon) and of the shortcut.
check "$(cmp -s "$drive_c/windows/Installer/$code/tarvelo.ico" build/windows/window/win32/tarvelo.ico
  echo $?)" "its icon: the program's, in C:\\windows\\Installer\\$code"
check "$(cmp -s "$folder/tarvelo.exe" build/windows/window/win32/tarvelo.exe; echo $?)" \
  "Program Files\\Tarvelo\\tarvelo.exe, the one built"
holds=$(cd "$folder" && ls | LC_ALL=C sort | tr '\n' ' ')
check "$([ "$holds" = "LICENSE README.txt examples tarvelo.exe " ]; echo $?)" \
  "Program Files\\Tarvelo holds: $holds"
installed_examples=$(ls "$folder/examples" 2>/dev/null | paste -sd ' ' || true)
check "$([ "$installed_examples" = "$(cd examples && ls -- *.cpp | paste -sd ' ')" ]; echo $?)" \
  "Program Files\\Tarvelo\\examples holds examples/*.cpp: $installed_examples"
# Each as written, with Windows line ends: every line ends in CR LF.
for example in examples/*.cpp; do
  installed="$folder/$example"
  check "$([ -f "$installed" ] && ! grep -qv $'\r$' "$installed" \
    && cmp -s <(sed 's/\r$//' "$installed") "$example"; echo $?)" \
    "Program Files\\Tarvelo\\${example/\//\\}, with CR LF"
done
shortcut=$(shortcuts)
check "$([ "$(printf '%s' "$shortcut" | grep -c .)" = 1 ]; echo $?)" \
  "a Start menu shortcut: ${shortcut#"$drive_c/"}"

echo "== the program, started from Program Files"
started=0
timeout 120 "$wine" build/windows/tests/window/win32/win32_program_check.exe \
  'C:\Program Files\Tarvelo\tarvelo.exe' | tr -d '\r' | sed 's/^/  /' || started=$?
check "$started" "it starts, shows its window and ends when closed"

echo "== the program, from its Start menu shortcut"
# The window's title as X sees it (Wine gives each top-level window inside
# its desktop an X window of its own); closed as a user would, by WM_CLOSE.
title='Tarvelo: While and Do-Loop'
window_count() { xwininfo -root -tree | grep -cF "\"$title\"" || true; }
"$wine" start /unix "$shortcut"
for _ in $(seq 200); do [ "$(window_count)" = 1 ] && break; sleep 0.1; done
check "$([ "$(window_count)" = 1 ]; echo $?)" "it opens the window \"$title\""
"$wine" taskkill /im tarvelo.exe >/dev/null
for _ in $(seq 200); do [ "$(window_count)" = 0 ] && break; sleep 0.1; done
check "$([ "$(window_count)" = 0 ]; echo $?)" "which closes"

echo "== another build of $current, then $older again"
check "$(msiexec /i "$(windows_path "$work/rebuilt.msi")" rebuilt.log)" "msiexec /i rebuilt.msi /qn"
read -r rebuilt_code rebuilt_version _ <<<"$(entries)"
check "$([ "$(entries | wc -l)" = 1 ] && [ "$rebuilt_code" != "$code" ] \
  && [ "$rebuilt_version" = "$current" ]; echo $?)" "it replaced the first: one entry, $rebuilt_version"
# Linux sees the low byte of msiexec's exit code: 1603, the install failed,
# is 67.
refused=$(msiexec /i "$(windows_path "$work/older.msi")" downgrade.log)
check "$([ "$refused" = $((1603 % 256)) ]; echo $?)" "the older one is refused (exit code $refused)"
# Wine's log leaves out the launch condition's message, which Windows shows:
# the newer Tarvelo found, and the message in the package.
check "$(grep -aq "NEWER_TARVELO_FOUND = $rebuilt_code" "$work/downgrade.log"; echo $?)" \
  "as it found the newer one installed"
condition=$'NOT NEWER_TARVELO_FOUND\tA newer version of Tarvelo is already installed.'
check "$(msiinfo export "$work/older.msi" LaunchCondition | tr -d '\r' | grep -xF "$condition" >/dev/null
  echo $?)" \
  "whose message is \"A newer version of Tarvelo is already installed.\""
read -r kept_code kept_version _ <<<"$(entries)"
check "$([ "$(entries | wc -l)" = 1 ] && [ "$kept_code" = "$rebuilt_code" ]; echo $?)" \
  "and $kept_version stays"

echo "== removed by its product code, as from Apps & features"
check "$(msiexec /x "$rebuilt_code" uninstall.log)" "msiexec /x $rebuilt_code /qn"
check "$([ ! -e "$folder" ]; echo $?)" "no Program Files\\Tarvelo"
check "$([ -z "$(shortcuts)" ]; echo $?)" "no shortcut"
check "$([ -z "$(entries)" ]; echo $?)" "no entry in Apps & features"
left=$(find "$drive_c" -iname '*tarvelo*' | sed "s|^$drive_c/||" | paste -sd ' ')
check "$([ -z "$left" ]; echo $?)" "no file of that name on C:${left:+ ($left)}"
# Windows Installer keeps what it knows of a product under packed GUIDs, which
# name neither Tarvelo nor its codes as written: the UpgradeCode, packed.
upgrade=$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/\1/p' window/win32/package/tarvelo.wxs)
hex=${upgrade//-/}
packed=$(rev <<<"${hex:0:8}")$(rev <<<"${hex:8:4}")$(rev <<<"${hex:12:4}")
for i in 16 18 20 22 24 26 28 30; do packed+=${hex:i+1:1}${hex:i:1}; done
for hive in HKLM HKCU; do
  "$wine" reg export "$hive\\Software" "$(windows_path "$work/$hive.reg")" /y >/dev/null 2>&1
  found=$(iconv -f UTF-16 -t UTF-8 "$work/$hive.reg" | grep -i -e tarvelo -e "$packed" | head -n1 || true)
  check "$([ -z "$found" ]; echo $?)" "$hive\\Software mentions neither Tarvelo nor its UpgradeCode${found:+ ($found)}"
done

[ "$failures" = 0 ]
