#include "general_page.h"

#include "cubits/dashboard/general/general_page_cubit.h"
#include "cubits/text_controller.h"
#include "global_variables.h"
#include "pages/common_widgets/alert_dialog.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/app_text_input.h"
#include "pages/common_widgets/date_time_pickers.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/loading_widget.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/common_widgets/page_scaffold.h"
#include "pages/common_widgets/popup_layer.h"
#include "pages/common_widgets/response_dialog.h"
#include "pages/common_widgets/scroll_bar_style.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/dashboard_main.h"
#include "pages/dashboard/dashboard_menu_pages/general_page_badges.h"

#include <QAction>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace general_form {

constexpr int kLeftWidth = 260;
constexpr int kLeftHeight = 450;
constexpr int kColumnGap = 118;
constexpr int kRightHeight = 400;
constexpr int kInputHeight = 32;
constexpr int kBottomWidth = 260;
constexpr int kBottomHeight = 325;

QLabel* caption(const QString& text, const QString& objectName, QWidget* parent) {
    return styledLabel(text, roboto(12, QFont::Bold), AppColors::grey, objectName, parent);
}

QVBoxLayout* column(QWidget* widget, int spacing = 0) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Inputs: white "Roboto" 14 on black, a grey border rounded 5, gold while
// focused.
QString inputStyle(const QString& type) {
    return QStringLiteral("%1 { color: white; background: black; border: 1px solid %2; border-radius: 5px;"
                          " padding: 0 8px; selection-background-color: %3; }"
                          " %1:focus { border-color: %3; }")
        .arg(type, AppColors::grey.name(), AppColors::accent.name());
}

AppTextInput* lineInput(const QString& accessibleName, const QString& objectName, QWidget* parent) {
    auto* input = new AppTextInput(AppColors::accent, parent);
    input->setObjectName(objectName);
    input->setAccessibleName(accessibleName);
    input->setFont(roboto(14));
    input->setFixedSize(kLeftWidth, kInputHeight);
    input->setStyleSheet(inputStyle(QStringLiteral("QLineEdit")));
    return input;
}

// Keeps a multi-line field and a text holder showing the same text.
void bindText(QPlainTextEdit* input, const std::shared_ptr<TextController>& holder) {
    input->setPlainText(holder->text());
    QObject::connect(input, &QPlainTextEdit::textChanged, holder.get(),
                     [input, holder = holder.get()] { holder->setText(input->toPlainText()); });
    QObject::connect(holder.get(), &TextController::textChanged, input, [input](const QString& text) {
        if (input->toPlainText() != text)
            input->setPlainText(text);
    });
}

// The progress view of a save: nothing but a tap of the page's own closes it.
class SavingProgress : public OverlayDialog {
public:
    SavingProgress(QWidget* context, QWidget* box) : OverlayDialog(context, box) {
        setObjectName(QStringLiteral("savingProgress"));
        setAccessibleName(QStringLiteral("Saving"));
    }
    void finish() { QDialog::done(QDialog::Accepted); }
    void reject() override {} // Escape leaves it open

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

QCoro::Task<ChangeResult> save(QPointer<QWidget> button, std::shared_ptr<GeneralPageCubit> cubit) {
    auto* box = new LoadingWidget;
    box->setFixedSize(120, 120);
    box->setAttribute(Qt::WA_NoSystemBackground);
    QPointer<SavingProgress> progress = new SavingProgress(button, box);
    progress->showOverlay();
    QElapsedTimer clock;
    clock.start();
    // The name and dates as sent, for the dashboard after a done save.
    const auto* loaded = cubit->as<GeneralPageLoadedState>();
    const std::optional<QString> name = loaded ? std::optional<QString>(loaded->nameText->text()) : std::nullopt;
    const QDateTime start = loaded ? readDate(loaded->dateStartText->text()) : QDateTime();
    const QDateTime end = loaded ? readDate(loaded->dateEndText->text()) : QDateTime();
    ChangeResult outcome;
    try {
        outcome = co_await cubit->saveEventDetails();
    } catch (const std::exception& error) {
        outcome = {ChangeOutcome::failed, QString::fromUtf8(error.what())};
    }
    const qint64 left = SaveButton::kMinimumProgressMs - clock.elapsed();
    if (left > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(left));
    if (progress) {
        progress->finish();
        progress->deleteLater();
    }
    if (!button)
        co_return outcome;
    if (outcome.done() && name) {
        if (Dashboard* dashboard = Dashboard::of(button))
            dashboard->eventSaved(*name, start, end);
    }
    // Started in a statement of its own: GCC 12 destroys a record copied
    // into a coroutine call twice when the call sits in the awaited
    // expression.
    QCoro::Task<> report = reportSaveOutcome(button, outcome);
    co_await std::move(report);
    co_return outcome;
}

} // namespace general_form

// ---------------------------------------------------------------------------
// The picture chooser

QString imageFileFilter() {
    return QStringLiteral("Images (*.bmp,*.gif,*.jpeg,*.jpg,*.png) (*.bmp *.gif *.jpeg *.jpg *.png)");
}

QFileDialog::Options imageFileDialogOptions() {
    return QFileDialog::HideNameFilterDetails;
}

QString chooseImageFile(QWidget* context) {
    return QFileDialog::getOpenFileName(context ? context->window() : nullptr, QString(), QString(), imageFileFilter(),
                                        nullptr, imageFileDialogOptions());
}

// ---------------------------------------------------------------------------
// GeneralPage

GeneralPage::GeneralPage(std::shared_ptr<GeneralPageCubit> cubit, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("generalPage"));
    paintBlack(this);
    general_form::column(this)->addWidget(new GeneralPageWidget(cubit_, this));
}

GeneralPage* GeneralPage::of(const QWidget* widget) {
    return enclosingWidget<GeneralPage>(widget);
}

bool GeneralPage::hasUnsavedEdits() const {
    return cubit_->hasUnsavedEdits();
}

QCoro::Task<bool> GeneralPage::mayLeave() {
    if (!hasUnsavedEdits())
        co_return true;
    QPointer<QWidget> page = this;
    const std::shared_ptr<GeneralPageCubit> cubit = cubit_;
    AlertContent question;
    question.name = QStringLiteral("unsavedEdits");
    question.title = kLeaveTitle;
    question.texts = QStringList{kLeaveText};
    question.actions = {AlertAction{QStringLiteral("Save"), QStringLiteral("leaveSaveButton")},
                        AlertAction{QStringLiteral("Discard"), QStringLiteral("leaveDiscardButton")},
                        AlertAction{QStringLiteral("Stay"), QStringLiteral("leaveStayButton")}};
    question.look = AlertActionLook::bordered;
    QCoro::Task<QString> asking = askAlert(this, std::move(question));
    const QString answer = co_await std::move(asking);
    if (!page) // gone meanwhile: there is nothing left to keep
        co_return true;
    if (answer == QLatin1String("leaveDiscardButton"))
        co_return true;
    if (answer != QLatin1String("leaveSaveButton")) // "Stay", Escape
        co_return false;
    QCoro::Task<ChangeResult> saving = SaveButton::save(page, cubit);
    const ChangeResult saved = co_await std::move(saving);
    co_return saved.done();
}

GeneralPageWidget::GeneralPageWidget(std::shared_ptr<GeneralPageCubit> cubit, QWidget* parent)
    : PageFrame(QStringLiteral("generalPageWidget"), parent), cubit_(std::move(cubit)) {
    connect(cubit_.get(), &CubitBase::stateChanged, this, &GeneralPageWidget::redraw);
    redraw();
    cubit_->fetchData();
}

void GeneralPageWidget::redraw() {
    // A change of the scoring type, the check-in choice or the badge passes
    // through the loading view: the rebuilt form takes the focus back.
    rememberFocus();
    std::visit(overloaded{
                   [&](const GeneralPageInitialState&) { showLoading(); },
                   [&](const GeneralPageLoadingState&) { showLoading(); },
                   [&](const GeneralPageErrorState& error) {
                       std::weak_ptr<GeneralPageCubit> weak = cubit_;
                       showError(error.message, [weak, eventId = error.eventId] {
                           if (auto holder = weak.lock())
                               holder->reloadPage(eventId);
                       });
                   },
                   [&](const GeneralPageLoadedState& loaded) {
                       auto* screen = new GeneralScreen(loaded, cubit_);
                       showContent(sidewaysArea(screen, QStringLiteral("generalScrollArea"), widths().narrowWidth));
                   },
               },
               cubit_->state());
}

// ---------------------------------------------------------------------------
// FormDropDown

FormDropDown::FormDropDown(const QStringList& entries, int current, const QString& hint, QSize size, QWidget* parent)
    : PopupDropDown({Qt::white, AppColors::accent, 1, Qt::black, Qt::white, 8}, parent) {
    setObjectName(QStringLiteral("formDropDown"));
    setFixedSize(size);
    setFont(roboto(14));
    addItems(entries);
    setPlaceholderText(hint);
    setCurrentIndex(current);
}

// ---------------------------------------------------------------------------
// The form

SaveButton::SaveButton(std::shared_ptr<GeneralPageCubit> cubit, QWidget* parent) : QWidget(parent) {
    general_form::column(this)->addWidget(button_ = new IconTextButton(
                                              QStringLiteral("Save"), 120, 36, AppColors::grey, AppIcon::Check,
                                              [this, weak = std::weak_ptr<GeneralPageCubit>(cubit)] {
                                                  if (auto holder = weak.lock())
                                                      save(button_, holder);
                                              },
                                              this));
    button_->setObjectName(QStringLiteral("saveButton"));
    button_->setToolTip(
        QStringLiteral("Save (%1)").arg(QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText)));

    // Ctrl+S saves from anywhere on the page, but not from under a dialog
    // or an open list, nor while a save is shown in progress.
    auto* shortcut = new QShortcut(QKeySequence::Save, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
        if (shortcutMayAct(this))
            button_->tap();
    });
}

QCoro::Task<ChangeResult> SaveButton::save(QPointer<QWidget> context, std::shared_ptr<GeneralPageCubit> cubit) {
    return general_form::save(std::move(context), std::move(cubit));
}

DateTimeTextField::DateTimeTextField(std::shared_ptr<TextController> holder, QString timeTitle, QString accessibleName,
                                     QString objectName, QWidget* parent)
    : QWidget(parent), holder_(std::move(holder)), timeTitle_(std::move(timeTitle)) {
    setObjectName(objectName + QStringLiteral("Field"));
    input_ = general_form::lineInput(accessibleName, objectName, this);
    input_->setReadOnly(true);
    input_->setCursor(Qt::PointingHandCursor);
    // The holder keeps the form sent to the backend; the field shows the
    // day and time as the user reads dates everywhere else.
    input_->setText(shownDate(holder_->text()));
    connect(holder_.get(), &TextController::textChanged, input_,
            [input = input_](const QString& text) { input->setText(shownDate(text)); });
    auto* calendar =
        input_->addAction(appIcon(AppIcon::Calendar, AppColors::lightGrey, 20), QLineEdit::TrailingPosition);
    calendar->setText(QStringLiteral("Pick ") + accessibleName.toLower());
    connect(calendar, &QAction::triggered, this, [this] { pick(); });
    input_->installEventFilter(this);
    general_form::column(this)->addWidget(input_);
}

bool DateTimeTextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == input_) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            pick();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                pick();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> DateTimeTextField::pick() {
    if (picking_)
        co_return;
    GeneralPage* page = GeneralPage::of(this);
    if (!page)
        co_return;
    // Copies: the page may close while a picker is open.
    const DatePicker datePicker = page->datePicker();
    const TimePicker timePicker = page->timePicker();
    std::shared_ptr<TextController> holder = holder_;
    const QString title = timeTitle_;
    // The field's own day and time, as the pickers' first choice.
    const QDateTime current = readDate(holder->text());
    const QDate initialDate = current.isValid() ? current.date() : QDate::currentDate();
    const QTime initialTime = current.isValid() ? current.time() : QTime::currentTime();
    QPointer<DateTimeTextField> self = this;
    picking_ = true;
    const std::optional<QDate> date = co_await datePicker(this, initialDate);
    if (!self)
        co_return;
    if (!date) {
        picking_ = false;
        co_return;
    }
    const std::optional<QTime> time = co_await timePicker(this, title, initialTime);
    if (self)
        picking_ = false;
    if (!time)
        co_return;
    holder->setText(QDateTime(*date, QTime(time->hour(), time->minute())).toString(QString::fromLatin1(dateFormat)));
}

StartTimeTextField::StartTimeTextField(std::shared_ptr<TextController> holder, QWidget* parent)
    : DateTimeTextField(std::move(holder), QStringLiteral("Select Start Time"), QStringLiteral("Starts"),
                        QStringLiteral("startInput"), parent) {}

EndTimeTextField::EndTimeTextField(std::shared_ptr<TextController> holder, QWidget* parent)
    : DateTimeTextField(std::move(holder), QStringLiteral("Select End Time"), QStringLiteral("Ends"),
                        QStringLiteral("endInput"), parent) {}

LeftSideContent::LeftSideContent(const GeneralPageLoadedState& state, std::shared_ptr<GeneralPageCubit> cubit,
                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("leftSideContent"));
    setFixedSize(general_form::kLeftWidth, general_form::kLeftHeight);
    auto* layout = general_form::column(this);
    auto add = [&](const QString& text, QWidget* input, const QString& name, QWidget* shown = nullptr) {
        QLabel* label = general_form::caption(text, name + QStringLiteral("Caption"), this);
        label->setBuddy(input);
        layout->addWidget(label);
        layout->addSpacing(6);
        layout->addWidget(shown ? shown : input);
        layout->addSpacing(16);
    };
    auto* name = general_form::lineInput(QStringLiteral("Event name"), QStringLiteral("eventNameInput"), this);
    bindInput(name, state.nameText);
    add(QStringLiteral("Event name:"), name, QStringLiteral("eventName"));
    auto* start = new StartTimeTextField(state.dateStartText, this);
    add(QStringLiteral("Starts:"), start->input(), QStringLiteral("starts"), start);
    auto* end = new EndTimeTextField(state.dateEndText, this);
    add(QStringLiteral("Ends:"), end->input(), QStringLiteral("ends"), end);
    auto* web = general_form::lineInput(QStringLiteral("Webpage"), QStringLiteral("webPageInput"), this);
    bindInput(web, state.webPageText);
    add(QStringLiteral("Webpage:"), web, QStringLiteral("webPage"));

    QStringList names;
    int current = -1;
    for (int i = 0; i < state.scoringTypes.size(); ++i) {
        names << state.scoringTypes[i]->name;
        if (state.selectedScoringType && state.scoringTypes[i] == state.selectedScoringType)
            current = i;
    }
    auto* scoring = new FormDropDown(names, current, QStringLiteral("Select Scoring Type"),
                                     QSize(general_form::kLeftWidth, general_form::kInputHeight), this);
    scoring->setObjectName(QStringLiteral("scoringTypeDropDown"));
    scoring->setAccessibleName(QStringLiteral("Scoring Type"));
    connect(scoring, &QComboBox::activated, this,
            [types = state.scoringTypes, weak = std::weak_ptr<GeneralPageCubit>(cubit)](int index) {
                auto holder = weak.lock();
                if (holder && index >= 0 && index < types.size())
                    holder->updateSelectedScoringType(types[index]);
            });
    add(QStringLiteral("Scoring Type:"), scoring, QStringLiteral("scoringType"));

    const ScoringTypePtr selected = current >= 0 ? state.selectedScoringType : nullptr;
    layout->addWidget(styledLabel((selected ? selected->name : QString()) + QStringLiteral(":"),
                                  roboto(11, QFont::Bold), AppColors::lightGrey, QStringLiteral("scoringTypeName"),
                                  this));
    auto* description = styledLabel(selected ? selected->description : QString(), roboto(11), AppColors::lightGrey,
                                    QStringLiteral("scoringTypeDescription"), this);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(description);
    layout->addStretch(1);
}

RightSideContent::RightSideContent(const GeneralPageLoadedState& state, std::shared_ptr<GeneralPageCubit> cubit,
                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rightSideContent"));
    setFixedHeight(general_form::kRightHeight);
    auto* layout = general_form::column(this);
    layout->addWidget(new BadgeBlock(cubit, this), 0, Qt::AlignLeft);
    layout->addStretch(1);
    auto* checkIn = new FormDropDown({QStringLiteral("Yes"), QStringLiteral("No")},
                                     state.requiresCheckIn == QLatin1String("1") ? 0 : 1, QStringLiteral("Select "),
                                     QSize(160, general_form::kInputHeight), this);
    checkIn->setObjectName(QStringLiteral("checkInDropDown"));
    checkIn->setAccessibleName(QStringLiteral("Event with check-in"));
    connect(checkIn, &QComboBox::activated, this, [weak = std::weak_ptr<GeneralPageCubit>(cubit)](int index) {
        if (auto holder = weak.lock())
            holder->updateRequiresCheckIn(index == 0 ? QStringLiteral("1") : QStringLiteral("0"));
    });
    QLabel* label =
        general_form::caption(QStringLiteral("Event with check-in:"), QStringLiteral("checkInCaption"), this);
    label->setBuddy(checkIn);
    layout->addWidget(label);
    layout->addSpacing(6);
    layout->addWidget(checkIn);
}

MainContent::MainContent(const GeneralPageLoadedState& state, std::shared_ptr<GeneralPageCubit> cubit, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("mainContent"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new LeftSideContent(state, cubit, this), 0, Qt::AlignTop);
    row->addSpacing(general_form::kColumnGap);
    row->addWidget(new RightSideContent(state, cubit, this), 0, Qt::AlignTop);
    row->addStretch(1);
}

BottomContent::BottomContent(const GeneralPageLoadedState& state, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bottomContent"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    auto add = [&](const QString& text, const std::shared_ptr<TextController>& holder, const QString& name) {
        auto* box = new QWidget(this);
        box->setObjectName(name + QStringLiteral("Box"));
        auto* layout = general_form::column(box, 6);
        auto* input = new QPlainTextEdit(box);
        input->setObjectName(name + QStringLiteral("Input"));
        input->setAccessibleName(text);
        input->setFont(roboto(14));
        input->setTabChangesFocus(true);
        input->setStyleSheet(general_form::inputStyle(QStringLiteral("QPlainTextEdit")));
        input->verticalScrollBar()->setStyleSheet(appScrollBarStyle(Qt::Vertical, 6));
        // Thirteen lines show.
        input->setFixedSize(general_form::kBottomWidth, 13 * QFontMetrics(input->font()).lineSpacing() + 12);
        general_form::bindText(input, holder);
        // With a buddy, "&" would mark a shortcut letter: doubled, it shows.
        QLabel* label = general_form::caption(QString(text).replace(u'&', QStringLiteral("&&")),
                                              name + QStringLiteral("Caption"), box);
        label->setBuddy(input);
        layout->addWidget(label);
        layout->addWidget(input);
        layout->addStretch(1);
        box->setFixedSize(general_form::kBottomWidth, general_form::kBottomHeight);
        row->addWidget(box, 0, Qt::AlignTop);
    };
    add(QStringLiteral("Description"), state.descriptionText, QStringLiteral("description"));
    add(QStringLiteral("Terms & Conditions"), state.termsAndConditionsText, QStringLiteral("termsAndConditions"));
    row->addStretch(1);
}

GeneralScreen::GeneralScreen(const GeneralPageLoadedState& state, std::shared_ptr<GeneralPageCubit> cubit,
                             QWidget* parent)
    : QScrollArea(parent) {
    setUpPageScrollArea(this, QStringLiteral("generalScreen"), Qt::Vertical);
    auto* holder = new QWidget;
    paintBlack(holder);
    auto* layout = general_form::column(holder);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(new SaveButton(cubit, holder), 0, Qt::AlignLeft);
    layout->addSpacing(30);
    layout->addWidget(new MainContent(state, cubit, holder));
    layout->addSpacing(20);
    layout->addWidget(new BottomContent(state, holder));
    layout->addStretch(1);
    setWidget(holder);
}
