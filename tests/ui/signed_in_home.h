#pragma once

// A signed-in home state holder in its loaded state against the scripted
// backend, and a shown window to open dialogs over.
#include "await_task.h"
#include "cubits/home/home_page_cubit.h"
#include "cubits/session/authentication_cubit.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "queued_memory_storage.h"
#include "test_backend.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QWidget>

struct SignedInHome {
    std::shared_ptr<QueuedMemoryStorage> storage;
    std::shared_ptr<AuthenticationCubit> auth;
    std::shared_ptr<HomePageCubit> home;
    std::unique_ptr<QWidget> window;
    QWidget* screen = nullptr; // the home screen's stand-in, filling the window

    // Scripts the sign-in check and the first load, then loads.
    explicit SignedInHome(TestBackend& backend) {
        backend.setJson("check_user_auth_token", {{"success", "true"}});
        const QJsonObject gym{{"id", "1"},      {"name", "Boulder Hall"}, {"adress", "Str. 1"},
                              {"city", "Cluj"}, {"country", "RO"},        {"location", "46.77,23.59"}};
        backend.setJson("my_gyms", {{"success", "true"}, {"data", QJsonArray{gym}}});
        backend.setJson("gym_events", {{"success", "true"}, {"data", QJsonArray{}}});
        storage = std::make_shared<QueuedMemoryStorage>();
        storage->values.insert("user", R"({"auth_token":"tok-9","user_id":"17","user_name":"Ana"})");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        if (!QTest::qWaitFor([this] { return auth->is<LoggedInState>(); }))
            qFatal("not signed in");
        home = HomePageCubit::create(auth, storage);
        awaitTask(home->fetchData());
        if (!home->is<HomePageLoadedState>())
            qFatal("home did not load");
        backend.clearRequests();

        window = std::make_unique<QWidget>();
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, Qt::black);
        window->setPalette(palette);
        window->setAutoFillBackground(true);
        window->resize(1000, 800);
        screen = new QWidget(window.get());
        screen->setGeometry(window->rect());
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("window not shown");
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("window not active");
    }

    // The shown overlay dialog named `name` (the newest one), or null.
    OverlayDialog* dialog(const QString& name) const {
        OverlayDialog* found = nullptr;
        for (OverlayDialog* shown : OverlayDialog::shownIn(window.get()))
            if (shown->objectName() == name)
                found = shown;
        return found;
    }

    // Waits for the next message dialog, gives its text and closes it with
    // its button; a null text when none opened.
    QString takeMessage(int timeoutMs = 5000) {
        if (!QTest::qWaitFor([this] { return dialog("responseDialog") != nullptr; }, timeoutMs))
            return {};
        OverlayDialog* shown = dialog("responseDialog");
        const QString text = shown->findChild<QLabel*>("responseText")->text();
        QWidget* ok = shown->findChild<QWidget*>("okButton");
        QPointer<OverlayDialog> closing = shown;
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        (void)QTest::qWaitFor([&] { return !closing || !closing->isVisible(); });
        return text;
    }
};

// Writes a PNG of the widget when TOPOUT_SNAPSHOT_DIR names a folder.
inline void snapshot(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("TOPOUT_SNAPSHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(dir + "/" + name + ".png");
}
