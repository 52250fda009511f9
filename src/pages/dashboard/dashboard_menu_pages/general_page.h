#pragma once

#include "pages/common_widgets/popup_drop_down.h"

#include "cubits/change_result.h"
#include "cubits/dashboard/general/general_page_state.h"
#include "pages/common_widgets/date_time_pickers.h"
#include "pages/common_widgets/leave_guard.h"
#include "pages/common_widgets/page_frame.h"

#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QPointer>
#include <QScrollArea>
#include <QTime>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class GeneralPageCubit;
class IconTextButton;
class PageScaffold;
class PopupLayer;
class QLineEdit;
class QListView;
class TextController;

// The file chooser of the badge upload: a path, or "" when cancelled. Like
// the date and time pickers (date_time_pickers.h), the page can be given
// another, so that tests need not drive the dialog.
using FileChooser = std::function<QString(QWidget* context)>;

// The native file-open dialog for one picture, opened with the filter and
// the options below.
QString chooseImageFile(QWidget* context);
// The picture dialog's one filter: "Images (*.bmp,*.gif,*.jpeg,*.jpg,*.png)"
// followed by the patterns in a last parenthesis, "(*.bmp *.gif *.jpeg *.jpg
// *.png)". File dialogs read the patterns from a filter's last parenthesis
// and part them at blanks (Qt's own dialog) or at blanks and semicolons (the
// Windows one, which is given "*.bmp;*.gif;*.jpeg;*.jpg;*.png"); a comma
// would join two patterns into one that matches no file.
QString imageFileFilter();
// HideNameFilterDetails: the dialogs show a filter's text before its last
// parenthesis, the label as written above, instead of adding the patterns.
QFileDialog::Options imageFileDialogOptions();

// The event settings page, on black: holds its state holder and the pickers
// that the widgets below it reach through GeneralPage::of.
//
// Left with edits that are not saved, it asks first: "Save" saves and lets
// go only when the save was done (a refused or failed save is said, and
// the page stays), "Discard" lets go, "Stay" keeps the page.
class GeneralPage : public QWidget, public LeaveGuard {
    Q_OBJECT
public:
    static inline const QString kLeaveTitle = QStringLiteral("Unsaved changes");
    static inline const QString kLeaveText = QStringLiteral("The event settings have changes that are not saved yet.");

    explicit GeneralPage(std::shared_ptr<GeneralPageCubit> cubit, QWidget* parent = nullptr);

    bool hasUnsavedEdits() const override;
    QCoro::Task<bool> mayLeave() override;

    static GeneralPage* of(const QWidget* widget);

    const std::shared_ptr<GeneralPageCubit>& cubit() const { return cubit_; }

    void setDatePicker(DatePicker picker) { datePicker_ = std::move(picker); }
    void setTimePicker(TimePicker picker) { timePicker_ = std::move(picker); }
    void setFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }
    const DatePicker& datePicker() const { return datePicker_; }
    const TimePicker& timePicker() const { return timePicker_; }
    const FileChooser& fileChooser() const { return fileChooser_; }

private:
    std::shared_ptr<GeneralPageCubit> cubit_;
    DatePicker datePicker_ = showDatePickerFunction;
    TimePicker timePicker_ = showTimePickerFunction;
    FileChooser fileChooser_ = chooseImageFile;
};

// The event settings page (see PageFrame): the loading view, the error view
// with "Refresh", or the form in an area that scrolls sideways, never
// narrower than 600. It starts its holder's load once, when built.
class GeneralPageWidget : public PageFrame {
    Q_OBJECT
public:
    explicit GeneralPageWidget(std::shared_ptr<GeneralPageCubit> cubit, QWidget* parent = nullptr);

private:
    void redraw();

    std::shared_ptr<GeneralPageCubit> cubit_;
};

// A drop-down of the form on black: a box with a thin border (gold while
// focused) and corners rounded 5, its open list a pop-up panel below it.
// The hint shows while no entry is chosen.
class FormDropDown : public PopupDropDown {
    Q_OBJECT
public:
    FormDropDown(const QStringList& entries, int current, const QString& hint, QSize size, QWidget* parent = nullptr);
};

// "Save": saves the page behind a modal progress view, kept at least 300 ms;
// a refused or failed save is reported and the edits stay. Ctrl+S (the
// platform's save keys) does the same while nothing is open over the page.
class SaveButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumProgressMs = 300;
    explicit SaveButton(std::shared_ptr<GeneralPageCubit> cubit, QWidget* parent = nullptr);

    // What a tap does, over the window of `context`: the progress view, the
    // save, then what became of a save that was not done. Its outcome.
    static QCoro::Task<ChangeResult> save(QPointer<QWidget> context, std::shared_ptr<GeneralPageCubit> cubit);

    IconTextButton* button() const { return button_; }

private:
    IconTextButton* button_ = nullptr;
};

// A read-only field showing a start or end text with a calendar icon; a tap
// (or Enter or Space) picks a day, then a time, and writes them into the
// holder as "yyyy-MM-dd HH:mm". The pickers open on the field's day and
// time (now, when the field holds none). A cancel at either step keeps the
// text.
class DateTimeTextField : public QWidget {
    Q_OBJECT
public:
    DateTimeTextField(std::shared_ptr<TextController> holder, QString timeTitle, QString accessibleName,
                      QString objectName, QWidget* parent = nullptr);

    QLineEdit* input() const { return input_; }
    // Runs the pickers as a tap does; completes when they are done.
    QCoro::Task<> pick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<TextController> holder_;
    QString timeTitle_;
    QLineEdit* input_ = nullptr;
    bool picking_ = false;
};

class StartTimeTextField : public DateTimeTextField {
    Q_OBJECT
public:
    explicit StartTimeTextField(std::shared_ptr<TextController> holder, QWidget* parent = nullptr);
};

class EndTimeTextField : public DateTimeTextField {
    Q_OBJECT
public:
    explicit EndTimeTextField(std::shared_ptr<TextController> holder, QWidget* parent = nullptr);
};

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
