#pragma once

#include "cubits/dashboard/general/general_page_state.h"

#include <QScrollArea>
#include <QWidget>

#include <memory>

class GeneralPageCubit;

// Name, start, end, web page and scoring type with its description; 260 x 450.
class LeftSideContent : public QWidget {
    Q_OBJECT
public:
    LeftSideContent(const GeneralPageLoadedState& state, std::shared_ptr<GeneralPageCubit> cubit,
                    QWidget* parent = nullptr);
};

// The badge block at the top and the check-in choice at the bottom; 400 high.
class RightSideContent : public QWidget {
    Q_OBJECT
public:
    RightSideContent(const GeneralPageLoadedState& state, std::shared_ptr<GeneralPageCubit> cubit,
                     QWidget* parent = nullptr);
};

// LeftSideContent, a gap of 118, RightSideContent.
class MainContent : public QWidget {
    Q_OBJECT
public:
    MainContent(const GeneralPageLoadedState& state, std::shared_ptr<GeneralPageCubit> cubit,
                QWidget* parent = nullptr);
};

// "Description" and "Terms & Conditions", multi-line, 260 x 325 each.
class BottomContent : public QWidget {
    Q_OBJECT
public:
    BottomContent(const GeneralPageLoadedState& state, QWidget* parent = nullptr);
};

// The form: a vertically scrolling column of SaveButton, MainContent and
// BottomContent.
class GeneralScreen : public QScrollArea {
    Q_OBJECT
public:
    GeneralScreen(const GeneralPageLoadedState& state, std::shared_ptr<GeneralPageCubit> cubit,
                  QWidget* parent = nullptr);
};
