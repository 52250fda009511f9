#include "general_screen.h"

#include "cubits/dashboard/general/general_page_cubit.h"
#include "cubits/text_controller.h"
#include "date_time_text_field.h"
#include "form_drop_down.h"
#include "general_form_parts.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_text_input.h"
#include "pages/common_widgets/scroll_bar_style.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/dashboard_menu_pages/general_page_badges.h"
#include "save_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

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
