#include "batch_fill_points_dialog.h"

#include "BO/number_fields.h"
#include "cubits/dashboard/routes/routes_page_cubit.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/color_swatch.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/response_dialog.h"
#include "pages/common_widgets/row_edit_table.h"
#include "pages/common_widgets/scroll_bar_style.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace batch_fill {

constexpr int kWidth = 400;
constexpr int kHeight = 620;

// The look of the rows: a 235 x 32 header band, then colour, top and flash,
// each header over its column as in the routes table.
RowEditTableLook tableLook() {
    RowEditTableLook look;
    look.headerBand = QSize(235, 32);
    look.headerWeight = QFont::DemiBold;
    look.row = QSize(235, 32);
    return look;
}
const RowEditColumn colorColumn{QStringLiteral("Color"), 50, 50};
const RowEditColumn topColumn{QStringLiteral("Top"), 60, 60};
const RowEditColumn flashColumn{QStringLiteral("Flash"), 60, 60};

QLabel* text(const QString& value, int size, const QColor& color, const QString& objectName) {
    auto* label = styledLabel(value, roboto(size), color, objectName);
    label->setWordWrap(true);
    return label;
}

// The rows of the dialog; every change of an input goes into its colour's
// entry.
RowEditTable* entriesTable(const std::shared_ptr<QList<RouteModel>>& entries, const QList<ColorModel>& colors) {
    auto* table = new RowEditTable({colorColumn, topColumn, flashColumn}, tableLook());
    table->setObjectName(QStringLiteral("batchFillTable"));
    for (int row = 0; row < entries->size(); ++row) {
        const RouteModel& entry = entries->at(row);
        auto* swatchCell = new QWidget;
        auto* swatchLine = new QHBoxLayout(swatchCell);
        swatchLine->setContentsMargins(0, 0, 0, 0);
        swatchLine->addWidget(new ColorSwatch(getColorFromName(entry.colorName, colors), entry.colorName), 0,
                              Qt::AlignCenter);
        const auto input = [&](const QString& what, const QString& value, const QString& objectName,
                               QString RouteModel::*member) {
            auto write = [entries, row, member](const QString& typed) {
                if (row < entries->size())
                    (*entries)[row].*member = typed;
            };
            // Checked as the table's points are; an empty pair skips the colour.
            const RowTextCheck check =
                [label = what == QLatin1String("Top") ? QStringLiteral("Points") : QStringLiteral("Flash points")](
                    const QString& text) { return number_fields::wholeNumberProblem(text, label, true); };
            return rowTextCell(RowStatus::edit, value, what + QStringLiteral(", ") + entry.colorName,
                               objectName + QString::number(row), write, nullptr, &number_fields::keepWholeNumber,
                               check);
        };
        table->addRow(row, RowStatus::edit,
                      {swatchCell,
                       input(QStringLiteral("Top"), entry.points, QStringLiteral("topInput"), &RouteModel::points),
                       input(QStringLiteral("Flash"), entry.pointsWhenFlashed, QStringLiteral("flashInput"),
                             &RouteModel::pointsWhenFlashed)},
                      RowActions{});
    }
    return table;
}

// The dialog: title and cross, the help text, the rows and Apply; or only
// "Failed to load data" when there is nothing to fill in.
OverlayDialog* dialog(QWidget* page, const std::shared_ptr<QList<RouteModel>>& entries, const QList<ColorModel>& colors,
                      bool loaded, bool* applied) {
    auto* box = new DialogBox(kWidth, kHeight);
    box->setObjectName(QStringLiteral("batchFillBox"));
    auto* overlay = new OverlayDialog(page, box);
    overlay->setObjectName(QStringLiteral("batchFillDialog"));
    overlay->setAccessibleName(QStringLiteral("Batch fill points"));

    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    auto* close = closeButton(CloseCross::glyph, 24, 32, QStringLiteral("batchFillCloseButton"),
                              [overlay] { overlay->reject(); });
    if (!loaded) {
        top->addStretch(1);
        top->addWidget(close, 0, Qt::AlignTop);
        column->addLayout(top);
        auto* failed =
            text(QStringLiteral("Failed to load data"), 16, AppColors::lightGrey, QStringLiteral("batchFillFailed"));
        failed->setAlignment(Qt::AlignCenter);
        column->addWidget(failed, 1);
        return overlay;
    }
    top->addWidget(
        text(QStringLiteral("Batch fill points"), 32, AppColors::lightGrey, QStringLiteral("batchFillTitle")), 1);
    top->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(top);
    column->addSpacing(10);
    column->addWidget(text(QStringLiteral("Set the points for top and flash here. The values will be applied for "
                                          "every route in your event."),
                           14, AppColors::grey, QStringLiteral("batchFillHelp")));
    column->addSpacing(20);
    // Many colours scroll inside the box, so that every row and Apply stay
    // reachable.
    auto* rows = new QScrollArea;
    setUpPageScrollArea(rows, QStringLiteral("batchFillRows"), Qt::Vertical);
    paintBlack(rows->viewport());
    auto* holder = new QWidget;
    paintBlack(holder);
    auto* centred = new QHBoxLayout(holder);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addWidget(entriesTable(entries, colors), 0, Qt::AlignHCenter | Qt::AlignTop);
    rows->setWidget(holder);
    column->addWidget(rows, 1);
    column->addSpacing(38);
    auto* apply =
        new IconTextButton(QStringLiteral("Apply"), 120, 32, AppColors::grey, AppIcon::Check, [overlay, applied, box] {
            // A value the backend would refuse keeps the dialog open, its cell marked.
            if (focusMarkedInput(box))
                return;
            *applied = true;
            overlay->accept();
        });
    apply->setObjectName(QStringLiteral("batchFillApplyButton"));
    column->addWidget(apply, 0, Qt::AlignRight);
    return overlay;
}

} // namespace batch_fill

QCoro::Task<> batchFillPointsDialog(QPointer<QWidget> page, std::shared_ptr<RoutesPageCubit> cubit) {
    using namespace batch_fill;
    if (!page || !cubit)
        co_return;
    // Every colour with what was remembered of the last fill.
    const auto* loadedState = cubit->as<RoutesPageLoadedState>();
    const QList<ColorModel> colors = loadedState ? loadedState->colors : QList<ColorModel>{};
    auto entries = std::make_shared<QList<RouteModel>>(co_await cubit->retrieveColorRoutes(colors));
    // With the page gone, nothing to show.
    if (!page || !page->isVisible())
        co_return;
    const bool loaded = cubit->is<RoutesPageLoadedState>();
    bool applied = false;
    QPointer<QWidget> window = page->window();
    OverlayDialog* shown = dialog(page, entries, colors, loaded, &applied);
    co_await showOverlayDialog(shown);
    if (!applied)
        co_return; // the cross: nothing stored, nothing sent
    // Apply: the dialog is closed; the fill runs colour by colour.
    const QList<BatchFillFailure> failures = co_await cubit->updateColorRoutes(*entries);
    if (failures.isEmpty())
        co_return;
    // Every colour that failed, each with its reason, until dismissed.
    QStringList lines;
    for (const BatchFillFailure& failure : failures)
        lines << QStringLiteral("Setting the points for %1 failed!\n%2").arg(failure.colorName, failure.failure);
    const QString message = lines.join(QStringLiteral("\n\n"));
    const double height = std::min(560.0, 120.0 + 80.0 * double(failures.size()));
    QWidget* context = page ? page.data() : window.data();
    if (context)
        co_await lastingResponseDialog(context, message, height);
}
