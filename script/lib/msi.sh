# shellcheck shell=bash
# Sourced by script/package-windows and the MSI's test: the Windows Installer
# package, made with wixl (Debian's msitools) from
# window/win32/package/tarvelo.wxs.

# The MSI's product version for the project's version. Windows Installer
# compares major.minor.build as numbers, so 1.00 becomes 1.0.0, 1.05 1.5.0
# and 1.10 1.10.0; the project's minor version always has two digits, so the
# order holds. A third part, if the project ever has one, is the build.
msi_version() {
  local major minor patch
  IFS=. read -r major minor patch <<<"$1"
  echo "$((10#$major)).$((10#${minor:-0})).$((10#${patch:-0}))"
}

# make_msi FOLDER BUILD VERSION OUT: the MSI of the tarvelo.exe, LICENSE,
# README.txt and examples/*.cpp in FOLDER (the zip's files), with what the
# windows build made for it in BUILD (build/windows/window/win32):
# tarvelo.ico, for Apps & features and the Start menu, and msi.defines, what
# the package says of the program; and the MSI product VERSION (x.y.z).
make_msi() {
  local folder=$1 build=$2 version=$3 out=$4
  local root work line file_version
  local defines=()
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  file_version=$(sed -n 's/^FileVersion=//p' "$build/msi.defines" 2>/dev/null)
  if [ -z "$file_version" ]; then
    echo "make_msi: no file version in $build/msi.defines (configure the windows build)" >&2
    return 1
  fi
  while IFS= read -r line; do
    [ -n "$line" ] && defines+=(--define "$line")
  done <"$build/msi.defines"
  work=$(mktemp -d)
  # wixl finds the files it packs by relative names only.
  ln -s "$(realpath "$folder")"/{tarvelo.exe,LICENSE,README.txt,examples} "$work/"
  ln -s "$(realpath "$build/tarvelo.ico")" "$work/tarvelo.ico"
  # wixl takes no wildcards: the examples' components are written here, from
  # what FOLDER holds, so that the MSI installs the zip's examples.
  _msi_examples "$work/examples" >"$work/examples.wxs" || { rm -rf "$work"; return 1; }
  (cd "$work" && wixl --arch x64 --define Version="$version" "${defines[@]}" --output package.msi \
    "$root/window/win32/package/tarvelo.wxs" examples.wxs) || { rm -rf "$work"; return 1; }
  # wixl ignores UpgradeVersion's IncludeMaximum. Without it an earlier build
  # of the same version would stay beside this one, as a second copy in Apps
  # & features, rather than be replaced: set it in the Upgrade table
  # (256 includes the minimum, 512 the maximum).
  msiinfo export "$work/package.msi" Upgrade >"$work/Upgrade.idt"
  awk -F '\t' -v OFS='\t' '$7 ~ /^OLDER_TARVELO_FOUND\r?$/ { $5 = 768 } { print }' \
    "$work/Upgrade.idt" >"$work/Upgrade.new" && mv "$work/Upgrade.new" "$work/Upgrade.idt"
  # Nor does wixl give a file a version (it has no DefaultVersion). Without
  # one Windows Installer takes tarvelo.exe for a data file, which a repair
  # or an upgrade replaces or keeps by its dates rather than its version: set
  # the one its version resource carries, and that resource's language
  # (0x409 in tarvelo.rc.in).
  msiinfo export "$work/package.msi" File >"$work/File.idt"
  awk -F '\t' -v OFS='\t' -v version="$file_version" \
    'NR > 3 && $1 == "tarvelo.exe" { $5 = version; $6 = 1033 } { print }' \
    "$work/File.idt" >"$work/File.new" && mv "$work/File.new" "$work/File.idt"
  (cd "$work" && msibuild package.msi -i Upgrade.idt && msibuild package.msi -i File.idt) \
    || { rm -rf "$work"; return 1; }
  if ! msiinfo export "$work/package.msi" Upgrade | grep -q $'\t768\t.*OLDER_TARVELO_FOUND'; then
    echo "make_msi: the upgrade of the same version is not in the Upgrade table" >&2
    rm -rf "$work"
    return 1
  fi
  if ! msiinfo export "$work/package.msi" File | awk -F '\t' -v version="$file_version" \
    '$1 == "tarvelo.exe" && $5 == version && $6 == 1033 { found = 1 } END { exit !found }'; then
    echo "make_msi: tarvelo.exe has not the version $file_version in the File table" >&2
    rm -rf "$work"
    return 1
  fi
  mv "$work/package.msi" "$out"
  rm -rf "$work"
}

# _msi_examples FOLDER: a wixl fragment of a component for each .cpp in
# FOLDER, installed into the .wxs's EXAMPLES folder, as the ComponentGroup
# Examples. Their GUIDs ("*") come from their paths, so a build's are its
# predecessor's.
_msi_examples() {
  local example name names=()
  for example in "$1"/*.cpp; do
    name=${example##*/}
    # A name that is also an identifier, and so needs no escaping in XML.
    if ! [[ -f $example && $name =~ ^[A-Za-z0-9_]+\.cpp$ ]]; then
      echo "make_msi: no example, or one named as a component cannot be: $example" >&2
      return 1
    fi
    names+=("$name")
  done
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">'
  echo '  <Fragment>'
  echo '    <DirectoryRef Id="EXAMPLES">'
  for name in "${names[@]}"; do
    echo "      <Component Id=\"example.$name\" Guid=\"*\" Win64=\"yes\">"
    echo "        <File Id=\"example.$name\" Name=\"$name\" Source=\"examples/$name\" KeyPath=\"yes\"/>"
    echo '      </Component>'
  done
  echo '    </DirectoryRef>'
  echo '    <ComponentGroup Id="Examples">'
  for name in "${names[@]}"; do echo "      <ComponentRef Id=\"example.$name\"/>"; done
  echo '    </ComponentGroup>'
  echo '  </Fragment>'
  echo '</Wix>'
}
