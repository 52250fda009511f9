#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

class OverlayDialog;
class QPushButton;
class QWidget;

// How an alert's actions are drawn: a dark filled box, or a black box with
// a thin grey border. Both carry bold light grey text.
enum class AlertActionLook { filled, bordered };

struct AlertAction {
    QString text;
    QString objectName;
};

// An alert: a title, lines of text and a row of actions at the bottom right.
// `name` stems the object names: the dialog is name + "Alert", its box
// name + "AlertBox", the title name + "Title", the lines name + "Text",
// name + "Text2", ...
struct AlertContent {
    QString name;
    QString title;
    QStringList texts;
    QList<AlertAction> actions;
    QSize size{350, 220};
    AlertActionLook look = AlertActionLook::filled;
    int textGap = 8;     // between the lines of text
    int actionWidth = 0; // 0: 5 % of the window's width
};

// Builds an alert over the window of `context` without showing it: a box of
// `content.size` on the blurred overlay (clicks beside it do nothing), black
// with a thin dark border and corners rounded 10. Each action is a
// QPushButton of the given object name, 5 % of the window's width (or as
// wide as its text needs, when that is more) by 4 % of its height; connect
// its clicked() to what it does. The dialog is named for assistive
// technology by its title.
OverlayDialog* alertDialog(QWidget* context, const AlertContent& content);

// The action of `dialog` named `objectName`.
QPushButton* alertAction(OverlayDialog* dialog, const QString& objectName);

// Shows an alert whose every action closes it; completes when it has closed.
QCoro::Task<> showMessageAlert(QWidget* context, AlertContent content);

// Shows an alert whose every action closes it and completes with the object
// name of the action pressed; an empty text when it closed another way
// (Escape) or `context` is gone.
QCoro::Task<QString> askAlert(QWidget* context, AlertContent content);
