#!/usr/bin/env python3
"""Competition-day figure (f) of scripts/bench: a competition run on paper.

Starts topout-server pinned to two cores (taskset -c 0,1) on a fresh data dir
with a throwaway account, and sets up through the server's own operations an
event with 40 routes open to 3 categories and 300 participants registered at
the desk (register_participant). Then, in one run:

  idle      4 scoreboards refresh every 10 s, a quarter of that apart (a
            refresh: get_categories, then the standings of one category, the
            categories in turn), and the administrator reloads the standings
            every 5 s, for --idle-seconds, with no desk typing; then one
            scoreboard refreshes 100 times one after another;
  the day   4 desks type in the 300 cards, each line of a card (40 a card,
            12,000 in all, a line left empty sent as "") a log_route call on
            the desk's kept connection, at a steady pace that takes
            --seconds, while the scoreboards and the administrator go on as
            when idle;
  flat out  the desks type the cards in again, with other ticks, each as
            fast as replies come, while one scoreboard refreshes one after
            another.

The server closes a connection after 5 s without requests, so the
scoreboards and the administrator, who ask less often, open a new connection
(TLS handshake) for each load, in every phase alike. Every standings load
while desks type is checked against the desks' replies: each entry whose
reply came before the load was sent must show in its total (one still under
way may or may not). At the end, every category's standings must hold the
totals of the cards.

The benchmark's processes (desks, scoreboards, administrator) run on the
cores the server does not use. Every loop is bounded by its count and by
--max-seconds a phase. Only 127.0.0.1 is contacted.

Prints a markdown table: log_route p99 while the desks type against its goal
(50 ms), the scoreboard refresh p99 against the same when idle (goal at most
3x), the administrator's standings, the loads that missed an entry (must be
0), and the same flat out; median (min-max) of RUNS runs, each on a fresh
server. Exits non-zero when a call fails, a load misses an entry or a final
total is wrong.

    desk_bench.py --server BIN [--runs N] [--seconds S] [--idle-seconds S] [--max-seconds S]
"""
import argparse
import http.client
import json
import math
import multiprocessing as mp
import os
import random
import re
import secrets
import shutil
import signal
import ssl
import statistics
import subprocess
import sys
import tempfile
import time

PATH = "/app/index.php/AdminApi/"
CATEGORIES = ("Women", "Men", "Youth")
PARTICIPANTS = 300
ROUTES = 40
DESKS = 4
BOARDS = 4
BOARD_SECONDS = 10.0
ADMIN_SECONDS = 5.0
IDLE_REFRESHES = 100
COLORS = (("Yellow", 100), ("Green", 200), ("Blue", 300), ("Red", 400), ("Black", 500), ("White", 600))
BOUNDARY = "topoutdeskbench"
TIMEOUT_S = 10


class Refused(Exception):
    pass


def multipart(fields):
    parts = []
    for name, value in fields:
        parts.append(f'--{BOUNDARY}\r\nContent-Disposition: form-data; name="{name}"\r\n\r\n{value}\r\n')
    parts.append(f"--{BOUNDARY}--\r\n")
    return "".join(parts).encode()


class Client:
    """One HTTPS connection to the server, as the application keeps one."""

    def __init__(self, port, ca_file, auth=()):
        self.port = port
        self.context = ssl.create_default_context(cafile=ca_file)
        self.auth = list(auth)
        self.conn = None

    def connect(self):
        self.close()
        self.conn = http.client.HTTPSConnection("127.0.0.1", self.port, context=self.context, timeout=TIMEOUT_S)
        self.conn.connect()

    def close(self):
        if self.conn:
            self.conn.close()
            self.conn = None

    def call(self, operation, fields=(), expect_success=True):
        if not self.conn:
            self.connect()
        body = multipart(self.auth + list(fields))
        headers = {"Content-Type": f"multipart/form-data; boundary={BOUNDARY}"}
        self.conn.request("POST", PATH + operation, body, headers)
        reply = self.conn.getresponse()
        data = reply.read()
        if reply.status != 200:
            raise Refused(f"{operation}: HTTP {reply.status} {data[:200]!r}")
        out = json.loads(data)
        if expect_success and out.get("success") not in ("true", True):
            raise Refused(f"{operation}: {data[:200]!r}")
        return out


def percentile(values, p):
    """Nearest-rank percentile."""
    ordered = sorted(values)
    rank = max(1, -(-len(ordered) * p // 100))
    return ordered[int(rank) - 1]


# ---- the server ------------------------------------------------------------

def start_server(binary, data_dir, email, password, extra=()):
    """topout-server pinned to cores 0 and 1 with the account email; returns the process, its port and CA file."""
    out = open(os.path.join(data_dir, "server.out"), "w+")
    err = open(os.path.join(data_dir, "server.log"), "w")
    env = dict(os.environ, TOPOUT_USER_PASSWORD=password)  # the password stays off the command line
    proc = subprocess.Popen(["taskset", "-c", "0,1", binary, "--data-dir", data_dir, "--listen", "127.0.0.1:0",
                             "--add-user", email, *extra], stdout=out, stderr=err, env=env)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        out.seek(0)
        text = out.read()
        listening = re.search(r"^listening on 127\.0\.0\.1:(\d+)$", text, re.M)
        ca = re.search(r"^ca-file: (.+)$", text, re.M)
        if listening and ca:
            return proc, int(listening.group(1)), ca.group(1)
        if proc.poll() is not None:
            break
        time.sleep(0.05)
    proc.kill()
    proc.wait()
    sys.exit("desk_bench: topout-server did not start:\n" + open(os.path.join(data_dir, "server.log")).read())


def stop_server(proc):
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def set_up_event(client, requires_checkin="0"):
    """The event with its categories, routes and milestones, through the server's own operations.
    Returns the event's id, the categories' ids and each route's points for a top and a flash."""
    gym = client.call("add_new_gym", [("name", "Bench gym"), ("address", ""), ("city", ""), ("country", ""),
                                      ("location", "46.77,23.62")])["data"]["gym_id"]
    event = str(client.call("create_new_event", [("gym_id", gym)])["data"]["event_id"])
    fmt = "%Y-%m-%d %H:%M"
    start, end = time.strftime(fmt, time.localtime(time.time() - 3600)), time.strftime(
        fmt, time.localtime(time.time() + 8 * 3600))
    client.call("save_event", [("id", event), ("name", "Bench Cup"), ("gym_id", gym), ("gym", ""), ("address", ""),
                               ("city", ""), ("country", ""), ("location", ""), ("start_date", start),
                               ("end_date", end), ("url", ""), ("description", ""), ("terms_and_conditions", ""),
                               ("badge", ""), ("scoring_type", ""), ("requires_checkin", requires_checkin)])
    client.call("publish_event", [("id", event), ("published_status", "1")])
    categories = []
    for name in CATEGORIES:
        cat = client.call("add_category", [("event_id", event)])["data"]["id"]
        client.call("save_category", [("id", cat), ("name", name), ("description", ""), ("fee", "30"), ("id", cat),
                                      ("seats", str(PARTICIPANTS)), ("event_id", event)])
        categories.append(cat)
    routes = {}
    for i in range(ROUTES):
        color, points = COLORS[i % len(COLORS)]
        route = client.call("add_route", [("event_id", event)])["data"]["id"]
        client.call("save_route", [("id", route), ("event_id", event), ("name", f"Boulder {i + 1}"),
                                   ("difficulty", ""), ("color_name", color), ("v_scale", ""), ("font_scale", ""),
                                   ("points", str(points)), ("points_when_flashed", str(points + points // 5)),
                                   ("picture", ""), ("categories", ",".join(categories))])
        routes[route] = (points, points + points // 5)
    for kind, name, parameter in ((1, "First thousand", 1000), (2, "Five tops", 5), (3, "Three flashes", 3),
                                  (1, "Five thousand club", 5000)):
        milestone = client.call("add_milestone", [("event_id", event)])["data"]["id"]
        client.call("save_milestone", [("milestone_id", milestone), ("milestone_type_id", str(kind)),
                                       ("name", name), ("parameter", str(parameter))])
    return event, categories, routes


def set_up(client, run):
    """The event, through the server's own operations, with its participants registered at the desk.
    Returns the ids and the cards."""
    event, categories, routes = set_up_event(client)
    rng = random.Random(20240601 + run)
    participants = []
    for i in range(PARTICIPANTS):
        category = categories[i % len(categories)]
        pid = client.call("register_participant", [("event_id", event), ("category_id", category),
                                                   ("name", f"Climber {i + 1}"),
                                                   ("email", f"climber{i + 1}@example.com"),
                                                   ("phone", f"+40 7{rng.randrange(10**7, 10**8)}")])["data"]
        # A card: each route topped (60 %), flashed (30 %) or left empty, which the desk enters as "".
        lines = []
        total = 0
        for route, (top, flash) in routes.items():
            u = rng.random()
            status = "flashed" if u < 0.30 else "completed" if u < 0.90 else ""
            total += flash if status == "flashed" else top if status else 0
            lines.append((route, status))
        participants.append({"id": pid, "category": category, "lines": lines, "total": total})
    return event, categories, participants, routes


# ---- the roles (each a process of its own) ----------------------------------

def desk(port, ca_file, auth, event, cards, interval, go, deadline, results):
    """Types its cards in, line after line; with interval > 0 no faster than one line per interval."""
    client = Client(port, ca_file, auth)
    client.connect()
    calls = []
    errors = 0
    go.wait()
    next_at = time.monotonic()
    lines = [(card["id"], route, status) for card in cards for route, status in card["lines"]]
    for participant, route, status in lines:
        if time.monotonic() > deadline:
            break
        if interval > 0:
            next_at += interval
            pause = next_at - time.monotonic()
            if pause > 0:
                time.sleep(pause)
        sent = time.monotonic()
        try:
            reply = client.call("log_route", [("event_id", event), ("participant_id", participant),
                                              ("route_id", route), ("status", status)])
            calls.append((participant, sent, time.monotonic(), int(reply["data"]["total_points"])))
        except (Refused, OSError, http.client.HTTPException, ValueError):
            errors += 1
            client.close()
    client.close()
    results.put(("desk", calls, errors))


def standings_load(client, event, category, with_categories):
    """One load as a scoreboard (get_categories first) or the standings page does it, on a new connection."""
    sent = time.monotonic()
    client.connect()
    if with_categories:
        client.call("get_categories", [("event_id", event)])
    rows = client.call("standings", [("event_id", event), ("category_id", category)])["data"]
    received = time.monotonic()
    client.close()
    totals = {row["user_id"]: int(row["total_points_verbose"].split()[0]) for row in rows}
    return (category, sent, received, totals)


def watcher(kind, port, ca_file, auth, event, categories, first, period, offset, count, go, stop, deadline, results):
    """A scoreboard (kind "board") or the administrator ("admin"): a load every period seconds,
    the categories in turn; with period 0, count loads one after another."""
    client = Client(port, ca_file, auth)
    loads = []
    errors = 0
    go.wait()
    start = time.monotonic()
    k = 0
    while k < count and not stop.is_set() and time.monotonic() < deadline:
        if period > 0:
            due = start + offset + k * period
            if stop.wait(max(0.0, due - time.monotonic())):
                break
        try:
            loads.append(standings_load(client, event, categories[(first + k) % len(categories)], kind == "board"))
        except (Refused, OSError, http.client.HTTPException, ValueError):
            errors += 1
            client.close()
        k += 1
    results.put((kind, loads, errors))


# ---- one run ---------------------------------------------------------------

def missed_entries(loads, calls, before=None):
    """Loads whose totals miss an entry whose reply came before the load was sent. before: each
    participant's total when the phase began (none: 0)."""
    by_participant = {}
    for pid, sent, received, total in calls:
        by_participant.setdefault(pid, []).append((sent, received, total))
    for entries in by_participant.values():
        entries.sort()
    missed = 0
    for _, load_sent, load_received, totals in loads:
        for pid, shown in totals.items():
            confirmed = (before or {}).get(pid, 0)
            allowed = set()
            for sent, received, total in by_participant.get(pid, ()):
                if received < load_sent:
                    confirmed = total
                elif sent < load_received:
                    allowed.add(total)  # under way while the load ran
            if shown != confirmed and shown not in allowed:
                missed += 1
                break
    return missed


def cards_again(participants, routes_points, rng):
    """The same participants' cards typed in again with other ticks."""
    out = []
    for p in participants:
        lines, total = [], 0
        for route, _ in p["lines"]:
            top, flash = routes_points[route]
            u = rng.random()
            status = "flashed" if u < 0.30 else "completed" if u < 0.90 else ""
            total += flash if status == "flashed" else top if status else 0
            lines.append((route, status))
        out.append({**p, "lines": lines, "total": total})
    return out


def busy_phase(args, port, ca_file, auth, event, categories, cards, interval, watchers):
    """The desks type the cards in (a line every interval seconds per desk, or as fast as replies come
    with 0) while the watchers load standings; returns the desks' calls, the loads by kind, the
    failures and how long the desks took."""
    results = mp.Queue()
    go, stop = mp.Event(), mp.Event()
    deadline = time.monotonic() + args.max_seconds
    desks = DESKS if cards else 0
    roles = [mp.Process(target=desk, args=(port, ca_file, auth, event, cards[d::DESKS], interval, go, deadline,
                                           results), daemon=True) for d in range(desks)]
    roles += [mp.Process(target=watcher, args=(kind, port, ca_file, auth, event, categories, first, period, offset,
                                               count, go, stop, deadline, results), daemon=True)
              for kind, first, period, offset, count in watchers]
    for role in roles:
        role.start()
    began = time.monotonic()
    go.set()
    calls, loads, errors, seconds = [], {"board": [], "admin": []}, 0, 0.0
    desks_done = 0
    for _ in range(len(roles)):
        kind, got, failed = results.get(timeout=args.max_seconds + 60)
        errors += failed
        if kind == "desk":
            calls += got
            desks_done += 1
            if desks_done == desks:
                seconds = time.monotonic() - began
                stop.set()
        else:
            loads[kind] += got
    for role in roles:
        role.join()
    return calls, loads, errors, seconds


def refresh_times(loads):
    return [(received - sent) * 1000 for _, sent, received, _ in loads]


def run_once(args, run, work):
    data_dir = os.path.join(work, f"run{run}")
    os.makedirs(data_dir, mode=0o700)
    email, password = "desk-bench@example.com", secrets.token_hex(16)
    proc, port, ca_file = start_server(args.server, data_dir, email, password)
    try:
        login = Client(port, ca_file).call("email_login", [("email", email), ("password", password)])["data"]
        auth = [("token", login["auth_token"]), ("user_id", login["user_id"])]
        setup = Client(port, ca_file, auth)
        event, categories, participants, routes = set_up(setup, run)
        setup.close()

        # Idle: the scoreboards and the administrator at their own pace with no desk typing, then
        # one scoreboard refreshing as often as it can.
        def watchers(count):
            out = [("board", b, BOARD_SECONDS, b * BOARD_SECONDS / BOARDS, count(BOARD_SECONDS))
                   for b in range(BOARDS)]
            return out + [("admin", 0, ADMIN_SECONDS, 0, count(ADMIN_SECONDS))]

        _, idle, idle_errors, _ = busy_phase(args, port, ca_file, auth, event, categories, [], 0,
                                             watchers(lambda period: math.ceil(args.idle_seconds / period)))
        _, idle_flat, idle_flat_errors, _ = busy_phase(args, port, ca_file, auth, event, categories, [], 0,
                                                       [("board", 0, 0, 0, IDLE_REFRESHES)])

        # The day: the desks type at a steady pace, so that the cards take --seconds, while the
        # scoreboards and the administrator watch at their own pace.
        lines = sum(len(p["lines"]) for p in participants)
        day_calls, day, day_errors, day_seconds = busy_phase(args, port, ca_file, auth, event, categories,
                                                             participants, DESKS * args.seconds / lines,
                                                             watchers(lambda period: 10**6))

        # Flat out: the cards typed in again with other ticks, as fast as replies come, while one
        # scoreboard refreshes as often as it can.
        again = cards_again(participants, routes, random.Random(7 + run))
        flat_calls, flat, flat_errors, flat_seconds = busy_phase(
            args, port, ca_file, auth, event, categories, again, 0, [("board", 0, 0, 0, 10**6)])

        # The standings at the end hold the cards' totals.
        final = Client(port, ca_file, auth)
        shown = {}
        for category in categories:
            for row in final.call("standings", [("event_id", event), ("category_id", category)])["data"]:
                shown[row["user_id"]] = int(row["total_points_verbose"].split()[0])
        final.close()
        wrong = sum(1 for p in again if shown.get(p["id"]) != p["total"])
    finally:
        stop_server(proc)
        shutil.rmtree(data_dir, ignore_errors=True)

    errors = idle_errors + idle_flat_errors + day_errors + flat_errors
    if errors or wrong or len(day_calls) != lines or len(flat_calls) != lines:
        sys.exit(f"desk_bench: {errors} failed calls, {len(day_calls)} and {len(flat_calls)} of {lines} card lines "
                 f"entered, {wrong} participants with a wrong final total")
    day_log = [(received - sent) * 1000 for _, sent, received, _ in day_calls]
    flat_log = [(received - sent) * 1000 for _, sent, received, _ in flat_calls]
    day_loads = day["board"] + day["admin"]
    return {
        "lines": lines,
        "day_rate": lines / day_seconds, "day_seconds": day_seconds,
        "flat_rate": lines / flat_seconds, "flat_seconds": flat_seconds,
        "day_log_p50": percentile(day_log, 50), "day_log_p99": percentile(day_log, 99),
        "flat_log_p50": percentile(flat_log, 50), "flat_log_p99": percentile(flat_log, 99),
        "idle_p50": percentile(refresh_times(idle["board"]), 50),
        "idle_p99": percentile(refresh_times(idle["board"]), 99), "idle_n": len(idle["board"]),
        "idle_admin_p99": percentile(refresh_times(idle["admin"]), 99),
        "idle_flat_p99": percentile(refresh_times(idle_flat["board"]), 99), "idle_flat_n": len(idle_flat["board"]),
        "day_p50": percentile(refresh_times(day["board"]), 50),
        "day_p99": percentile(refresh_times(day["board"]), 99), "day_n": len(day["board"]),
        "admin_p99": percentile(refresh_times(day["admin"]), 99), "admin_n": len(day["admin"]),
        "flat_p99": percentile(refresh_times(flat["board"]), 99), "flat_n": len(flat["board"]),
        "loads": len(day_loads) + len(flat["board"]),
        "missed": missed_entries(day_loads, day_calls) +
        missed_entries(flat["board"], flat_calls, {p["id"]: p["total"] for p in participants}),
    }


def spread(values, digits):
    """'median (min–max)' of the runs; the value alone for one run."""
    if len(values) == 1:
        return f"{values[0]:.{digits}f}"
    return f"{statistics.median(values):.{digits}f} ({min(values):.{digits}f}–{max(values):.{digits}f})"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--seconds", type=float, default=120,
                        help="how long the desks take for the cards at the day's pace")
    parser.add_argument("--idle-seconds", type=float, default=60,
                        help="how long the scoreboards and the administrator are measured without desks")
    parser.add_argument("--max-seconds", type=float, default=0,
                        help="limit of each phase (default: twice --seconds and a minute)")
    args = parser.parse_args()
    if args.max_seconds <= 0:
        args.max_seconds = 2 * args.seconds + 60

    cpus = os.sched_getaffinity(0) - {0, 1}
    if cpus:
        os.sched_setaffinity(0, cpus)  # the benchmark's processes stay off the server's cores
    else:
        print("desk_bench: no cores beside the server's two; the benchmark shares them", file=sys.stderr)
    work = tempfile.mkdtemp(prefix="topout-desk-bench-")
    try:
        runs = [run_once(args, run, work) for run in range(args.runs)]
    finally:
        shutil.rmtree(work, ignore_errors=True)

    col = lambda key: [r[key] for r in runs]
    ratio = lambda key, base: [r[key] / r[base] for r in runs]
    first = runs[0]
    print(f"\nCompetition day: {PARTICIPANTS} participants in {len(CATEGORIES)} categories, {ROUTES} routes; "
          f"{DESKS} desks typing in {first['lines']:,} card lines with log_route in {args.seconds:g} s while "
          f"{BOARDS} scoreboards refresh every {BOARD_SECONDS:g} s and the administrator reloads the standings "
          f"every {ADMIN_SECONDS:g} s, beside the same without desks; then the cards again as fast as replies "
          f"come; topout-server on 2 cores ({'median of ' + str(args.runs) if args.runs > 1 else 'one run'})\n")
    print("| figure | desks typing | idle | × idle |\n|---|---|---|---|")
    print(f"| (f) log_route p99, ms (goal ≤ 50) | {spread(col('day_log_p99'), 1)} | | |")
    print(f"| log_route p50, ms | {spread(col('day_log_p50'), 1)} | | |")
    print(f"| scoreboard refresh p99, ms (goal ≤ 3× idle) | {spread(col('day_p99'), 1)} "
          f"| {spread(col('idle_p99'), 1)} | {spread(ratio('day_p99', 'idle_p99'), 2)} |")
    print(f"| scoreboard refresh p50, ms | {spread(col('day_p50'), 1)} | {spread(col('idle_p50'), 1)} "
          f"| {spread(ratio('day_p50', 'idle_p50'), 2)} |")
    print(f"| administrator's standings p99, ms | {spread(col('admin_p99'), 1)} "
          f"| {spread(col('idle_admin_p99'), 1)} | {spread(ratio('admin_p99', 'idle_admin_p99'), 2)} |")
    print(f"| standings loads missing an entry confirmed before them (must be 0) | "
          f"{sum(col('missed'))} of {sum(col('loads'))} | | |")
    print(f"| desks flat out: card lines per second | {spread(col('flat_rate'), 0)} | | |")
    print(f"| desks flat out: log_route p99, ms | {spread(col('flat_log_p99'), 1)} | | |")
    print(f"| desks flat out: scoreboard refresh p99, refreshing back to back, ms | {spread(col('flat_p99'), 1)} "
          f"| {spread(col('idle_flat_p99'), 1)} | {spread(ratio('flat_p99', 'idle_flat_p99'), 2)} |")
    print(f"\nA run: {first['day_n']} scoreboard refreshes and {first['admin_n']} administrator's loads while the "
          f"desks typed ({first['day_rate']:.0f} lines/s), {first['idle_n']} scoreboard refreshes idle; "
          f"flat out, the cards took {first['flat_seconds']:.1f} s with {first['flat_n']} refreshes back to back, "
          f"against {first['idle_flat_n']} idle.")
    if sum(col("missed")):
        sys.exit("desk_bench: a standings load missed an entry confirmed before it")


if __name__ == "__main__":
    main()
