#pragma once

#include "focus_memory.h"
#include "page_scaffold.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollArea;

// How wide a page lays out its content: `narrowWidth` in a window narrower
// than `narrowWindow`, else the window's width less `wideMargin`.
struct PageWidths {
    int narrowWindow = 800;
    int narrowWidth = 600;
    int wideMargin = 200;

    int forWindow(int windowWidth) const { return windowWidth < narrowWindow ? narrowWidth : windowWidth - wideMargin; }
};

// A page drawn from its state holder's states, on black: one face at a
// time through a PageScaffold, with the keyboard focus kept across redraws.
// A redraw starts with rememberFocus; showContent gives the focus back to
// the same control of the new content.
//
// Every page starts its holder's load the same way: its constructor draws
// the holder's state, follows its changes, and then asks for the load once.
// A reload (the error view's "Refresh") is the holder's own: it publishes
// the initial state and loads again.
class PageFrame : public QWidget {
    Q_OBJECT
public:
    // Most pages: 600 wide in a window narrower than 800.
    static constexpr PageWidths kPageWidths{800, 600, 200};
    // The pages of long rows (milestones, results): 800 wide in a window
    // narrower than 1000.
    static constexpr PageWidths kWidePageWidths{1000, 800, 200};
    static constexpr int kScrollBarThickness = 10;

protected:
    PageFrame(const QString& objectName, QWidget* parent, PageWidths widths = kPageWidths);

    void rememberFocus();
    void showLoading();
    // `more` are links under "Refresh" ("Sign out" on the home screen).
    void showError(const QString& message, std::function<void()> refresh, QList<ErrorViewAction> more = {});
    void showHint(const QString& message);
    void showContent(QWidget* content);

    // The content of a page in an area that scrolls sideways, as wide as the
    // page's widths ask and never wider than the area's room, so that the
    // window never grows from it; below `least` the area scrolls instead.
    // Shown with showContent.
    QScrollArea* sidewaysArea(QWidget* content, const QString& areaName, int least) const;
    // The same for content that scrolls up and down in an area of its own
    // (named `areaName` with "Column" after it) inside the sideways one:
    // the tables. Never narrower than the page's narrow width.
    QScrollArea* columnArea(QWidget* content, const QString& areaName) const;

    const PageWidths& widths() const { return widths_; }

private:
    PageWidths widths_;
    PageScaffold* scaffold_ = nullptr;
    QPointer<QWidget> content_; // the shown content, while it is shown
    FocusMemory focus_;
};
