#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QHBoxLayout;
class QWidget;
class IconTextButton;
class OverlayDialog;

// Small builders shared by the common dialogs.

// A centred, word-wrapped "Roboto" label with `sideSpace` left and right.
QLabel* dialogText(const QString& text, const QColor& color, int pixelSize, int sideSpace, const QString& objectName);

// The "Yes" (check) / "No" (cross) row, spread evenly; Yes accepts the
// dialog, No rejects it.
QHBoxLayout* yesNoRow(OverlayDialog* dialog, IconTextButton** yes = nullptr, IconTextButton** no = nullptr);
