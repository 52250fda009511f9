#include "backend_unreachable_page.h"

#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/page_scaffold.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString BackendUnreachablePage::messageFor(const QString& host) {
    return QStringLiteral("The server %1 cannot be reached.").arg(host);
}

BackendUnreachablePage::BackendUnreachablePage(const QString& host, const QString& failure, std::function<void()> retry,
                                               std::function<void()> signInAgain, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("backendUnreachablePage"));
    paintBlack(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 0, 40, 0);
    column->setSpacing(12);
    column->addStretch(1);
    auto add = [&](const QString& text, const QFont& font, const QColor& color, const QString& name) {
        QLabel* label = styledLabel(text, font, color, name, this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
    };
    add(messageFor(host), appFont(QStringLiteral("Schoolbell"), 25), AppColors::accent,
        QStringLiteral("unreachableMessage"));
    add(failure, roboto(16), AppColors::lightGrey, QStringLiteral("unreachableFailure"));
    add(kKeptNote, roboto(16), AppColors::lightGrey, QStringLiteral("unreachableNote"));
    gap_ = new QWidget(this);
    column->addWidget(gap_);
    QPushButton* link = errorViewLink(QStringLiteral("Retry"), QStringLiteral("retryLink"), std::move(retry), this);
    column->addWidget(link, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(
        errorViewLink(QStringLiteral("Sign in again"), QStringLiteral("signInAgainLink"), std::move(signInAgain), this),
        0, Qt::AlignHCenter);
    column->addStretch(1);
}

// Keeps the gap at 5% of the height, rounded: 40 pixels on a page 800 high.
void BackendUnreachablePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    gap_->setFixedHeight(qRound(height() * 0.05));
}
