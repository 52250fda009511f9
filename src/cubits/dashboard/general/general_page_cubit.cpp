#include "cubits/dashboard/general/general_page_cubit.h"

#include "BO/json_read.h"
#include "cubits/detached.h"
#include "network/service/secure_storage_service.h"

namespace {
// The page's scratch entries of the protected store, in the order they are
// removed and rewritten.
const QStringList scratchKeys{
    QStringLiteral("gym_id"),  QStringLiteral("name"),     QStringLiteral("address"),          QStringLiteral("city"),
    QStringLiteral("country"), QStringLiteral("location"), QStringLiteral("requires_checkin"), QStringLiteral("badge")};
// Written by a load, by setBadge and by an upload; a save takes the picture's name from this
// entry, not from the form.
const QString badgeKey = QStringLiteral("badge");
const QString defaultBadge = QStringLiteral("default_badge.png");

std::shared_ptr<TextController> textController(const QJsonObject& record, const QString& key) {
    return std::make_shared<TextController>(stringOr(record, key));
}
} // namespace

// An absent argument keeps the current value. An empty but present imageName therefore clears the
// picture, whereas a null scoring type means "keep" and cannot clear the selection.
GeneralPageLoadedState GeneralPageLoadedState::copyWith(std::optional<QString> imageName,
                                                        std::optional<QString> requiresCheckIn,
                                                        ScoringTypePtr selectedScoringType) const {
    GeneralPageLoadedState next = *this;
    if (imageName)
        next.imageName = *imageName;
    if (requiresCheckIn)
        next.requiresCheckIn = *requiresCheckIn;
    if (selectedScoringType)
        next.selectedScoringType = std::move(selectedScoringType);
    return next;
}

// A snapshot of the texts as they are now. The controllers change in place without a new state, so
// edits can be found only by comparing such snapshots.
GeneralPageValues GeneralPageLoadedState::values() const {
    return {nameText->text(),
            dateStartText->text(),
            dateEndText->text(),
            webPageText->text(),
            scoringTypeText->text(),
            descriptionText->text(),
            termsAndConditionsText->text(),
            imageName,
            selectedScoringType,
            requiresCheckIn};
}

GeneralPageCubit::GeneralPageCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                                   std::shared_ptr<SecureStorageService> storage,
                                   std::shared_ptr<GeneralPageService> service)
    : PageCubit(GeneralPageInitialState{eventId}, std::move(authCubit)), failedEventId_(std::move(eventId)),
      storage_(std::move(storage)), service_(service ? std::move(service) : std::make_shared<GeneralPageService>()) {}

std::shared_ptr<GeneralPageCubit> GeneralPageCubit::create(QString eventId,
                                                           std::shared_ptr<AuthenticationCubit> authCubit,
                                                           std::shared_ptr<SecureStorageService> storage,
                                                           std::shared_ptr<GeneralPageService> service) {
    return std::shared_ptr<GeneralPageCubit>(
        new GeneralPageCubit(std::move(eventId), std::move(authCubit), std::move(storage), std::move(service)));
}

// The error's own text is not shown on the page. The event comes from failedEventId_ because the
// loading state is built without one.
void GeneralPageCubit::publishFailure(const std::exception&) {
    emitState(GeneralPageErrorState{serverNotResponding, failedEventId_});
}

// Passing through the loading state makes the second emitState signal even when `next` equals the
// state before it. `next` is taken by value because the first emitState destroys the loaded state
// that callers built it from.
void GeneralPageCubit::republish(GeneralPageLoadedState next) {
    emitState(GeneralPageLoadingState{});
    emitState(std::move(next));
}

bool GeneralPageCubit::hasUnsavedEdits() const {
    const auto* loaded = as<GeneralPageLoadedState>();
    // False while no form is loaded. Typing a text and then restoring it also gives false, since
    // values are compared and not keystrokes counted.
    return loaded && savedValues_ && loaded->values() != *savedValues_;
}

QCoro::Task<> GeneralPageCubit::fetchData(QString eventId) {
    auto self = sharedFromThis<GeneralPageCubit>();
    // One load per reload: a second one would replace the form (and what was
    // typed into it) once more.
    const std::optional<LoadTicket> ticket = startLoad();
    if (!ticket)
        co_return;
    const LoadTicket current = *ticket;
    failedEventId_ = eventId;
    co_await guardedLoad("loading the event settings", current, [&](const User& user) -> QCoro::Task<> {
        // Only the first load of the page loads.
        const auto* initial = as<GeneralPageInitialState>();
        if (!initial)
            co_return;
        const QString stateEventId = initial->eventId;
        // The event's record and the scoring types.
        const QJsonObject record = co_await service_->getEventFullResponse(user, stateEventId);
        const QList<ScoringTypePtr> scoringTypes = co_await service_->getScoringTypeList(user);
        if (!isCurrent(current))
            co_return;
        // An empty record is a blank form for an event not set up yet.
        const bool blank = record.isEmpty();
        const QString badge = blank ? QString() : requireString(record, badgeKey);
        const QString requiresCheckIn =
            blank ? QStringLiteral("0") : requireString(record, QStringLiteral("requires_checkin"));
        // The last scoring type that the record names.
        const QString strId = stringOr(record, QStringLiteral("scoring_type"));
        ScoringTypePtr selected;
        for (const ScoringTypePtr& type : scoringTypes)
            if (type->strId == strId)
                selected = type;
        // The store's copy of the form starts again from the loaded record.
        for (const QString& key : scratchKeys)
            co_await storage_->deleteValue(key);
        for (const QString& key : scratchKeys) {
            const QJsonValue value = record.value(key);
            if (value.isUndefined() || value.isNull())
                continue;
            if (!value.isString())
                throw FormatError(QStringLiteral("\"%1\" is not a string").arg(key));
            co_await storage_->save(key, value.toString());
        }
        // The loaded form.
        GeneralPageLoadedState loaded{stateEventId,
                                      badge,
                                      selected,
                                      scoringTypes,
                                      requiresCheckIn,
                                      textController(record, QStringLiteral("name")),
                                      textController(record, QStringLiteral("start_date")),
                                      textController(record, QStringLiteral("end_date")),
                                      textController(record, QStringLiteral("url")),
                                      textController(record, QStringLiteral("scoring_type")),
                                      textController(record, QStringLiteral("description")),
                                      textController(record, QStringLiteral("terms_and_conditions"))};
        if (!isCurrent(current))
            co_return;
        savedValues_ = loaded.values();
        emitState(std::move(loaded));
    });
}

void GeneralPageCubit::reloadPage(QString eventId) {
    supersedeLoads();
    emitState(GeneralPageInitialState{eventId});
    fetchData(eventId);
}

QCoro::Task<ChangeResult> GeneralPageCubit::saveEventDetails() {
    auto self = sharedFromThis<GeneralPageCubit>();
    const std::function<QCoro::Task<ChangeResult>()> save = [&]() -> QCoro::Task<ChangeResult> {
        ChangeResult result;
        // The signed-in user and the form as typed.
        const User user = authCubit_->getUser();
        const auto* loaded = as<GeneralPageLoadedState>();
        if (!loaded || loaded->eventId.isEmpty())
            co_return result;
        const GeneralPageLoadedState state = *loaded;
        // What the store kept of the form.
        QHash<QString, QString> stored;
        for (const QString& key : scratchKeys)
            if (const std::optional<QString> value = co_await storage_->getValue(key))
                stored.insert(key, *value);
        // What a save sends: the picture stored for the badge, else the default.
        const QString badge =
            state.imageName.isEmpty() || !stored.contains(badgeKey) ? defaultBadge : stored.value(badgeKey);
        const EventSaveFields fields{state.eventId,
                                     state.nameText->text(),
                                     stored.value(QStringLiteral("gym_id")),
                                     stored.value(QStringLiteral("name")),
                                     stored.value(QStringLiteral("address")),
                                     stored.value(QStringLiteral("city")),
                                     stored.value(QStringLiteral("country")),
                                     stored.value(QStringLiteral("location")),
                                     state.dateStartText->text(),
                                     state.dateEndText->text(),
                                     state.webPageText->text(),
                                     state.descriptionText->text(),
                                     state.termsAndConditionsText->text(),
                                     badge,
                                     state.selectedScoringType ? state.selectedScoringType->strId : QString(),
                                     state.requiresCheckIn};
        // What is sent is what counts as saved once the backend took it;
        // text typed while the save is under way is not.
        const GeneralPageValues sent = state.values();
        // The page stays as it is; no reload follows a save.
        const SaveEventResponse reply = co_await service_->saveEventResponse(user, fields);
        if (reply.success) {
            result = {ChangeOutcome::done, QString()};
            savedValues_ = sent;
        } else {
            result = {ChangeOutcome::refused, reply.message};
        }
        co_return result;
    };
    // A failure is said by the screen; the page and its edits stay.
    ChangeResult result = co_await changeOrFailure("saving the event", save);
    co_return result;
}

// Does nothing unless a form is loaded. A null scoringType keeps the current selection, yet the
// form is still published anew.
void GeneralPageCubit::updateSelectedScoringType(ScoringTypePtr scoringType) {
    if (const auto* loaded = as<GeneralPageLoadedState>())
        republish(loaded->copyWith(std::nullopt, std::nullopt, std::move(scoringType)));
}

void GeneralPageCubit::updateRequiresCheckIn(QString value) {
    if (const auto* loaded = as<GeneralPageLoadedState>())
        republish(loaded->copyWith(std::nullopt, std::move(value)));
}

// Nothing is caught here, so a failed request throws at the caller's co_await.
QCoro::Task<QStringList> GeneralPageCubit::fetchBadges() {
    auto self = sharedFromThis<GeneralPageCubit>();
    co_return co_await service_->getGymEventBadgesList(authCubit_->getUser());
}

void GeneralPageCubit::setBadge(QString name) {
    const auto* loaded = as<GeneralPageLoadedState>();
    if (!loaded)
        return;
    // Built before the loading state is published, because that destroys the state `loaded` points
    // to.
    const GeneralPageLoadedState next = loaded->copyWith(name);
    emitState(GeneralPageLoadingState{});
    // The page does not wait for this write. It matters to the next save, which sends the stored
    // name; the name in the state only tells that there is a picture.
    startDetached(storage_->save(badgeKey, name), "storing the chosen badge", storage_);
    emitState(next);
}

// Leaves the stored badge entry alone. With "wall.png" stored and the name now empty, a save still
// sends "default_badge.png", because it tests the form's name first.
void GeneralPageCubit::clearImage() {
    if (const auto* loaded = as<GeneralPageLoadedState>())
        republish(loaded->copyWith(QString()));
}

// Gives nullopt when no form is loaded, otherwise the text to tell the user. Each way out after
// the loading state publishes a loaded state again, so the page does not stay on loading.
QCoro::Task<std::optional<QString>> GeneralPageCubit::pickFiles(const std::function<QString()>& chooseFile) {
    auto self = sharedFromThis<GeneralPageCubit>();
    // Only while the form is loaded.
    const auto* loaded = as<GeneralPageLoadedState>();
    if (!loaded)
        co_return std::nullopt;
    // A full copy, since the loading state replaces the original. It shares the controllers, so
    // the form comes back with its texts.
    const GeneralPageLoadedState remembered = *loaded;
    emitState(GeneralPageLoadingState{});
    QString told;
    try {
        // The file the user picks.
        const User user = authCubit_->getUser();
        // The chooser is called directly and not awaited, so the coroutine goes on only when it
        // returns. No chooser and an empty path both count as nothing selected.
        const QString path = chooseFile ? chooseFile() : QString();
        if (path.isEmpty()) {
            // Cancelled: the form stays as it was.
            emitState(remembered);
            co_return noFileSelected;
        }
        // Send the picture.
        auto upload = service_->uploadEventImage(user, path);
        const UploadEventImageResult result = co_await std::move(upload);
        // The name is stored before the form shows it, so the next save finds the picture it
        // displays. If storing throws, the handler below takes over and the form returns with its
        // former picture.
        if (result.imageName) {
            // Taken: remembered and shown.
            co_await storage_->save(badgeKey, *result.imageName);
            emitState(remembered.copyWith(*result.imageName));
            co_return result.message;
        }
        qDebug() << "the upload gave no picture name";
        // The reply's own message is preferred; the general text steps in only when that is empty.
        told = result.message.isEmpty() ? uploadFailed : result.message;
    } catch (const std::exception& error) {
        // Written out: the form comes back as it was, with the failure's text.
        qDebug().noquote() << "uploading the picture failed:" << errorText(error);
        told = errorText(error);
    }
    // The form comes back as it was, with what was typed; the user reads
    // why the picture was not taken.
    emitState(remembered);
    co_return told;
}
