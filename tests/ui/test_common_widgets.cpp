// Dialogs, overlay, buttons, password field, loading view and fonts, driven
// offscreen the way a user would: clicks, keys, timers and grabbed pixels.
#include "pages/common_widgets/app_assets.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_text_input.h"
#include "pages/common_widgets/confirm_dialog.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/loading_widget.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/password_field.h"
#include "pages/common_widgets/pick_list_dialog.h"
#include "pages/common_widgets/popup_layer.h"
#include "pages/common_widgets/response_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

// Keeps the outcome of a dialog coroutine for the test to look at.
QCoro::Task<> storeResult(QCoro::Task<bool> task, std::shared_ptr<std::optional<bool>> out) {
    *out = co_await task;
}

// The outcome of a pick list; empty until it completes.
using PickOutcome = std::shared_ptr<std::optional<std::optional<int>>>;
// The two layers of optional mean different things: the outer one stays empty while the dialog is
// still open, the inner one is empty when the dialog ended without a choice.
QCoro::Task<> storePick(QCoro::Task<std::optional<int>> task, PickOutcome out) {
    *out = co_await task;
}

// For tasks that yield no value. The flag is shared, so the coroutine can still write to it after
// the test function that started it has returned.
QCoro::Task<> markDone(QCoro::Task<> task, std::shared_ptr<bool> done) {
    co_await task;
    *done = true;
}

// A sample screen: black, white left half for the blur check, and a button
// that must not receive clicks while a dialog covers it.
class SampleWindow : public QWidget {
public:
    // The tests below compute their expected positions from this 800 x 600 size and from the
    // button's place, so changing either means reworking those numbers.
    SampleWindow() {
        resize(800, 600);
        setAutoFillBackground(true);
        // The black base makes colour sums simple: whatever brightness shows on the right half
        // comes from what lies over it.
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::black);
        setPalette(p);
        behind = new QPushButton(QStringLiteral("Behind"), this);
        behind->setObjectName(QStringLiteral("behindButton"));
        // The button spans x 20 to 140 and y 20 to 60. The pop-up tests count from these edges,
        // for example 60 + 2 = 62 for a panel with a gap of 2.
        behind->setGeometry(20, 20, 120, 40);
    }

    // Runs after the automatic black background fill, so only the left half has to be painted. At
    // 800 wide the sharp edge sits at x = 400, and it moves with the width after a resize.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width() / 2, height()), Qt::white);
    }

    QPushButton* behind = nullptr;
};

} // namespace

class TestCommonWidgets : public QObject {
    Q_OBJECT

private:
    // Replaced for each test. Widgets parented to it, open dialogs included, are destroyed with
    // it, so a test may leave a dialog open.
    std::unique_ptr<SampleWindow> window;

    // Waits for exposure because the tests go on to grab pixels, move the focus and send clicks,
    // which need a window that is really on screen.
    void openWindow() {
        window = std::make_unique<SampleWindow>();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Takes the last entry of the list of shown dialogs, or null when there is none, which is how
    // the tests check that a dialog has gone.
    OverlayDialog* openDialog() const {
        const auto dialogs = OverlayDialog::shownIn(window.get());
        return dialogs.isEmpty() ? nullptr : dialogs.last();
    }

    // Searches by object name inside the current dialog only, so the names used in this class must
    // match those set by the dialogs. Gives null both when no dialog is open and when the name or
    // type does not match.
    template <typename T> T* find(const QString& name) const {
        OverlayDialog* dialog = openDialog();
        return dialog ? dialog->findChild<T*>(name) : nullptr;
    }

    // Clicks the middle of the widget, in the widget's own coordinates.
    static void click(QWidget* widget) {
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // Returns an empty string once the dialog has closed, so a polling comparison can keep calling
    // it without touching a null button.
    QString okText() const {
        auto* ok = find<IconTextButton>(QStringLiteral("okButton"));
        return ok ? ok->text() : QString();
    }

private slots:
    // Runs once before all tests. The font and button tests compare family names and text
    // positions, which hold only with the application's own fonts loaded.
    void initTestCase() { QVERIFY(loadApplicationFonts()); }

    // Qt Test calls init and cleanup around every test function and, for the data-driven ones,
    // around every row, so no row sees a window left by another.
    void init() { openWindow(); }
    void cleanup() { window.reset(); }

    void fontsResolve_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::newRow("Roboto") << QStringLiteral("Roboto") << int(QFont::DemiBold);
        QTest::newRow("Schoolbell") << QStringLiteral("Schoolbell") << int(QFont::Normal);
        QTest::newRow("Antonio") << QStringLiteral("Antonio") << int(QFont::Light);
    }

    // QFontInfo reports the font that is really used, not the one asked for. If a family failed to
    // load, the name of its substitute would come back and the comparison would fail.
    void fontsResolve() {
        QFETCH(QString, family);
        QFETCH(int, weight);
        QCOMPARE(QFontInfo(appFont(family, 16, weight)).family(), family);
    }

    // An image that cannot be loaded gives a null pixmap, and the name is passed as the failure
    // message to show which one it was.
    void assetImagesAreShipped() {
        const QStringList names = {"app_logo",    "close",         "chevron-down",
                                   "IconFlashed", "IconCompleted", "IconNotCompleted"};
        for (const QString& name : names)
            QVERIFY2(!assetPixmap(QStringLiteral("assets/icons/%1.png").arg(name)).isNull(), qPrintable(name));
    }

    // Yes/No end the wait; a click beside the box (right over a button of the
    // screen) and a click on the box itself do nothing. Escape counts as No.
    void confirmDialogAnswers_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("expected");
        // The first column is the object name of the button to click. The escape row leaves it
        // empty, which the test reads as a key press instead.
        QTest::newRow("yes") << QStringLiteral("yesButton") << true;
        QTest::newRow("no") << QStringLiteral("noButton") << false;
        QTest::newRow("escape") << QString() << false;
    }

    void confirmDialogAnswers() {
        QFETCH(QString, answer);
        QFETCH(bool, expected);

        auto result = std::make_shared<std::optional<bool>>();
        // A QCoro task starts running as soon as it is called, up to its first real wait, so the
        // dialog is already open on the next line. The returned task can be dropped because the
        // coroutine carries on without it.
        storeResult(confirmDialog(window.get(), QStringLiteral("Delete this event?")), result);
        QVERIFY(openDialog());
        auto* box = openDialog()->box();
        QCOMPARE(box->size(), QSize(300, 150));
        // A centred 300 x 150 box in an 800 x 600 window starts at (250, 225).
        QCOMPARE(box->mapTo(window.get(), QPoint(0, 0)), QPoint((800 - 300) / 2, (600 - 150) / 2));
        QCOMPARE(find<QLabel>(QStringLiteral("confirmText"))->text(), QStringLiteral("Delete this event?"));

        QSignalSpy behindClicked(window->behind, &QPushButton::clicked);
        // The overlay covers the window from its top left corner, so the button's window
        // coordinates also serve as overlay coordinates.
        QTest::mouseClick(openDialog()->overlay(), Qt::LeftButton, {}, window->behind->geometry().center());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(150, 20));
        // The checks that follow expect nothing to have happened, so the event loop first gets
        // some time in which a wrong reaction could show up.
        QTest::qWait(50);
        QCOMPARE(behindClicked.count(), 0);
        QVERIFY(openDialog());
        QVERIFY(!result->has_value());

        if (answer.isEmpty())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            click(find<IconTextButton>(answer));
        // Polls rather than checks once, since the waiting coroutine may resume only after the
        // event loop has run.
        QTRY_VERIFY(result->has_value());
        // The first star goes through the shared pointer, the second through the optional, which
        // is known to hold a value by now.
        QCOMPARE(**result, expected);
        QTRY_VERIFY(!openDialog());
    }

    // The last two arguments are the box's width and height, and the box must take exactly that
    // size.
    void confirmDialogDoubleTextLayout() {
        auto result = std::make_shared<std::optional<bool>>();
        storeResult(confirmDialogDoubleText(window.get(), QStringLiteral("Publish?"),
                                            QStringLiteral("Everyone will see it."), 420, 230),
                    result);
        QVERIFY(openDialog());
        QCOMPARE(openDialog()->box()->size(), QSize(420, 230));
        QCOMPARE(find<QLabel>(QStringLiteral("confirmTitle"))->text(), QStringLiteral("Publish?"));
        QCOMPARE(find<QLabel>(QStringLiteral("confirmSubtitle"))->text(), QStringLiteral("Everyone will see it."));
        QCOMPARE(find<QLabel>(QStringLiteral("confirmSubtitle"))->font().pixelSize(), 14);
        click(find<IconTextButton>(QStringLiteral("yesButton")));
        // An empty optional equals neither true nor false, so this one comparison covers both that
        // the dialog has finished and what it answered.
        QTRY_COMPARE(*result, std::optional<bool>(true));
    }

    void confirmDialogDoubleTextForClosedScreen_data() {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("hidden") << false;
        QTest::newRow("deleted") << true;
    }

    // Covers a caller whose page has gone by the time the question is asked: no dialog may appear
    // and the answer must be No.
    void confirmDialogDoubleTextForClosedScreen() {
        QFETCH(bool, deleted);
        // QPointer turns null when its widget is deleted, so the deleted row passes a null parent
        // while the hidden row passes a living but invisible one.
        QPointer<QWidget> page = new QWidget(window.get());
        page->hide();
        if (deleted)
            delete page;

        auto result = std::make_shared<std::optional<bool>>();
        storeResult(confirmDialogDoubleText(page, QStringLiteral("Title"), QStringLiteral("Sub"), 300, 200), result);
        QVERIFY(result->has_value()); // at once, without waiting
        QCOMPARE(**result, false);
        QVERIFY(!openDialog());
    }

    // The window going away under an open dialog ends the caller's wait.
    void closingTheWindowEndsTheWait() {
        auto result = std::make_shared<std::optional<bool>>();
        storeResult(confirmDialog(window.get(), QStringLiteral("Still there?")), result);
        QVERIFY(openDialog());
        // Destroys the dialog along with its window while the coroutine is still waiting. The
        // result lives in shared memory, so it can still be filled in afterwards.
        window.reset();
        QTRY_COMPARE(*result, std::optional<bool>(false));
    }

    // The title and every entry fit the box whatever their length: the title
    // wraps and the box grows for it, the entries are one column of equal
    // buttons, and a name too long for its button is cut on screen but whole
    // in its tooltip and accessible name.
    void pickListLayout_data() {
        // The long row is chosen to force both a wrapped title and an entry that does not fit its
        // button, while the short row needs neither.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("short title, two entries") << "Which event?" << QStringList{"Spring Cup", "Summer Open"};
        QTest::newRow("long title, a long entry")
            << "Which of the events that run at this very moment should the scoreboard in the hall show?"
            << QStringList{"Spring Cup", "Transylvania Open 2026: Youth, Masters and Para-climbing Finals", "Night"};
    }
    void pickListLayout() {
        QFETCH(QString, title);
        QFETCH(QStringList, items);
        auto result = std::make_shared<std::optional<std::optional<int>>>();
        // Started like the other dialogs: the list is open when this line returns, and the pick
        // arrives later in the shared result.
        storePick(pickFromList(window.get(), title, items), result);
        OverlayDialog* dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("pickListDialog"));
        QCOMPARE(dialog->accessibleName(), title);
        QWidget* box = dialog->box();
        QCOMPARE(box->width(), 400);
        auto* heading = find<QLabel>(QStringLiteral("pickListTitle"));
        QCOMPARE(heading->text(), title);
        // For a wrapping label heightForWidth gives the height that all its lines need at the
        // present width, so a smaller label would hide part of the title.
        QVERIFY(heading->height() >= heading->heightForWidth(heading->width())); // no line cut off

        // Carries the bottom edge of the widget checked last. Each entry, and finally Cancel, must
        // start below it, which proves the order and that nothing overlaps.
        int below = heading->geometry().bottom();
        // The metrics of the first entry's font are used to measure all entries, so the entries
        // are expected to share one font.
        QFontMetrics metrics(find<IconTextButton>(QStringLiteral("pickListItem0"))->font());
        for (int i = 0; i < items.size(); ++i) {
            auto* entry = find<IconTextButton>(QStringLiteral("pickListItem%1").arg(i));
            QVERIFY(entry);
            QCOMPARE(entry->text(), items[i]);
            QCOMPARE(entry->accessibleName(), items[i]);
            const QRect at = entry->geometry();
            QCOMPARE(at.size(), QSize(340, 36));
            // With a box 400 wide and entries 340 wide, each entry starts at x = 30.
            QCOMPARE(at.left(), (box->width() - at.width()) / 2);
            QVERIFY(at.top() > below);
            below = at.bottom();
            // The room for the text is the button's width less the text's left offset and half a
            // left gap on the right. Only a name wider than that gets a tooltip; for the others
            // the tooltip must stay empty.
            const bool cut =
                metrics.horizontalAdvance(items[i]) > at.width() - entry->textLeft() - IconTextButton::kLeftGap / 2;
            QCOMPARE(entry->toolTip(), cut ? items[i] : QString());
        }
        auto* cancel = find<IconTextButton>(QStringLiteral("pickListCancelButton"));
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(cancel->geometry().center().x(), box->rect().center().x());
        QVERIFY(cancel->geometry().top() > below);
        // Leaves at least about 10 pixels under Cancel, so the box has really grown with its
        // contents and does not clip the last button.
        QVERIFY(cancel->geometry().bottom() < box->height() - 10);
        // The box stays centred in the window.
        QCOMPARE(box->mapTo(window.get(), QPoint(0, 0)), QPoint((800 - 400) / 2, (600 - box->height()) / 2));

        // Tab goes round the dialog's buttons only; the screen behind takes
        // no click.
        QTRY_VERIFY(find<IconTextButton>(QStringLiteral("pickListItem0"))->hasFocus());
        // The loop presses Tab once per entry and once more for Cancel. With two entries that is
        // three presses: entry 0 to entry 1, to Cancel, and back to entry 0.
        for (int i = 0; i <= items.size(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(find<IconTextButton>(QStringLiteral("pickListItem0"))->hasFocus());
        QSignalSpy behindClicked(window->behind, &QPushButton::clicked);
        QTest::mouseClick(dialog->overlay(), Qt::LeftButton, {}, window->behind->geometry().center());
        QCOMPARE(behindClicked.count(), 0);

        QVERIFY(!result->has_value());
        // Space presses a focused button in Qt, so this covers choosing by keyboard.
        QTest::keyClick(find<IconTextButton>(QStringLiteral("pickListItem1")), Qt::Key_Space);
        // The value is the zero-based position in the list, so the second entry gives 1. The outer
        // optional is filled as well, since the wait is over.
        QTRY_COMPARE(*result, std::optional<std::optional<int>>(1));
        QTRY_VERIFY(!openDialog());
    }

    void pickListEndsWithoutAPick_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("the window closes") << "window";
        QTest::newRow("nothing to pick: opens nothing") << "empty";
    }
    // All four ways of ending must look the same to the caller: the wait completes and the inner
    // optional is empty.
    void pickListEndsWithoutAPick() {
        QFETCH(QString, how);
        auto result = std::make_shared<std::optional<std::optional<int>>>();
        storePick(pickFromList(window.get(), "Which event?", how == "empty" ? QStringList{} : QStringList{"A", "B"}),
                  result);
        if (how == "empty") {
            QVERIFY(result->has_value()); // at once
            QVERIFY(!openDialog());
        } else if (how == "cancel") {
            click(find<IconTextButton>(QStringLiteral("pickListCancelButton")));
        } else if (how == "escape") {
            QTest::keyClick(find<IconTextButton>(QStringLiteral("pickListItem0")), Qt::Key_Escape);
        } else {
            // Nothing may be looked up in the window after this, which is why the checks below use
            // only the shared result.
            window.reset();
        }
        QTRY_VERIFY(result->has_value());
        // Compares with an empty inner optional. Position 0 would be a real pick and must not be
        // mistaken for it.
        QCOMPARE(**result, std::optional<int>());
    }

    void responseDialogClosesItselfAfterTwoSeconds() {
        auto done = std::make_shared<bool>(false);
        // Started before the dialog opens, so the elapsed time is never shorter than the dialog's
        // own age, and the lower limits below are checks on the closing time.
        QElapsedTimer clock;
        clock.start();
        markDone(responseDialog(window.get(), QStringLiteral("Saved"), 150), done);
        QVERIFY(openDialog());
        QCOMPARE(openDialog()->box()->size(), QSize(300, 150));
        QCOMPARE(find<QLabel>(QStringLiteral("responseText"))->text(), QStringLiteral("Saved"));
        // The countdown starts at the full number of seconds, before any tick.
        QCOMPARE(okText(), QStringLiteral("OK (2)"));

        QTRY_COMPARE_WITH_TIMEOUT(okText(), QStringLiteral("OK (1)"), 3000);
        // The limits are 900 and 1900 ms rather than 1000 and 2000, because Qt's coarse timers may
        // fire slightly early.
        QVERIFY(clock.elapsed() >= 900);
        // At "OK (1)" one more second is due, so the caller must still be waiting.
        QVERIFY(!*done);

        QTRY_VERIFY_WITH_TIMEOUT(*done, 3000);
        QVERIFY(clock.elapsed() >= 1900);
        QVERIFY(!openDialog());
    }

    // OK while it reads "OK (2)" closes at once, and its timer does not close
    // the next dialog.
    void responseDialogOkClosesAtOnce() {
        auto done = std::make_shared<bool>(false);
        markDone(responseDialog(window.get(), QStringLiteral("Saved"), 150), done);
        QCOMPARE(okText(), QStringLiteral("OK (2)"));
        click(find<IconTextButton>(QStringLiteral("okButton")));
        QTRY_VERIFY_WITH_TIMEOUT(*done, 800); // well before the first tick

        auto answer = std::make_shared<std::optional<bool>>();
        storeResult(confirmDialog(window.get(), QStringLiteral("Next question")), answer);
        // Longer than the full two seconds of the first dialog, so a countdown left running would
        // fire during this wait and close the question.
        QTest::qWait(2500);
        QVERIFY(openDialog());
        QVERIFY(!answer->has_value());
        // Ends the second dialog through its own button, which shows that it still works after the
        // wait.
        click(find<IconTextButton>(QStringLiteral("noButton")));
        QTRY_VERIFY(answer->has_value());
    }

    // Blur of strength 4 and a white 20 % tint: black far from any edge turns
    // to 51 grey, and the sharp white/black edge becomes a ramp.
    void overlayBlursAndTints() {
        // The outcome does not matter here, so the shared result is handed over without being
        // kept. The dialog stays open until cleanup destroys the window.
        storeResult(confirmDialog(window.get(), QStringLiteral("Look")), std::make_shared<std::optional<bool>>());
        OverlayDialog* dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->geometry(), window->rect());
        const QImage shot = window->grab().toImage();
        const int y = 560; // below the box and its glow
        // A white layer of 20 % over black gives 0.2 x 255 = 51. The point at x = 780 is 380
        // pixels from the white half, so the blur adds nothing to it.
        QCOMPARE(QColor(shot.pixel(780, y)), QColor(51, 51, 51));
        // White under a white tint stays 255, whatever its strength.
        QCOMPARE(QColor(shot.pixel(200, y)), QColor(255, 255, 255));
        // The two samples lie 2 pixels on either side of the edge at x = 400. Without the blur
        // they would read 255 and 51, so a left value below 250 and a right value above 60 show
        // that the halves have mixed.
        const int justLeft = qGray(shot.pixel(398, y));
        const int justRight = qGray(shot.pixel(402, y));
        QVERIFY2(justLeft < 250 && justLeft > justRight && justRight > 60,
                 qPrintable(QStringLiteral("%1 / %2").arg(justLeft).arg(justRight)));

        // The layer follows the window's size and keeps the box centred.
        window->resize(1000, 700);
        QTRY_COMPARE(dialog->geometry(), window->rect());
        // After the resize the same 300 x 150 box belongs at (350, 275). Polled, as the layer
        // follows the window through events.
        QTRY_COMPARE(dialog->box()->mapTo(window.get(), QPoint(0, 0)), QPoint((1000 - 300) / 2, (700 - 150) / 2));
    }

    // A widget added to the window later (a new page) stays beneath the dialog.
    void dialogStaysOnTopOfNewWidgets() {
        storeResult(confirmDialog(window.get(), QStringLiteral("Top?")), std::make_shared<std::optional<bool>>());
        auto* page = new QWidget(window.get());
        // The page covers the entire window, so if it came out on top, both points tested below
        // would hit it instead of the dialog.
        page->setGeometry(window->rect());
        page->show();
        QTRY_COMPARE(window->childAt(400, 300)->window(), window.get());
        QTRY_VERIFY(openDialog()->isAncestorOf(window->childAt(400, 300)));
        // The first point lies under the box, this one in a corner far from it. A widget does not
        // count as its own ancestor, so a child of the dialog has to be found here too.
        QVERIFY(openDialog()->isAncestorOf(window->childAt(5, 5)));
    }

    // An icon moves the text 24 pixels to the right, 19 + 24 = 43, and the distance is the same
    // for a drawn icon and for an image.
    void iconTextButtonLayout_data() {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("textLeft");
        QTest::newRow("no icon") << QString() << 19;
        QTest::newRow("drawn icon") << QStringLiteral("add") << 43;
        QTest::newRow("image icon") << QStringLiteral("assets/icons/close.png") << 43;
    }

    // The first text pixel lies at the text's left edge (12 + 7, plus the
    // icon when there is one); the icon takes the button's colour.
    void iconTextButtonLayout() {
        QFETCH(QString, icon);
        QFETCH(int, textLeft);
        const bool withIcon = !icon.isEmpty();
        const QColor colour = AppColors::red;
        IconTextButton button(QStringLiteral("Hello"), 120, 36, colour,
                              withIcon ? std::optional(AppIcon::Add) : std::nullopt);
        if (icon.endsWith(QStringLiteral(".png")))
            button.setIconPixmap(assetPixmap(icon)); // drawn white, shown in the button's colour
        QCOMPARE(button.size(), QSize(120, 36));
        QCOMPARE(button.textLeft(), textLeft);
        QCOMPARE(button.font().family(), QStringLiteral("Roboto"));
        QCOMPARE(button.font().pixelSize(), 14);
        QCOMPARE(button.font().weight(), QFont::DemiBold);

        const QImage image = button.grab().toImage();
        auto firstInkFrom = [&](int from) {
            for (int x = from; x < 110; ++x)
                for (int y = 10; y < 27; ++y) // clear of the rounded corners
                    if (qRed(image.pixel(x, y)) > 60)
                        return x;
            return -1;
        };
        const int iconRight = 12 + 24; // a 24-px icon 12 px from the left
        const int firstText = firstInkFrom(withIcon ? iconRight + 1 : 2);
        QVERIFY2(firstText >= textLeft && firstText <= textLeft + 2, qPrintable(QString::number(firstText)));
        if (withIcon) {
            const int iconInk = firstInkFrom(2);
            QVERIFY(iconInk < iconRight);
            for (int x = 12; x < iconRight; ++x) // in the button's red, not white
                for (int y = 6; y < 30; ++y)
                    QVERIFY(qGreen(image.pixel(x, y)) < 40);
        }
        QCOMPARE(QColor(image.pixel(60, 0)).red(), colour.red()); // the border
    }

    void iconTextButtonClickRunsAction() {
        int taps = 0;
        // The button reports a click in two ways, by the function given here and by the tapped
        // signal, and each must fire exactly once.
        IconTextButton button(QStringLiteral("Go"), 100, 36, AppColors::grey, AppIcon::Check, [&] { ++taps; });
        QSignalSpy tapped(&button, &IconTextButton::tapped);
        button.show();
        // A point near the bottom right corner of the 100 x 36 button, away from the label: the
        // whole surface has to react.
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(95, 30));
        QCOMPARE(taps, 1);
        QCOMPARE(tapped.count(), 1);
        // Pressed on the button but released outside: no action.
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(50, 18));
        // At x = 150 the release is beyond the button's width of 100, which is how a user takes
        // back a press.
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(150, 18));
        QCOMPARE(taps, 1);
    }

    // Goes from hidden to shown and back to hidden. Only displayText may change on the way, while
    // text must keep the typed characters.
    void passwordFieldToggle() {
        auto* input = new QLineEdit;
        PasswordField field(QStringLiteral("Current password"), input);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        input->setText(QStringLiteral("s3cret"));
        QCOMPARE(field.size(), QSize(260, 60));
        QCOMPARE(input->height(), 32);

        auto* eye = field.findChild<QToolButton*>(QStringLiteral("eyeButton"));
        QVERIFY(eye);
        QVERIFY(field.isTextHidden());
        // Six typed characters appear as six bullets, U+2022.
        QCOMPARE(input->displayText(), QString(6, QChar(0x2022)));
        // Kept to compare with the icon after the click, as the eye must show which state the
        // field is in.
        const QImage hiddenIcon = eye->icon().pixmap(20).toImage();

        QTest::mouseClick(eye, Qt::LeftButton);
        QVERIFY(!field.isTextHidden());
        QCOMPARE(input->displayText(), QStringLiteral("s3cret"));
        QVERIFY(eye->icon().pixmap(20).toImage() != hiddenIcon);

        QTest::mouseClick(eye, Qt::LeftButton);
        QVERIFY(field.isTextHidden());
        QCOMPARE(input->text(), QStringLiteral("s3cret"));
        QCOMPARE(input->displayText(), QString(6, QChar(0x2022)));
    }

    // A single Tab from the first input must land in the second, which can only happen if the eye
    // button between them is not a Tab stop.
    void passwordFieldTabSkipsEye() {
        QWidget form;
        auto* first = new QLineEdit;
        auto* second = new QLineEdit;
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(new PasswordField(QStringLiteral("New password"), first));
        layout->addWidget(new PasswordField(QStringLiteral("Repeat password"), second));
        form.show();
        form.activateWindow();
        // Waits for activation and not just exposure, because a widget gets the keyboard focus
        // only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Tab);
        QTRY_VERIFY(second->hasFocus());
    }

    void textInputCursorColour_data() {
        QTest::addColumn<QColor>("colour");
        QTest::newRow("accent (login)") << AppColors::accent;
        QTest::newRow("light grey (gym editor)") << AppColors::lightGrey;
    }

    // The cursor is a line in the given colour, not the style's inverted one.
    void textInputCursorColour() {
        QFETCH(QColor, colour);
        auto* input = new AppTextInput(colour, window.get());
        // A flat black background without a border gives a known colour at the cursor's place,
        // which the check without focus relies on.
        input->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: white; border: none; }"));
        input->setGeometry(300, 300, 200, 32);
        input->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        input->setFocus();
        QTRY_VERIFY(input->hasFocus());
        // The typed text moves the cursor away from the start, so its position has to be worked
        // out from the text.
        QTest::keyClicks(input, QStringLiteral("ab"));
        input->grab(); // the input places its text (and so its cursor) when it paints
        // Read after the grab above, since before painting the position would not yet take the
        // typed text into account.
        const QRect line = input->cursorLine();
        QCOMPARE(line.width(), 1);
        QCOMPARE(input->grab().toImage().pixelColor(line.center()), colour);
        // Without the focus there is no cursor.
        window->behind->setFocus();
        QTRY_VERIFY(!input->hasFocus());
        // Samples the very point that had the cursor colour before, so only the cursor can account
        // for the difference.
        QCOMPARE(input->grab().toImage().pixelColor(line.center()), QColor(Qt::black));
    }

    void dialogBoxLook_data() {
        QTest::addColumn<bool>("plain");
        QTest::newRow("common dialogs: border and glow") << false;
        QTest::newRow("plain: neither") << true;
    }

    // Checks the look twice, first through the box's own properties and then in the pixels of the
    // window, to make sure the settings reach the screen.
    void dialogBoxLook() {
        QFETCH(bool, plain);
        // In Look the first value is the corner radius and the other two switch the border and the
        // glow. Without a Look the box has both, with a radius of 15.
        auto* box = plain ? new DialogBox(342, 392, DialogBox::Look{20, false, false}) : new DialogBox(300, 150);
        QCOMPARE(box->hasBorder(), !plain);
        QCOMPARE(box->hasGlow(), !plain);
        QCOMPARE(box->graphicsEffect() != nullptr, !plain);
        QCOMPARE(box->cornerRadius(), plain ? 20.0 : 15.0);
        auto* dialog = new OverlayDialog(window.get(), box);
        auto closed = std::make_shared<bool>(false);
        // The dialog is passed as a parameter and not captured. The lambda object is gone at the
        // end of this statement, while parameters are copied into the coroutine and stay valid
        // throughout the wait.
        markDone([](OverlayDialog* d) -> QCoro::Task<> { co_await showOverlayDialog(d); }(dialog), closed);
        QTRY_VERIFY(box->isVisible());
        const QImage image = window->grab().toImage();
        // Mid-height on the box's right edge: the grey border, or the black fill.
        const QPoint edge = box->mapTo(window.get(), QPoint(box->width() - 1, box->height() / 2));
        const QColor atEdge = image.pixelColor(edge);
        if (plain)
            QCOMPARE(atEdge, QColor(Qt::black));
        else
            QVERIFY2(atEdge.lightness() > 60, qPrintable(atEdge.name()));
        // Just outside the edge on the black half of the sample: glow or plain overlay.
        const QPoint outside = edge + QPoint(6, 0);
        // The top right corner lies on the black half, far from the box, and serves as the measure
        // of the overlay alone.
        const QColor overlayOnly = image.pixelColor(window->width() - 5, 5);
        // The margin of 2 keeps rounding from passing as a glow. The comparison must come out true
        // for the common look and false for the plain one.
        QCOMPARE(image.pixelColor(outside).lightness() > overlayOnly.lightness() + 2, !plain);
        // Ends the wait so that the coroutine finishes within the test.
        dialog->reject();
        QTRY_VERIFY(*closed);
    }

    // Here flipTop is the top the panel gets when it opens upwards, and testTop is the height at
    // which the fit is tested when that differs from the wanted one.
    void popupPlacement_data() {
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<QPoint>("wanted");
        QTest::addColumn<int>("flipTop");
        QTest::addColumn<QVariant>("testTop"); // none: tested at `wanted`
        QTest::addColumn<QPoint>("placed");
        const QSize panel(200, 120);
        // A default QVariant is invalid, which the test turns into no value at all.
        const QVariant atWanted;
        QTest::newRow("fits where wanted") << panel << QPoint(540, 60) << 0 << atWanted << QPoint(540, 60);
        // 550 + 120 = 670 passes the bottom at 600, so the panel takes the upward position 400.
        QTest::newRow("past the bottom: upwards") << panel << QPoint(100, 550) << 400 << atWanted << QPoint(100, 400);
        // 700 + 200 = 900 passes the right edge at 800, so x becomes 800 - 200 = 600. The height
        // fits and stays.
        QTest::newRow("past the right edge: moved in") << panel << QPoint(700, 60) << 0 << atWanted << QPoint(600, 60);
        // 520 + 120 = 640 is too low and the upward position -50 is above the window, so the panel
        // ends flush with the bottom: 600 - 120 = 480.
        QTest::newRow("upwards past the top: kept inside")
            << panel << QPoint(10, 520) << -50 << atWanted << QPoint(10, 480);
        // A panel of 900 cannot fit in 600 either way, so its top goes to 0 and the excess is lost
        // at the bottom.
        QTest::newRow("taller than the window: top in view")
            << QSize(200, 900) << QPoint(10, 100) << 0 << atWanted << QPoint(10, 0);
        // Over an anchor whose top is at 480 or 482, wanted 5 above it and
        // rising 30 when opening upwards: the anchor's top decides.
        QTest::newRow("anchor top: just fits") << panel << QPoint(100, 475) << 390 << QVariant(480) << QPoint(100, 475);
        // The anchor's top gives 482 + 120 = 602, which is too much, so the panel flips to 392,
        // although the wanted 477 + 120 = 597 would still fit.
        QTest::newRow("anchor top: one past, wanted still fits")
            << panel << QPoint(100, 477) << 392 << QVariant(482) << QPoint(100, 392);
        // The anchor's top gives 470 + 120 = 590, so there is no flip. The wanted 485 + 120 = 605
        // does pass the bottom and is only pushed up to 480.
        QTest::newRow("anchor top: wanted past, anchor fits")
            << panel << QPoint(100, 485) << 400 << QVariant(470) << QPoint(100, 480);
        // The anchor's top gives 250 + 400 = 650, so the panel opens upwards, and the position
        // -120 is then brought back to 0.
        QTest::newRow("anchor top: upwards past the top, kept inside")
            << QSize(200, 400) << QPoint(100, 245) << -120 << QVariant(250) << QPoint(100, 0);
    }

    // The placing rule of every pop-up, in an 800 x 600 window.
    void popupPlacement() {
        QFETCH(QSize, panel);
        QFETCH(QPoint, wanted);
        QFETCH(int, flipTop);
        QFETCH(QVariant, testTop);
        QFETCH(QPoint, placed);
        const std::optional<int> test = testTop.isValid() ? std::optional<int>(testTop.toInt()) : std::nullopt;
        // The rule is a static function of sizes and positions, so it can be tested here without
        // opening a pop-up.
        QCOMPARE(PopupLayer::placed(panel, wanted, flipTop, QSize(800, 600), test), placed);
    }

    // A panel over its anchor follows the anchor and the window's size, and
    // opens upwards when the window gets too short below the anchor's top,
    // then ending at the anchor's top: nothing of it lies where the anchor
    // was pressed, so the next click there cannot pick an entry.
    void popupOverItsAnchor() {
        auto* panel = new QWidget;
        panel->setFixedSize(150, 100);
        QPointer<PopupLayer> popup = new PopupLayer(window->behind, panel);
        popup->placeOver(window->behind, QPoint(-10, -5));
        popup->open();
        QCOMPARE(panel->pos(), QPoint(10, 15));
        window->behind->move(20, 300);
        window->resize(800, 390); // 300 + 100 passes the bottom
        QTRY_COMPARE(popup->geometry(), window->rect());
        QCOMPARE(panel->pos(), QPoint(10, 300 - 100));
        QVERIFY(!panel->geometry().intersects(window->behind->geometry()));
        QCOMPARE(popup->childAt(window->behind->geometry().center()), nullptr);
        window->resize(800, 400);
        QTRY_COMPARE(popup->geometry(), window->rect());
        QCOMPARE(panel->pos(), QPoint(10, 295));
        popup->close();
    }

    // The layer covers the window and follows it; the panel next to its anchor
    // is placed again on resize; Escape and an outside click close it.
    void popupLayerFollowsTheWindow() {
        // Gives the anchor the focus before opening, so that the end of the Escape part can check
        // that it comes back.
        window->behind->setFocus();
        auto* panel = new QWidget;
        panel->setFixedSize(150, 100);
        auto* entry = new QPushButton(QStringLiteral("Entry"), panel);
        // The QPointer turns null when the layer is deleted, which lets the test see that a closed
        // pop-up removes itself.
        QPointer<PopupLayer> popup = new PopupLayer(window->behind, panel);
        popup->placeNextTo(window->behind, 2);
        popup->open();
        QCOMPARE(popup->geometry(), window->rect());
        QCOMPARE(panel->pos(), QPoint(20, 62));
        // Opening moves the focus into the panel, so the keyboard works there at once.
        QVERIFY(entry->hasFocus());
        // An anchor near the bottom of a shorter window: the panel opens upwards.
        window->behind->move(20, 300);
        // Below the anchor the panel would end at 300 + 40 + 2 + 100 = 442, past 350. Above it,
        // with the same gap of 2, it starts at 198.
        window->resize(800, 350);
        QTRY_COMPARE(popup->geometry(), window->rect());
        QCOMPARE(panel->pos(), QPoint(20, 300 - 2 - 100));
        QTest::keyClick(entry, Qt::Key_Escape);
        QTRY_VERIFY(!popup);
        QVERIFY(window->behind->hasFocus());

        popup = new PopupLayer(window.get(), new QWidget);
        // The position is given as a function rather than a fixed point, so it can be worked out
        // when the panel is placed.
        popup->placeAt([] { return QPoint(10, 10); });
        popup->open();
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(700, 300));
        QTRY_VERIFY(!popup);
    }

    void loadingWidgetAnimatesOnlyWhileShown() {
        LoadingWidget loading;
        loading.resize(300, 200);
        loading.show();
        QVERIFY(QTest::qWaitForWindowExposed(&loading));
        QVERIFY(loading.isAnimating());
        // Lets the animation run for a while before the first picture is taken.
        QTest::qWait(300);

        const QImage first = loading.grab().toImage();
        QCOMPARE(QColor(first.pixel(5, 5)), QColor(Qt::black));
        // Counts strongly red, hardly blue pixels in a 40 x 40 square around the centre (150, 100)
        // of the view. A count is used because the exact shape changes from frame to frame.
        int gold = 0;
        for (int y = 80; y < 120; ++y)
            for (int x = 130; x < 170; ++x)
                if (qRed(first.pixel(x, y)) > 200 && qBlue(first.pixel(x, y)) < 40)
                    ++gold;
        QVERIFY(gold > 10);
        QTest::qWait(200);
        // A picture taken 200 ms later must differ, which shows that the view is really repainted
        // and not just marked as animating.
        QVERIFY(loading.grab().toImage() != first);

        loading.hide();
        // Checked without waiting: the animation has to stop as part of hiding, so that a hidden
        // view uses no timer.
        QVERIFY(!loading.isAnimating());
    }
};

// Supplies main with a QApplication, which widgets need. The class with Q_OBJECT is declared in
// this source file, so its moc output has to be included after it.
QTEST_MAIN(TestCommonWidgets)
#include "test_common_widgets.moc"
