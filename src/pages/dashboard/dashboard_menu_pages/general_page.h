#pragma once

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
