#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

// A yes/no question, 300 x 150, over the window of `context`. Completes with
// true for "Yes" and false for "No" or any other way of closing it; clicks
// beside the box do nothing. `about` (whom or what the question is about,
// one or more lines) goes under the question in gold, the box growing by
// kAboutLineHeight a line.
QCoro::Task<bool> confirmDialog(QWidget* context, QString text, QString about = {});

// A yes/no question with a title and a second line in a box of the caller's
// size (grown for `about` as above). Completes with false at once, opening
// nothing, when `context` is gone or no longer shown.
QCoro::Task<bool> confirmDialogDoubleText(QWidget* context, QString title, QString subtitle, double width,
                                          double height, QString about = {});

inline constexpr int kAboutLineHeight = 30;

// Whom a question about a participant is about: "Ana Pop · Youth", the
// name alone when the category is not known; a second line "Route: Blue 3"
// when it is about one of their routes.
QString participantAbout(const QString& name, const QString& category, const QString& route = {});
