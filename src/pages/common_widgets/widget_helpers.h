#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QSize;
class QWidget;
class TextController;

// Small builders the screens share.

// Fills `widget`'s background with black.
void paintBlack(QWidget* widget);

// A label of `text` in `font` and `color` on a transparent background.
QLabel* styledLabel(const QString& text, const QFont& font, const QColor& color, const QString& objectName,
                    QWidget* parent = nullptr);

// Keeps an input and a state's text holder showing the same text, in both
// directions, for as long as both exist. The holder first takes the text as
// the input's filter left it.
void bindInput(QLineEdit* input, const std::shared_ptr<TextController>& controller);

// Runs `apply` with the size of `widget`'s top-level window now, whenever
// that window is resized, and again when `widget` moves into another window
// (when shown or reparented). For layouts sized from the window rather than
// from their parent.
void followWindowSize(QWidget* widget, std::function<void(const QSize&)> apply);
