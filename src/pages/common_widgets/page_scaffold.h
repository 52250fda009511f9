#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class LoadingWidget;
class QPushButton;
class QStackedLayout;

// The link of an error view: `text` underlined in the accent colour
// ("Schoolbell" 25), a white ring while focused; a press runs `action`.
QPushButton* errorViewLink(const QString& text, const QString& objectName, std::function<void()> action,
                           QWidget* parent);

// A link of an error view besides "Refresh" ("Sign out" on the home screen).
struct ErrorViewAction {
    QString text;
    QString objectName;
    std::function<void()> action;
};

// A page's failure: its text in the accent colour ("Schoolbell" 25,
// centred), 5 % of the height below it "Refresh" in the same look,
// underlined, which runs `refresh`, and under it the `more` links.
class ErrorView : public QWidget {
    Q_OBJECT
public:
    ErrorView(const QString& message, std::function<void()> refresh, QList<ErrorViewAction> more = {},
              QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* gap_ = nullptr;
};

// Shows one face of a page at a time: the loading view, the error view, or
// the page's content. A page redraws by visiting its state and calling one
// of the three:
//
//     std::visit(overloaded{
//         [&](const PageInitialState&) { scaffold->showLoading(); },
//         [&](const PageErrorState& s) { scaffold->showError(s.errorMessage, reload); },
//         [&](const PageLoadedState& s) { scaffold->showContent(buildContent(s)); },
//     }, cubit->state());
class PageScaffold : public QWidget {
    Q_OBJECT
public:
    explicit PageScaffold(QWidget* parent = nullptr);

    void showLoading();
    void showError(const QString& message, std::function<void()> refresh, QList<ErrorViewAction> more = {});
    // What the page needs before it can show anything ("Add a category
    // first!"): white "Roboto" 24 centred on black, with no "Refresh", since
    // nothing failed.
    void showHint(const QString& message);
    // Shows `content`, which the scaffold takes. Content given before is
    // deleted once the event loop is back (it may be running the handler
    // that led here); giving the same widget again keeps it.
    void showContent(QWidget* content);

    QWidget* current() const;

private:
    // Drops `widget` from the stack and deletes it later.
    void discard(QPointer<QWidget>& widget);

    QStackedLayout* stack_ = nullptr;
    LoadingWidget* loading_ = nullptr;
    QPointer<QWidget> error_;
    QPointer<QWidget> content_;
};
