#!/usr/bin/env bash
# Rebuilds the PNG images under assets/icons from generate_icons.cpp.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -fPIC -O1 -I"$root/src" \
  "$root/scripts/generate_icons/generate_icons.cpp" "$root/src/pages/common_widgets/app_icons.cpp" \
  $(pkg-config --cflags --libs Qt6Gui) -o "$work/generate_icons"
QT_QPA_PLATFORM=offscreen "$work/generate_icons" "$root"
