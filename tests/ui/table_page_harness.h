#pragma once

// What the tests of the three row-edit table pages (categories, routes,
// milestones) share: the page shown in a signed-in home's window against the
// scripted backend, and the moves they make on its table. A test class
// derives from it beside QObject:
//
//     class TestCategoriesPage
//         : public QObject,
//           TablePageHarness<CategoriesPageCubit, CategoriesPage, CategoriesScreen, CategoriesPageLoadedState> {
//         void openPage() {
//             showPage([](SignedInHome& home) { return CategoriesPageCubit::create("42", home.auth); });
//         }
//         ...
#include "signed_in_home.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

// Clicks the middle of `widget`; fails the test when there is none.
inline void click(QWidget* widget) {
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

template <class Cubit, class Page, class Screen, class LoadedState> class TablePageHarness {
protected:
    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<SignedInHome> home;
    std::shared_ptr<Cubit> cubit;
    QPointer<Page> page;

    // Signs in, makes the page's holder with `make(home)` and shows the page
    // over the home's screen until its table shows.
    template <class Make> void showPage(Make make) {
        home = std::make_unique<SignedInHome>(*backend);
        cubit = make(*home);
        page = new Page(cubit, home->screen);
        page->setGeometry(home->screen->rect());
        page->show();
        waitForTable();
    }
    void closePage() {
        delete page;
        cubit.reset();
        home.reset();
    }

    void waitForTable() { QTRY_VERIFY(screen() && screen()->isVisible()); }
    // The table's screen as shown now; each redraw makes a new one.
    Screen* screen() const {
        Screen* found = nullptr;
        for (auto* shown : page->template findChildren<Screen*>())
            if (shown->isVisible())
                found = shown;
        return found;
    }
    // The shown control of that object name.
    template <class T = QWidget> T* find(const QString& name) const {
        Screen* shown = screen();
        return shown ? shown->template findChild<T*>(name) : nullptr;
    }
    // A row's "first" or "second" button (Edit and Delete on a row being read).
    QToolButton* button(const char* which, int row) const {
        return find<QToolButton>(QString("%1Button%2").arg(which).arg(row));
    }
    // Presses a control that switches the table and waits for the redrawn one.
    void pressAndWait(QWidget* control) {
        QVERIFY(control);
        Screen* before = screen();
        click(control);
        QTRY_VERIFY(screen() && screen() != before);
    }
    void press(const char* which, int row) { pressAndWait(button(which, row)); }

    const LoadedState& loaded() const { return *cubit->template as<LoadedState>(); }
    // A text cell's text: the input's while editing, else what its label reads.
    QString cellText(const QString& field, int row) const {
        QWidget* cell = find(QString("%1Cell%2").arg(field).arg(row));
        if (auto* input = qobject_cast<QLineEdit*>(cell))
            return input->text();
        auto* label = qobject_cast<QLabel*>(cell);
        return label ? label->accessibleName().section(": ", 1) : QString("<none>");
    }
};
