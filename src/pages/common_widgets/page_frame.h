#pragma once

#include "focus_memory.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class PageScaffold;

// A page drawn from its state holder's states, on black: one face at a
// time through a PageScaffold, with the keyboard focus kept across redraws.
// A redraw starts with rememberFocus; showContent gives the focus back to
// the same control of the new content.
class PageFrame : public QWidget {
    Q_OBJECT
protected:
    PageFrame(const QString& objectName, QWidget* parent);

    void rememberFocus();
    void showLoading();
    void showError(const QString& message, std::function<void()> refresh);
    void showHint(const QString& message);
    void showContent(QWidget* content);

private:
    PageScaffold* scaffold_ = nullptr;
    QPointer<QWidget> content_; // the shown content, while it is shown
    FocusMemory focus_;
};
