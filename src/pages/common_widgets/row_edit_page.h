#pragma once

#include "cubits/cubit.h"
#include "pages/common_widgets/alert_dialog.h"
#include "pages/common_widgets/page_frame.h"
#include "pages/common_widgets/row_edit_table.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <type_traits>
#include <variant>

// How an editable table page lays out its table: `areaName` names the
// sideways scroll area (and, with "Column" after it, the one that scrolls up
// and down); `widths` are the page's (see PageWidths).
struct RowEditPageWidths {
    QString areaName;
    PageWidths widths = PageFrame::kPageWidths;
};

// The frame of an editable table page (categories, routes, milestones), on
// black: one face at a time of the loading view, the error view with
// "Refresh", or the table in an area that scrolls sideways (see
// PageFrame::columnArea). Across redraws it keeps the keyboard focus and the
// scrolled place (see FocusMemory, RowEditScrollKeeper). RowEditPage draws
// a state holder's states in it.
class RowEditPageFrame : public PageFrame {
    Q_OBJECT
public:
    // The page that holds `widget`, or null: what a row's save or delete
    // reports over while the page is shown.
    static RowEditPageFrame* of(const QWidget* widget);

protected:
    RowEditPageFrame(const QString& objectName, RowEditPageWidths widths, QWidget* parent);

    // Row switches pass through the loading view: the table drawn after
    // them takes the focus back (see PageFrame).

    // Shows `screen`, the table of `rows` rows (the last in edit when
    // `lastEditing`), where the table shown before it was scrolled to.
    void showTable(QWidget* screen, RowEditTable* table, int rows, bool lastEditing);

private:
    QString areaName_;
    RowEditScrollKeeper place_;
};

// An editable table page: holds its state holder, draws each of its
// states, at once and after every change, and starts the holder's load
// once, when built (`Cubit::fetchData`). The initial and the loading state
// show the loading view; the error state shows its message, and "Refresh"
// loads again (`Cubit::reload`); the loaded state is drawn as a `Screen`
// (built from the state and the holder, with a `table()`).
template <class Cubit, class Screen> class RowEditPage : public RowEditPageFrame {
public:
    const std::shared_ptr<Cubit>& cubit() const { return cubit_; }

protected:
    RowEditPage(std::shared_ptr<Cubit> cubit, const QString& objectName, RowEditPageWidths widths, QWidget* parent)
        : RowEditPageFrame(objectName, std::move(widths), parent), cubit_(std::move(cubit)) {
        connect(cubit_.get(), &CubitBase::stateChanged, this, &RowEditPage::redraw);
        redraw();
        cubit_->fetchData();
    }

private:
    void redraw() {
        rememberFocus();
        std::visit([this](const auto& state) { draw(state); }, cubit_->state());
    }

    template <class State> void draw(const State& state) {
        if constexpr (std::is_same_v<State, typename Cubit::LoadedState>) {
            auto* screen = new Screen(state, cubit_);
            const int rows = state.rows.size();
            showTable(screen, screen->table(), rows, state.rows.isEditing(rows - 1));
        } else if constexpr (std::is_same_v<State, typename Cubit::ErrorState>) {
            std::weak_ptr<Cubit> weak = cubit_;
            showError(state.message, [weak] {
                if (auto holder = weak.lock())
                    holder->reload();
            });
        } else {
            static_assert(std::is_same_v<State, typename Cubit::InitialState> ||
                              std::is_same_v<State, typename Cubit::LoadingState>,
                          "a state the page does not draw");
            showLoading();
        }
    }

    std::shared_ptr<Cubit> cubit_;
};

// The two buttons of row `row` of `rows`, a table of `screen` shown in a
// RowEditPage over `cubit`, as every table page has them:
// - in edit, save: nothing is sent while a cell is marked (the focus goes to
//   it, see focusMarkedInput); else the row's record goes out as typed
//   (`Cubit::saveRecord`), and the row stays in edit until the reply (see
//   finishRowSave); and cancel (`cancelRow`);
// - in read, edit (`changeRowStatus`) and delete, with no question: a done
//   delete loads the table again, any other outcome shows `deleteNotice`
//   (see finishRowDelete).
template <class Cubit, class Record>
RowActions rowEditActions(QWidget* screen, RowEditTable* table, const std::shared_ptr<Cubit>& cubit,
                          const EditableRows<Record>& rows, int row, const AlertContent& deleteNotice) {
    RowActions actions;
    if (rows.isEditing(row)) {
        actions.first = [screen, table, cubit, rows, row] {
            if (focusMarkedInput(table->rowWidget(row)) || !rows.contains(row))
                return;
            const QPointer<QWidget> page = RowEditPageFrame::of(screen);
            QCoro::Task<ChangeResult> saving = cubit->saveRecord(rows.records()[row]);
            // As sent: a save may have adjusted the record before sending.
            const Record sent = rows.records()[row];
            const std::function<void()> saved = [cubit, rows, row, sent] { cubit->rowSaved(rows, row, sent); };
            finishRowSave(page, std::move(saving), saved);
        };
        actions.second = [cubit, row] { cubit->cancelRow(row); };
    } else {
        actions.first = [cubit, row] { cubit->changeRowStatus(row); };
        actions.second = [screen, cubit, rows, row, deleteNotice] {
            if (!rows.contains(row))
                return;
            const QPointer<QWidget> page = RowEditPageFrame::of(screen);
            QCoro::Task<ChangeResult> deleting = cubit->deleteRecord(rows.records()[row].id);
            const std::function<void()> reload = [cubit] { cubit->reload(); };
            finishRowDelete(page, std::move(deleting), reload, deleteNotice);
        };
    }
    return actions;
}
