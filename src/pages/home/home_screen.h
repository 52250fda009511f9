#pragma once

#include "cubits/home/home_page_state.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class HomePageCubit;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class TextController;

// The loaded home screen, built from one HomePageLoadedState: logo, user
// button, version, the gym drop-down with "New" and "Edit", a divider, and
// the chosen gym's events (or the welcome text when no gym is chosen).
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIndent = 138;
    static constexpr int kTopRowWidth = 600;
    static constexpr int kEventsWidth = 800;

    // `page` is the screen root: dialogs and the user menu open over it.
    HomeScreen(std::shared_ptr<HomePageCubit> cubit, const HomePageLoadedState& state, QWidget* page,
               QWidget* parent = nullptr);

signals:
    void eventOpened(const QString& eventId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The pieces the screen is built from, top to bottom.
    QWidget* buildTopRow(const HomePageLoadedState& state);
    QHBoxLayout* buildGymRow(const HomePageLoadedState& state, QLabel* heading);
    QWidget* buildEventsArea(const HomePageLoadedState& state);
    QWidget* buildWelcome();
    void openUserMenu();
    void editGym();
    void layoutWindowRelative();

    std::shared_ptr<HomePageCubit> cubit_;
    QPointer<QWidget> page_;
    std::shared_ptr<TextController> selectedGym_;
    std::shared_ptr<TextController> editorInputs_[5];
    QWidget* userButton_ = nullptr;
    QWidget* eventsColumn_ = nullptr;
    QScrollArea* eventsArea_ = nullptr;
    QWidget* welcome_ = nullptr;
};
