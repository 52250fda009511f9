#pragma once

#include "cubits/dashboard/routes/routes_page_state.h"
#include "cubits/row_edit.h"
#include "network/service/categories_page_service.h"
#include "network/service/routes_page_service.h"

class SecureStorageService;

// Where a batch fill stopped: the colour whose points could not be set, and
// why. The colours before it were applied.
struct BatchFillFailure {
    QString colorName;
    QString failure;
    bool operator==(const BatchFillFailure&) const = default;
};

// What a row's save is asked about before it goes out.
struct RouteSaveConcerns {
    bool noCategory = false;
    bool zeroTop = false;   // the top points typed as 0
    bool zeroFlash = false; // the flash points typed as 0
    // How the typed points change the totals of climbers who logged the
    // route ("Boulder 1: 100 → 150 points; 14 climbers' totals change");
    // empty when they change none.
    QString pointsChange;
    bool any() const { return noCategory || zeroTop || zeroFlash || !pointsChange.isEmpty(); }
};

// The routes page's state holder: loads the event's routes, categories and
// hold colours and carries out the table's row switching, colour and
// category choices, "New", saves and deletes, and the batch fill of points
// per colour.
class RoutesPageCubit : public RowEditCubit<RoutesPageState, RoutesPageInitialState, RoutesPageLoadingState,
                                            RoutesPageLoadedState, RoutesPageErrorState> {
    Q_OBJECT
public:
    // The protected store's entry of the batch fill's last values, shared by
    // every event.
    static inline const QString batchFillKey = QStringLiteral("eventRoutes");

    static std::shared_ptr<RoutesPageCubit> create(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                                                   std::shared_ptr<SecureStorageService> storage,
                                                   std::shared_ptr<RoutesPageService> service = {},
                                                   std::shared_ptr<CategoriesPageService> categoriesService = {});

    // Loads routes, categories and colours, one after another; acts only in
    // the initial state, once however often it is called there.
    QCoro::Task<> fetchData();
    // The initial state, then a load nobody waits for.
    void reloadPage(QString eventId);
    // A row's colour or categories, without the loading state; only when
    // loaded.
    void updateRowColor(int row, const QString& colorName);
    void updateRowCategories(int row, const QList<RouteCategory>& categories);
    // Appends the route the backend creates, in edit; only when loaded.
    QCoro::Task<> addNewRoutes();
    // Sends the typed texts with the route's categories, and `judged` when
    // given (see RouteInput). Publishes nothing.
    QCoro::Task<ChangeResult> saveRoute(RouteModel route, QString colorName, QString eventId, QString name,
                                        QString points, QString pointsWhenFlashed,
                                        std::optional<bool> judged = std::nullopt);
    // Publishes nothing; the screen reloads after a delete that was done.
    QCoro::Task<ChangeResult> deleteRoutes(QString routeId);

    // The table's operations: the route's own texts as typed into it, its
    // colour and categories as chosen, for the page's event; whether it is
    // judged only when that differs from what the backend holds.
    void reload() override { reloadPage(eventId_); }
    QCoro::Task<ChangeResult> saveRecord(RouteModel& route) override;
    QCoro::Task<ChangeResult> deleteRecord(QString id) override { return deleteRoutes(std::move(id)); }

    // The identifiers joined by ",".
    static QString generateIdString(const QList<RouteCategory>& categories);

    // What to ask before row `row` is saved as typed; nothing when the
    // table is not loaded.
    RouteSaveConcerns saveConcerns(int row) const;
    // How `typed` changes the totals of the climbers who logged `stored`
    // (the route as the backend holds it, with its counts); empty when the
    // points are the same or the change reaches nobody.
    static QString pointsChangeText(const RouteModel& stored, const RouteModel& typed);

    // Batch fill: one entry per colour, from the stored values of the last
    // fill (colour names compared ignoring case), else empty.
    QCoro::Task<QList<RouteModel>> retrieveColorRoutes(QList<ColorModel> colors);
    // Sets the points of every colour whose top and flash points are both
    // given, one colour after another, reloading the table after each. A
    // colour that fails does not stop the others; every failed colour is
    // answered with its reason. Then stores the entries for the next fill,
    // except those of failed colours, which keep what was stored before.
    QCoro::Task<QList<BatchFillFailure>> updateColorRoutes(QList<RouteModel> entries);

protected:
    void publishFailure(const std::exception& error) override;

private:
    RoutesPageCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                    std::shared_ptr<SecureStorageService> storage, std::shared_ptr<RoutesPageService> service,
                    std::shared_ptr<CategoriesPageService> categoriesService);

    // The route as the backend holds it, found by identifier among the
    // loaded rows.
    std::optional<RouteModel> storedRoute(const QString& id) const;
    // A loaded state with row `row` replaced by `route`, over new lists.
    void replaceRow(int row, const std::function<RouteModel(const RouteModel&)>& change);

    QString eventId_; // the event an error state reloads
    std::shared_ptr<SecureStorageService> storage_;
    std::shared_ptr<RoutesPageService> service_;
    std::shared_ptr<CategoriesPageService> categoriesService_;
};
