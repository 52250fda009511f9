#pragma once

#include "cubits/page_cubit.h"
#include "network/service/base_service.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// The mode of one row of an editable table (categories, routes, milestones):
// `read` shows the values with the edit and delete buttons, `edit` shows
// inputs with the save and cancel buttons.
enum class RowStatus { read, edit };

// The rows of an editable table: the records and, beside them, one RowStatus
// per record in the same order, and what the backend holds of each row. The
// lists are shared: a copy of the rows is the same lists, so the state
// holder, its published states and the screen all see one set of records.
// The screen writes typed text into the records in place; they are the only
// place where edits live until the row is saved or cancelled.
template <class Record> class EditableRows {
public:
    EditableRows() : EditableRows(QList<Record>{}) {}

    // Rows as they are after a load: every row in `read`, as stored.
    explicit EditableRows(QList<Record> records)
        : records_(std::make_shared<QList<Record>>(std::move(records))),
          status_(std::make_shared<QList<RowStatus>>(records_->size(), RowStatus::read)),
          stored_(std::make_shared<QList<Stored>>()) {
        for (const Record& record : *records_)
            stored_->append(Stored{record, false});
    }

    QList<Record>& records() const { return *records_; }
    QList<RowStatus>& rowStatus() const { return *status_; }
    int size() const { return int(records_->size()); }
    bool contains(int row) const { return row >= 0 && row < size(); }
    bool isEditing(int row) const { return contains(row) && status_->at(row) == RowStatus::edit; }

    // Flips one row between read and edit, in the list itself.
    void flip(int row) {
        if (contains(row))
            (*status_)[row] = isEditing(row) ? RowStatus::read : RowStatus::edit;
    }
    // A record the backend created: appended, already in edit, and marked
    // as never saved until a save of it is done. `shown` is what the row
    // starts with when it differs from what the backend holds.
    void appendEditing(Record record, std::optional<Record> shown = std::nullopt) {
        stored_->append(Stored{record, true});
        records_->append(shown ? std::move(*shown) : std::move(record));
        status_->append(RowStatus::edit);
    }
    // The row as the backend holds it.
    const Record& storedRecord(int row) const { return stored_->at(row).record; }
    // Made by "New" and not saved since.
    bool isUnsaved(int row) const { return contains(row) && stored_->at(row).unsaved; }
    // Puts the stored values back and the row in read (a cancelled edit).
    void restore(int row) const {
        if (!contains(row))
            return;
        (*records_)[row] = storedRecord(row);
        (*status_)[row] = RowStatus::read;
    }
    // The backend now holds `saved` for the row: it shows it, in read.
    void keep(int row, const Record& saved) const {
        if (!contains(row))
            return;
        (*stored_)[row] = Stored{saved, false};
        (*records_)[row] = saved;
        (*status_)[row] = RowStatus::read;
    }
    // Takes the row out of the table (its record was deleted).
    void remove(int row) const {
        if (!contains(row))
            return;
        records_->removeAt(row);
        status_->removeAt(row);
        stored_->removeAt(row);
    }
    // Rows over new lists holding the same values, for a change that must
    // read as a different state (a record replaced by a changed copy).
    EditableRows detached() const { return EditableRows(*records_, *status_, *stored_); }

    // The same lists: a state holding these rows and one holding a detached
    // copy differ even while their values are equal.
    bool operator==(const EditableRows& other) const { return records_ == other.records_ && status_ == other.status_; }

private:
    struct Stored {
        Record record;
        bool unsaved = false;
    };

    EditableRows(QList<Record> records, QList<RowStatus> status, QList<Stored> stored)
        : records_(std::make_shared<QList<Record>>(std::move(records))),
          status_(std::make_shared<QList<RowStatus>>(std::move(status))),
          stored_(std::make_shared<QList<Stored>>(std::move(stored))) {}

    std::shared_ptr<QList<Record>> records_;
    std::shared_ptr<QList<RowStatus>> status_;
    std::shared_ptr<QList<Stored>> stored_;
};

// The row-edit operations every table page shares. `State` is the page's
// state, one of `Initial`, `Loading`, `Loaded` and `Error`; the loaded
// state holds its rows in a member `rows` (EditableRows<Record>).
//
// - After a load every row is in read.
// - changeRowStatus flips one row; any number may be in edit at once.
// - "New" creates the record on the backend and appends what the backend
//   returns, in edit; one request at a time, however often it is pressed.
// - Saves and deletes publish nothing; they return what became of them. A
//   done save puts the row in read with the saved values (rowSaved); a
//   failed or refused one leaves it in edit with the typed values, to be
//   corrected and saved again.
// - Cancel puts the stored values back (cancelRow); a row made by "New" and
//   never saved is deleted again through the table's delete operation.
template <class State, class Initial, class Loading, class Loaded, class Error>
class RowEditCubit : public PageCubit<State> {
public:
    using InitialState = Initial;
    using LoadingState = Loading;
    using LoadedState = Loaded;
    using ErrorState = Error;
    using Record = std::remove_cvref_t<decltype(std::declval<Loaded>().rows.records().front())>;

    // The initial state of the page as last loaded, then a load nobody waits
    // for: "Refresh", and the table after a done delete.
    virtual void reload() = 0;
    // Sends a row's record as it was typed. Publishes nothing.
    virtual QCoro::Task<ChangeResult> saveRecord(Record& record) = 0;
    // The table's delete operation. Publishes nothing; cancelRow uses it
    // for a row that was never saved.
    virtual QCoro::Task<ChangeResult> deleteRecord(QString id) = 0;

    // Flips one row between read and edit: the loading state, the flip in
    // the list itself, then the loaded state again with the same lists (the
    // loading state between makes the screen redraw). Only when loaded.
    void changeRowStatus(int row) {
        const Loaded* loaded = this->template as<Loaded>();
        if (!loaded || !loaded->rows.contains(row))
            return;
        Loaded next = *loaded;
        this->emitState(Loading{});
        next.rows.flip(row);
        this->emitState(std::move(next));
    }

    // A save of `row` of `rows` was done with the values `saved`: the row
    // shows them in read. Published when those rows are still the ones
    // shown.
    void rowSaved(const EditableRows<Record>& rows, int row, const Record& saved) {
        rows.keep(row, saved);
        republish(rows);
    }

    // Cancel (or Escape) on a row in edit: the stored values come back and
    // the row goes to read. A row made by "New" and never saved is deleted
    // on the backend and leaves the table; should that delete not be done,
    // the row stays, in read, as the backend holds it.
    QCoro::Task<> cancelRow(int row) {
        auto self = this->shared_from_this();
        const Loaded* loaded = this->template as<Loaded>();
        if (!loaded || !loaded->rows.isEditing(row))
            co_return;
        const EditableRows<Record> rows = loaded->rows;
        if (!rows.isUnsaved(row)) {
            rows.restore(row);
            republish(rows);
            co_return;
        }
        const QString id = rows.records()[row].id;
        rows.restore(row);
        republish(rows);
        const ChangeResult removed = co_await deleteRecord(id);
        // The row's place may have changed meanwhile (another new row
        // cancelled): find it again by its identifier.
        for (int at = 0; removed.done() && at < rows.size(); ++at) {
            if (rows.records()[at].id == id) {
                rows.remove(at);
                republish(rows);
                break;
            }
        }
    }

protected:
    using PageCubit<State>::PageCubit;

    // Publishes `rows` again when they are the rows shown: through the
    // loading state, so that the screen redraws from the changed lists.
    void republish(const EditableRows<Record>& rows) {
        const Loaded* loaded = this->template as<Loaded>();
        if (!loaded || !(loaded->rows == rows))
            return;
        Loaded next = *loaded;
        this->emitState(Loading{});
        this->emitState(std::move(next));
    }

    // A load of the table: `load` asks the backend and makes the loaded
    // state, which is then published. The page asks for the load once, when
    // built, and a reload asks again after superseding the loads before it
    // (see PageCubit::startLoad): one reply is published, never one older
    // than the last reload. A failure publishes the page's error state.
    // `load` must outlive this call.
    QCoro::Task<> loadTable(const char* what, const std::function<QCoro::Task<Loaded>(const User&)>& load) {
        const std::optional<typename PageCubit<State>::LoadTicket> ticket = this->startLoad();
        if (!ticket)
            co_return;
        std::optional<Loaded> loaded;
        co_await this->guardedLoad(what, *ticket,
                                   [&](const User& user) -> QCoro::Task<> { loaded = co_await load(user); });
        if (loaded && this->isCurrent(*ticket))
            this->emitState(std::move(*loaded));
    }

    // "New": the loading state, `create` asks the backend for a new record,
    // which is appended in edit to the loaded state's own lists. With
    // `prefill` the row starts from what it makes of the new record and the
    // rows before it (the backend's record stays the stored one). Only when
    // loaded; a failure publishes the page's error state. `create` is called
    // before the first wait and not kept.
    QCoro::Task<> appendCreated(const char* what,
                                const std::function<QCoro::Task<Record>(const User&, const Loaded&)>& create,
                                std::function<Record(const Loaded&, const Record&)> prefill = {}) {
        const Loaded* loaded = this->template as<Loaded>();
        if (!loaded || creating_)
            co_return;
        creating_ = true;
        Loaded next = *loaded;
        this->emitState(Loading{});
        co_await this->guarded(what, [&](const User& user) -> QCoro::Task<> {
            Record record = co_await create(user, next);
            std::optional<Record> shown;
            if (prefill)
                shown = prefill(next, record);
            next.rows.appendEditing(std::move(record), std::move(shown));
            this->emitState(next);
        });
        creating_ = false;
    }

    // A save or delete whose reply is a "success" text: done for exactly
    // "true", refused (with the reply's "msg") for any other text, failed
    // (with its text) when no answer came. Publishes nothing. `send` is
    // called before the first wait and not kept.
    QCoro::Task<ChangeResult> attemptChange(const char* what,
                                            const std::function<QCoro::Task<SuccessTextResponse>(const User&)>& send) {
        const std::function<QCoro::Task<ChangeResult>()> attempt = [&]() -> QCoro::Task<ChangeResult> {
            const User user = this->authCubit_->getUser();
            const SuccessTextResponse reply = co_await send(user);
            co_return refusedOrDone(successAccepted(reply.success), reply.message);
        };
        ChangeResult result = co_await changeOrFailure(what, attempt);
        co_return result;
    }

private:
    bool creating_ = false; // a "New" waits for its reply
};
