#!/usr/bin/env bash
# scripts/setup on a machine that has every package makes no package-manager call (no
# apt-get update, no install, no sudo), and every name it lists is a package apt knows (a
# virtual name is never "installed", so it would send every start to the package manager).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
SHIMS="$(mktemp -d)"
trap 'rm -rf "$SHIMS"' EXIT
for tool in apt-get apt sudo; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\n' "$tool" "$SHIMS" > "$SHIMS/$tool"
  chmod +x "$SHIMS/$tool"
done

# Every listed name is a real package with an installable version.
names="$(bash -c 'source <(sed -n "/^PACKAGES=(/,/^)/p" "$1"); printf "%s\n" "${PACKAGES[@]}"' _ "$ROOT/scripts/setup")"
[ -n "$names" ] || { echo "FAIL: no package list found in scripts/setup"; exit 1; }
installable="$(apt-cache policy $names 2>/dev/null |
  awk '/^[^ ]/ { name = $1; sub(":$", "", name) } /^  Candidate:/ && $2 != "(none)" { print name }')"
for p in $names; do
  if ! grep -qxF "$p" <<<"$installable"; then
    echo "FAIL: scripts/setup names \"$p\", which no package installs under"
    exit 1
  fi
done

# This machine has everything (the test command ran the set-up first): nothing is called.
PATH="$SHIMS:$PATH" "$ROOT/scripts/setup"
if [ -s "$SHIMS/calls" ]; then
  echo "FAIL: scripts/setup called the package manager on a complete machine:"
  cat "$SHIMS/calls"
  exit 1
fi
echo "PASS: $(echo "$names" | wc -l) packages, no package-manager call"
