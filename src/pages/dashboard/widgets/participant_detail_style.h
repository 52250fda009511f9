#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// What the pieces of the participant detail dialog share: its measures, its
// colours beside the application's palette, and the builder of its
// pictures. Only the dialog's own files include this.
namespace participant_detail {

constexpr int kPanelWidth = 800;
// The panel is the window's height less 60, so that it fits a laptop's
// window whole; its content scrolls. Below this it would show too little to
// be of use, and the window's overlay scrolls instead.
constexpr int kMinPanelHeight = 360;
constexpr int kWindowMargin = 60;
constexpr int kSide = 20;
constexpr int kRowHeight = 51;
constexpr int kTileSize = 140;
constexpr int kTileGap = 12;

inline const QColor kAmber{0xFF, 0xC1, 0x07};
inline const QColor kDisqualifyFrame{0x8B, 0x90, 0x9D};
inline const QColor kDisabledText{0x9E, 0x9E, 0x9E};
inline const QColor kBrokenImageSquare{0xEE, 0xEE, 0xEE};
inline const QColor kErrorRed{0xF4, 0x43, 0x36};

// The asset at `path` scaled to `width` for the screen's pixel ratio, in
// `tint` when one is given; null when the asset is missing.
QPixmap scaledAsset(const QString& path, int width, const QColor& tint = {});

} // namespace participant_detail
