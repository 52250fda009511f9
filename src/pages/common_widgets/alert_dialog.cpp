#include "alert_dialog.h"

#include "app_colors.h"
#include "app_fonts.h"
#include "overlay_dialog.h"
#include "rounded_panel.h"
#include "widget_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The placeholders differ between the looks: %1 is the background when filled but the text colour
// when bordered. Focus changes the border in both, which shows keyboard users where they are.
QString actionStyle(AlertActionLook look) {
    const QString text = AppColors::lightGrey.name();
    if (look == AlertActionLook::filled)
        return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px;"
                              " padding: 0px; } QPushButton:focus { border: 1px solid white; }")
            .arg(AppColors::darkBlueGrey.name(), text);
    return QStringLiteral("QPushButton { background: black; color: %1; border: 1px solid %2; border-radius: 10px;"
                          " padding: 0px; } QPushButton:focus { border: 2px solid white; }")
        .arg(text, AppColors::grey.name());
}

} // namespace

OverlayDialog* alertDialog(QWidget* context, const AlertContent& content) {
    QWidget* window = context->window();
    // Black, a thin dark border, corners rounded 10.
    auto* box = new RoundedPanel(Qt::black, AppColors::darkBlueGrey, 10);
    box->setObjectName(content.name + QStringLiteral("AlertBox"));
    box->setFixedSize(content.size);
    auto* dialog = new OverlayDialog(context, box);
    dialog->setObjectName(content.name + QStringLiteral("Alert"));
    dialog->setAccessibleName(content.title);

    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(0);
    column->addWidget(
        styledLabel(content.title, roboto(20), AppColors::lightGrey, content.name + QStringLiteral("Title")));
    column->addSpacing(16);
    for (int i = 0; i < content.texts.size(); ++i) {
        if (i > 0)
            column->addSpacing(content.textGap);
        const QString suffix = i == 0 ? QString() : QString::number(i + 1);
        auto* text = styledLabel(content.texts[i], roboto(16), AppColors::lightGrey,
                                 content.name + QStringLiteral("Text") + suffix);
        text->setWordWrap(true);
        column->addWidget(text);
    }
    column->addStretch(1);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    const QSize actionSize(content.actionWidth > 0 ? content.actionWidth : qRound(window->width() * 0.05),
                           qRound(window->height() * 0.04));
    for (int i = 0; i < content.actions.size(); ++i) {
        const AlertAction& action = content.actions[i];
        auto* button = new QPushButton(action.text, box);
        button->setObjectName(action.objectName);
        button->setFont(roboto(14, QFont::Bold));
        // Never narrower than its text: a word cut short says nothing.
        const int textWidth = button->fontMetrics().horizontalAdvance(action.text) + 24;
        button->setFixedSize(std::max(actionSize.width(), textWidth), actionSize.height());
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(actionStyle(content.look));
        button->setDefault(i == 0);
        actions->addWidget(button);
    }
    column->addLayout(actions);
    return dialog;
}

// Gives null when no button has that name.
QPushButton* alertAction(OverlayDialog* dialog, const QString& objectName) {
    return dialog->findChild<QPushButton*>(objectName);
}

QCoro::Task<> showMessageAlert(QWidget* context, AlertContent content) {
    OverlayDialog* dialog = alertDialog(context, content);
    for (const AlertAction& action : content.actions)
        QObject::connect(alertAction(dialog, action.objectName), &QPushButton::clicked, dialog, &QDialog::accept);
    co_await showOverlayDialog(dialog);
}

QCoro::Task<QString> askAlert(QWidget* context, AlertContent content) {
    if (!context)
        co_return QString();
    OverlayDialog* dialog = alertDialog(context, content);
    // Shared with the click handlers, so the text outlives the dialog and can be read after it
    // closes. It stays empty unless an action is pressed.
    auto chosen = std::make_shared<QString>();
    for (const AlertAction& action : content.actions) {
        const QString name = action.objectName;
        QObject::connect(alertAction(dialog, name), &QPushButton::clicked, dialog, [dialog, chosen, name] {
            *chosen = name;
            // The name is stored first, because accept can end the wait and let the coroutine read
            // it.
            dialog->accept();
        });
    }
    co_await showOverlayDialog(dialog);
    co_return *chosen;
}
