#pragma once

#include <QColor>

// The application's palette. Backgrounds are black throughout.
namespace AppColors {
inline const QColor accent{0xE7, 0xB4, 0x01};       // selection, emphasis, progress indicators
inline const QColor grey{0x71, 0x79, 0x7E};         // buttons that act, frames, captions
inline const QColor darkBlueGrey{0x1D, 0x20, 0x2B}; // inactive buttons, header rows, bands
inline const QColor lightGrey{0xCB, 0xCB, 0xCB};    // ordinary text, dividers
inline const QColor panel{0x03, 0x1A, 0x21};        // side menu and pop-up list panels
inline const QColor red{0xC0, 0x00, 0x00};          // destructive button
} // namespace AppColors
