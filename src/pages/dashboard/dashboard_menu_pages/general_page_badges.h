#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class GeneralPageCubit;
class OverlayDialog;

// The badge block of the event settings page: "Badge:", a box 160 x 95 that
// follows the page's state, and two notes. Loaded with a badge: the picture
// under a dark shade with an X that clears it; without one: "+" over "Add
// badge". A tap on the frame opens the gallery.
class BadgeBlock : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBoxWidth = 160;
    static constexpr int kBoxHeight = 95;

    explicit BadgeBlock(std::shared_ptr<GeneralPageCubit> cubit, QWidget* parent = nullptr);

private:
    void redraw();

    std::shared_ptr<GeneralPageCubit> cubit_;
    QWidget* box_ = nullptr;
    QPointer<QWidget> shown_;
};
