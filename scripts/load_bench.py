#!/usr/bin/env python3
"""Load figure of scripts/bench: topout-server under wrk on 127.0.0.1.

Starts topout-server on the data dir that topout-standings-bench left (2,000
participants, 80 routes), pinned to cores 0 and 1 (taskset), then runs wrk
(pinned to cores 2 and 3) with server/bench/load_mix.lua (standings,
get_routes and route saves in turn on each kept connection) alternately with
1 connection and with 32, RUNS times each for SECONDS seconds. Prints table
rows: requests per second, p50 and p99 latency and errors of 32 clients
against the same figures of 1 client, as medians of the runs (min–max), and
the goals beside them.

With --database LOCATION a second topout-server runs on PostgreSQL (the data
dir DIR/postgresql that topout-standings-bench filled with the same data),
measured in the same runs, turn about with the one on SQLite. PostgreSQL's
processes are pinned to the same two cores, so that both stores get the
same machine; more rows set it beside SQLite.

    load_bench.py --server BIN --data-dir DIR [--database LOCATION] [--runs N] [--seconds S]
"""
import argparse
import os
import re
import signal
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPT = os.path.join(ROOT, "server", "bench", "load_mix.lua")
GET_SCRIPT = os.path.join(ROOT, "server", "bench", "public_get.lua")
LOAD_LINE = re.compile(r"load: requests (\d+) seconds ([\d.]+) p50_ms ([\d.]+) p99_ms ([\d.]+) errors (\d+)")
SERVER_CORES = "0,1"
WRK_CORES = "2,3"


def start_server(binary, data_dir, cores=SERVER_CORES, extra=()):
    """topout-server on a free port of 127.0.0.1, pinned to cores; returns the
    process and its HOST:PORT."""
    out = open(os.path.join(data_dir, "load-server.out"), "w+")
    err = open(os.path.join(data_dir, "load-server.log"), "w")
    proc = subprocess.Popen(["taskset", "-c", cores, binary, "--data-dir", data_dir, "--listen", "127.0.0.1:0",
                             *extra], stdout=out, stderr=err)
    for _ in range(400):
        out.seek(0)
        match = re.search(r"^listening on (\S+)$", out.read(), re.M)
        if match:
            return proc, match.group(1)
        if proc.poll() is not None:
            break
        time.sleep(0.05)
    proc.kill()
    proc.wait()
    sys.exit(f"load_bench: topout-server did not start:\n{open(os.path.join(data_dir, 'load-server.log')).read()}")


def stop(proc):
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def pin_postgresql(location, cores):
    """Pins the PostgreSQL server behind location (its postmaster and every
    process it has started) to cores; the backends it starts later inherit
    that. Returns the number of processes pinned."""
    data_dir = subprocess.run(["psql", "-X", "-At", "-d", location, "-c", "SHOW data_directory"],
                              capture_output=True, text=True, check=True).stdout.strip()
    with open(os.path.join(data_dir, "postmaster.pid")) as f:
        postmaster = int(f.readline())
    pids = [postmaster]
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    # pid (comm) state ppid ...: comm may hold spaces, so split after its ')'.
                    if int(f.read().rsplit(")", 1)[1].split()[1]) == postmaster:
                        pids.append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    for pid in pids:
        subprocess.run(["taskset", "-a", "-p", "-c", cores, str(pid)], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
    return len(pids)


def run_wrk(url, connections, seconds, fields=None, threads=None, cores=WRK_CORES, script=None):
    """wrk against url; with fields, the mixed load of load_mix.lua (or
    script), else a plain GET. Returns requests per second, p50 and p99 in ms
    and errors."""
    threads = threads or (1 if connections == 1 else 2)
    command = ["taskset", "-c", cores, "wrk", "-t", str(threads), "-c", str(connections), "-d", f"{seconds}s",
               "--timeout", "10s", "-s", script or (SCRIPT if fields else GET_SCRIPT), url]
    if fields:
        command += ["--", fields]
    result = subprocess.run(command, capture_output=True, text=True, check=False)
    match = LOAD_LINE.search(result.stdout)
    if result.returncode != 0 or not match:
        sys.exit(f"load_bench: wrk failed:\n{result.stdout}{result.stderr}")
    requests, duration, p50, p99, errors = match.groups()
    return {"rps": int(requests) / float(duration), "p50": float(p50), "p99": float(p99), "errors": int(errors)}


def spread(values, digits):
    return (f"{statistics.median(values):.{digits}f} "
            f"({min(values):.{digits}f}–{max(values):.{digits}f})")


def row(figure, ours, theirs, key, digits, base_key=None, ratio_digits=2):
    """A table row: ours and theirs as median (min–max) of the runs, and the
    ratio of each run's figure to the one beside it."""
    base_key = base_key or key
    ratios = [o[key] / t[base_key] for o, t in zip(ours, theirs)]
    return (f"| {figure} | {spread([o[key] for o in ours], digits)} | "
            f"{spread([t[base_key] for t in theirs], digits)} | {spread(ratios, ratio_digits)} |")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--data-dir", required=True)
    parser.add_argument("--database", help="also run a topout-server on this PostgreSQL (data dir DIR/postgresql)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=int, default=20)
    args = parser.parse_args()

    stores = [("SQLite", args.data_dir, ())]
    if args.database is not None:
        pin_postgresql(args.database, SERVER_CORES)
        stores.append(("PostgreSQL", os.path.join(args.data_dir, "postgresql"), ("--database", args.database)))
    servers, targets = [], []
    one = {name: [] for name, _, _ in stores}
    many = {name: [] for name, _, _ in stores}
    try:
        for name, data_dir, extra in stores:
            proc, listen = start_server(args.server, data_dir, extra=extra)
            servers.append(proc)
            fields = os.path.join(data_dir, "load-fields")
            run_wrk(f"https://{listen}", 32, 2, fields)  # warm-up: connections, statements, caches
            targets.append((name, f"https://{listen}", fields))
        for _ in range(args.runs):
            for name, url, fields in targets:
                one[name].append(run_wrk(url, 1, args.seconds, fields))
                many[name].append(run_wrk(url, 32, args.seconds, fields))
    finally:
        for proc in servers:
            stop(proc)

    print(f"\nLoad: topout-server on 2 cores, 32 keep-alive clients against 1, each sending standings, get_routes "
          f"and a route save in turn (wrk on 2 other cores, {args.seconds} s, median of {args.runs})\n")
    print("| figure | 32 clients | 1 client | × 1 client |\n|---|---|---|---|")
    for name, _, _ in stores:
        m, o = many[name], one[name]
        label = "" if name == "SQLite" else "on PostgreSQL: "
        lead = "(e) " if name == "SQLite" else ""
        print(row(f"{lead}{label}requests per second (goal ≥ 1.8×)", m, o, "rps", 0))
        print(row(f"{label}p50 latency, ms", m, o, "p50", 1, ratio_digits=1))
        print(row(f"{label}p99 latency, ms, against 1 client's p50 (goal ≤ 10×)", m, o, "p99", 1, "p50", 1))
        print(f"| {label}errors (must be 0) | {sum(r['errors'] for r in m)} | {sum(r['errors'] for r in o)} | |")
    if len(stores) > 1:
        pg, lite = "PostgreSQL", "SQLite"
        print(f"\nThe same load on PostgreSQL beside SQLite (PostgreSQL's processes on the server's 2 cores, "
              f"same data, same runs)\n")
        print("| figure | PostgreSQL | SQLite | × SQLite |\n|---|---|---|---|")
        print(row("(e) 32 clients, requests per second (goal ≥ 0.7×)", many[pg], many[lite], "rps", 0))
        print(row("1 client, requests per second", one[pg], one[lite], "rps", 0))
        print(row("32 clients, p50 latency, ms", many[pg], many[lite], "p50", 1))
        print(row("32 clients, p99 latency, ms", many[pg], many[lite], "p99", 1))
    if any(r["errors"] for runs in list(one.values()) + list(many.values()) for r in runs):
        sys.exit("load_bench: some requests failed")


if __name__ == "__main__":
    main()
