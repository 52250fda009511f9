/*
 * Carries keyboard focus across a view rebuild and keeps Tab inside a container. FocusMemory works
 * in pairs: remember() has to run while the old view still holds the focus, and restore() once the
 * new view has its controls.
 */
#include "focus_memory.h"

#include "overlay_dialog.h"
#include "popup_layer.h"

#include <QApplication>
#include <QWidget>

#include <utility>

namespace {
bool insideDialogOrPopup(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if ((qobject_cast<OverlayDialog*>(w) || qobject_cast<PopupLayer*>(w)) && w->isVisible())
            return true;
    return false;
}
} // namespace

void FocusMemory::remember(QWidget* oldView) {
    QWidget* focused = QApplication::focusWidget();
    // The name stays empty when the focus is outside the old view or the control has no object
    // name; restore() then does nothing.
    name_ = oldView && focused && oldView->isAncestorOf(focused) ? focused->objectName() : QString();
}

void FocusMemory::restore(QWidget* newView) {
    // Taking the name out clears it, so one remember() serves at most one restore().
    const QString name = std::exchange(name_, QString());
    if (name.isEmpty() || !newView || insideDialogOrPopup(QApplication::focusWidget()))
        return;
    if (QWidget* control = newView->findChild<QWidget*>(name))
        control->setFocus(Qt::OtherFocusReason);
}

void focusNextWithin(QWidget* container, bool next) {
    QWidget* start = QApplication::focusWidget();
    if (!start || !container->isAncestorOf(start))
        start = container;
    QWidget* candidate = start;
    while (true) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        // Coming back to the start means the whole chain was searched, so the focus stays where it
        // was.
        if (!candidate || candidate == start)
            return;
        // isAncestorOf() counts the container itself, which is no Tab stop here.
        if (candidate != container && container->isAncestorOf(candidate) && candidate->isVisibleTo(container) &&
            candidate->isEnabled() && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}
