#pragma once

#include <qcoro/qcorotask.h>

// A page that may hold edits the backend does not have yet. Whoever is about
// to take the page away (another side-menu entry, closing the dashboard,
// closing the window) asks it first.
class LeaveGuard {
public:
    virtual ~LeaveGuard() = default;

    // Whether there is anything to lose; answered at once.
    virtual bool hasUnsavedEdits() const = 0;
    // True when the page may go: nothing is unsaved, or the user saved or
    // discarded it. False when the user chose to stay or a save was not done.
    // The page may be gone by the time this completes.
    virtual QCoro::Task<bool> mayLeave() = 0;
};
