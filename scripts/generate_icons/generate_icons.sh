#!/usr/bin/env bash
# Rebuilds the PNG images under assets/icons from generate_icons.cpp.
# The icons come from the Material Icons fonts cut to the application's icons,
# as the build cuts them (src/CMakeLists.txt). OUTPUT_DIR (default:
# assets/icons) takes the images. TOPOUT_PYTHON: a Python 3 with fontTools and
# brotli (default /usr/bin/python3).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$root/assets/icons}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rcc="$(pkg-config --variable=libexecdir Qt6Core 2>/dev/null || true)/rcc"
[ -x "$rcc" ] || rcc=/usr/lib/qt6/libexec/rcc
"$rcc" -name assets "$root/assets/assets.qrc" -o "$work/assets_rcc.cpp"
"${TOPOUT_PYTHON:-/usr/bin/python3}" "$root/scripts/subset_icon_fonts.py" \
  "$root/src/pages/common_widgets/app_icon_table.h" \
  "Filled=$root/assets/fonts/MaterialIcons-Regular.woff2=$work/MaterialIcons-Subset.ttf" \
  "Outlined=$root/assets/fonts/MaterialIconsOutlined-Regular.woff2=$work/MaterialIconsOutlined-Subset.otf"
cat >"$work/icon_fonts.qrc" <<'QRC'
<!DOCTYPE RCC>
<RCC version="1.0">
  <qresource prefix="/assets/fonts">
    <file>MaterialIcons-Subset.ttf</file>
    <file>MaterialIconsOutlined-Subset.otf</file>
  </qresource>
</RCC>
QRC
"$rcc" -name icon_fonts "$work/icon_fonts.qrc" -o "$work/icon_fonts_rcc.cpp"
g++ -std=c++20 -fPIC -O1 -I"$root/src" \
  "$root/scripts/generate_icons/generate_icons.cpp" \
  "$root/src/pages/common_widgets/app_icons.cpp" \
  "$root/src/pages/common_widgets/app_assets.cpp" \
  "$work/assets_rcc.cpp" "$work/icon_fonts_rcc.cpp" \
  $(pkg-config --cflags --libs Qt6Gui) -o "$work/generate_icons"
QT_QPA_PLATFORM=offscreen "$work/generate_icons" "$root" "$out"
# The Windows icon (program file, installer, Start menu) from the largest
# desktop image, with ImageMagick.
convert "$out/desktop/topout-256.png" -define icon:auto-resize=256,128,64,48,32,24,16 "$out/desktop/topout.ico"
