#include "accessible_press.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace {

const QString handlerName = QStringLiteral("_topout_accessible_press");

// What a pressable control answers to assistive technology; a child of the
// control, so it lives exactly as long.
class PressHandler : public QObject {
public:
    PressHandler(QWidget* widget, QAccessible::Role role, std::function<void()> press)
        : QObject(widget), role(role), press(std::move(press)) {
        setObjectName(handlerName);
    }

    QAccessible::Role role;
    std::function<void()> press;
    std::optional<bool> checked; // set for a control that is on or off
};

PressHandler* handlerOf(QObject* object) {
    return object ? object->findChild<PressHandler*>(handlerName, Qt::FindDirectChildrenOnly) : nullptr;
}

class PressableAccessible : public QAccessibleWidget {
public:
    explicit PressableAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::Role role() const override {
        const PressHandler* handler = handlerOf(object());
        return handler ? handler->role : QAccessibleWidget::role();
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (const PressHandler* handler = handlerOf(object()); handler && handler->checked) {
            state.checkable = true;
            state.checked = *handler->checked;
        }
        return state;
    }

    QStringList actionNames() const override {
        QStringList names{pressAction()};
        if (const PressHandler* handler = handlerOf(object()); handler && handler->checked)
            names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override {
        if (actionName == pressAction() || actionName == toggleAction())
            pressAccessibly(widget());
        else
            QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface* pressableFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && handlerOf(widget) ? new PressableAccessible(widget) : nullptr;
}

} // namespace

void makeAccessiblePressable(QWidget* widget, QAccessible::Role role, std::function<void()> press) {
    static const bool installed = (QAccessible::installFactory(pressableFactory), true);
    Q_UNUSED(installed);
    if (!widget)
        return;
    if (PressHandler* existing = handlerOf(widget)) {
        existing->role = role;
        existing->press = std::move(press);
        return;
    }
    new PressHandler(widget, role, std::move(press));
    // Qt may have made and cached a plain interface for the widget while it
    // was being built; drop it so the next query gets the pressable one.
    QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(widget);
    if (cached && !dynamic_cast<PressableAccessible*>(cached))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
}

bool pressAccessibly(QWidget* widget) {
    PressHandler* handler = handlerOf(widget);
    if (!handler || !handler->press)
        return false;
    // The action may delete the widget and with it the handler.
    const std::function<void()> press = handler->press;
    press();
    return true;
}

void setAccessibleChecked(QWidget* widget, bool checked) {
    PressHandler* handler = handlerOf(widget);
    if (!handler)
        return;
    const bool changed = handler->checked.has_value() && *handler->checked != checked;
    handler->checked = checked;
    if (!changed)
        return;
    QAccessible::State states;
    states.checked = true;
    QAccessibleStateChangeEvent event(widget, states);
    QAccessible::updateAccessibility(&event);
}
