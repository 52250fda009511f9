#include "routes_page.h"

#include "BO/number_fields.h"
#include "cubits/dashboard/routes/routes_page_cubit.h"
#include "pages/common_widgets/accessible_press.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/color_swatch.h"
#include "pages/common_widgets/confirm_dialog.h"
#include "pages/common_widgets/elided_label.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/pick_list_panel.h"
#include "pages/common_widgets/popup_layer.h"
#include "pages/common_widgets/rounded_panel.h"
#include "pages/common_widgets/row_edit_table.h"
#include "pages/common_widgets/tap_filter.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/widgets/batch_fill_points_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace routes_table {

// Each key serves twice: it starts the cell's object name, as in "pointsCell3", and it is the
// field under which `controllers_` keeps the row's input. The save looks the inputs up by the same
// keys.
const QString nameKey = QStringLiteral("name");
const QString pointsKey = QStringLiteral("points");
const QString flashKey = QStringLiteral("points_when_flashed");

// The judged cell is named after its column.
const QString judgedHeader = QStringLiteral("Judged");

// Colour picker: 50 wide, 30 a colour and 41 more; beside the swatch, 10 to
// its left and 5 above, or upwards ending at its top.
constexpr int kColorPickerWidth = 50;
constexpr QPoint kColorPickerOffset{-10, -5};
// Category picker: 200 wide, 50 a line ("All categories" and each category)
// up to 400, and 30 more; 5 left of the cell and 5 above, or upwards ending
// at its top.
constexpr int kCategoryPickerWidth = 200;
constexpr QPoint kCategoryPickerOffset{-5, -5};

// The text fields: the points keep only digits, and are marked where the
// backend would refuse them.
const RowTextField<RouteModel> nameField{nameKey, QStringLiteral("Name"), &RouteModel::name};
const RowTextField<RouteModel> pointsField{
    pointsKey, QStringLiteral("Top"), &RouteModel::points, &number_fields::keepWholeNumber,
    [](const QString& text) { return number_fields::wholeNumberProblem(text, QStringLiteral("Points")); }};
const RowTextField<RouteModel> flashField{
    flashKey, QStringLiteral("Flash"), &RouteModel::pointsWhenFlashed, &number_fields::keepWholeNumber,
    [](const QString& text) { return number_fields::wholeNumberProblem(text, QStringLiteral("Flash points")); }};

// "(n)": how many categories a route has.
QString categoryCount(const RouteModel& route) {
    // A route with two categories gives "(2)", one without any "(0)".
    return QStringLiteral("(%1)").arg(route.categories.size());
}

// The route's categories with `category` taken out when it is attached
// (every entry with its identifier), else appended at the end.
QList<RouteCategory> toggled(const QList<RouteCategory>& attached, const RouteCategory& category) {
    // Works on a copy and leaves the argument as it was. With identifiers 1, 2, 1 attached,
    // toggling 1 leaves just 2, while toggling 3 gives 1, 2, 1, 3.
    QList<RouteCategory> next = attached;
    const auto sameId = [&](const RouteCategory& c) { return c.id == category.id; };
    if (std::any_of(next.begin(), next.end(), sameId))
        next.removeIf(sameId);
    else
        next.append(category);
    return next;
}

bool hasCategory(const QList<RouteCategory>& attached, const QString& id) {
    return std::any_of(attached.begin(), attached.end(), [&](const RouteCategory& c) { return c.id == id; });
}

// Every category of the event is attached.
bool hasAll(const QList<RouteCategory>& attached, const QList<RouteCategory>& all) {
    return std::all_of(all.begin(), all.end(), [&](const RouteCategory& c) { return hasCategory(attached, c.id); });
}

// "All categories" pressed: none when all were attached, else the route's
// own followed by the missing ones in the event's order.
QList<RouteCategory> allOrNone(const QList<RouteCategory>& attached, const QList<RouteCategory>& all) {
    if (hasAll(attached, all))
        return {};
    QList<RouteCategory> next = attached;
    for (const RouteCategory& category : all)
        if (!hasCategory(next, category.id))
            next.append(category);
    return next;
}

// Enter or Return on `entry` runs `close` before the entry's own keys see
// it (Space still presses the entry).
void closeOnEnter(QWidget* entry, std::function<void()> close) {
    class EnterFilter : public QObject {
    public:
        EnterFilter(std::function<void()> close, QObject* parent) : QObject(parent), close_(std::move(close)) {}

    protected:
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() != QEvent::KeyPress)
                return false;
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter)
                return false;
            close_();
            return true;
        }

    private:
        std::function<void()> close_;
    };
    entry->installEventFilter(new EnterFilter(std::move(close), entry));
}

// Handed to `finishRowDelete` along with the request, as the text for a route that cannot be
// deleted yet.
AlertContent deleteNotice() {
    return deleteRefusedNotice(QStringLiteral("deleteRoute"), QStringLiteral("Delete route"),
                               QStringLiteral("You can't delete this route now."),
                               QStringLiteral("This route is already checked by participants. Please reject the "
                                              "route for them first"));
}

} // namespace routes_table

RoutesPage::RoutesPage(std::shared_ptr<RoutesPageCubit> cubit, QWidget* parent)
    : RowEditPage(std::move(cubit), QStringLiteral("routesPage"), {QStringLiteral("routesScrollArea")}, parent) {}

RoutesScreen::RoutesScreen(const RoutesPageLoadedState& state, std::shared_ptr<RoutesPageCubit> cubit, QWidget* parent)
    : QWidget(parent), state_(state), cubit_(std::move(cubit)) {
    using namespace routes_table;
    setObjectName(QStringLiteral("routesScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 20);
    layout->setSpacing(0);
    layout->addSpacing(30);

    std::weak_ptr<RoutesPageCubit> weak = cubit_;
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(27);
    newButton_ = new IconTextButton(QStringLiteral("New"), 120, 32, AppColors::grey, AppIcon::Add, [weak] {
        if (auto holder = weak.lock())
            holder->addNewRoutes();
    });
    newButton_->setObjectName(QStringLiteral("newRouteButton"));
    batchFillButton_ =
        new IconTextButton(QStringLiteral("Batch fill points"), 150, 32, AppColors::grey, std::nullopt, [this] {
            const QPointer<QWidget> page = RowEditPageFrame::of(this);
            batchFillPointsDialog(page, cubit_);
        });
    batchFillButton_->setObjectName(QStringLiteral("batchFillButton"));
    buttons->addWidget(newButton_);
    buttons->addWidget(batchFillButton_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addSpacing(15);

    RowEditTableLook look;
    look.headerWeight = QFont::DemiBold;
    look.row = QSize(580, 32);
    // Header width, then cell width. The row keeps its 580: the name gave
    // "Judged" its room.
    const QList<RowEditCellColumn> columns{
        rowTextColumn(state_.rows, nameField, 140),
        {{QStringLiteral("Color"), 50, 50}, [this](int row, RowStatus status) { return colorCell(row, status); }},
        rowTextColumn(state_.rows, pointsField, 60),
        rowTextColumn(state_.rows, flashField, 60),
        {{judgedHeader, 70, 60}, [this](int row, RowStatus status) { return judgedCell(row, status); }},
        {{QStringLiteral("Categories"), 76, 65},
         [this](int row, RowStatus status) { return categoriesCell(row, status); }},
    };
    table_ = new RowEditTable(columns, look, this);
    const AlertContent notice = deleteNotice();
    for (int row = 0; row < state_.rows.size(); ++row) {
        const RowStatus status = state_.rowStatus()[row];
        RowActions actions = rowEditActions(this, table_, cubit_, state_.rows, row, notice);
        if (status == RowStatus::edit)
            actions.first = [this, row, save = actions.first] { askThenSave(row, save); };
        table_->addRow(row, status, std::move(actions));
    }
    layout->addWidget(table_, 0, Qt::AlignLeft);
    layout->addStretch(1);
}

QCoro::Task<> RoutesScreen::askThenSave(int row, std::function<void()> save) {
    QPointer<RoutesScreen> self = this;
    // A marked cell comes first: the save shows it and sends nothing.
    if (firstMarkedInput(table_->rowWidget(row)) || !state_.rows.contains(row)) {
        save();
        co_return;
    }
    const RouteSaveConcerns concerns = cubit_->saveConcerns(row);
    const QString name = state_.routes()[row].name;
    QList<std::pair<QString, QString>> questions;
    if (concerns.noCategory)
        questions.append({QStringLiteral("Save %1 without a category?").arg(name),
                          QStringLiteral("A route in no category counts for no climber.")});
    if (concerns.zeroTop)
        questions.append(
            {QStringLiteral("Save %1 with 0 points?").arg(name), QStringLiteral("A top of it scores nothing.")});
    else if (concerns.zeroFlash)
        questions.append({QStringLiteral("Save %1 with 0 flash points?").arg(name),
                          QStringLiteral("A flash of it scores nothing.")});
    if (!concerns.pointsChange.isEmpty())
        questions.append({QStringLiteral("Change the points of %1?").arg(name), concerns.pointsChange});
    for (const auto& [title, subtitle] : questions) {
        const bool yes = co_await confirmDialogDoubleText(this, title, subtitle, 360, 220);
        if (!self || !yes)
            co_return;
    }
    save();
}

QWidget* RoutesScreen::colorCell(int row, RowStatus status) {
    const RouteModel& route = state_.routes()[row];
    auto* cell = new QWidget;
    cell->setObjectName(QStringLiteral("colorCell%1").arg(row));
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    // The route stores a colour name only; the colour to paint is looked up in the state's list by
    // that name.
    auto* swatch = new ColorSwatch(getColorFromName(route.colorName, state_.colors), route.colorName, cell);
    layout->addWidget(swatch, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // Only an edited row gets the name "colorButton" with its index, and `openColorPicker`
    // searches for that name. In a read row the picker therefore finds no anchor and does not
    // open.
    if (status == RowStatus::edit) {
        // The swatch itself is the control: it opens the colour picker.
        swatch->setObjectName(QStringLiteral("colorButton%1").arg(row));
        swatch->setAccessibleName(rowControlName(QStringLiteral("Colour: ") + route.colorName, row));
        swatch->setCursor(Qt::PointingHandCursor);
        onTap(swatch, [this, row] { openColorPicker(row); });
    }
    return cell;
}

QWidget* RoutesScreen::judgedCell(int row, RowStatus status) {
    const QString name = rowControlName(routes_table::judgedHeader, row);
    const QString objectName = QStringLiteral("judgedCell%1").arg(row);
    const auto tickPixmap = [this] { return appIconPixmap(AppIcon::Check, Qt::white, 20, devicePixelRatioF()); };
    if (status == RowStatus::read) {
        // A tick where the route is judged, at the cells' text inset.
        auto* label = new QLabel;
        label->setObjectName(objectName);
        label->setIndent(table_->look().textInset);
        if (state_.routes()[row].judged)
            label->setPixmap(tickPixmap());
        label->setAccessibleName(name +
                                 (state_.routes()[row].judged ? QStringLiteral(": yes") : QStringLiteral(": no")));
        return label;
    }
    // A framed box as the category picker's ticks are, checked or not; a
    // press turns it over in the route itself, as typing does in a text
    // cell, and the save sends it.
    auto* cell = new QWidget;
    auto* box = rowEditFrame(AppColors::lightGrey);
    box->setParent(cell);
    box->setObjectName(objectName);
    box->setFixedSize(40, 30);
    box->move(0, (table_->look().row.height() - 30) / 2);
    box->setAccessibleName(name);
    box->setCursor(Qt::PointingHandCursor);
    auto* tick = new QLabel(box);
    tick->setObjectName(QStringLiteral("judgedTick"));
    tick->setPixmap(tickPixmap());
    tick->setGeometry(10, 5, 20, 20);
    tick->setAttribute(Qt::WA_TransparentForMouseEvents);
    const EditableRows<RouteModel> rows = state_.rows;
    const auto show = [box, tick, rows, row] {
        const bool judged = rows.contains(row) && rows.records()[row].judged;
        tick->setVisible(judged);
        setAccessibleChecked(box, judged);
    };
    onTap(
        box,
        [rows, row, show] {
            if (!rows.contains(row))
                return;
            rows.records()[row].judged = !rows.records()[row].judged;
            show();
        },
        QAccessible::CheckBox);
    show();
    return cell;
}

QWidget* RoutesScreen::categoriesCell(int row, RowStatus status) {
    using namespace routes_table;
    const RouteModel& route = state_.routes()[row];
    const QString count = categoryCount(route);
    // One name read or edited: what the cell holds, and its row.
    const QString name = rowControlName(QStringLiteral("Categories ") + count, row);
    if (status == RowStatus::read) {
        auto* label = styledLabel(count, roboto(14), Qt::white, QStringLiteral("categoriesCell%1").arg(row));
        label->setIndent(10);
        label->setAccessibleName(name);
        return label;
    }
    // Framed in light grey: the count and a down arrow; a tap opens the
    // category picker.
    auto* frame = rowEditFrame(AppColors::lightGrey);
    frame->setObjectName(QStringLiteral("categoriesCell%1").arg(row));
    frame->setAccessibleName(name);
    frame->setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(8, 0, 0, 0);
    layout->setSpacing(0);
    auto* text = styledLabel(count, roboto(14), Qt::white, QStringLiteral("categoriesCount"), frame);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* arrow = new QLabel(frame);
    arrow->setPixmap(appIconPixmap(AppIcon::ArrowDropDown, AppColors::lightGrey, 20, devicePixelRatioF()));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(text);
    layout->addWidget(arrow);
    layout->addStretch(1);
    onTap(frame, [this, row] { openCategoryPicker(row); });
    return frame;
}

PopupLayer* RoutesScreen::openColorPicker(int row) {
    using namespace routes_table;
    auto* anchor = findChild<QWidget*>(QStringLiteral("colorButton%1").arg(row));
    if (!anchor)
        return nullptr;
    const QList<ColorModel> colors = state_.colors;
    auto* panel = new PickListPanel(QStringLiteral("colorPicker"), QStringLiteral("Colours"),
                                    QSize(kColorPickerWidth, int(colors.size()) * 30 + 41));
    QVBoxLayout* column = panel->column();
    column->setContentsMargins(0, 5, 0, 5);
    column->setSpacing(9);
    column->addWidget(pickListChevron(30, QStringLiteral("chevron"), panel));
    auto* popup = new PopupLayer(this, panel);
    popup->setObjectName(QStringLiteral("colorPickerPopup"));
    QPointer<PopupLayer> closing = popup;
    std::weak_ptr<RoutesPageCubit> weak = cubit_;
    for (const ColorModel& color : colors) {
        auto* entry = new PopupEntry(
            QStringLiteral("Colour: ") + color.name,
            [weak, closing, row, name = color.name] {
                if (auto holder = weak.lock())
                    holder->updateRowColor(row, name);
                if (closing)
                    closing->close();
            },
            QAccessible::MenuItem, panel);
        entry->setObjectName(QStringLiteral("colorEntry"));
        entry->setFixedHeight(ColorSwatch::kHeight);
        auto* line = new QHBoxLayout(entry);
        line->setContentsMargins(0, 0, 0, 0);
        auto* swatch = new ColorSwatch(getColorFromName(color.name, colors), color.name, entry);
        swatch->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(swatch, 0, Qt::AlignCenter);
        column->addWidget(entry);
    }
    column->addStretch(1);
    popup->placeOver(anchor, kColorPickerOffset);
    popup->open();
    return popup;
}

PopupLayer* RoutesScreen::openCategoryPicker(int row) {
    using namespace routes_table;
    auto* anchor = findChild<QWidget*>(QStringLiteral("categoriesCell%1").arg(row));
    if (!anchor)
        return nullptr;
    const QList<RouteCategory> categories = state_.categories;
    const RouteModel& route = state_.routes()[row];
    // The ticks as the picker shows them; they go to the route when it
    // closes (Enter or a click outside), not on Escape.
    auto ticked = std::make_shared<QList<RouteCategory>>(route.categories);
    const int lines = categories.isEmpty() ? 0 : int(categories.size()) + 1;
    auto* panel = new PickListPanel(QStringLiteral("categoryPicker"), QStringLiteral("Categories"),
                                    QSize(kCategoryPickerWidth, std::min(lines * 50, 400) + 30),
                                    QStringLiteral("categoryPickerScroll"));
    QWidget* content = panel->content();
    QVBoxLayout* column = panel->column();
    column->setContentsMargins(10, 4, 10, 4);
    column->addWidget(pickListChevron(qRound(window()->width() * 0.02), QStringLiteral("chevron"), content));
    column->addSpacing(6);

    auto* popup = new PopupLayer(this, panel);
    popup->setObjectName(QStringLiteral("categoryPickerPopup"));
    QPointer<PopupLayer> closing = popup;

    // Each line: the entry and its tick box, with what the line stands for
    // (a category, or none for "All categories").
    struct Line {
        PopupEntry* entry;
        QWidget* tick;
        std::optional<RouteCategory> category;
    };
    auto shown = std::make_shared<QList<Line>>();
    const auto showTicks = [ticked, shown, categories] {
        for (const Line& line : *shown) {
            const bool on = line.category ? hasCategory(*ticked, line.category->id) : hasAll(*ticked, categories);
            line.entry->setChecked(on);
            line.tick->setVisible(on);
        }
    };
    const auto addLine = [&](const QString& name, const QString& objectName, std::optional<RouteCategory> category) {
        auto* entry = new PopupEntry(
            name,
            [ticked, categories, category, showTicks] {
                *ticked = category ? toggled(*ticked, *category) : allOrNone(*ticked, categories);
                showTicks();
            },
            QAccessible::MenuItem, content);
        entry->setObjectName(objectName);
        entry->setFixedHeight(30);
        // Enter closes the picker with the ticks as they are; Space ticks.
        closeOnEnter(entry, [closing] {
            if (closing)
                closing->close();
        });
        auto* box = rowEditFrame(AppColors::lightGrey);
        box->setParent(entry);
        box->setObjectName(QStringLiteral("tickBox"));
        box->setFixedSize(40, 30);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* tick = new QLabel(box);
        tick->setObjectName(QStringLiteral("tick"));
        tick->setPixmap(appIconPixmap(AppIcon::Check, Qt::white, 20, devicePixelRatioF()));
        tick->setGeometry(10, 5, 20, 20);
        auto* label = elidedLabel(name, roboto(15), Qt::white, {}, entry);
        label->setMaximumWidth(120);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* layout = new QHBoxLayout(entry);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        layout->addWidget(box);
        layout->addWidget(label, 1);
        if (!shown->isEmpty())
            column->addSpacing(20); // lines 20 apart
        column->addWidget(entry);
        shown->append(Line{entry, tick, std::move(category)});
    };
    if (!categories.isEmpty())
        addLine(QStringLiteral("All categories"), QStringLiteral("allCategoriesEntry"), std::nullopt);
    for (const RouteCategory& category : categories)
        addLine(category.name, QStringLiteral("categoryEntry"), category);
    showTicks();
    column->addStretch(1);

    // Closed by the user: the ticks go to the route, on a later turn (the
    // table is drawn anew), when the row still shows that route in edit.
    std::weak_ptr<RoutesPageCubit> weak = cubit_;
    connect(popup, &PopupLayer::closed, cubit_.get(),
            [weak, closing, ticked, row, routeId = route.id, before = route.categories] {
                if (!closing || closing->wasCancelled() || *ticked == before)
                    return;
                auto holder = weak.lock();
                if (!holder)
                    return;
                QMetaObject::invokeMethod(
                    holder.get(),
                    [weak, ticked, row, routeId] {
                        auto holder = weak.lock();
                        const auto* loaded = holder ? holder->as<RoutesPageLoadedState>() : nullptr;
                        if (loaded && loaded->rows.isEditing(row) && loaded->routes()[row].id == routeId)
                            holder->updateRowCategories(row, *ticked);
                    },
                    Qt::QueuedConnection);
            });
    popup->placeOver(anchor, kCategoryPickerOffset);
    popup->open();
    return popup;
}

QLineEdit* RoutesScreen::input(int row, const QString& field) const {
    return table_->input(row, field);
}
