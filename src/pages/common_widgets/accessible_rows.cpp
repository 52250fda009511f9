#include "accessible_rows.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <utility>

void AccessibleRows::doAccessibleRowAction(int, const QString&) {}

namespace {

// One row for assistive technology. It belongs to the list's interface,
// which deletes it; once its row is gone it is not valid.
class RowItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowItemAccessible(QWidget* widget, AccessibleRows* rows, int row) : widget_(widget), rows_(rows), row_(row) {}

    bool isValid() const override { return widget_ && row_ < rows_->accessibleRowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return widget_ && widget_->window() ? widget_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(widget_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        if (!widget_) {
            QAccessible::State gone;
            gone.invisible = true;
            return gone;
        }
        return rows_->accessibleRowState(row_);
    }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name && isValid() ? rows_->accessibleRowName(row_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return isValid() ? rows_->accessibleRowRect(row_) : QRect(); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface && widget_ && !rows_->accessibleRowActions().isEmpty())
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
    QStringList actionNames() const override { return widget_ ? rows_->accessibleRowActions() : QStringList(); }
    QStringList keyBindingsForAction(const QString& action) const override {
        return action == pressAction() ? QStringList{QStringLiteral("Return"), QStringLiteral("Space")} : QStringList{};
    }
    void doAction(const QString& action) override {
        if (isValid() && rows_->accessibleRowActions().contains(action))
            rows_->doAccessibleRowAction(row_, action);
    }

private:
    QPointer<QWidget> widget_;
    AccessibleRows* rows_; // the widget itself
    int row_;
};

// The list: a row's interface is made when first asked for, and kept
// until the rows are forgotten or the list goes.
class RowListAccessible : public QAccessibleWidget {
public:
    RowListAccessible(QWidget* widget, AccessibleRows* rows)
        : QAccessibleWidget(widget, QAccessible::List), rows_(rows) {}
    ~RowListAccessible() override { forget(); }

    int childCount() const override { return rows_->accessibleRowCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (const auto found = items_.constFind(index); found != items_.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* item = new RowItemAccessible(widget(), rows_, index);
        items_.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto at = items_.constBegin(); at != items_.constEnd(); ++at)
            if (QAccessible::accessibleInterface(at.value()) == child)
                return at.key() < childCount() ? at.key() : -1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const int row = rows_->accessibleRowAt(QPoint(x, y));
        return row >= 0 ? child(row) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        if (rows_->accessibleRowActions().isEmpty())
            return QAccessibleWidget::focusChild();
        const int row = rows_->accessibleFocusedRow();
        return row >= 0 ? child(row) : nullptr;
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Description) {
            const QString description = rows_->accessibleListDescription();
            if (!description.isEmpty())
                return description;
        }
        return QAccessibleWidget::text(kind);
    }

    void forget() {
        for (const QAccessible::Id id : std::as_const(items_))
            QAccessible::deleteAccessibleInterface(id);
        items_.clear();
    }

private:
    AccessibleRows* rows_;
    mutable QHash<int, QAccessible::Id> items_; // by row
};

} // namespace

QAccessibleInterface* accessibleRowList(QWidget* widget, AccessibleRows* rows) {
    return widget && rows ? new RowListAccessible(widget, rows) : nullptr;
}

void forgetAccessibleRows(QWidget* widget) {
    if (!QAccessible::isActive())
        return;
    if (auto* list = dynamic_cast<RowListAccessible*>(QAccessible::queryAccessibleInterface(widget)))
        list->forget();
}
