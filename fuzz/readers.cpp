#include "readers.h"

#include "BO/category.h"
#include "BO/event_details.h"
#include "BO/gym.h"
#include "BO/gym_event.h"
#include "BO/json_read.h"
#include "BO/milestone.h"
#include "BO/milestone_type.h"
#include "BO/ordered_json.h"
#include "BO/participant.h"
#include "BO/route.h"
#include "BO/scoring_type.h"
#include "BO/user.h"
#include "network/network_errors.h"
#include "network/service/authentication_service.h"
#include "network/service/base_service.h"
#include "network/service/categories_page_service.h"
#include "network/service/dashboard_home_page_service.h"
#include "network/service/general_page_service.h"
#include "network/service/home_page_service.h"
#include "network/service/milestone_page_service.h"
#include "network/service/milestones_reached_page_service.h"
#include "network/service/participant_detail_service.h"
#include "network/service/routes_page_service.h"
#include "network/service/standings_page_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtGlobal>

#include <algorithm>

namespace fuzz {
namespace {

// The ordered text must be the same JSON as the object beside it.
void checkOrderedText(const OrderedJsonObject& json) {
    // Goes through UTF-8 bytes, as QJsonDocument parses those and not a QString.
    const QByteArray text = json.toText().toUtf8();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        fail("ordered JSON text does not parse:", QString::fromUtf8(text));
    // QJsonObject compares members without regard to their order, so this proves equal content and
    // says nothing about the order in the text.
    if (document.object() != json.toObject())
        fail("ordered JSON text differs from its object:", QString::fromUtf8(text));
}

// A record written with toJson reads back as the same record.
template <class R> void checkWrittenBack(const R& record) {
    // Needs toJson, fromJson and an equality operator on R. The comparison is between two records
    // and not with the fuzzed JSON, so members the parser ignores or fills in do not count as a
    // difference.
    const OrderedJsonObject json = record.toJson();
    checkOrderedText(json);
    try {
        // A refusal is caught here and not passed on: the JSON now comes from the record itself,
        // so its own parser has no ground to turn it down.
        if (!(R::fromJson(json.toObject()) == record))
            fail("record read back differs:", json.toText());
    } catch (const AppError& error) {
        fail("record written by toJson is refused:", json.toText() + QStringLiteral(" -- ") + error.message());
    }
}

// The inner fromJson runs outside the try block of checkWrittenBack. Its refusal of fuzzed input
// therefore reaches the fuzz target as a normal outcome.
template <class R> void readWrittenBack(const QJsonObject& json) {
    checkWrittenBack(R::fromJson(json));
}

// Reading to the end or refusing with an exception are both fine here; only a crash or an
// exception the target does not catch shows up.
template <class R> void readOnly(const QJsonObject& json) {
    (void)R::fromJson(json);
}

// The text is thrown away. Building it runs toString on whatever values the parser let through.
template <class R> void readWithText(const QJsonObject& json) {
    const R record = R::fromJson(json);
    (void)record.toString();
}

// Combines the checks of readWithText and readWrittenBack on one parsed record, so R needs a
// toString as well as a toJson.
template <class R> void readWithTextWrittenBack(const QJsonObject& json) {
    const R record = R::fromJson(json);
    (void)record.toString();
    checkWrittenBack(record);
}

// Looks at the input a second time once the gym has been accepted: the location it came with must
// also pass parseLocation. If the key is missing, "0,0" is tested in its place. The two numbers
// are only there to receive the result.
void readGym(const QJsonObject& json) {
    const Gym gym = Gym::fromJson(json);
    (void)gym.toString();
    double latitude = 0, longitude = 0;
    if (!parseLocation(stringOr(json, QStringLiteral("location"), QStringLiteral("0,0")), latitude, longitude))
        fail("a gym was read whose location does not parse");
}

void readEventDetails(const QJsonObject& json) {
    const EventDetails details = EventDetails::fromJson(json);
    (void)details.toString();
    checkWrittenBack(details);
}

// A user is checked through serialize and deserialize, its stored form, and not through toJson. As
// in checkWrittenBack, a refusal of text the record produced itself is a failure.
void readUser(const QJsonObject& json) {
    const User user = User::fromJson(json);
    (void)user.toString();
    const QString stored = user.serialize();
    try {
        if (!(User::deserialize(stored) == user))
            fail("stored user reads back differently:", stored);
    } catch (const AppError& error) {
        fail("stored user cannot be read back:", error.message());
    }
}

// The strict key readers on their own, over every key of the object.
void readKeys(const QJsonObject& json) {
    // Only keys present in the object are tried, each with every reader whatever the type of its
    // value, so most calls meet a value of the wrong kind. An empty object does nothing.
    for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
        const QString key = it.key();
        // Each call gets its own try block, so one refusal does not keep the remaining readers
        // from running on the same key. Only FormatError is swallowed; another exception leaves
        // readKeys.
        const auto attempt = [](auto read) {
            try {
                read();
            } catch (const FormatError&) {
            }
        };
        attempt([&] { (void)requireString(json, key); });
        attempt([&] { (void)stringOr(json, key, QStringLiteral("fallback")); });
        attempt([&] { (void)optionalString(json, key); });
        attempt([&] { (void)requireArray(json, key); });
        attempt([&] { (void)requireObject(json, key); });
        attempt([&] { (void)requireDate(json, key); });
        (void)valueText(it.value());
        // The element parser hands each object back unchanged, which leaves the list handling
        // itself as the thing under test.
        if (it.value().isArray()) {
            attempt([&] {
                (void)readObjectList<QJsonObject>(it.value().toArray(), key, [](const QJsonObject& o) { return o; });
            });
        }
    }
}

// OrderedJsonObject holding each member of the object, nested objects and
// lists of objects as ordered objects themselves.
OrderedJsonObject ordered(const QJsonObject& json, int depth = 0) {
    // The depth limit bounds the recursion on deeply nested input. The outermost object has depth
    // 0 and the deepest one built here has depth 8. A list does not count as a level of its own:
    // its elements are one deeper than the object that holds it.
    OrderedJsonObject out;
    for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
        const QJsonValue value = it.value();
        if (value.isObject() && depth < 8) {
            out.add(it.key(), ordered(value.toObject(), depth + 1));
        } else if (value.isArray() && depth < 8 && !value.toArray().isEmpty() &&
                   std::all_of(value.toArray().begin(), value.toArray().end(),
                               [](const QJsonValue& v) { return v.isObject(); })) {
            QList<OrderedJsonObject> list;
            for (const QJsonValue& element : value.toArray())
                list.append(ordered(element.toObject(), depth + 1));
            out.add(it.key(), list);
        } else {
            // Scalars, empty arrays and whatever sits inside an object at depth 8 are added as
            // plain values, so no member is dropped because of the limit.
            out.add(it.key(), value);
        }
    }
    return out;
}

// The check compares the text of the built object with that object's own toObject, not with the
// fuzzed JSON.
void readOrdered(const QJsonObject& json) {
    checkOrderedText(ordered(json));
}

// The reply path of NetworkService and BaseService with the parser of R.
template <class R> void replyWith(const HttpReply& reply) {
    // A 200 may end in data or in a FormatError for a body that cannot be read. Any other status
    // has to end in a failure with a message, without its body being parsed.
    NetworkResponse<R> response;
    try {
        response = NetworkService::_returnResponse<R>(reply, &R::fromJson);
    } catch (const FormatError&) {
        // A FormatError is acceptable for status 200 alone. With a 404 it would mean that the
        // error page was parsed as a record. There is no response to examine after it, hence the
        // return.
        if (reply.statusCode != 200)
            fail("a reply other than 200 was read as a body");
        return;
    }
    // Kept in a variable of its own because response is moved from further down, while the result
    // is still needed after that.
    const bool ok = response.status == Status::ok;
    // Success, status 200, data present and message absent must all agree. For a 404, ok is false,
    // data is empty and a message is set, so none of the three conditions holds and the check
    // passes.
    if (ok != (reply.statusCode == 200) || ok != response.data.has_value() || ok == response.message.has_value())
        fail("reply outcome does not match its status", QString::number(reply.statusCode));
    // Reading the message relies on the check above, which has already reported a failure that
    // carries none.
    if (!ok && response.message->isEmpty())
        fail("failure without a message", QString::number(reply.statusCode));
    try {
        (void)BaseService::_evaluateResponse(std::move(response));
        if (!ok)
            fail("a failed reply was taken as success");
    } catch (const BackendError& error) {
        // BackendError has to be thrown exactly when ok is false. The try block covers a failure
        // that raises nothing, this branch a success that raises.
        if (ok)
            fail("a successful reply was taken as failure");
        if (!error.toString().startsWith(QStringLiteral("Exception: ")))
            fail("backend error without its prefix");
    }
}

// A reader of raw objects (the key readers, ordered JSON) on the reply path:
// the object itself is what the parser gives.
struct WholeObject {
    // replyWith takes the address of R::fromJson, so a raw object needs a type with that function.
    // This one refuses nothing, which leaves the decoding of the body as the source of a
    // FormatError.
    QJsonObject json;
    static WholeObject fromJson(const QJsonObject& json) { return {json}; }
};

// R sets the reply half of the entry while read is passed separately, and the compiler does not
// check that both concern the same record. Each entry has to name the same type in both places.
template <class R> constexpr Reader record(const char* name, void (*read)(const QJsonObject&)) {
    return Reader{name, read, &replyWith<R>};
}

} // namespace

const QList<Reader>& readers() {
    // Built on the first call and never changed, so references to its entries stay valid. The
    // order matters for inputs with an unknown name, which pick by position: with 48 entries a
    // hash of 100 gives index 4, Gym, and with one more entry it gives index 2, EventCategory.
    static const QList<Reader> table = {
        // src/BO
        record<Category>("Category", &readWithTextWrittenBack<Category>),
        record<EventRoute>("EventRoute", &readWrittenBack<EventRoute>),
        record<EventCategory>("EventCategory", &readWrittenBack<EventCategory>),
        record<EventDetails>("EventDetails", &readEventDetails),
        record<Gym>("Gym", &readGym),
        record<GymEvent>("GymEvent", &readWithText<GymEvent>),
        record<Milestone>("Milestone", &readWithTextWrittenBack<Milestone>),
        record<MilestoneType>("MilestoneType", &readWithTextWrittenBack<MilestoneType>),
        record<Participant>("Participant", &readOnly<Participant>),
        record<RouteParticipantDetail>("RouteParticipantDetail", &readWrittenBack<RouteParticipantDetail>),
        record<MilestoneParticipantDetail>("MilestoneParticipantDetail", &readOnly<MilestoneParticipantDetail>),
        record<Scoreboard>("Scoreboard", &readOnly<Scoreboard>),
        record<ParticipantDetail>("ParticipantDetail", &readOnly<ParticipantDetail>),
        record<MilestoneStanding>("MilestoneStanding", &readWrittenBack<MilestoneStanding>),
        record<ColorModel>("ColorModel", &readOnly<ColorModel>),
        record<RouteCategory>("RouteCategory", &readWithTextWrittenBack<RouteCategory>),
        record<RouteModel>("RouteModel", &readWrittenBack<RouteModel>),
        record<ScoringType>("ScoringType", &readWithText<ScoringType>),
        record<User>("User", &readUser),
        record<WholeObject>("json_read", &readKeys),
        record<WholeObject>("ordered_json", &readOrdered),
        // src/network/service
        record<EmailLoginResponse>("EmailLoginResponse", &readOnly<EmailLoginResponse>),
        record<CheckAuthTokenResponse>("CheckAuthTokenResponse", &readOnly<CheckAuthTokenResponse>),
        record<SuccessTextResponse>("SuccessTextResponse", &readOnly<SuccessTextResponse>),
        record<GetCategoriesResponse>("GetCategoriesResponse", &readOnly<GetCategoriesResponse>),
        record<AddCategoryResponse>("AddCategoryResponse", &readOnly<AddCategoryResponse>),
        record<EventDetailResponse>("EventDetailResponse", &readOnly<EventDetailResponse>),
        record<GetEventFullResponse>("GetEventFullResponse", &readOnly<GetEventFullResponse>),
        record<GetScoringTypesResponse>("GetScoringTypesResponse", &readOnly<GetScoringTypesResponse>),
        record<SaveEventResponse>("SaveEventResponse", &readOnly<SaveEventResponse>),
        record<GetGymEventBadgesResponse>("GetGymEventBadgesResponse", &readOnly<GetGymEventBadgesResponse>),
        record<UploadEventImageResponse>("UploadEventImageResponse", &readWithText<UploadEventImageResponse>),
        record<MyGymsResponse>("MyGymsResponse", &readOnly<MyGymsResponse>),
        record<SelectedGymEventsResponse>("SelectedGymEventsResponse", &readOnly<SelectedGymEventsResponse>),
        record<GetGymDataResponse>("GetGymDataResponse", &readOnly<GetGymDataResponse>),
        record<AddNewGymResponse>("AddNewGymResponse", &readOnly<AddNewGymResponse>),
        record<AddBlankEventResponse>("AddBlankEventResponse", &readOnly<AddBlankEventResponse>),
        record<DuplicateLastEventResponse>("DuplicateLastEventResponse", &readOnly<DuplicateLastEventResponse>),
        record<ChangePasswordResponse>("ChangePasswordResponse", &readOnly<ChangePasswordResponse>),
        record<GetMilestoneTypeResponse>("GetMilestoneTypeResponse", &readOnly<GetMilestoneTypeResponse>),
        record<GetMilestonesResponse>("GetMilestonesResponse", &readOnly<GetMilestonesResponse>),
        record<AddMilestonesResponse>("AddMilestonesResponse", &readOnly<AddMilestonesResponse>),
        record<GetMilestoneStandingsResponse>("GetMilestoneStandingsResponse",
                                              &readOnly<GetMilestoneStandingsResponse>),
        record<GetParticipantDetailsResponse>("GetParticipantDetailsResponse",
                                              &readOnly<GetParticipantDetailsResponse>),
        record<GetColorsResponse>("GetColorsResponse", &readOnly<GetColorsResponse>),
        record<GetRoutesResponse>("GetRoutesResponse", &readOnly<GetRoutesResponse>),
        record<AddRoutesResponse>("AddRoutesResponse", &readOnly<AddRoutesResponse>),
        record<CategoriesParticipantsResponse>("CategoriesParticipantsResponse",
                                               &readOnly<CategoriesParticipantsResponse>),
    };
    return table;
}

// The comparison is exact and case-sensitive. An empty or unknown name is not an error, so every
// input exercises some reader.
const Reader& readerNamed(const QByteArray& name) {
    const QList<Reader>& all = readers();
    for (const Reader& reader : all)
        if (name == reader.name)
            return reader;
    // The remainder is taken unsigned, as qHash returns a size_t; a large hash made signed first
    // could give a negative index. qHash values may differ between Qt versions, so only an exact
    // name ties an input to its reader for good.
    return all[static_cast<qsizetype>(qHash(name) % static_cast<size_t>(all.size()))];
}

// Replaces the message handler for the whole process, so both targets call it once at start,
// before any input. Warnings that fuzzed data provokes are dropped instead of flooding the output,
// while a fatal message is reported as a finding.
void quietQt() {
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg)
            fail("Qt fatal message:", message);
    });
}

} // namespace fuzz
