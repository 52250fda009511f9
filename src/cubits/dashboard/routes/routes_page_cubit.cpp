#include "cubits/dashboard/routes/routes_page_cubit.h"

#include "BO/json_read.h"
#include "activity/activity_log.h"
#include "cubits/detached.h"
#include "network/service/secure_storage_service.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

RoutesPageCubit::RoutesPageCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                                 std::shared_ptr<SecureStorageService> storage,
                                 std::shared_ptr<RoutesPageService> service,
                                 std::shared_ptr<CategoriesPageService> categoriesService)
    : RowEditCubit(RoutesPageInitialState{eventId}, std::move(authCubit)), eventId_(std::move(eventId)),
      storage_(std::move(storage)), service_(service ? std::move(service) : std::make_shared<RoutesPageService>()),
      categoriesService_(categoriesService ? std::move(categoriesService) : std::make_shared<CategoriesPageService>()) {
}

std::shared_ptr<RoutesPageCubit> RoutesPageCubit::create(QString eventId,
                                                         std::shared_ptr<AuthenticationCubit> authCubit,
                                                         std::shared_ptr<SecureStorageService> storage,
                                                         std::shared_ptr<RoutesPageService> service,
                                                         std::shared_ptr<CategoriesPageService> categoriesService) {
    return std::shared_ptr<RoutesPageCubit>(new RoutesPageCubit(std::move(eventId), std::move(authCubit),
                                                                std::move(storage), std::move(service),
                                                                std::move(categoriesService)));
}

void RoutesPageCubit::publishFailure(const std::exception& error) {
    emitState(RoutesPageErrorState{errorText(error), eventId_});
}

QCoro::Task<> RoutesPageCubit::fetchData() {
    auto self = sharedFromThis<RoutesPageCubit>();
    // Only the first load of the page loads.
    const auto* initial = as<RoutesPageInitialState>();
    if (!initial)
        co_return;
    const QString eventId = initial->eventId;
    eventId_ = eventId;
    const std::function<QCoro::Task<RoutesPageLoadedState>(const User&)> load =
        [&](const User& user) -> QCoro::Task<RoutesPageLoadedState> {
        // The routes (GCC 12 miscompiles a co_await inside a braced
        // initializer: each reply goes into a named local first).
        QList<RouteModel> routes = co_await service_->getMyRoutesList(user, eventId);
        // The event's categories, as the routes' pickers offer them.
        const QList<Category> eventCategories = co_await categoriesService_->getMyCategoriesList(user, eventId);
        QList<RouteCategory> categories;
        for (const Category& category : eventCategories)
            categories.append(RouteCategory{category.id, category.name});
        // The hold colours.
        QList<ColorModel> colors = co_await service_->getMyColorsList(user);
        RoutesPageLoadedState loaded;
        loaded.eventId = eventId;
        loaded.rows = EditableRows<RouteModel>(std::move(routes));
        loaded.categories = std::move(categories);
        loaded.colors = std::move(colors);
        co_return loaded;
    };
    co_await loadTable("loading the routes", load);
}

void RoutesPageCubit::reloadPage(QString eventId) {
    supersedeLoads();
    emitState(RoutesPageInitialState{eventId});
    fetchData();
}

void RoutesPageCubit::replaceRow(int row, const std::function<RouteModel(const RouteModel&)>& change) {
    const auto* loaded = as<RoutesPageLoadedState>();
    if (!loaded) {
        qDebug() << "State is null or not of type RoutesPageLoadedState";
        return;
    }
    // A row outside the table changes nothing and publishes nothing.
    if (!loaded->rows.contains(row))
        return;
    // New lists, so that the state differs from the one before; the other
    // routes are the same values.
    RoutesPageLoadedState next = *loaded;
    next.rows = loaded->rows.detached();
    // `change` reads the row from the copy and its result takes that row's place, so the published
    // state stays as it was until emitState.
    next.routes()[row] = change(next.routes()[row]);
    emitState(std::move(next));
}

void RoutesPageCubit::updateRowColor(int row, const QString& colorName) {
    // Categories are the first argument of copyWith; std::nullopt there means that only the colour
    // is given.
    replaceRow(row, [&](const RouteModel& route) { return route.copyWith(std::nullopt, colorName); });
}

void RoutesPageCubit::updateRowCategories(int row, const QList<RouteCategory>& categories) {
    replaceRow(row, [&](const RouteModel& route) { return route.copyWith(categories); });
}

QCoro::Task<> RoutesPageCubit::addNewRoutes() {
    auto self = sharedFromThis<RoutesPageCubit>();
    const std::function<QCoro::Task<RouteModel>(const User&, const RoutesPageLoadedState&)> create =
        [this](const User& user, const RoutesPageLoadedState& loaded) {
            eventId_ = loaded.eventId;
            return service_->getAddRoutes(user, loaded.eventId);
        };
    // The new route starts with the colour and categories of the row above
    // it, as shown: routes are mostly set one colour and category set after
    // another.
    const std::function<RouteModel(const RoutesPageLoadedState&, const RouteModel&)> likeAbove =
        [](const RoutesPageLoadedState& loaded, const RouteModel& created) {
            if (loaded.routes().isEmpty())
                return created;
            const RouteModel& above = loaded.routes().last();
            // A colour the backend does not offer ("Unknown") is not passed on.
            const bool offered = std::any_of(loaded.colors.begin(), loaded.colors.end(), [&](const ColorModel& c) {
                return c.name.compare(above.colorName, Qt::CaseInsensitive) == 0;
            });
            return created.copyWith(above.categories, offered ? std::optional(above.colorName) : std::nullopt);
        };
    co_await appendCreated("adding a route", create, likeAbove);
}

// Ids "4" and "7" give "4,7", in list order; an empty list gives an empty text.
QString RoutesPageCubit::generateIdString(const QList<RouteCategory>& categories) {
    QStringList ids;
    for (const RouteCategory& category : categories)
        ids << category.id;
    return ids.join(QLatin1Char(','));
}

QCoro::Task<ChangeResult> RoutesPageCubit::saveRoute(RouteModel route, QString colorName, QString eventId, QString name,
                                                     QString points, QString pointsWhenFlashed,
                                                     std::optional<bool> judged) {
    auto self = sharedFromThis<RoutesPageCubit>();
    // What the row holds, with its categories as the backend writes them.
    const RouteInput input{colorName, name, points, pointsWhenFlashed, generateIdString(route.categories), judged};
    // Send the row; done, refused or failed, the row's status follows.
    const std::function<QCoro::Task<SuccessTextResponse>(const User&)> send = [&](const User& user) {
        return service_->getSaveRoute(user, route.id, eventId, input);
    };
    co_return co_await attemptChange("saving a route", send);
}

QCoro::Task<ChangeResult> RoutesPageCubit::saveRecord(RouteModel& route) {
    auto self = sharedFromThis<RoutesPageCubit>();
    // Points changed under climbers who logged the route go into the
    // activity log with what they change; the route is copied before the
    // wait, as the table may change meanwhile.
    const std::optional<RouteModel> stored = storedRoute(route.id);
    const QString change = stored ? pointsChangeText(*stored, route) : QString();
    // "judged" goes only when the user changed it: a backend without judged
    // routes then sees the save it always saw.
    const bool judgedChanged = stored ? stored->judged != route.judged : route.judged;
    const std::optional<bool> judged = judgedChanged ? std::optional<bool>(route.judged) : std::nullopt;
    QCoro::Task<ChangeResult> saving =
        saveRoute(route, route.colorName, eventId_, route.name, route.points, route.pointsWhenFlashed, judged);
    std::shared_ptr<ActivityLog> log = change.isEmpty() ? nullptr : ActivityLog::instance();
    qint64 recorded = 0;
    if (log) {
        try {
            recorded = log->begin(
                activityRecord(authCubit_->getUser(), eventId_, QStringLiteral("Change route points"), {}, change));
        } catch (const std::exception& error) {
            qDebug().noquote() << "the points change is not logged:" << errorText(error);
            log.reset();
        }
    }
    const ChangeResult result = co_await std::move(saving);
    if (log)
        log->finish(recorded,
                    result.done()                              ? ActivityOutcome::done
                    : result.outcome == ChangeOutcome::refused ? ActivityOutcome::refused
                                                               : ActivityOutcome::failed,
                    result.done() ? QString() : result.reason);
    co_return result;
}

std::optional<RouteModel> RoutesPageCubit::storedRoute(const QString& id) const {
    const auto* loaded = as<RoutesPageLoadedState>();
    if (!loaded)
        return std::nullopt;
    for (int row = 0; row < loaded->rows.size(); ++row)
        if (loaded->routes()[row].id == id)
            return loaded->rows.storedRecord(row);
    return std::nullopt;
}

namespace {
// Typed points as a number, when they are one.
std::optional<qint64> pointsValue(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

bool samePoints(const QString& a, const QString& b) {
    const auto x = pointsValue(a);
    const auto y = pointsValue(b);
    return x && y ? *x == *y : a.trimmed() == b.trimmed();
}
} // namespace

QString RoutesPageCubit::pointsChangeText(const RouteModel& stored, const RouteModel& typed) {
    const bool topChanged = !samePoints(stored.points, typed.points);
    const bool flashChanged = !samePoints(stored.pointsWhenFlashed, typed.pointsWhenFlashed);
    const int logged = stored.loggedBy.value_or(0);
    const int flashed = std::min(stored.flashedBy.value_or(0), logged);
    // A top scores the top points, a flash the flash points: each change
    // reaches the climbers who scored that way.
    const int reached = (topChanged ? logged - flashed : 0) + (flashChanged ? flashed : 0);
    if (reached <= 0)
        return {};
    const QString arrow = QStringLiteral(" \u2192 ");
    QString text = stored.name + QStringLiteral(": ");
    if (topChanged)
        text += stored.points + arrow + typed.points + QStringLiteral(" points");
    if (topChanged && flashChanged)
        text += QStringLiteral(", flash ") + stored.pointsWhenFlashed + arrow + typed.pointsWhenFlashed;
    else if (flashChanged)
        text += QStringLiteral("flash ") + stored.pointsWhenFlashed + arrow + typed.pointsWhenFlashed +
                QStringLiteral(" points");
    text += reached == 1 ? QStringLiteral("; 1 climber's total changes")
                         : QStringLiteral("; %1 climbers' totals change").arg(reached);
    return text;
}

RouteSaveConcerns RoutesPageCubit::saveConcerns(int row) const {
    RouteSaveConcerns concerns;
    const auto* loaded = as<RoutesPageLoadedState>();
    if (!loaded || !loaded->rows.contains(row))
        return concerns;
    const RouteModel& route = loaded->routes()[row];
    concerns.noCategory = route.categories.isEmpty();
    concerns.zeroTop = pointsValue(route.points) == 0;
    concerns.zeroFlash = pointsValue(route.pointsWhenFlashed) == 0;
    concerns.pointsChange = pointsChangeText(loaded->rows.storedRecord(row), route);
    return concerns;
}

QCoro::Task<ChangeResult> RoutesPageCubit::deleteRoutes(QString routeId) {
    auto self = sharedFromThis<RoutesPageCubit>();
    const std::function<QCoro::Task<SuccessTextResponse>(const User&)> send = [&](const User& user) {
        return service_->getRoutesdelete(user, routeId);
    };
    co_return co_await attemptChange("deleting a route", send);
}

namespace {
// The stored entries of the last batch fill; none when nothing readable is
// stored (an unreadable text is logged and left as it is).
QList<RouteModel> storedEntries(const std::optional<QString>& text) {
    // Nothing stored is the normal case before the first fill, so it is not logged.
    if (!text || text->isEmpty())
        return {};
    try {
        const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
        // Text that does not parse gives a null document, which is no array either, so broken JSON
        // and a JSON object both end in the catch below.
        if (!document.isArray())
            throw FormatError(QStringLiteral("not a JSON list"));
        return readObjectList<RouteModel>(document.array(), RoutesPageCubit::batchFillKey, &RouteModel::fromJson);
    } catch (const std::exception& error) {
        qDebug().noquote() << "the stored batch fill values cannot be read:" << errorText(error);
        return {};
    }
}

bool sameColorName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

QCoro::Task<QList<RouteModel>> RoutesPageCubit::retrieveColorRoutes(QList<ColorModel> colors) {
    auto self = sharedFromThis<RoutesPageCubit>();
    // What this browser remembered of the last batch fill.
    const QList<RouteModel> stored = storedEntries(co_await storage_->getValue(batchFillKey));
    // One entry per colour, with what was remembered for it.
    QList<RouteModel> entries;
    // The answer follows the order of `colors`, one entry each. With "red" stored and "Red" and
    // "Blue" asked for, it holds the stored "red" entry, in its stored spelling, then a fresh one
    // for "Blue". Stored colours that are not asked for are left out.
    for (const ColorModel& color : colors) {
        const auto found = std::find_if(stored.begin(), stored.end(), [&](const RouteModel& entry) {
            return sameColorName(entry.colorName, color.name);
        });
        if (found != stored.end()) {
            entries.append(*found);
        } else {
            RouteModel fresh;
            fresh.colorName = color.name;
            entries.append(fresh);
        }
    }
    // The entries, for the dialog.
    co_return entries;
}

QCoro::Task<QList<BatchFillFailure>> RoutesPageCubit::updateColorRoutes(QList<RouteModel> entries) {
    auto self = sharedFromThis<RoutesPageCubit>();
    const QList<RouteModel> before = storedEntries(co_await storage_->getValue(batchFillKey));
    QList<BatchFillFailure> failures;
    // Sends every filled colour, when the table is loaded.
    if (const auto* loaded = as<RoutesPageLoadedState>()) {
        const QString eventId = loaded->eventId;
        // The routes as the backend holds them: a colour's new points that
        // change climbers' totals go into the activity log, route by route.
        QList<RouteModel> stored;
        for (int row = 0; row < loaded->rows.size(); ++row)
            stored.append(loaded->rows.storedRecord(row));
        const std::shared_ptr<ActivityLog> log = ActivityLog::instance();
        for (const RouteModel& entry : entries) {
            if (entry.points.isEmpty() || entry.pointsWhenFlashed.isEmpty())
                continue;
            QList<qint64> recorded;
            try {
                const User user = authCubit_->getUser();
                for (const RouteModel& route : stored) {
                    if (!log || !sameColorName(route.colorName, entry.colorName))
                        continue;
                    RouteModel filled = route;
                    filled.points = entry.points;
                    filled.pointsWhenFlashed = entry.pointsWhenFlashed;
                    const QString change = pointsChangeText(route, filled);
                    if (!change.isEmpty())
                        recorded.append(log->begin(
                            activityRecord(user, eventId, QStringLiteral("Change route points"), {}, change)));
                }
                co_await service_->updateRoutePointsForColor(user, entry.colorName, eventId, entry.pointsWhenFlashed,
                                                             entry.points);
            } catch (const std::exception& error) {
                // Said with the others at the end; the next colours still go.
                qDebug().noquote() << "setting the points of" << entry.colorName << "failed:" << errorText(error);
                failures.append(BatchFillFailure{entry.colorName, errorText(error)});
                for (const qint64 id : recorded)
                    log->finish(id, ActivityOutcome::failed);
                continue;
            }
            for (const qint64 id : recorded)
                log->finish(id, ActivityOutcome::done);
            reloadPage(eventId);
        }
    } else {
        qDebug() << "State is null";
    }
    // Remembers the values for the next fill; a failed colour keeps what it
    // had, so that a refused value is not offered again.
    QList<OrderedJsonObject> texts;
    for (const RouteModel& entry : entries) {
        const auto failed = std::find_if(failures.begin(), failures.end(), [&](const BatchFillFailure& failure) {
            return sameColorName(failure.colorName, entry.colorName);
        });
        if (failed == failures.end()) {
            texts.append(entry.toJson());
            continue;
        }
        const auto previous = std::find_if(before.begin(), before.end(), [&](const RouteModel& stored) {
            return sameColorName(stored.colorName, entry.colorName);
        });
        if (previous != before.end())
            texts.append(previous->toJson());
    }
    co_await storage_->save(batchFillKey, OrderedJsonObject::listText(texts));
    co_return failures;
}
