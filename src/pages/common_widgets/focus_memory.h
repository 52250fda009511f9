#pragma once

#include <QString>

class QWidget;

// Keeps the keyboard focus on the same control when a view is rebuilt from a
// new state: remember() notes the object name of the focused control inside
// the old view, restore() focuses the control of that name inside the new
// one. A focus that has meanwhile moved into a dialog or a pop-up is left
// where it is.
class FocusMemory {
public:
    void remember(QWidget* oldView);
    void restore(QWidget* newView);

private:
    QString name_;
};

// Moves the keyboard focus to the next (or previous) Tab stop inside
// `container`, wrapping around at its ends, so that Tab never leaves a
// dialog or pop-up. For a focusNextPrevChild override.
void focusNextWithin(QWidget* container, bool next);
