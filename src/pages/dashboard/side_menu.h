#pragma once

#include "cubits/dashboard/dashboard_home/dashboard_home_page_state.h"

#include <QWidget>

#include <functional>
#include <map>

// One entry of the side menu: 180 x 32, its label 18 from the left in
// "Roboto" 14, gold while its page is shown and light grey otherwise. A tap
// (click, Enter, Space or the accessibility press) runs `choose`.
class SideMenuEntry : public QWidget {
    Q_OBJECT
public:
    SideMenuEntry(DashboardMenuItem item, std::function<void()> choose, QWidget* parent = nullptr);

    DashboardMenuItem item() const { return item_; }
    QString label() const { return label_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // Gold when selected, light grey otherwise.
    QColor textColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DashboardMenuItem item_;
    QString label_;
    bool selected_ = false;
};

// The dashboard's side menu, 180 wide on #031A21: the logo (144 wide), the
// "Dashboard" entry, the "Event Settings" group, a gap of 32 and the
// "Results" group.
class SideMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 180;
    static constexpr int kEntryHeight = 32;
    static constexpr int kInset = 18;
    static constexpr int kLogoWidth = 144;
    static constexpr int kGroupGap = 32;

    SideMenu(DashboardMenuItem selected, std::function<void(DashboardMenuItem)> choose, QWidget* parent = nullptr);

    void setSelected(DashboardMenuItem item);
    SideMenuEntry* entry(DashboardMenuItem item) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::map<DashboardMenuItem, SideMenuEntry*> entries_;
};
