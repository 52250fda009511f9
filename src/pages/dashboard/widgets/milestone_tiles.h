#pragma once

#include "BO/participant.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

class NetworkImage;
class QAccessibleInterface;
class QLabel;
class QObject;

namespace participant_detail {

// One milestone: its picture with its rule and threshold over it ("Routes
// topped: 1,000"), lit when reached, grey when not. Seen by assistive
// technology as a picture named by the milestone, its rule and threshold,
// and described as reached or not (see milestoneTileAccessible).
class MilestoneTile : public QWidget {
    Q_OBJECT
public:
    // Shown reached as the backend says.
    MilestoneTile(const MilestoneParticipantDetail& milestone, int index, QWidget* parent = nullptr);

    // Shows the milestone reached or not: where that is not what the
    // backend said, with the backend's other picture of it ("tops.png"
    // beside "tops_disabled.png").
    void setReached(bool reached);
    bool reached() const { return reached_; }
    const MilestoneParticipantDetail& milestone() const { return milestone_; }

private:
    MilestoneParticipantDetail milestone_;
    NetworkImage* image_ = nullptr;
    QLabel* text_ = nullptr;
    bool reached_ = false;
    bool shown_ = false;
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
