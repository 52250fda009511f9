#include "milestones_page.h"

#include "cubits/dashboard/milestones/milestones_page_cubit.h"
#include "pages/common_widgets/alert_dialog.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/elided_label.h"
#include "pages/common_widgets/field_frame.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/pick_list_panel.h"
#include "pages/common_widgets/popup_layer.h"
#include "pages/common_widgets/row_edit_table.h"
#include "pages/common_widgets/tap_filter.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace milestones_table {

const QString nameKey = QStringLiteral("name");
const QString parameterKey = QStringLiteral("parameter");
const QString parameterHeader = QStringLiteral("Parameter");

constexpr int kTextInset = MilestoneRuleCell::kTextInset;
constexpr int kArrowSize = 24;
// The list over the label: from 5 above its top, or, with no room below,
// upwards ending at its top.
constexpr QPoint kListOffset{0, -5};
constexpr int kChevronWidth = 24;
constexpr int kChevronMargin = 5;
constexpr int kEntryHeight = 20;

QLabel* whiteLabel(const QString& text, int weight, QWidget* parent) {
    auto* label = elidedLabel(text, roboto(14, weight), Qt::white, {}, parent);
    label->setIndent(kTextInset);
    return label;
}

// The dialog of a delete that was not done, whatever made it fail.
AlertContent deleteNotice() {
    AlertContent notice;
    notice.name = QStringLiteral("deleteMilestone");
    notice.title = QStringLiteral("Error");
    notice.texts = {QStringLiteral("Failed to delete the milestone.\nPlease try again later.")};
    notice.actions = {{QStringLiteral("OK"), QStringLiteral("okButton")}};
    return notice;
}

// One rule kind of the open list: its name in white "Roboto" 14 weight 600,
// 10 from the left.
// 10 from the left and, so that it keeps clear of the frame, from the right.
class RuleEntry : public PopupEntry {
public:
    RuleEntry(const QString& name, int width, std::function<void()> choose, QWidget* parent)
        : PopupEntry(name, std::move(choose), QAccessible::MenuItem, parent) {
        setObjectName(QStringLiteral("ruleEntry"));
        setFixedSize(width, kEntryHeight);
        auto* label = whiteLabel(name, QFont::DemiBold, this);
        label->setObjectName(QStringLiteral("ruleEntryName"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, kTextInset, 0);
        layout->addWidget(label, 1);
    }
};

// The parameter cell of row `row` of `rows`: the input keeps what the rules
// let through, and an emptied input leaves "0" in the record. A value the
// rule's cap lowered is noted at the input.
QWidget* parameterCell(const EditableRows<Milestone>& rows, int row, RowStatus status) {
    auto noted = std::make_shared<QPointer<QLineEdit>>();
    auto capping = std::make_shared<bool>(false); // the next change is the capped text coming back
    auto keepParameter = [rows, row, noted, capping](const QString& text) {
        if (!rows.contains(row))
            return text;
        const QString typed = MilestonesScreen::typedNumber(text);
        const QString kept = MilestoneType::cappedParameter(rows.records()[row].milestoneTypeId, typed);
        const bool capped = kept != typed;
        QLineEdit* input = noted->data();
        if (input && capped) {
            input->setAccessibleDescription(MilestonesScreen::capNote(kept));
            QToolTip::showText(input->mapToGlobal(QPoint(0, input->height())), MilestonesScreen::capNote(kept), input);
        } else if (input && !*capping) {
            input->setAccessibleDescription(QString());
        }
        *capping = capped;
        return kept;
    };
    RowTextField<Milestone> field{parameterKey, parameterHeader, &Milestone::parameter, keepParameter};
    field.whenEmpty = QStringLiteral("0");
    QLineEdit* input = nullptr;
    QWidget* cell = rowTextCell(status, rows, row, field, &input);
    if (input) {
        *noted = input;
        input->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    }
    return cell;
}

} // namespace milestones_table

using namespace milestones_table;

MilestonesPage::MilestonesPage(std::shared_ptr<MilestonesPageCubit> cubit, QWidget* parent)
    : RowEditPage(std::move(cubit), QStringLiteral("milestonesPage"),
                  {QStringLiteral("milestonesScrollArea"), kWidePageWidths}, parent) {}

MilestoneRuleCell::MilestoneRuleCell(RowStatus status, int row, QString label, QList<MilestoneType> types,
                                     std::function<void(const QString&)> choose, QWidget* parent)
    : QWidget(parent), editing_(status == RowStatus::edit), types_(std::move(types)), choose_(std::move(choose)) {
    setObjectName(QStringLiteral("ruleCell%1").arg(row));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!editing_) {
        auto* text = whiteLabel(label, QFont::Normal, this);
        text->setObjectName(QStringLiteral("ruleLabel%1").arg(row));
        text->setAccessibleName(rowControlName(QStringLiteral("Rule"), row) + QStringLiteral(": ") + label);
        layout->addWidget(text, 1);
        return;
    }
    // Named with the chosen rule, as the routes' colour swatch is with its
    // colour.
    setAccessibleName(rowControlName(QStringLiteral("Rule: ") + label, row));
    setToolTip(QStringLiteral("Rule"));
    setCursor(Qt::PointingHandCursor);
    onTap(this, [this] { openList(); });

    labelBox_ = whiteLabel(label, QFont::Normal, this);
    labelBox_->setObjectName(QStringLiteral("ruleLabel%1").arg(row));
    labelBox_->setFixedSize(kLabelWidth, kLabelHeight);
    labelBox_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* arrow = new QLabel(this);
    arrow->setObjectName(QStringLiteral("ruleArrow"));
    arrow->setPixmap(appIconPixmap(AppIcon::ArrowDropDown, AppColors::lightGrey, kArrowSize, devicePixelRatioF()));
    arrow->setFixedSize(kArrowSize, kArrowSize);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(labelBox_, 0, Qt::AlignVCenter);
    layout->addWidget(arrow, 0, Qt::AlignVCenter);
    layout->addStretch(1);
}

int MilestoneRuleCell::listWidth(const QList<MilestoneType>& types) {
    // The names as the entries draw them, each with a pixel to spare (see
    // ElidedLabel).
    const QFontMetricsF metrics(roboto(14, QFont::DemiBold));
    int width = kListWidth;
    for (const MilestoneType& type : types)
        width = std::max(width, kTextInset + qCeil(metrics.horizontalAdvance(type.name)) + 1 + kTextInset);
    return width;
}

PopupLayer* MilestoneRuleCell::list() const {
    return list_;
}

void MilestoneRuleCell::openList() {
    if (!editing_ || list_)
        return;
    // #031A21, a thin light grey border, corners rounded 10.
    const int width = listWidth(types_);
    auto* panel = new PickListPanel(QStringLiteral("ruleListPanel"), QStringLiteral("Rules"),
                                    QSize(width, kEntryPitch * int(types_.size()) + kListExtra));
    panel->setArrowKeysMoveFocus(true);
    QVBoxLayout* column = panel->column();
    column->setContentsMargins(0, kChevronMargin, 0, 0);
    column->addWidget(pickListChevron(kChevronWidth, QStringLiteral("ruleListChevron"), panel), 0, Qt::AlignHCenter);
    column->addSpacing(kChevronMargin);
    for (const MilestoneType& type : types_) {
        const QString kind = type.name;
        column->addWidget(new RuleEntry(
            kind, width,
            [this, kind] {
                // Closed before the choice redraws the table, so that the
                // focus comes back to this row's rule first.
                if (list_)
                    list_->close();
                const std::function<void(const QString&)> choose = choose_;
                if (choose)
                    choose(kind);
            },
            panel));
        column->addSpacing(kEntryPitch - kEntryHeight);
    }
    column->addStretch(1);

    list_ = new PopupLayer(this, panel);
    list_->setObjectName(QStringLiteral("ruleList"));
    list_->placeOver(labelBox_, kListOffset);
    list_->open();
}

void MilestoneRuleCell::paintEvent(QPaintEvent*) {
    if (!editing_)
        return;
    // Framed as an edited cell; white and thicker under the keyboard focus.
    QPainter painter(this);
    paintFieldFrame(painter, rect(), hasFocus());
}

MilestonesScreen::MilestonesScreen(const MilestonesPageLoadedState& state, std::shared_ptr<MilestonesPageCubit> cubit,
                                   QWidget* parent)
    : QWidget(parent), state_(state), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("milestonesScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 20);
    layout->setSpacing(0);
    layout->addSpacing(30);
    std::weak_ptr<MilestonesPageCubit> weak = cubit_;
    newButton_ = new IconTextButton(QStringLiteral("New"), 120, 32, AppColors::grey, AppIcon::Add, [weak] {
        if (auto holder = weak.lock())
            holder->addNewMilestones();
    });
    newButton_->setObjectName(QStringLiteral("newMilestoneButton"));
    layout->addWidget(newButton_, 0, Qt::AlignLeft);
    layout->addSpacing(20);

    RowEditTableLook look;
    look.headerBand = QSize(600, 32);
    look.headerWeight = QFont::DemiBold;
    look.row = QSize(600, 32);
    look.headerGap = 5;
    look.rowSpacing = 5;
    look.cellGap = 0;
    const EditableRows<Milestone> rows = state_.rows;
    const QList<MilestoneType> types = state_.milestoneTypes;
    // 10 apart, so that the frames of edited cells do not touch.
    const QList<RowEditCellColumn> columns{
        rowTextColumn(rows, {nameKey, QStringLiteral("Name"), &Milestone::name}, kNameWidth, 10),
        {{QStringLiteral("Rule"), kRuleHeaderWidth, kRuleWidth, 10},
         [rows, types, weak](int row, RowStatus status) {
             auto choose = [weak, row](const QString& name) {
                 if (auto holder = weak.lock())
                     holder->updateMilestoneTypeIdByName(row, name);
             };
             return new MilestoneRuleCell(status, row, ruleLabel(types, rows.records()[row].milestoneTypeId), types,
                                          choose);
         }},
        {{parameterHeader, kParameterWidth, kParameterWidth, 0},
         [rows](int row, RowStatus status) { return parameterCell(rows, row, status); }},
    };
    table_ = new RowEditTable(columns, look, this);

    const AlertContent notice = deleteNotice();
    for (int row = 0; row < state_.rows.size(); ++row)
        table_->addRow(row, state_.rowStatus()[row], rowEditActions(this, table_, cubit_, rows, row, notice));
    layout->addWidget(table_, 0, Qt::AlignLeft);
    layout->addStretch(1);
}

QString MilestonesScreen::ruleLabel(const QList<MilestoneType>& types, const QString& typeId) {
    const auto found =
        std::find_if(types.begin(), types.end(), [&](const MilestoneType& type) { return type.id == typeId; });
    return found != types.end() ? found->name : MilestoneType::defaultType().name;
}

QString MilestonesScreen::typedNumber(const QString& text) {
    QString kept;
    int decimals = -1; // no point yet
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            if (decimals < 3)
                kept.append(c);
            if (decimals >= 0 && decimals < 3)
                ++decimals;
        } else if (c == u'.' && decimals < 0 && !kept.isEmpty()) {
            kept.append(c);
            decimals = 0;
        }
    }
    return kept;
}

QString MilestonesScreen::capNote(const QString& capped) {
    return QStringLiteral("Lowered to %1, the most this rule allows.").arg(capped);
}

QLineEdit* MilestonesScreen::input(int row, const QString& field) const {
    return table_->input(row, field);
}

MilestoneRuleCell* MilestonesScreen::ruleCell(int row) const {
    // Depends on the object name the cell's constructor sets, which it does before the early
    // return for read, so cells of both kinds are found.
    return findChild<MilestoneRuleCell*>(QStringLiteral("ruleCell%1").arg(row));
}
