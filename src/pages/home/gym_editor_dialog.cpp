#include "pages/home/gym_editor_dialog.h"

#include "cubits/home/home_page_cubit.h"
#include "cubits/text_controller.h"
#include "pages/common_widgets/alert_dialog.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_text_input.h"
#include "pages/common_widgets/form_fields.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/response_dialog.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QValidator>

namespace {

constexpr int kBoxWidth = 430;
constexpr int kBoxHeight = 610;
constexpr int kInputWidth = 290;
constexpr int kInputHeight = 32;

const QString incompleteTitle = QStringLiteral("Incomplete Information");
const QString incompleteText = QStringLiteral("Please enter valid values in the fields.");
const QString savingRefused = QStringLiteral("Saving failed!\nThe server refused the changes.");
const QString deletingRefused = QStringLiteral("Deleting failed!\nThe server refused to delete this gym.");

// Keeps only the characters a coordinates text can hold (digits, point,
// comma, white space, minus); anything else typed or pasted is dropped and
// the rest kept, with the cursor staying after the last kept character.
class CharacterFilter : public QValidator {
public:
    explicit CharacterFilter(const QString& allowedCharacter, QObject* parent)
        : QValidator(parent), allowed_(QRegularExpression::anchoredPattern(allowedCharacter)) {}

    State validate(QString& input, int& pos) const override {
        QString kept;
        kept.reserve(input.size());
        int keptPos = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (allowed_.match(QString(input.at(i))).hasMatch())
                kept += input.at(i);
            else if (i < pos)
                --keptPos;
        }
        input = kept;
        pos = keptPos;
        return Acceptable;
    }

private:
    QRegularExpression allowed_;
};

AppTextInput* gymTextInput(const QString& objectName, const QString& label) {
    return formTextInput(objectName, label, QSize(kInputWidth, kInputHeight));
}

QWidget* inputFieldWithName(const QString& label, QLineEdit* input) {
    return labelledField(label, input, QStringLiteral("gymFieldLabel"));
}

// The coordinates input: as above, with the character filter.
QWidget* inputFieldWithNameLocation(QLineEdit* input) {
    input->setValidator(new CharacterFilter(QStringLiteral("[0-9.,\\s-]"), input));
    return inputFieldWithName(QStringLiteral("GPS Coordinates"), input);
}

// What a refusal says: its first line, then the backend's "msg" when it
// gave one, else the general reason.
QString refusalText(const QString& general, const QString& said) {
    if (said.isEmpty())
        return general;
    return general.section(u'\n', 0, 0) + QStringLiteral("\n") + said;
}
// Room for a "msg" of a few lines.
double refusalHeight(const QString& said) {
    return said.isEmpty() ? 150 : 220;
}

// "Incomplete Information": completes when its "Ok" has closed it.
QCoro::Task<> incompleteInformationAlert(QWidget* context) {
    AlertContent alert;
    alert.name = QStringLiteral("incomplete");
    alert.title = incompleteTitle;
    alert.texts = QStringList{incompleteText};
    alert.actions = {AlertAction{QStringLiteral("Ok"), QStringLiteral("incompleteOkButton")}};
    co_await showMessageAlert(context, std::move(alert));
}

// Everything one open editor works with; shared by its buttons' actions.
struct GymEditorSession {
    QPointer<OverlayDialog> dialog;
    QPointer<QWidget> screen;
    std::shared_ptr<HomePageCubit> cubit;
    DialogType mode = DialogType::add;
    QString gymId;
    GymEditorInputs inputs;
    bool submitting = false;

    bool shown() const { return dialog && dialog->isVisible(); }
    GymInput typed() const {
        return {inputs.name->text(), inputs.address->text(), inputs.city->text(), inputs.country->text(),
                inputs.location->text()};
    }
};

QCoro::Task<> submitGym(std::shared_ptr<GymEditorSession> session) {
    // A second "OK" while the first is on its way would add the gym twice.
    if (session->submitting || !session->shown())
        co_return;
    const GymInput gym = session->typed();
    if (gym.name.isEmpty() || !isValidGymLocation(gym.location)) {
        co_await incompleteInformationAlert(session->dialog);
        co_return;
    }
    session->submitting = true;
    auto cubit = session->cubit;
    ChangeResult outcome;
    if (session->mode == DialogType::add)
        outcome = co_await cubit->addNewGym(gym);
    else
        outcome = co_await cubit->updateGym(session->gymId, gym);
    session->submitting = false;
    if (!session->shown())
        co_return;
    if (outcome.outcome == ChangeOutcome::refused) {
        // Nothing was saved: say so, and why when the backend said, and keep
        // the editor open with what was typed.
        const QString message = refusalText(savingRefused, outcome.reason);
        const double height = refusalHeight(outcome.reason);
        co_await responseDialog(session->dialog, message, height);
        co_return;
    }
    session->dialog->accept();
}

// The editor has closed by the time the backend answers; a refusal is told
// over the screen, if it is still shown.
QCoro::Task<> deleteGym(QPointer<QWidget> screen, std::shared_ptr<HomePageCubit> cubit, QString gymId) {
    const ChangeResult outcome = co_await cubit->deleteGym(gymId);
    if (outcome.outcome != ChangeOutcome::refused || !screen)
        co_return;
    const QString message = refusalText(deletingRefused, outcome.reason);
    const double height = refusalHeight(outcome.reason);
    co_await responseDialog(screen, message, height);
}

QCoro::Task<> runGymDialog(QPointer<QWidget> screen, std::shared_ptr<HomePageCubit> cubit, DialogType mode,
                           QString gymId, GymEditorInputs inputs) {
    if (!screen || !cubit)
        co_return;
    for (auto* controller : {&inputs.name, &inputs.address, &inputs.city, &inputs.country, &inputs.location})
        if (!*controller)
            *controller = std::make_shared<TextController>();

    auto session = std::make_shared<GymEditorSession>();
    session->screen = screen;
    session->cubit = cubit;
    session->mode = mode;
    session->gymId = gymId;
    session->inputs = inputs;

    auto* box = new DialogBox(kBoxWidth, kBoxHeight);
    auto* dialog = new OverlayDialog(screen, box);
    dialog->setObjectName(QStringLiteral("gymEditorDialog"));
    dialog->setAccessibleName(QStringLiteral("Gym data"));
    session->dialog = dialog;
    QObject::connect(screen.data(), &QObject::destroyed, dialog, &QDialog::reject);

    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(70, 20, 70, 45);
    column->setSpacing(0);
    auto* title = styledLabel(QStringLiteral("GYM DATA"), roboto(14, QFont::DemiBold), AppColors::lightGrey,
                              QStringLiteral("gymDialogTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(20);

    const std::pair<QString, QString> plainFields[] = {
        {QStringLiteral("Gym name:*"), QStringLiteral("gymNameInput")},
        {QStringLiteral("Address"), QStringLiteral("gymAddressInput")},
        {QStringLiteral("City"), QStringLiteral("gymCityInput")},
        {QStringLiteral("Country"), QStringLiteral("gymCountryInput")},
    };
    const std::shared_ptr<TextController> plainControllers[] = {inputs.name, inputs.address, inputs.city,
                                                                inputs.country};
    for (int i = 0; i < 4; ++i) {
        // Named without the mark that says the field is required.
        auto* input = gymTextInput(plainFields[i].second, QString(plainFields[i].first).remove(QStringLiteral(":*")));
        column->addWidget(inputFieldWithName(plainFields[i].first, input), 0, Qt::AlignLeft);
        bindInput(input, plainControllers[i]);
        column->addSpacing(22);
    }
    auto* location = gymTextInput(QStringLiteral("gymLocationInput"), QStringLiteral("GPS Coordinates"));
    column->addWidget(inputFieldWithNameLocation(location), 0, Qt::AlignLeft);
    bindInput(location, inputs.location); // after the filter, which then applies to the given text too
    column->addSpacing(22);

    // A gym that is being added has nothing to delete yet.
    if (mode == DialogType::update) {
        column->addSpacing(10);
        auto* remove = new IconTextButton(QStringLiteral("Delete this gym"), kInputWidth, 36, AppColors::red,
                                          AppIcon::Delete, [session] {
                                              if (!session->shown())
                                                  return;
                                              deleteGym(session->screen, session->cubit, session->gymId);
                                              session->dialog->accept();
                                          });
        remove->setObjectName(QStringLiteral("gymDeleteButton"));
        column->addWidget(remove, 0, Qt::AlignLeft);
    }

    column->addSpacing(22);
    auto* ok = new IconTextButton(QStringLiteral("OK"), 120, 32, AppColors::grey, AppIcon::Check,
                                  [session] { submitGym(session); });
    ok->setObjectName(QStringLiteral("gymOkButton"));
    auto* cancel = new IconTextButton(QStringLiteral("Cancel"), 120, 32, AppColors::grey, AppIcon::Cross, [session] {
        if (session->dialog)
            session->dialog->reject();
    });
    cancel->setObjectName(QStringLiteral("gymCancelButton"));
    auto* buttons = new QWidget;
    buttons->setFixedWidth(kInputWidth);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(ok);
    row->addStretch(1);
    row->addWidget(cancel);
    column->addWidget(buttons, 0, Qt::AlignLeft);
    column->addStretch(1);

    co_await showOverlayDialog(dialog);
}

} // namespace

bool isValidGymLocation(const QString& text) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("-?\\d+(\\.\\d+)?\\s*,\\s*-?\\d+(\\.\\d+)?")));
    return pattern.match(text).hasMatch();
}

void showGymDialog(QWidget* screen, std::shared_ptr<HomePageCubit> cubit, DialogType mode, QString gymId,
                   GymEditorInputs inputs) {
    // Runs on its own; the dialog's closing ends it.
    runGymDialog(screen, std::move(cubit), mode, std::move(gymId), std::move(inputs));
}
