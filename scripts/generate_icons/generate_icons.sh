#!/usr/bin/env bash
# Rebuilds the PNG images under assets/icons from generate_icons.cpp.
# The icons come from the Material Icons fonts compiled in from assets.qrc, as
# in the application. OUTPUT_DIR (default: assets/icons) takes the images.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$root/assets/icons}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rcc="$(pkg-config --variable=libexecdir Qt6Core 2>/dev/null || true)/rcc"
[ -x "$rcc" ] || rcc=/usr/lib/qt6/libexec/rcc
"$rcc" -name assets "$root/assets/assets.qrc" -o "$work/assets_rcc.cpp"
g++ -std=c++20 -fPIC -O1 -I"$root/src" \
  "$root/scripts/generate_icons/generate_icons.cpp" \
  "$root/src/pages/common_widgets/app_icons.cpp" \
  "$root/src/pages/common_widgets/app_assets.cpp" \
  "$work/assets_rcc.cpp" \
  $(pkg-config --cflags --libs Qt6Gui) -o "$work/generate_icons"
QT_QPA_PLATFORM=offscreen "$work/generate_icons" "$root" "$out"
