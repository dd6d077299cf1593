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

# make_msi FOLDER ICON VERSION OUT: the MSI of the tarvelo.exe, LICENSE and
# README.txt in FOLDER (the zip's files), with ICON for Apps & features and
# the Start menu, and the MSI product VERSION (x.y.z).
make_msi() {
  local folder=$1 icon=$2 version=$3 out=$4
  local root work
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  work=$(mktemp -d)
  # wixl finds the files it packs by relative names only.
  ln -s "$(realpath "$folder")"/{tarvelo.exe,LICENSE,README.txt} "$work/"
  ln -s "$(realpath "$icon")" "$work/tarvelo.ico"
  (cd "$work" && wixl --arch x64 --define Version="$version" --output package.msi \
    "$root/window/win32/package/tarvelo.wxs") || { rm -rf "$work"; return 1; }
  # wixl ignores UpgradeVersion's IncludeMaximum. Without it an earlier build
  # of the same version would stay beside this one, as a second copy in Apps
  # & features, rather than be replaced: set it in the Upgrade table
  # (256 includes the minimum, 512 the maximum).
  msiinfo export "$work/package.msi" Upgrade >"$work/Upgrade.idt"
  awk -F '\t' -v OFS='\t' '$7 ~ /^OLDER_TARVELO_FOUND\r?$/ { $5 = 768 } { print }' \
    "$work/Upgrade.idt" >"$work/Upgrade.new" && mv "$work/Upgrade.new" "$work/Upgrade.idt"
  (cd "$work" && msibuild package.msi -i Upgrade.idt)
  if ! msiinfo export "$work/package.msi" Upgrade | grep -q $'\t768\t.*OLDER_TARVELO_FOUND'; then
    echo "make_msi: the upgrade of the same version is not in the Upgrade table" >&2
    rm -rf "$work"
    return 1
  fi
  mv "$work/package.msi" "$out"
  rm -rf "$work"
}
