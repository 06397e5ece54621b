#!/usr/bin/env bash
# Installs the Debian packages of a list: "run" (packages-run.txt: the
# program and the sample-data tool) or, by default, "all" (packages.txt:
# also the tests, benchmarks and checks). Idempotent; needs root (or sudo)
# only when something is missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
list() { grep -v '^\s*#' "$1" | sed '/^\s*$/d'; }
case "${1:-all}" in
  run) file="$here/packages-run.txt" ;;
  all) file="$here/packages.txt" ;;
  *) echo "setup.sh: run or all, not $1" >&2; exit 2 ;;
esac
# The run list is part of the whole one, which stays the one list to add to.
if stray="$(comm -23 <(list "$here/packages-run.txt" | sort) <(list "$here/packages.txt" | sort))" &&
  [ -n "$stray" ]; then
  echo "setup.sh: in packages-run.txt but not packages.txt: $stray" >&2
  exit 2
fi
mapfile -t packages < <(list "$file")

# One query for all: missing packages are named on its standard error.
installed="$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$NF == "installed" { print $1 }' || true)"
missing=()
for p in "${packages[@]}"; do
  grep -qx "$p" <<<"$installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
