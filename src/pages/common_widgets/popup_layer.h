#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// A pop-up panel (menu, picker, list) over a window: a transparent layer
// covering the whole window of `context` holds `panel`. A click outside the
// panel or Escape closes the pop-up; closing deletes the layer and gives the
// keyboard focus back to where it was. The layer follows the window's size
// and places the panel again on every resize.
//
// Placement: next to an anchor widget (below it, left edges aligned), over an
// anchor (offset from its top-left corner), or at a window point. A panel
// that would pass the window's bottom opens upwards instead (above the
// anchor, ending at the anchor's top, or ending at the point), and the
// panel is always kept inside the window. Opened upwards it never covers
// its anchor: the pointer that pressed the anchor stays on the anchor, and
// no entry lands under it to be picked by the next click.
//
// While open, the keyboard focus stays inside the panel: it starts on the
// panel's first focusable control (or the panel itself), and Tab cycles
// through the panel's controls. The pop-up also closes when `context` is
// deleted.
class PopupLayer : public QWidget {
    Q_OBJECT
public:
    PopupLayer(QWidget* context, QWidget* panel);

    // Below `anchor`, `gap` apart.
    void placeNextTo(QWidget* anchor, int gap = 0);
    // With its top-left corner at `offset` from `anchor`'s top-left corner.
    // When a panel starting at the anchor's top would pass the window's
    // bottom, it opens upwards instead: its bottom at the anchor's top.
    void placeOver(QWidget* anchor, QPoint offset);
    // With its top-left corner at the window point `where` returns; asked
    // again on every placing, so it may follow other widgets.
    void placeAt(std::function<QPoint()> where);

    // Shows the layer on top of the window and moves the focus into the panel.
    void open();

    QWidget* panel() const { return panel_; }
    // Closed with Escape: what was chosen in it is not taken.
    bool wasCancelled() const { return cancelled_; }

    // Where a panel of `size` goes for a wanted top-left `wanted` in a window
    // of `window` size; `flipTop` is the panel's top when it opens upwards.
    // Without `testTop` the panel opens upwards when it would pass the
    // window's bottom at `wanted` and `flipTop` is not above the window (a
    // negative `flipTop` keeps it where wanted); with it, whenever a panel
    // with its top at `testTop` would pass the bottom.
    static QPoint placed(QSize size, QPoint wanted, int flipTop, QSize window,
                         std::optional<int> testTop = std::nullopt);

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QPointer<QWidget> window_;
    QWidget* panel_ = nullptr;
    QPointer<QWidget> anchor_;
    int gap_ = 0;
    std::optional<QPoint> overOffset_; // set while placed over the anchor
    std::function<QPoint()> where_;
    QPointer<QWidget> previousFocus_;
    bool cancelled_ = false;
};
