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

// "RowStatus.read" or "RowStatus.edit", for diagnostic lines.
QString rowStatusText(RowStatus status);

// The rows of an editable table: the records and, beside them, one RowStatus
// per record in the same order. Both lists are shared: a copy of the rows is
// the same lists, so the state holder, its published states and the screen
// all see one set of records. The screen writes typed text into the records
// in place; they are the only place where edits live until the table is
// loaded again.
template <class Record> class EditableRows {
public:
    EditableRows() : EditableRows(QList<Record>{}) {}

    // Rows as they are after a load: every row in `read`.
    explicit EditableRows(QList<Record> records)
        : records_(std::make_shared<QList<Record>>(std::move(records))),
          status_(std::make_shared<QList<RowStatus>>(records_->size(), RowStatus::read)) {}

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
    // A record the backend created: appended, already in edit.
    void appendEditing(Record record) {
        records_->append(std::move(record));
        status_->append(RowStatus::edit);
    }
    // Rows over new lists holding the same values, for a change that must
    // read as a different state (a record replaced by a changed copy).
    EditableRows detached() const { return EditableRows(*records_, *status_); }

    // The same lists: a state holding these rows and one holding a detached
    // copy differ even while their values are equal.
    bool operator==(const EditableRows& other) const { return records_ == other.records_ && status_ == other.status_; }

private:
    EditableRows(QList<Record> records, QList<RowStatus> status)
        : records_(std::make_shared<QList<Record>>(std::move(records))),
          status_(std::make_shared<QList<RowStatus>>(std::move(status))) {}

    std::shared_ptr<QList<Record>> records_;
    std::shared_ptr<QList<RowStatus>> status_;
};

// The row-edit operations every table page shares. `Loaded` is the page's
// loaded state with its rows in a member `rows` (EditableRows<Record>);
// `Loading` its loading state.
//
// - After a load every row is in read.
// - changeRowStatus flips one row; any number may be in edit at once.
// - "New" creates the record on the backend and appends what the backend
//   returns, in edit.
// - Saves and deletes publish nothing; they return what became of them, so
//   that a failed or refused save is said and the typed values stay.
template <class State, class Loaded, class Loading> class RowEditCubit : public PageCubit<State> {
public:
    using Record = std::remove_cvref_t<decltype(std::declval<Loaded>().rows.records().front())>;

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

protected:
    using PageCubit<State>::PageCubit;

    // A load of the table: `load` asks the backend and makes the loaded
    // state, which is then published. The page asks for a load whenever it
    // draws the initial state, and a reload asks too; calls that come while
    // a load for the same request runs are served by it, so one reply is
    // published (a second would put back in read a row switched to edit
    // after the first). A reload asked for meanwhile (markReload) makes the
    // running load go again once it ends, and only its last reply is
    // published, so the table never shows data older than the reload. A
    // failure publishes the page's error state. `load` must outlive this
    // call.
    QCoro::Task<> loadOnce(const char* what, const std::function<QCoro::Task<Loaded>(const User&)>& load) {
        if (loading_) {
            again_ = again_ || serving_ != reloads_;
            co_return;
        }
        loading_ = true;
        std::optional<Loaded> loaded;
        do {
            again_ = false;
            serving_ = reloads_;
            loaded.reset();
            co_await this->guarded(what, [&](const User& user) -> QCoro::Task<> { loaded = co_await load(user); });
        } while (again_);
        loading_ = false;
        if (loaded)
            this->emitState(std::move(*loaded));
    }

    // A reload was asked for: data loaded before now is out of date. Call it
    // before publishing the initial state of a reload.
    void markReload() { ++reloads_; }

    // "New": the loading state, `create` asks the backend for a new record,
    // which is appended in edit to the loaded state's own lists. Only when
    // loaded; a failure publishes the page's error state. `create` is called
    // before the first wait and not kept.
    QCoro::Task<> appendCreated(const char* what,
                                const std::function<QCoro::Task<Record>(const User&, const Loaded&)>& create) {
        const Loaded* loaded = this->template as<Loaded>();
        if (!loaded)
            co_return;
        Loaded next = *loaded;
        this->emitState(Loading{});
        co_await this->guarded(what, [&](const User& user) -> QCoro::Task<> {
            Record record = co_await create(user, next);
            next.rows.appendEditing(std::move(record));
            this->emitState(next);
        });
    }

    // A save or delete whose reply is a "success" text: done for exactly
    // "true", refused (with the reply's "msg") for any other text, failed
    // (with its text) when no answer came. Publishes nothing. `send` is
    // called before the first wait and not kept.
    QCoro::Task<ChangeResult> attemptChange(const char* what,
                                            const std::function<QCoro::Task<SuccessTextResponse>(const User&)>& send) {
        try {
            const User user = this->authCubit_->getUser();
            const SuccessTextResponse reply = co_await send(user);
            if (successAccepted(reply.success))
                co_return ChangeResult{ChangeOutcome::done, {}};
            co_return ChangeResult{ChangeOutcome::refused, reply.message};
        } catch (const std::exception& error) {
            qDebug().noquote() << what << "failed:" << errorText(error);
            co_return ChangeResult{ChangeOutcome::failed, errorText(error)};
        }
    }

private:
    bool loading_ = false;
    bool again_ = false;
    int reloads_ = 0; // reloads asked for so far
    int serving_ = 0; // the reload the running load serves
};
