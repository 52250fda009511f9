#include "page_scaffold.h"

#include "app_colors.h"
#include "app_fonts.h"
#include "loading_widget.h"
#include "widget_helpers.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

QPushButton* errorViewLink(const QString& text, const QString& objectName, std::function<void()> action,
                           QWidget* parent) {
    QFont underlined = appFont(QStringLiteral("Schoolbell"), 25);
    underlined.setUnderline(true);
    auto* link = new QPushButton(text, parent);
    link->setObjectName(objectName);
    link->setFont(underlined);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFocusPolicy(Qt::TabFocus);
    // The unfocused border is transparent, not absent, so the text does not shift when the focus
    // ring appears.
    link->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid transparent;"
                       " border-radius: 4px; padding: 0px 4px; }"
                       " QPushButton:focus { border-color: white; }")
            .arg(AppColors::accent.name()));
    QObject::connect(link, &QPushButton::clicked, link, [action = std::move(action)] {
        // Calling an empty std::function throws, so a link without an action does nothing.
        if (action)
            action();
    });
    return link;
}

ErrorView::ErrorView(const QString& message, std::function<void()> refresh, QList<ErrorViewAction> more,
                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("errorView"));
    paintBlack(this);
    const QFont font = appFont(QStringLiteral("Schoolbell"), 25);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addStretch(1);
    auto* text = styledLabel(message, font, AppColors::accent, QStringLiteral("errorMessage"), this);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    gap_ = new QWidget(this);
    column->addWidget(gap_);

    auto* link = errorViewLink(QStringLiteral("Refresh"), QStringLiteral("refreshLink"), std::move(refresh), this);
    column->addWidget(link, 0, Qt::AlignHCenter);
    for (ErrorViewAction& extra : more) {
        column->addSpacing(12);
        column->addWidget(errorViewLink(extra.text, extra.objectName, std::move(extra.action), this), 0,
                          Qt::AlignHCenter);
    }
    column->addStretch(1);
}

void ErrorView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The gap is a share of the height, which a fixed layout spacing cannot follow: 600 high gives
    // 30.
    gap_->setFixedHeight(qRound(height() * 0.05));
}

PageScaffold::PageScaffold(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pageScaffold"));
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    loading_ = new LoadingWidget(this);
    // The first widget added to a stacked layout becomes the current one, so a new page starts out
    // loading.
    stack_->addWidget(loading_);
}

QWidget* PageScaffold::current() const {
    return stack_->currentWidget();
}

void PageScaffold::showLoading() {
    // Selecting the new face before removing the old keeps the layout from picking a replacement
    // by itself.
    stack_->setCurrentWidget(loading_);
    discard(error_);
}

void PageScaffold::showError(const QString& message, std::function<void()> refresh, QList<ErrorViewAction> more) {
    auto* view = new ErrorView(message, std::move(refresh), std::move(more), this);
    stack_->addWidget(view);
    stack_->setCurrentWidget(view);
    discard(error_);
    error_ = view;
}

void PageScaffold::showHint(const QString& message) {
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("setupHint"));
    paintBlack(view);
    auto* column = new QVBoxLayout(view);
    auto* text = styledLabel(message, roboto(24), Qt::white, QStringLiteral("hintMessage"), view);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    stack_->addWidget(view);
    stack_->setCurrentWidget(view);
    discard(error_);
    error_ = view;
}

void PageScaffold::showContent(QWidget* content) {
    // The same widget given again must skip this block, or it would be discarded while in use.
    if (content != content_) {
        stack_->addWidget(content);
        discard(content_);
        content_ = content;
    }
    stack_->setCurrentWidget(content);
    discard(error_);
}

void PageScaffold::discard(QPointer<QWidget>& widget) {
    if (!widget)
        return;
    stack_->removeWidget(widget);
    // removeWidget() leaves the widget a child of the scaffold, so without hide() it could stay
    // visible until it is deleted.
    widget->hide();
    widget->deleteLater();
    // Clears the caller's member at once, so a second switch before the deletion does not discard
    // the widget twice.
    widget = nullptr;
}
