#pragma once

#include "cubits/change_result.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class DashboardPageCubit;
class IconTextButton;
class PopupDropDown;

// "Results:" beside the publish control, the organisers' choice of what the
// climbers, the live results and the scoreboard show: the caption over a
// drop-down of "shown", "hidden until" and "hidden" (it labels it), and with
// "hidden until" its time beside it ("14:00", or "dd.MM.yyyy HH:mm" when it
// is not today), pressed to pick another. Choosing "hidden until" asks the
// time first (the page's time picker). A choice is saved at once; while
// the backend answers, further choices wait. A refused or failed save is
// said ("Saving failed!" and why) and the control shows the stored value
// again, as after a cancelled pick.
class ResultsVisibilityControl : public QWidget {
    Q_OBJECT
public:
    enum Entry { shownEntry = 0, hiddenUntilEntry = 1, hiddenEntry = 2 };
    static constexpr int kDropDownWidth = 150;
    static constexpr int kTimeWidth = 100;
    static constexpr int kLongTimeWidth = 190;

    ResultsVisibilityControl(std::shared_ptr<DashboardPageCubit> cubit, QWidget* parent = nullptr);

    // Shows the value the state holds.
    void showStored();

private:
    QCoro::Task<> choose(int index);
    QCoro::Task<> pickTime();
    QCoro::Task<> finish(ChangeResult result);

    std::shared_ptr<DashboardPageCubit> cubit_;
    PopupDropDown* dropDown_ = nullptr;
    IconTextButton* time_ = nullptr;
    bool busy_ = false;
};
