#include "cubits/dashboard/standings/standings_page_cubit.h"

#include "activity/activity_log.h"
#include "network/network_errors.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Whether the registration was done, the reply kept in `said`.
QCoro::Task<bool> acceptedRegistration(QCoro::Task<RegisterParticipantResponse> reply,
                                       std::shared_ptr<RegisterParticipantResponse> said) {
    *said = co_await std::move(reply);
    co_return successAccepted(said->reply.success);
}

// The question a refusal offers; only those the desk knows how to ask.
DeskQuestion questionOf(const QString& confirmField) {
    if (confirmField == QLatin1String("over_capacity"))
        return DeskQuestion::overCapacity;
    if (confirmField == QLatin1String("shared_email"))
        return DeskQuestion::sharedEmail;
    return DeskQuestion::none;
}

} // namespace

StandingsPageCubit::StandingsPageCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                                       std::shared_ptr<SecureStorageService> storage)
    : PageCubit(StandingsPageInitialState{eventId}, std::move(authCubit)), eventId_(std::move(eventId)),
      storage_(storage ? std::move(storage) : SecureStorageService::instance()),
      changes_(std::make_shared<ParticipantChanges>(authCubit_)) {}

std::shared_ptr<StandingsPageCubit> StandingsPageCubit::create(QString eventId,
                                                               std::shared_ptr<AuthenticationCubit> authCubit,
                                                               std::shared_ptr<SecureStorageService> storage) {
    // The constructor is private, which rules out make_shared. The object must be owned by a
    // shared_ptr, because its coroutines call sharedFromThis to stay alive across waits.
    return std::shared_ptr<StandingsPageCubit>(
        new StandingsPageCubit(std::move(eventId), std::move(authCubit), std::move(storage)));
}

void StandingsPageCubit::publishFailure(const std::exception& error) {
    emitState(StandingsPageErrorState{eventId_, errorText(error)});
}

QCoro::Task<Category> StandingsPageCubit::storedSelection(QList<Category> categories) {
    auto self = sharedFromThis<StandingsPageCubit>();
    const std::function<QCoro::Task<std::optional<QString>>()> read = [&] { return storage_->getValue(kStoreKey); };
    const std::optional<QString> none;
    const std::optional<QString> stored =
        co_await answerOr<std::optional<QString>>("reading the stored category", none, read);
    if (stored) {
        try {
            const Category category = Category::fromJson(QJsonDocument::fromJson(stored->toUtf8()).object());
            const bool ofThisEvent = std::any_of(categories.begin(), categories.end(),
                                                 [&](const Category& c) { return c.id == category.id; });
            if (ofThisEvent)
                co_return category;
        } catch (const std::exception& error) {
            // Not a failure of the backend: a stored value that does not read counts as none.
            qDebug().noquote() << "the stored category does not read:" << errorText(error);
        }
    }
    co_return categories.first();
}

QCoro::Task<> StandingsPageCubit::fetchData() {
    auto self = sharedFromThis<StandingsPageCubit>();
    if (!is<StandingsPageInitialState>())
        co_return;
    const std::optional<LoadTicket> ticket = startLoad();
    if (!ticket)
        co_return;
    const LoadTicket current = *ticket;
    co_await guardedLoad("loading the standings", current,
                         [&](const User& user) -> QCoro::Task<> { co_await loadStandings(user, current); });
}

QCoro::Task<> StandingsPageCubit::loadStandings(User user, LoadTicket ticket) {
    auto self = sharedFromThis<StandingsPageCubit>();
    QList<Category> categories = co_await categories_->getMyCategoriesList(user, eventId_);
    if (!isCurrent(ticket))
        co_return;
    if (categories.isEmpty()) {
        emitState(StandingsPageErrorState{eventId_, kNoCategory, true});
        co_return;
    }
    Category selected = co_await storedSelection(categories);
    QList<Participant> participants = co_await standings_->getCategoriesParticipantsList(user, eventId_, selected.id);
    if (!isCurrent(ticket))
        co_return;
    emitState(StandingsPageLoadedState{std::move(categories), std::move(selected), std::move(participants),
                                       ResultsFreshness::now()});
}

QCoro::Task<> StandingsPageCubit::refresh() {
    auto self = sharedFromThis<StandingsPageCubit>();
    if (!is<StandingsPageLoadedState>())
        co_return;
    const LoadTicket ticket = supersedeLoads();
    try {
        co_await loadStandings(authCubit_->getUser(), ticket);
    } catch (const std::exception& error) {
        // Written out: a reload by itself keeps the list, marked.
        qDebug().noquote() << "refreshing the standings failed:" << errorText(error);
        const auto* shown = as<StandingsPageLoadedState>();
        if (!isCurrent(ticket) || !shown)
            co_return;
        StandingsPageLoadedState kept = *shown;
        kept.freshness.connectionLost = true;
        emitState(std::move(kept));
    }
}

QCoro::Task<QList<CategoryStandings>> StandingsPageCubit::allStandings() {
    auto self = sharedFromThis<StandingsPageCubit>();
    const auto* loaded = as<StandingsPageLoadedState>();
    if (!loaded)
        throw AppError(QStringLiteral("State is not loaded"));
    const QList<Category> categories = loaded->categories;
    const User user = authCubit_->getUser();
    QList<CategoryStandings> all;
    all.reserve(categories.size());
    for (const Category& category : categories) {
        QList<Participant> participants =
            co_await standings_->getCategoriesParticipantsList(user, eventId_, category.id);
        all.append(CategoryStandings{category, std::move(participants)});
    }
    co_return all;
}

void StandingsPageCubit::reloadPage() {
    supersedeLoads();
    emitState(StandingsPageInitialState{eventId_});
    fetchData();
}

QCoro::Task<> StandingsPageCubit::setSelectedCategory(Category category) {
    auto self = sharedFromThis<StandingsPageCubit>();
    const QString text = category.toJson().toText();
    // Awaited, not started detached: the reload below reads it back.
    try {
        // Awaited because the reload reads the selection back from the store; starting it earlier
        // could show the previous category. After a failed write the page still reloads, with
        // whatever selection the store yields.
        co_await storage_->save(kStoreKey, text);
    } catch (const std::exception& error) {
        qDebug().noquote() << "storing the chosen category failed:" << errorText(error);
    }
    reloadPage();
}

QCoro::Task<ParticipantDetail> StandingsPageCubit::getParticipantDetails(QString participantId) {
    auto self = sharedFromThis<StandingsPageCubit>();
    // The dialog outlives the list it was opened from: a move takes the
    // participant out of the shown category, and later records still name them.
    changes_->rememberName(participantId, participantName(participantId));
    co_return co_await changes_->details(eventId_, participantId);
}

QCoro::Task<ChangeResult> StandingsPageCubit::changeParticipantsCategory(Category category, QString participantId) {
    auto self = sharedFromThis<StandingsPageCubit>();
    const auto* loaded = as<StandingsPageLoadedState>();
    const QString shown = loaded ? loaded->selectedCategory.name : QString();
    const QString who = participantText(participantId);
    co_return co_await changes_->move(eventId_, category, participantId, who, shown);
}

QCoro::Task<std::optional<QString>> StandingsPageCubit::fullCategoryQuestion(Category category, QString participantId) {
    auto self = sharedFromThis<StandingsPageCubit>();
    const QString name = participantName(participantId);
    co_return co_await changes_->fullCategoryQuestion(eventId_, category, name);
}

QString StandingsPageCubit::participantName(const QString& participantId) const {
    if (const auto* loaded = as<StandingsPageLoadedState>())
        for (const Participant& participant : loaded->participants)
            if (participant.userId == participantId)
                return participant.participantName;
    return changes_->knownName(participantId);
}

QString StandingsPageCubit::participantCategory(const QString& participantId) const {
    const QString known = changes_->notes().categoryOf(participantId);
    if (!known.isEmpty())
        return known;
    const auto* loaded = as<StandingsPageLoadedState>();
    return loaded ? loaded->selectedCategory.name : QString();
}

QString StandingsPageCubit::routeName(const QString& routeId) const {
    return changes_->notes().routeName(routeId);
}

QString StandingsPageCubit::participantText(const QString& participantId) const {
    return activityParticipant(participantName(participantId), participantId);
}

QCoro::Task<QString> StandingsPageCubit::currentRanking(QString participantId) {
    auto self = sharedFromThis<StandingsPageCubit>();
    co_return co_await changes_->ranking(eventId_, participantId);
}

QCoro::Task<ChangeResult> StandingsPageCubit::disqualifyParticipant(QString participantId) {
    auto self = sharedFromThis<StandingsPageCubit>();
    const QString who = participantText(participantId);
    co_return co_await changes_->disqualify(eventId_, participantId, who);
}

QCoro::Task<ChangeResult> StandingsPageCubit::reinstateParticipant(QString participantId) {
    auto self = sharedFromThis<StandingsPageCubit>();
    const QString who = participantText(participantId);
    co_return co_await changes_->reinstate(eventId_, participantId, who);
}

QCoro::Task<ChangeResult> StandingsPageCubit::rejectRoute(QString routeId, QString participantId) {
    auto self = sharedFromThis<StandingsPageCubit>();
    const QString who = participantText(participantId);
    co_return co_await changes_->reject(eventId_, routeId, participantId, who);
}

QCoro::Task<DeskResult> StandingsPageCubit::registerParticipant(Category category, DeskRegistration registration) {
    auto self = sharedFromThis<StandingsPageCubit>();
    registration.categoryId = category.id;
    const auto said = std::make_shared<RegisterParticipantResponse>();
    DeskResult result;
    try {
        const User user = authCubit_->getUser();
        std::function<QCoro::Task<bool>()> signUp = [details = details_, user, eventId = eventId_, registration, said] {
            QCoro::Task<RegisterParticipantResponse> reply = details->registerParticipant(user, eventId, registration);
            return acceptedRegistration(std::move(reply), said);
        };
        ActivityRecord record =
            activityRecord(user, eventId_, QStringLiteral("Register participant"), registration.name, category.name);
        const std::shared_ptr<ActivityLog> log = ActivityLog::instance();
        std::function<QString()> why = [said] { return said->reply.message; };
        const bool done = co_await recordedAttempt(log, std::move(record), std::move(signUp), std::move(why));
        static_cast<ChangeResult&>(result) = refusedOrDone(done, said->reply.message);
        if (!done)
            result.question = questionOf(said->confirmField);
    } catch (const std::exception& error) {
        // Written out: a backend without the desk's operation is said as such.
        qDebug().noquote() << "registering a participant failed:" << errorText(error);
        static_cast<ChangeResult&>(result) = isMissingOperation(error)
                                                 ? ChangeResult{ChangeOutcome::unsupported, kDeskNotOffered}
                                                 : ChangeResult{ChangeOutcome::failed, errorText(error)};
    }
    if (result.done())
        reloadPage();
    co_return result;
}
