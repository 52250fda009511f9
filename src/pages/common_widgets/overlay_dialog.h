#pragma once

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;

#include <qcoro/qcorotask.h>

// The layer under every dialog: it fills its parent, shows a blurred copy of
// what lay beneath when it was captured (Gaussian, strength 4 in both
// directions), tinted with white at 20 % opacity, and keeps `child` centred
// on top. Every click that misses the child ends here and does nothing.
//
// The child keeps its size. When the layer is shorter or narrower than the
// child, the child scrolls inside the layer (wheel or scroll bars), and a
// control of the child that takes the keyboard focus is scrolled into view,
// so every control stays reachable in a small window.
class CustomOverlayWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kBlurX = 4;
    static constexpr qreal kBlurY = 4;
    static constexpr int kScrollBarThickness = 10;
    static QColor tint() { return QColor(255, 255, 255, 51); }

    explicit CustomOverlayWidget(QWidget* child, QWidget* parent = nullptr);
    ~CustomOverlayWidget() override;

    QWidget* child() const { return child_; }
    // The area the child scrolls in.
    QScrollArea* scrollArea() const { return scroll_; }

    // Takes a snapshot of `window` (as it is painted now) as the backdrop.
    void captureBackdrop(QWidget* window);
    // Uses `snapshot` (unblurred) as the backdrop.
    void setBackdrop(const QImage& snapshot);
    // The blurred backdrop before the tint, at a reduced resolution; null
    // until one is set.
    QImage blurredBackdrop() const { return blurred_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centreChild();
    void revealFocused(QWidget* focused);

    QScrollArea* scroll_ = nullptr;
    QWidget* holder_ = nullptr;
    QPointer<QWidget> child_;
    QImage blurred_;
};

// The box of a dialog: black with rounded corners; by default corners
// rounded 15, a thin grey border and a soft white glow around it (the look of
// the common dialogs). Lay the dialog's content out inside it.
class DialogBox : public QWidget {
    Q_OBJECT
public:
    struct Look {
        qreal cornerRadius = 15;
        bool border = true; // the thin grey border
        bool glow = true;   // white at 10 %, blur 40, spread 20, offset 4 right and 4 down
    };

    DialogBox(double width, double height, QWidget* parent = nullptr);
    DialogBox(double width, double height, Look look, QWidget* parent = nullptr);

    // Corner radius of the box (15 unless changed).
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return look_.cornerRadius; }
    bool hasBorder() const { return look_.border; }
    bool hasGlow() const { return look_.glow; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
};

// A modal dialog of the application: covers the whole top-level window of
// `context` with a CustomOverlayWidget that holds `box` in its centre. It is
// a child of that window (not a window of its own), stays on top of the
// window's other children, follows its size, keeps Tab inside the dialog and
// rejects on Escape. Open it with showOverlayDialog().
class OverlayDialog : public QDialog {
    Q_OBJECT
public:
    OverlayDialog(QWidget* context, QWidget* box);

    CustomOverlayWidget* overlay() const { return overlay_; }
    QWidget* box() const { return box_; }

    // Captures the backdrop, covers the window and shows the dialog without
    // blocking. The keyboard focus goes to the initial focus when one is
    // set, else to the dialog.
    void showOverlay();

    // The control that takes the keyboard focus when the dialog shows.
    void setInitialFocus(QWidget* widget) { initialFocus_ = widget; }

    // Every overlay dialog currently shown in `window`, oldest first.
    static QList<OverlayDialog*> shownIn(QWidget* window);

    // Asked before the dialog is rejected (Escape, its close control,
    // close()): the dialog stays unless `ask` completes with true.
    void setCloseQuestion(std::function<QCoro::Task<bool>()> ask) { closeQuestion_ = std::move(ask); }
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void hideEvent(QHideEvent* event) override;

private:
    void coverWindow();

    QPointer<QWidget> window_;
    CustomOverlayWidget* overlay_ = nullptr;
    QWidget* box_ = nullptr;
    QPointer<QWidget> previousFocus_;
    QPointer<QWidget> initialFocus_;
    std::function<QCoro::Task<bool>()> closeQuestion_;
    bool asking_ = false;
};

// Shows `dialog` (non-blocking) and completes when it finishes, with its
// result code; QDialog::Rejected when it is destroyed before finishing.
// The dialog is deleted afterwards.
QCoro::Task<int> showOverlayDialog(OverlayDialog* dialog);

// Whether a page's keyboard shortcut may act for `widget`: it is shown, and
// no overlay dialog or pop-up is open over its window.
bool shortcutMayAct(const QWidget* widget);
