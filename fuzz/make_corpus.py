#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into fuzz/corpus/<target>/.

The replies are the fixtures of tests/unit (the JSON texts of its sources,
and the records its results tests build); the forms are those the server
tests send, on the ids of the fuzz backend's seeded database (fuzz/backend.h).
Run it again after changing the fixtures; it replaces the generated files
(named gen-*) and keeps any others, such as inputs that once crashed.
"""
import json
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"


def test_json_literals():
    """Every raw-string literal of the record tests that is a JSON object."""
    found = []
    for name in ["tests/unit/test_records.cpp", "tests/unit/test_network_service.cpp"]:
        text = (ROOT / name).read_text()
        for literal in re.findall(r'R"\((.*?)\)"', text):
            try:
                value = json.loads(literal)
            except ValueError:
                continue
            if isinstance(value, dict):
                found.append(value)
    return found


# The records tests/unit/test_results_records.cpp and test_records.cpp build.
STANDING = {"ranking": "1", "user_id": "7", "participant_name": "Ana", "participant_email": "ana@crux.test",
            "participant_phone": "0711", "total_points_verbose": "1.200 pts"}
MILESTONE_STANDING = {**{k: v for k, v in STANDING.items() if k != "total_points_verbose"},
                      "milestone_id": "3", "timestamp": "14.12.2026 10:15"}
ROUTE_DETAIL = {"id": "5", "name": "Boulder 5", "color": "255,0,0", "color_name": "Red", "status": "flashed",
                "points_scored": "120", "points_scored_verbose": "120 pts", "timestamp": "10:15"}
MILESTONE_DETAIL = {"milestone_id": "1", "milestone_name": "Flash 5", "parameter": "5", "image": "flash_disabled.png"}
SCOREBOARD = {"ranking": "4", "total_points": "900", "routes": [ROUTE_DETAIL]}
DETAIL = {"category_id": "2", "category_name": "Men", "scoreboard": SCOREBOARD, "milestones": [MILESTONE_DETAIL]}
EVENT_SUMMARY = {"name": "Boulder Cup", "start_date": "2024-06-01 09:00:00", "end_date": "2024-06-02 18:30",
                 "requires_checkin": "1", "published": "0", "scoring_type": "2", "scoring_type_name": "Points",
                 "categories": [{"category_name": "Women", "participant_count": "12"}, {"category_name": "Men"}],
                 "routes": [{"color": "red", "route_count": "5"}, {"color": "blue"}]}
CATEGORY = {"id": "1", "event_id": "4", "name": "Open", "description": "", "fee": "10", "seats": "50"}
GYM = {"id": "3", "name": "Crux", "adress": "Main 1", "city": "Cluj", "country": "RO", "location": "46.77, 23.59"}
GYM_EVENT = {"id": "9", "event_name": "Cup", "start_date": "2024-06-01 09:00", "end_date": "2024-06-02 18:00",
             "url": "", "scoring_type": "points", "published": "1",
             "badge": "https://127.0.0.1:8443/app/uploads/events/default_badge.png"}
MILESTONE = {"id": "3", "event_id": "1", "milestone_type_id": "2", "name": "Five tops", "parameter": 5}
MILESTONE_TYPE = {"id": "2", "str_id": "tops", "name": "ROUTES TOPPED"}
COLOR = {"name": "Red", "rgb": "220,30,30", "hex": "#DC1E1E", "color_order": "4"}
ROUTE_CATEGORY = {"id": "1", "name": "Women"}
ROUTE = {"id": "5", "event_id": "1", "name": "Boulder 5", "difficulty": None, "color_name": "Red", "v_scale": "V3",
         "font_scale": None, "points": "400", "points_when_flashed": "480", "picture": None,
         "categories": [ROUTE_CATEGORY]}
SCORING_TYPE = {"id": "1", "str_id": "points", "name": "Points", "description": "Points per route"}
USER = {"auth_token": "tok", "user_id": 5, "user_name": "Ana", "email": "a@b.c"}
EVENT_FULL = {"id": "1", "name": "Cup", "start_date": "2030-01-01 10:00", "end_date": "2030-01-01 12:00", "url": "",
              "scoring_type": "points", "description": "", "terms_and_conditions": "", "badge": "default_badge.png",
              "requires_checkin": "0", "published": "1", "gym_id": "1", "address": "", "city": "", "country": "",
              "location": "1,2"}

RECORDS = {
    "Category": [CATEGORY], "EventRoute": EVENT_SUMMARY["routes"], "EventCategory": EVENT_SUMMARY["categories"],
    "EventDetails": [EVENT_SUMMARY], "Gym": [GYM], "GymEvent": [GYM_EVENT], "Milestone": [MILESTONE],
    "MilestoneType": [MILESTONE_TYPE], "Participant": [STANDING], "RouteParticipantDetail": [ROUTE_DETAIL],
    "MilestoneParticipantDetail": [MILESTONE_DETAIL], "Scoreboard": [SCOREBOARD], "ParticipantDetail": [DETAIL],
    "MilestoneStanding": [MILESTONE_STANDING], "ColorModel": [COLOR], "RouteCategory": [ROUTE_CATEGORY],
    "RouteModel": [ROUTE], "ScoringType": [SCORING_TYPE], "User": [USER],
}


def data(value, **rest):
    return {"success": "true", **rest, "data": value}


REPLIES = {
    "EmailLoginResponse": [data(USER, msg="Signed in."), {"success": "false", "msg": "Wrong e-mail or password.",
                                                          "data": None}],
    "CheckAuthTokenResponse": [{"success": "true", "msg": "Token valid."}],
    "SuccessTextResponse": [{"success": "true", "msg": "Saved."}, {"success": "false", "msg": "Refused."}],
    "GetCategoriesResponse": [data([CATEGORY])], "AddCategoryResponse": [data(CATEGORY)],
    "EventDetailResponse": [data(EVENT_SUMMARY)], "GetEventFullResponse": [data(EVENT_FULL)],
    "GetScoringTypesResponse": [data([SCORING_TYPE])],
    "SaveEventResponse": [data({"id": "1"}, msg="Event saved.")],
    "GetGymEventBadgesResponse": [data(["default_badge.png", "ev_0a1b.png"])],
    "UploadEventImageResponse": [{"success": True, "msg": "Picture uploaded.", "data": ["ev_0a1b.png"]},
                                 {"success": False, "msg": "The picture is empty.", "data": []}],
    "MyGymsResponse": [data([GYM])], "SelectedGymEventsResponse": [data([GYM_EVENT])],
    "GetGymDataResponse": [data(GYM)], "AddNewGymResponse": [data({"gym_id": "3"})],
    "AddBlankEventResponse": [data({"event_id": 12})],
    "DuplicateLastEventResponse": [data({"event_id": 13, "name": "Cup (copy)"})],
    "ChangePasswordResponse": [{"success": "false", "msg": "The current password is wrong."}],
    "GetMilestoneTypeResponse": [data([MILESTONE_TYPE])], "GetMilestonesResponse": [data([MILESTONE])],
    "AddMilestonesResponse": [data(MILESTONE)], "GetMilestoneStandingsResponse": [data([MILESTONE_STANDING])],
    "GetParticipantDetailsResponse": [data(DETAIL)], "GetColorsResponse": [data([COLOR])],
    "GetRoutesResponse": [data([ROUTE])], "AddRoutesResponse": [data(ROUTE)],
    "CategoriesParticipantsResponse": [data([STANDING])],
}

# The forms of the server tests, on the seeded ids: demo account user 1 with
# gyms 1-2, event 1 (categories 1-3, routes 1-40, milestones 1-4,
# participants 1-60); the other account (user 2, gym 3, event 3).
AUTH = [("token", "fuzz-token"), ("user_id", "1")]
EVENT_FIELDS = [("id", "1"), ("name", "Cup"), ("gym_id", "1"), ("gym", ""), ("address", ""), ("city", ""),
                ("country", ""), ("location", ""), ("start_date", "2030-01-01 10:00"),
                ("end_date", "2030-01-01 12:00"), ("url", ""), ("description", "Line one\nline two"),
                ("terms_and_conditions", ""), ("badge", ""), ("scoring_type", ""), ("requires_checkin", "0")]
GYM_FIELDS = [("name", "G"), ("address", "A"), ("city", "C"), ("country", "R"), ("location", "1,2")]
PNG = b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00"
FORMS = {
    "email_login": [[("email", "demo@topout.test"), ("password", "demo password")],
                    [("email", "demo@topout.test"), ("password", "wrong")]],
    "check_user_auth_token": [[("user_id", "1"), ("token", "fuzz-token")]],
    "change_password": [AUTH + [("old_password", "demo password"), ("new_password", "new password 1")]],
    "my_gyms": [AUTH], "gym_events": [AUTH + [("gym_id", "1")], AUTH + [("gym_id", "")]],
    "get_gym": [AUTH + [("gym_id", "1")], AUTH + [("gym_id", "3")]],
    "save_gym": [AUTH + [("gym_id", "2")] + GYM_FIELDS], "add_new_gym": [AUTH + GYM_FIELDS],
    "delete_gym": [AUTH + [("gym_id", "2")]], "create_new_event": [AUTH + [("gym_id", "2")]],
    "duplicate_last_event": [AUTH + [("gym_id", "1")]], "get_event_summary": [AUTH + [("event_id", "1")]],
    "publish_event": [AUTH + [("id", "2"), ("published_status", "1")]],
    "recalculate_event": [AUTH + [("event_id", "1")]], "delete_event": [AUTH + [("id", "2")]],
    "get_event_full": [AUTH + [("event_id", "1")]], "save_event": [AUTH + EVENT_FIELDS],
    "get_scoring_types": [AUTH], "get_gym_event_badges": [AUTH],
    "upload_event_image": [AUTH + [("file:eventImage:badge.png", PNG)]],
    "get_colors": [AUTH], "get_routes": [AUTH + [("event_id", "1")]], "add_route": [AUTH + [("event_id", "2")]],
    "save_route": [AUTH + [("id", "1"), ("event_id", "1"), ("name", "R"), ("difficulty", ""), ("color_name", "Red"),
                           ("v_scale", ""), ("font_scale", ""), ("points", "10"), ("points_when_flashed", "12"),
                           ("picture", ""), ("categories", "1,2")]],
    "delete_route": [AUTH + [("id", "40")]],
    "update_route_points_for_color": [AUTH + [("event_id", "1"), ("color", "Red"), ("points_top", "100"),
                                              ("points_flash", "120")]],
    "get_categories": [AUTH + [("event_id", "1")]], "add_category": [AUTH + [("event_id", "1")]],
    "save_category": [AUTH + [("id", "1"), ("name", "C"), ("description", "D"), ("fee", "1"), ("id", "1"),
                              ("seats", "5"), ("event_id", "1")]],
    "delete_category": [AUTH + [("id", "3")]], "get_milestone_types": [AUTH],
    "get_milestones": [AUTH + [("event_id", "1")]], "add_milestone": [AUTH + [("event_id", "1")]],
    "save_milestone": [AUTH + [("milestone_id", "1"), ("milestone_type_id", "2"), ("name", "Five tops"),
                               ("parameter", "5")]],
    "delete_milestone": [AUTH + [("milestone_id", "4")]],
    "standings": [AUTH + [("event_id", "1"), ("category_id", "1")]],
    "milestone_standings": [AUTH + [("event_id", "1"), ("milestone_id", "1")]],
    "participant_details": [AUTH + [("event_id", "1"), ("participant_id", "1")]],
    "disqualify_participant": [AUTH + [("event_id", "1"), ("participant_id", "2")]],
    "reinstate_participant": [AUTH + [("event_id", "1"), ("participant_id", "2")]],
    "update_participant_category": [AUTH + [("event_id", "1"), ("category_id", "2"), ("participant_user_id", "1")]],
    "reject_route": [AUTH + [("route_id", "1"), ("participant_id", "1")]],
    "register_participant": [AUTH + [("event_id", "1"), ("category_id", "1"), ("name", "Ana Pop"),
                                     ("email", "ana.pop@example.com"), ("phone", "+40 711 222 333")],
                             AUTH + [("event_id", "1"), ("category_id", "1"), ("name", "Noah Pop"),
                                     ("email", ""), ("phone", ""), ("over_capacity", "1"), ("shared_email", "1")]],
    "log_route": [AUTH + [("event_id", "1"), ("participant_id", "1"), ("route_id", "2"), ("status", "flashed")],
                  AUTH + [("event_id", "1"), ("participant_id", "1"), ("route_id", "2"), ("status", "")]],
}


def compact(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False).encode()


def escape(value):
    out = []
    for byte in value if isinstance(value, bytes) else value.encode():
        ch = chr(byte)
        if ch == "\\":
            out.append("\\\\")
        elif ch == "\n":
            out.append("\\n")
        elif 0x20 <= byte < 0x7F:
            out.append(ch)
        else:
            out.append("\\x%02x" % byte)
    return "".join(out)


def api_input(operation, fields):
    lines = [operation]
    for name, value in fields:
        lines.append(f"{name}={escape(value)}")
    return "\n".join(lines).encode()


def http_input(operation, fields):
    boundary = b"----topoutFuzzBoundary"
    body = b""
    for name, value in fields:
        value = value if isinstance(value, bytes) else value.encode()
        if name.startswith("file:"):
            _, field, file_name = name.split(":", 2)
            head = (f'Content-Disposition: form-data; name="{field}"; filename="{file_name}"\r\n'
                    "Content-Type: application/octet-stream\r\n").encode()
        else:
            head = f'Content-Disposition: form-data; name="{name}"\r\n'.encode()
        body += b"--" + boundary + b"\r\n" + head + b"\r\n" + value + b"\r\n"
    body += b"--" + boundary + b"--\r\n"
    return (f"POST /app/index.php/AdminApi/{operation} HTTP/1.1\r\nHost: 127.0.0.1:8443\r\n"
            f"Content-Type: multipart/form-data; boundary={boundary.decode()}\r\n"
            f"Content-Length: {len(body)}\r\n\r\n").encode() + body


def write(target, name, content):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / f"gen-{name}").write_bytes(content)


def main():
    for folder in CORPUS.glob("*"):
        for old in folder.glob("gen-*"):
            old.unlink()
    literals = test_json_literals()
    for reader, records in RECORDS.items():
        for i, record in enumerate(records):
            write("records", f"{reader}-{i}", reader.encode() + b"\n" + compact(record))
    for i, literal in enumerate(literals):
        for reader in ("json_read", "ordered_json", "Gym", "User"):
            write("records", f"{reader}-test-{i}", reader.encode() + b"\n" + compact(literal))
    for reader, replies in REPLIES.items():
        for i, reply in enumerate(replies):
            write("records", f"{reader}-{i}", reader.encode() + b"\n" + compact(reply))
            write("reply", f"{reader}-{i}",
                  f"{reader} 200 application/json; charset=utf-8\n".encode() + compact(reply))
    # Statuses and charsets as tests/unit/test_network_service.cpp sends them.
    for status in (400, 401, 403, 404, 500, 302, 503):
        write("reply", f"status-{status}", f"SuccessTextResponse {status} application/json\n".encode()
              + b'{"success":"false","msg":"no"}')
    write("reply", "latin1", b"GetGymDataResponse 200 application/json; charset=ISO-8859-1\n"
          + compact(data(GYM)).replace(b"Cluj", b"K\xf6ln"))
    write("reply", "bom", b"GetGymDataResponse 200 application/json; charset=UTF-8\n\xef\xbb\xbf"
          + compact(data(GYM)))
    write("reply", "bad-utf8", b"GetGymDataResponse 200 application/json\n" + compact(data(GYM)).replace(
        b"Cluj", b"Cl\xffj"))
    write("reply", "utf16", b"SuccessTextResponse 200 application/json; charset=\"UTF-16LE\"\n"
          + '{"success":"true"}'.encode("utf-16-le"))
    other = [("token", "other-token"), ("user_id", "2")]
    for operation, forms in FORMS.items():
        for i, fields in enumerate(forms):
            write("server_api", f"{operation}-{i}", api_input(operation, fields))
            write("server_http", f"{operation}-{i}", http_input(operation, fields))
            # The other account asking for the demo account's records.
            if fields[:2] == AUTH:
                write("server_api", f"{operation}-{i}-other", api_input(operation, other + fields[2:]))
    write("server_http", "picture", b"GET /app/uploads/milestones/points.png HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
    write("server_http", "kept-alive",
          http_input("my_gyms", AUTH) + http_input("get_colors", AUTH).replace(b"HTTP/1.1\r\n",
                                                                              b"HTTP/1.1\r\nConnection: close\r\n"))


if __name__ == "__main__":
    main()
