#include "pages/dashboard/widgets/judges_dialog.h"

#include "BO/dates.h"
#include "cubits/dashboard/judges/judges_cubit.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_text_input.h"
#include "pages/common_widgets/confirm_dialog.h"
#include "pages/common_widgets/elided_label.h"
#include "pages/common_widgets/form_fields.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/common_widgets/page_scaffold.h"
#include "pages/common_widgets/response_dialog.h"
#include "pages/common_widgets/scroll_bar_style.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/widgets/link_with_qr_code.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kJudgesBoxWidth = 620;
constexpr int kJudgesBoxHeight = 640;
constexpr int kJudgesButtonHeight = 36;

const QString judgeRevokeQuestion = QStringLiteral("Revoke this judge code?");
const QString judgeLinkOnceNote =
    QStringLiteral("Shown only this once: copy the link or let the judge scan the code now.");

QVBoxLayout* judgesColumn(QWidget* widget, int spacing = 0) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// "Made 01.03.2025 10:00 · until 02.03.2025 18:00", each part only when known.
QString judgeCodeDates(const JudgeCode& code) {
    QStringList parts;
    if (!code.createdAt.isEmpty())
        parts << QStringLiteral("Made ") + shownDate(code.createdAt);
    if (!code.expiresAt.isEmpty())
        parts << QStringLiteral("until ") + shownDate(code.expiresAt);
    return parts.join(QStringLiteral(" \u00b7 "));
}

QCoro::Task<> askAndRevoke(QPointer<OverlayDialog> dialog, std::shared_ptr<JudgesCubit> cubit, QString id,
                           QString name) {
    if (!dialog)
        co_return;
    const bool yes = co_await confirmDialog(dialog, judgeRevokeQuestion, name);
    if (!yes || !dialog)
        co_return;
    const ChangeResult result = co_await cubit->revokeCode(id);
    if (dialog && !result.done())
        co_await reportSaveOutcome(dialog, result);
}

QCoro::Task<> makeJudgeCode(QPointer<OverlayDialog> dialog, std::shared_ptr<JudgesCubit> cubit,
                            QPointer<QLineEdit> name, std::shared_ptr<bool> sending) {
    if (!dialog || !name || *sending)
        co_return;
    *sending = true;
    const QString typed = name->text();
    const ChangeResult result = co_await cubit->createCode(typed);
    *sending = false;
    if (!dialog)
        co_return;
    if (result.done()) {
        if (name)
            name->clear();
        co_return;
    }
    co_await reportSaveOutcome(dialog, result);
}

} // namespace

JudgesView::JudgesView(std::shared_ptr<JudgesCubit> cubit, QPointer<OverlayDialog> dialog, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)), dialog_(std::move(dialog)) {
    setObjectName(QStringLiteral("judgesView"));
    setFixedWidth(kWidth);
    auto* layout = judgesColumn(this);
    scaffold_ = new PageScaffold(this);
    layout->addWidget(scaffold_);
    connect(cubit_.get(), &CubitBase::stateChanged, this, &JudgesView::redraw);
    redraw();
}

void JudgesView::redraw() {
    std::visit(overloaded{
                   [&](const JudgesInitialState&) { scaffold_->showLoading(); },
                   [&](const JudgesErrorState& error) {
                       std::weak_ptr<JudgesCubit> weak = cubit_;
                       scaffold_->showError(error.message, [weak] {
                           if (auto holder = weak.lock())
                               holder->reloadPage();
                       });
                   },
                   [&](const JudgesLoadedState& loaded) {
                       QWidget* content = buildContent(loaded);
                       if (shown_)
                           focus_.remember(shown_);
                       scaffold_->showContent(content);
                       shown_ = content;
                       focus_.restore(content);
                   },
               },
               cubit_->state());
}

QWidget* JudgesView::buildContent(const JudgesLoadedState& state) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("judgesContent"));
    paintBlack(content);
    auto* layout = judgesColumn(content, 16);

    // The codes, in a list that scrolls once they are more than it shows.
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("judgeCodes"));
    paintBlack(rows);
    auto* rowsColumn = judgesColumn(rows, 6);
    if (state.codes.isEmpty())
        rowsColumn->addWidget(styledLabel(QStringLiteral("No judge codes yet."), roboto(15), AppColors::grey,
                                          QStringLiteral("noJudgeCodes"), rows));
    for (int i = 0; i < state.codes.size(); ++i) {
        const JudgeCode& code = state.codes[i];
        auto* row = new QWidget(rows);
        row->setObjectName(QStringLiteral("judgeCodeRow%1").arg(i));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 8, 0);
        rowLayout->setSpacing(12);
        auto* texts = new QWidget(row);
        auto* textColumn = judgesColumn(texts, 2);
        auto* name = elidedLabel(code.name, roboto(15, QFont::Medium), AppColors::lightGrey,
                                 QStringLiteral("judgeCodeName%1").arg(i), texts);
        textColumn->addWidget(name);
        textColumn->addWidget(styledLabel(judgeCodeDates(code), roboto(12), AppColors::grey,
                                          QStringLiteral("judgeCodeDates%1").arg(i), texts));
        rowLayout->addWidget(texts, 1);
        if (code.revoked) {
            auto* revoked = styledLabel(QStringLiteral("Revoked"), roboto(14, QFont::DemiBold), AppColors::grey,
                                        QStringLiteral("judgeCodeRevoked%1").arg(i), row);
            revoked->setFixedWidth(110);
            revoked->setAlignment(Qt::AlignCenter);
            rowLayout->addWidget(revoked);
        } else {
            auto* button = new IconTextButton(
                QStringLiteral("Revoke"), 110, kJudgesButtonHeight, AppColors::grey, AppIcon::Cancel,
                [dialog = dialog_, weak = std::weak_ptr<JudgesCubit>(cubit_), id = code.id, who = code.name] {
                    if (auto holder = weak.lock())
                        askAndRevoke(dialog, holder, id, who);
                },
                row);
            button->setObjectName(QStringLiteral("revokeJudgeCodeButton%1").arg(i));
            // Its text, and whose code it revokes.
            button->setAccessibleName(QStringLiteral("Revoke ") + code.name);
            rowLayout->addWidget(button);
        }
        rowsColumn->addWidget(row);
    }
    rowsColumn->addStretch(1);
    auto* list = new QScrollArea;
    list->setObjectName(QStringLiteral("judgeCodesList"));
    setUpPageScrollArea(list, QStringLiteral("judgeCodesList"), Qt::Vertical);
    list->setFixedHeight(kListHeight);
    list->setWidgetResizable(true);
    list->setWidget(rows);
    layout->addWidget(list);

    // The code just made.
    if (state.created) {
        auto* made = new QWidget(content);
        made->setObjectName(QStringLiteral("newJudgeCode"));
        auto* madeColumn = judgesColumn(made, 8);
        madeColumn->addWidget(styledLabel(QStringLiteral("Link for ") + state.created->name, roboto(12, QFont::Bold),
                                          AppColors::grey, QStringLiteral("newJudgeCodeCaption"), made));
        auto* note =
            styledLabel(judgeLinkOnceNote, roboto(14), AppColors::accent, QStringLiteral("newJudgeCodeNote"), made);
        note->setWordWrap(true);
        madeColumn->addWidget(note);
        const LinkNames names{QStringLiteral("judgeLink"), QStringLiteral("Judge's link")};
        madeColumn->addWidget(new LinkWithQrCode(state.created->link, names, made));
        layout->addWidget(made);
    }
    layout->addStretch(1);
    return content;
}

QCoro::Task<> showJudgesDialog(QPointer<QWidget> context, std::shared_ptr<JudgesCubit> cubit) {
    if (!context || !cubit)
        co_return;
    auto* box = new DialogBox(kJudgesBoxWidth, kJudgesBoxHeight);
    box->setObjectName(QStringLiteral("judgesDialogBox"));
    auto* dialog = new OverlayDialog(context, box);
    dialog->setObjectName(QStringLiteral("judgesDialog"));
    dialog->setAccessibleName(QStringLiteral("Judges"));
    QPointer<OverlayDialog> guard = dialog;
    QObject::connect(context.data(), &QObject::destroyed, dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(40, 20, 40, 24);
    layout->setSpacing(0);
    auto* title = styledLabel(QStringLiteral("JUDGES"), roboto(14, QFont::DemiBold), AppColors::lightGrey,
                              QStringLiteral("judgesDialogTitle"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addSpacing(12);
    auto* intro = styledLabel(QStringLiteral("A judge opens their link on a phone and logs the tops of the judged "
                                             "routes. A code works until the event ends or it is revoked."),
                              roboto(13), AppColors::grey, QStringLiteral("judgesDialogIntro"));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addSpacing(16);

    // A new code: its name (optional) and the button.
    auto* newRow = new QHBoxLayout;
    newRow->setSpacing(16);
    auto* name = formTextInput(QStringLiteral("judgeNameInput"), QStringLiteral("Name (optional)"), QSize(300, 40));
    name->setMaxLength(JudgesCubit::kMaxNameLength);
    name->setPlaceholderText(QStringLiteral("Judge N"));
    newRow->addWidget(labelledField(QStringLiteral("Name (optional)"), name, QStringLiteral("judgeNameLabel")), 0,
                      Qt::AlignBottom);
    const auto sending = std::make_shared<bool>(false);
    QPointer<QLineEdit> nameGuard = name;
    auto makeCode = [guard, cubit, nameGuard, sending] { makeJudgeCode(guard, cubit, nameGuard, sending); };
    auto* add = new IconTextButton(QStringLiteral("New judge code"), 170, 40, AppColors::grey, AppIcon::Add, makeCode);
    add->setObjectName(QStringLiteral("newJudgeCodeButton"));
    newRow->addWidget(add, 0, Qt::AlignBottom);
    newRow->addStretch(1);
    QObject::connect(name, &QLineEdit::returnPressed, dialog, makeCode);
    layout->addLayout(newRow);
    layout->addSpacing(20);

    layout->addWidget(new JudgesView(cubit, guard), 1);
    layout->addSpacing(12);

    auto* close =
        new IconTextButton(QStringLiteral("Close"), 120, kJudgesButtonHeight, AppColors::grey, AppIcon::Cross, [guard] {
            if (guard)
                guard->reject();
        });
    close->setObjectName(QStringLiteral("judgesCloseButton"));
    layout->addWidget(close, 0, Qt::AlignRight);

    dialog->setInitialFocus(name);
    cubit->fetchData();
    co_await showOverlayDialog(dialog);
}
