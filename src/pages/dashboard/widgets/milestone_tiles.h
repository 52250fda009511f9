#pragma once

#include "BO/participant.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

class QAccessibleInterface;
class QObject;

namespace participant_detail {

// One milestone: its picture with the threshold over it. Seen by assistive
// technology as a picture named by the milestone and its threshold (see
// milestoneTileAccessible).
class MilestoneTile : public QWidget {
    Q_OBJECT
public:
    MilestoneTile(const MilestoneParticipantDetail& milestone, int index, QWidget* parent = nullptr);
};

// The accessibility factory that gives MilestoneTile its role, a picture;
// null for any other class. Installed once, before the first dialog opens.
QAccessibleInterface* milestoneTileAccessible(const QString& className, QObject* object);

// The milestone tiles in lines that wrap, 12 apart, each line centred.
class TileFlow : public QWidget {
public:
    explicit TileFlow(QWidget* parent = nullptr) : QWidget(parent) {}

    void add(QWidget* tile);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    static int tilesPerLine(int width);

    void place();

    QList<QWidget*> tiles_;
};

} // namespace participant_detail
