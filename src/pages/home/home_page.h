#pragma once

#include "cubits/home/home_page_state.h"
#include "pages/common_widgets/page_frame.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class Dashboard;
class HomePageCubit;
class PageScaffold;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedLayout;

struct PasswordChangeActions;

// The change-password dialog's two steps, done by the home state holder.
PasswordChangeActions passwordChangeActions(const std::shared_ptr<HomePageCubit>& cubit);

// "lat, lng" with each number in its shortest decimal form and at least one
// digit after the point: "46.77, 23.59", "0.0, 0.0".
QString coordinatesText(double latitude, double longitude);

// The home screen (see PageFrame): the loading view, the error view with
// "Refresh" and "Sign out", or the loaded HomeScreen in a horizontal scroll
// area at least 800 wide whose scroll bar keeps its position in the state
// holder.
class HomePageWidget : public PageFrame {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 800;

    HomePageWidget(std::shared_ptr<HomePageCubit> cubit, QWidget* page, QWidget* parent = nullptr);

    QScrollArea* scrollArea() const { return scroll_; }

signals:
    void eventOpened(const QString& eventId);

private:
    void redraw();
    void showScreen(const HomePageLoadedState& loaded);

    std::shared_ptr<HomePageCubit> cubit_;
    QPointer<QWidget> page_;
    QScrollArea* scroll_ = nullptr; // the loaded screen's, kept across states
    bool restoringScroll_ = false;
};

// The root of the main window while a user is signed in. Starts fetchData
// when built and shows HomePageWidget on black.
//
// eventOpened(eventId) is emitted when the user picks an event card; the
// event dashboard then opens on top, filling the page, with a new dashboard
// state holder for that event. When the dashboard closes it goes away and
// the home screen reloads.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(std::shared_ptr<HomePageCubit> cubit, QWidget* parent = nullptr);

    const std::shared_ptr<HomePageCubit>& cubit() const { return cubit_; }
    HomePageWidget* content() const { return widget_; }
    // The open event dashboard, or null.
    Dashboard* dashboard() const;

signals:
    void eventOpened(const QString& eventId);

private:
    void openDashboard(const QString& eventId);
    void closeDashboard();

    std::shared_ptr<HomePageCubit> cubit_;
    QStackedLayout* stack_ = nullptr;
    HomePageWidget* widget_ = nullptr;
    QPointer<Dashboard> dashboard_;
};
