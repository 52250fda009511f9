#!/usr/bin/env python3
"""Competition-day figure (h) of scripts/bench: a competition scored on phones.

Starts topout-server pinned to two cores (taskset -c 0,1) on a fresh data dir
(and, with --database, a second one on a fresh PostgreSQL database, measured
the same way), sets up through the administrators' operations an event with
40 routes open to 3 categories, and has 300 simulated phones sign up and
register through the climbers' API, each with a session of its own. Then:

  the day   each phone logs its 40 lines (12,000 in all: each route topped,
            flashed or left "none", in a random order, at random times over
            --seconds), each with an entry id of its own, as the web app's
            outbox sends them; one line in 20 is sent twice, as a phone does
            when a reply is lost. Each phone polls the standings every 15 s
            with the ETag of its last load (304 when nothing changed), while
            4 scoreboards refresh every 10 s and the administrator reloads the
            standings every 5 s through the administrators' operations.
  replay    every phone sends its whole outbox again, the same entry ids:
            each must be answered as the first time, and no total may move.

Every standings poll is checked against the phones' replies: each line whose
reply came before the poll was sent must show in its total. At the end every
climber's total must be the sum of their last choices.

Prints a markdown table: log p99 and standings poll p99 against their goals
(50 ms), the share of polls answered 304, the loads that missed a line and the
entries counted twice (both must be 0); SQLite beside PostgreSQL. Exits
non-zero when a call fails, a load misses a line or an entry counts twice.

    phone_bench.py --server BIN [--database ""] [--seconds S]
"""
import argparse
import bisect
import http.client
import json
import multiprocessing as mp
import os
import random
import secrets
import shutil
import ssl
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk_bench  # noqa: E402  (the event's set-up, the administrators' client and the watchers)
import load_bench  # noqa: E402  (PostgreSQL pinned to the server's cores)

PHONES = 300
PROCESSES = 10
POLL_SECONDS = 15.0
REPEATED = 0.05  # lines sent twice, as after a lost reply
TIMEOUT_S = 10


class Phone:
    """One climber's phone: a kept HTTPS connection, the session cookie, JSON calls."""

    def __init__(self, port, ca_file):
        self.port = port
        self.context = ssl.create_default_context(cafile=ca_file)
        self.origin = f"https://127.0.0.1:{port}"
        self.cookie = ""
        self.conn = None

    def close(self):
        if self.conn:
            self.conn.close()
            self.conn = None

    def request(self, method, path, body=None, etag=None):
        """Status, headers and JSON (None for 304); one new connection and a second try when the
        kept one was closed by the server (it closes idle ones after 5 s)."""
        for attempt in (0, 1):
            if not self.conn:
                self.conn = http.client.HTTPSConnection("127.0.0.1", self.port, context=self.context,
                                                        timeout=TIMEOUT_S)
            headers = {"Accept-Encoding": "identity"}
            if self.cookie:
                headers["Cookie"] = self.cookie
            if body is not None:
                headers["Content-Type"] = "application/json"
                headers["Origin"] = self.origin
            if etag:
                headers["If-None-Match"] = etag
            try:
                self.conn.request(method, "/api/" + path, None if body is None else json.dumps(body), headers)
                reply = self.conn.getresponse()
                data = reply.read()
            except (OSError, http.client.HTTPException):
                self.close()
                if attempt:
                    raise
                continue
            cookie = reply.getheader("Set-Cookie")
            if cookie:
                self.cookie = cookie.split(";", 1)[0]
            return reply.status, reply, (json.loads(data) if data else None)

    def call(self, method, path, body=None):
        status, _, out = self.request(method, path, body)
        if status != 200:
            raise desk_bench.Refused(f"{method} {path}: HTTP {status} {out}")
        return out


def sign_up(port, ca_file, event, category, index):
    phone = Phone(port, ca_file)
    phone.call("POST", "signup", {"name": f"Phone climber {index + 1}", "email": f"phone{index + 1}@example.com",
                                  "password": secrets.token_hex(8)})
    me = phone.call("POST", f"events/{event}/register", {"categoryId": int(category)})
    phone.close()
    return phone.cookie, me["participantId"]


def phone_day(port, ca_file, event, phone_plan, go, t0, seconds, results):
    """One phone's day, in a thread: its lines at their times, its polls every 15 s."""
    phone = Phone(port, ca_file)
    phone.cookie = phone_plan["cookie"]
    rng = random.Random(phone_plan["participant"])
    calls, loads, replies, errors = [], [], [], 0
    lines = phone_plan["lines"]
    poll_at = t0 + rng.uniform(0, POLL_SECONDS)
    etag, last_totals = None, None
    i = 0
    go.wait()
    while i < len(lines) or poll_at < t0 + seconds:
        next_line = t0 + lines[i]["at"] if i < len(lines) else float("inf")
        due = min(next_line, poll_at if poll_at < t0 + seconds else float("inf"))
        if due == float("inf"):
            break
        pause = due - time.monotonic()
        if pause > 0:
            time.sleep(pause)
        try:
            if due == next_line:
                line = lines[i]
                i += 1
                body = {"entryId": line["entry"], "routeId": int(line["route"]), "status": line["status"]}
                for _ in range(2 if rng.random() < REPEATED else 1):
                    sent = time.monotonic()
                    out = phone.call("POST", f"events/{event}/log", body)
                    received = time.monotonic()
                    calls.append((phone_plan["participant"], sent, received, int(out["total"])))
                    replies.append((line["entry"], int(out["total"])))
            else:
                poll_at += POLL_SECONDS
                sent = time.monotonic()
                status, reply, out = phone.request("GET", f"events/{event}/standings", etag=etag)
                received = time.monotonic()
                if status == 200:
                    etag = reply.getheader("ETag")
                    last_totals = {row["participantId"]: int(row["points"])
                                   for c in out["categories"] for row in c["rows"]}
                elif status != 304 or last_totals is None:
                    raise desk_bench.Refused(f"standings: HTTP {status}")
                loads.append((None, sent, received, last_totals, status == 304))
        except (desk_bench.Refused, OSError, http.client.HTTPException, ValueError, KeyError) as e:
            errors += 1
            if errors == 1:
                print(f"phone_bench: phone {phone_plan['participant']}: {e!r}", file=sys.stderr)
            phone.close()
    phone.close()
    results.put(("phone", calls, loads, replies, errors))


def plan_day(accounts, routes, seconds):
    """Each phone's lines (every route topped, flashed or left "none", in a random order, at random times
    over seconds, each with an entry id of its own) and each climber's total at the end."""
    rng = random.Random(20250301)
    plans, expected = [], {}
    for cookie, participant in accounts:
        order = list(routes.items())
        rng.shuffle(order)
        times = sorted(rng.uniform(0, seconds) for _ in order)
        lines, total = [], 0
        for (route, (top, flash)), at in zip(order, times):
            u = rng.random()
            status = "flash" if u < 0.30 else "top" if u < 0.90 else "none"
            total += flash if status == "flash" else top if status == "top" else 0
            lines.append({"route": route, "status": status, "at": at, "entry": secrets.token_hex(12)})
        plans.append({"cookie": cookie, "participant": participant, "lines": lines})
        expected[participant] = total
    return plans, expected


def phones_process(port, ca_file, event, plans, go, t0, seconds, results):
    threads = [threading.Thread(target=phone_day, args=(port, ca_file, event, plan, go, t0, seconds, results))
               for plan in plans]
    for t in threads:
        t.start()
    for t in threads:
        t.join()


def replay(port, ca_file, event, plans, results):
    """Every phone sends its whole outbox again: the replies must be the first ones."""
    changed, errors = [], 0
    for plan in plans:
        phone = Phone(port, ca_file)
        phone.cookie = plan["cookie"]
        for line in plan["lines"]:
            try:
                out = phone.call("POST", f"events/{event}/log", {"entryId": line["entry"],
                                                                 "routeId": int(line["route"]),
                                                                 "status": line["status"]})
                changed.append((line["entry"], int(out["total"])))
            except (desk_bench.Refused, OSError, http.client.HTTPException, ValueError, KeyError):
                errors += 1
        phone.close()
    results.put(("replay", changed, [], [], errors))


def missed_polls(loads, calls):
    """Polls whose totals miss a line whose reply came before the poll was sent."""
    by_participant = {}
    for pid, sent, received, total in calls:
        by_participant.setdefault(pid, []).append((received, sent, total))
    for entries in by_participant.values():
        entries.sort()
    missed = 0
    for _, load_sent, load_received, totals, _ in loads:
        for pid, entries in by_participant.items():
            shown = totals.get(pid, 0)
            k = bisect.bisect_left(entries, (load_sent,))  # entries confirmed before the poll: [0, k)
            confirmed = entries[k - 1][2] if k else 0
            allowed = {total for received, sent, total in entries[k:] if sent < load_received}
            if shown != confirmed and shown not in allowed:
                missed += 1
                break
    return missed


def run_once(args, work, store, database):
    data_dir = os.path.join(work, store)
    os.makedirs(data_dir, mode=0o700)
    email, password = "phone-bench@example.com", secrets.token_hex(16)
    proc, port, ca_file = desk_bench.start_server(args.server, data_dir, email, password,
                                                  ["--database", database] if database is not None else [])
    if database is not None:
        # PostgreSQL's processes on the server's two cores too, so that both stores get the same machine.
        load_bench.pin_postgresql(database, "0,1")
    try:
        login = desk_bench.Client(port, ca_file).call("email_login", [("email", email),
                                                                      ("password", password)])["data"]
        auth = [("token", login["auth_token"]), ("user_id", login["user_id"])]
        setup = desk_bench.Client(port, ca_file, auth)
        event, categories, routes = desk_bench.set_up_event(setup)
        setup.close()

        # The phones sign up and register, a few at a time (each sign-up hashes a password).
        with mp.Pool(8) as pool:
            accounts = pool.starmap(sign_up, [(port, ca_file, event, categories[i % len(categories)], i)
                                              for i in range(PHONES)])
        plans, expected = plan_day(accounts, routes, args.seconds)

        results = mp.Queue()
        go, stop = mp.Event(), mp.Event()
        t0 = time.monotonic() + 2.0
        deadline = t0 + args.seconds + 120
        roles = [mp.Process(target=phones_process, args=(port, ca_file, event, plans[p::PROCESSES], go, t0,
                                                         args.seconds, results), daemon=True)
                 for p in range(PROCESSES)]
        watchers = [("board", b, desk_bench.BOARD_SECONDS, b * desk_bench.BOARD_SECONDS / desk_bench.BOARDS)
                    for b in range(desk_bench.BOARDS)] + [("admin", 0, desk_bench.ADMIN_SECONDS, 0)]
        roles += [mp.Process(target=desk_bench.watcher, args=(kind, port, ca_file, auth, event, categories, first,
                                                              period, offset, 10**6, go, stop, deadline, results),
                             daemon=True) for kind, first, period, offset in watchers]
        for role in roles:
            role.start()
        go.set()
        calls, loads, replies, errors = [], [], {}, 0
        board, admin = [], []
        for _ in range(PHONES):
            _, got_calls, got_loads, got_replies, failed = results.get(timeout=args.seconds + 180)
            calls += got_calls
            loads += got_loads
            errors += failed
            for entry, total in got_replies:
                replies.setdefault(entry, set()).add(total)
        stop.set()
        for _ in watchers:
            kind, got, failed = results.get(timeout=60)
            errors += failed
            # The administrators' standings name participants as text.
            got = [(c, sent, received, {int(k): v for k, v in totals.items()}) for c, sent, received, totals in got]
            (board if kind == "board" else admin).extend(got)
        for role in roles:
            role.join()

        # The outbox replayed whole: every entry answered as the first time.
        replayers = [mp.Process(target=replay, args=(port, ca_file, event, plans[p::PROCESSES], results))
                     for p in range(PROCESSES)]
        for r in replayers:
            r.start()
        twice = 0
        for _ in replayers:
            _, again, _, _, failed = results.get(timeout=300)
            errors += failed
            twice += sum(1 for entry, total in again if total not in replies.get(entry, ()))
        for r in replayers:
            r.join()
        # Entries sent twice during the day must have one answer each.
        twice += sum(1 for totals in replies.values() if len(totals) > 1)

        final = Phone(port, ca_file).call("GET", f"events/{event}/standings")
        shown = {row["participantId"]: int(row["points"]) for c in final["categories"] for row in c["rows"]}
        wrong = sum(1 for pid, total in expected.items() if shown.get(pid) != total)
    finally:
        desk_bench.stop_server(proc)
        shutil.rmtree(data_dir, ignore_errors=True)

    lines = sum(len(p["lines"]) for p in plans)
    if errors or wrong or twice:
        sys.exit(f"phone_bench ({store}): {errors} failed calls, {wrong} climbers with a wrong final total, "
                 f"{twice} entries answered otherwise the second time")
    log_ms = [(received - sent) * 1000 for _, sent, received, _ in calls]
    poll_ms = [(received - sent) * 1000 for _, sent, received, _, _ in loads]
    board_ms = desk_bench.refresh_times(board)
    return {
        "lines": lines, "log_n": len(calls), "polls": len(loads),
        "log_p50": desk_bench.percentile(log_ms, 50), "log_p99": desk_bench.percentile(log_ms, 99),
        "poll_p50": desk_bench.percentile(poll_ms, 50), "poll_p99": desk_bench.percentile(poll_ms, 99),
        "not_modified": sum(1 for load in loads if load[4]) / len(loads),
        "board_p99": desk_bench.percentile(board_ms, 99), "board_n": len(board),
        "admin_p99": desk_bench.percentile(desk_bench.refresh_times(admin), 99),
        "missed": missed_polls(loads, calls) + desk_bench.missed_entries(board + admin, calls),
        "twice": twice,
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--database", default=None,
                        help="also measure on PostgreSQL: a libpq connection string for an empty database")
    parser.add_argument("--seconds", type=float, default=120, help="how long the phones log their lines")
    args = parser.parse_args()

    cpus = os.sched_getaffinity(0) - {0, 1}
    if cpus:
        os.sched_setaffinity(0, cpus)
    else:
        print("phone_bench: no cores beside the server's two; the benchmark shares them", file=sys.stderr)
    work = tempfile.mkdtemp(prefix="topout-phone-bench-")
    try:
        stores = [("SQLite", run_once(args, work, "sqlite", None))]
        if args.database is not None:
            stores.append(("PostgreSQL", run_once(args, work, "postgresql", args.database)))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    first = stores[0][1]
    print(f"\nA competition scored on phones: {PHONES} phones, each with a session of its own, log "
          f"{first['lines']:,} lines over {args.seconds:g} s (one in {round(1 / REPEATED)} sent twice) and poll "
          f"the standings every {POLL_SECONDS:g} s with their ETag, beside {desk_bench.BOARDS} scoreboards and "
          f"the administrator; then every phone sends its outbox again; topout-server on 2 cores (with PostgreSQL's "
          f"processes on the same two)\n")
    print("| figure | " + " | ".join(name for name, _ in stores) + " |\n|---|" + "---|" * len(stores))
    rows = [("(h) log p99, ms (goal ≤ 50)", lambda r: f"{r['log_p99']:.1f}"),
            ("log p50, ms", lambda r: f"{r['log_p50']:.1f}"),
            ("standings poll p99, ms (goal ≤ 50)", lambda r: f"{r['poll_p99']:.1f}"),
            ("standings poll p50, ms", lambda r: f"{r['poll_p50']:.1f}"),
            ("polls answered 304 Not Modified", lambda r: f"{100 * r['not_modified']:.0f} %"),
            ("scoreboard refresh p99, ms", lambda r: f"{r['board_p99']:.1f}"),
            ("administrator's standings p99, ms", lambda r: f"{r['admin_p99']:.1f}"),
            ("loads missing a line confirmed before them (goal 0)",
             lambda r: f"{r['missed']} of {r['polls'] + r['board_n']}"),
            ("entries counted twice after the outbox replayed (goal 0)", lambda r: str(r["twice"]))]
    for label, cell in rows:
        print(f"| {label} | " + " | ".join(cell(r) for _, r in stores) + " |")
    if any(r["missed"] for _, r in stores):
        sys.exit("phone_bench: a standings load missed a line confirmed before it")


if __name__ == "__main__":
    main()
