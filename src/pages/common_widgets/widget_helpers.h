#pragma once

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
enum class AppIcon;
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

// An icon-only button: `icon` in `color` at `iconSize`, in a transparent
// `area` square with a white ring while it has the keyboard focus; in the
// Tab order, named `accessibleName`, pressed with a click, Enter or Space.
QToolButton* iconButton(AppIcon icon, const QColor& color, int iconSize, QSize area, const QString& accessibleName,
                        const QString& objectName, std::function<void()> action);

// What a close button shows: the white cross of the asset
// "assets/icons/close.png", or the icon font's cross in white.
enum class CloseCross { asset, glyph };

// The close button of a dialog, panel or window: the cross `crossSize` wide
// in a transparent `area` square, as iconButton makes it (a white ring
// while it has the keyboard focus, in the Tab order, pressed with a click,
// Enter or Space), named "Close" for assistive technology.
QToolButton* closeButton(CloseCross cross, int crossSize, int area, const QString& objectName,
                         std::function<void()> action);

// The nearest widget of type T that holds `widget` (or is it); null when
// none does. How a page's pieces reach the page they are drawn in.
template <class T> T* enclosingWidget(const QWidget* widget) {
    for (QWidget* at = const_cast<QWidget*>(widget); at; at = at->parentWidget()) {
        if (auto* found = qobject_cast<T*>(at))
            return found;
    }
    return nullptr;
}
