#include "desk_registration_dialog.h"

#include "cubits/dashboard/standings/standings_page_cubit.h"
#include "cubits/detached.h"
#include "pages/common_widgets/alert_dialog.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/app_text_input.h"
#include "pages/common_widgets/form_fields.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kBoxWidth = 430;
constexpr int kBoxHeight = 520;
constexpr int kInputWidth = 290;
constexpr int kInputHeight = 40;

// The dialog's parts that Add reads and writes.
struct DeskForm {
    QPointer<OverlayDialog> dialog;
    std::shared_ptr<StandingsPageCubit> cubit;
    QList<Category> categories;
    QPointer<QLineEdit> name, email, phone;
    QPointer<QComboBox> category;
    QPointer<QLabel> status;
    QPointer<IconTextButton> add;
    bool sending = false;
    bool refusalShown = false; // the status says why the last Add was not taken

    void say(const QString& text, const QColor& color) {
        refusalShown = false;
        if (!status)
            return;
        status->setText(text);
        status->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    }
    void refuse(const QString& text) {
        say(text, QColor(0xFF, 0x52, 0x52));
        refusalShown = true;
    }
    // A refusal speaks of what was typed then; once that changes it is stale.
    void clearRefusal() {
        if (refusalShown)
            say(QString(), AppColors::accent);
    }
};

// Asks whether the backend should take `name` all the same; true for yes.
QCoro::Task<bool> askToOverrule(QPointer<OverlayDialog> dialog, DeskQuestion question, QString why, QString name) {
    AlertContent content;
    content.name = QStringLiteral("deskQuestion");
    content.look = AlertActionLook::bordered;
    content.size = QSize(380, 240);
    QString yes;
    if (question == DeskQuestion::overCapacity) {
        content.title = QStringLiteral("No seats left");
        content.texts = QStringList{why + QStringLiteral(" Register %1 there anyway?").arg(name)};
        yes = QStringLiteral("Register anyway");
    } else {
        content.title = QStringLiteral("E-mail already registered");
        content.texts = QStringList{why + QStringLiteral(" Register %1 with it too?").arg(name)};
        yes = QStringLiteral("Register");
    }
    content.actions = {AlertAction{QStringLiteral("Cancel"), QStringLiteral("deskQuestionCancel")},
                       AlertAction{yes, QStringLiteral("deskQuestionYes")}};
    QCoro::Task<QString> asking = askAlert(dialog, std::move(content));
    const QString answer = co_await std::move(asking);
    co_return answer == QLatin1String("deskQuestionYes");
}

QLineEdit* deskInput(const QString& objectName, const QString& label) {
    return formTextInput(objectName, label, QSize(kInputWidth, kInputHeight));
}

QWidget* labelled(const QString& text, QWidget* field) {
    return labelledField(text, field, field->objectName() + QStringLiteral("Label"));
}

QCoro::Task<> addParticipant(std::shared_ptr<DeskForm> form) {
    if (form->sending || !form->dialog)
        co_return;
    DeskRegistration registration;
    registration.name = form->name->text().trimmed();
    registration.email = form->email->text().trimmed();
    registration.phone = form->phone->text().trimmed();
    if (registration.name.isEmpty()) {
        form->refuse(QStringLiteral("A name is needed."));
        form->name->setFocus(Qt::OtherFocusReason);
        co_return;
    }
    const int index = form->category->currentIndex();
    if (index < 0 || index >= form->categories.size())
        co_return;
    const Category category = form->categories.at(index);
    form->sending = true;
    form->say(QStringLiteral("Adding %1\u2026").arg(registration.name), AppColors::grey);
    DeskResult result = co_await form->cubit->registerParticipant(category, registration);
    // A refusal the administrator may overrule is asked about, and on a yes
    // the same registration goes again with it; once per question.
    while (form->dialog && result.outcome == ChangeOutcome::refused) {
        const bool overCapacity = result.question == DeskQuestion::overCapacity;
        const bool askedBefore = overCapacity ? registration.overCapacity : registration.sharedEmail;
        if (result.question == DeskQuestion::none || askedBefore)
            break;
        const bool yes = co_await askToOverrule(form->dialog, result.question, result.reason, registration.name);
        if (!yes || !form->dialog)
            break;
        if (overCapacity)
            registration.overCapacity = true;
        else
            registration.sharedEmail = true;
        form->say(QStringLiteral("Adding %1\u2026").arg(registration.name), AppColors::grey);
        result = co_await form->cubit->registerParticipant(category, registration);
    }
    form->sending = false;
    if (!form->dialog)
        co_return;
    switch (result.outcome) {
    case ChangeOutcome::done:
        form->name->clear();
        form->email->clear();
        form->phone->clear();
        form->say(QStringLiteral("Added %1 to %2").arg(registration.name, category.name), AppColors::accent);
        form->name->setFocus(Qt::OtherFocusReason);
        break;
    case ChangeOutcome::refused:
        form->refuse(result.reason.isEmpty() ? QStringLiteral("The server did not add %1.").arg(registration.name)
                                             : result.reason);
        break;
    case ChangeOutcome::failed:
    case ChangeOutcome::unsupported:
        form->refuse(result.reason);
        break;
    }
}

} // namespace

QCoro::Task<> deskRegistrationDialog(QPointer<QWidget> context, std::shared_ptr<StandingsPageCubit> cubit,
                                     QList<Category> categories, Category shown) {
    if (!context || categories.isEmpty())
        co_return;
    auto form = std::make_shared<DeskForm>();
    form->cubit = std::move(cubit);
    form->categories = categories;

    auto* box = new DialogBox(kBoxWidth, kBoxHeight);
    auto* dialog = new OverlayDialog(context, box);
    dialog->setObjectName(QStringLiteral("deskRegistrationDialog"));
    dialog->setAccessibleName(QStringLiteral("Add participant"));
    form->dialog = dialog;
    QObject::connect(context.data(), &QObject::destroyed, dialog, &QDialog::reject);

    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(70, 20, 70, 30);
    column->setSpacing(0);
    auto* title = styledLabel(QStringLiteral("ADD PARTICIPANT"), roboto(14, QFont::DemiBold), AppColors::lightGrey,
                              QStringLiteral("deskDialogTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(20);

    form->name = deskInput(QStringLiteral("deskNameInput"), QStringLiteral("Name"));
    form->email = deskInput(QStringLiteral("deskEmailInput"), QStringLiteral("E-mail"));
    form->phone = deskInput(QStringLiteral("deskPhoneInput"), QStringLiteral("Phone"));
    column->addWidget(labelled(QStringLiteral("Name:*"), form->name));
    column->addSpacing(16);
    column->addWidget(labelled(QStringLiteral("E-mail"), form->email));
    column->addSpacing(16);
    column->addWidget(labelled(QStringLiteral("Phone"), form->phone));
    column->addSpacing(16);

    auto* category = new QComboBox;
    category->setObjectName(QStringLiteral("deskCategoryInput"));
    category->setAccessibleName(QStringLiteral("Category"));
    category->setFont(roboto(14));
    category->setFixedSize(kInputWidth, kInputHeight);
    category->setFocusPolicy(Qt::StrongFocus);
    category->setStyleSheet(QStringLiteral("QComboBox { %1 } QComboBox:focus { border-color: white; }"
                                           " QComboBox QAbstractItemView { background: black; color: white;"
                                           " selection-background-color: %2; }")
                                .arg(formFieldStyle(), AppColors::darkBlueGrey.name()));
    int chosen = 0;
    for (int i = 0; i < categories.size(); ++i) {
        category->addItem(categories[i].name);
        if (categories[i].id == shown.id)
            chosen = i;
    }
    category->setCurrentIndex(chosen);
    form->category = category;
    column->addWidget(labelled(QStringLiteral("Category"), category));
    column->addSpacing(14);

    auto* status = styledLabel(QString(), roboto(14), AppColors::accent, QStringLiteral("deskStatus"));
    status->setWordWrap(true);
    status->setMinimumHeight(36);
    form->status = status;
    column->addWidget(status);
    column->addStretch(1);

    auto* add = new IconTextButton(QStringLiteral("Add"), 120, 32, AppColors::grey, AppIcon::Add, [form] {
        QCoro::Task<> run = addParticipant(form);
        startDetached(std::move(run), "registering a participant");
    });
    add->setObjectName(QStringLiteral("deskAddButton"));
    form->add = add;
    auto* close = new IconTextButton(QStringLiteral("Close"), 120, 32, AppColors::grey, AppIcon::Cross, [form] {
        if (form->dialog)
            form->dialog->reject();
    });
    close->setObjectName(QStringLiteral("deskCloseButton"));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(add);
    buttons->addStretch(1);
    buttons->addWidget(close);
    column->addLayout(buttons);

    // Enter in a field adds, as "Add" does; a change of what was typed
    // takes away the reason the last Add was refused.
    for (QLineEdit* field : {form->name.data(), form->email.data(), form->phone.data()}) {
        QObject::connect(field, &QLineEdit::returnPressed, dialog, [form] {
            QCoro::Task<> run = addParticipant(form);
            startDetached(std::move(run), "registering a participant");
        });
        QObject::connect(field, &QLineEdit::textEdited, dialog, [form] { form->clearRefusal(); });
    }
    QObject::connect(category, &QComboBox::currentIndexChanged, dialog, [form] { form->clearRefusal(); });
    dialog->setInitialFocus(form->name);
    co_await showOverlayDialog(dialog);
}
