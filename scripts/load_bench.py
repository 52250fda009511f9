#!/usr/bin/env python3
"""Load figure of scripts/bench: topout-server under wrk on 127.0.0.1.

Starts topout-server on the data dir that topout-standings-bench left (2,000
participants, 80 routes), then runs wrk with server/bench/load_mix.lua
(standings, get_routes and route saves in turn on each kept connection)
alternately with 1 connection and with 32, RUNS times each for SECONDS
seconds. Prints table rows: requests per second, p50 and p99 latency and
errors of 32 clients against the same figures of 1 client, as medians of the
runs (min–max), and the goals beside them.

    load_bench.py --server BIN --data-dir DIR [--runs N] [--seconds S]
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
LOAD_LINE = re.compile(r"load: requests (\d+) seconds ([\d.]+) p50_ms ([\d.]+) p99_ms ([\d.]+) errors (\d+)")


def start_server(binary, data_dir):
    out = open(os.path.join(data_dir, "load-server.out"), "w+")
    err = open(os.path.join(data_dir, "load-server.log"), "w")
    proc = subprocess.Popen([binary, "--data-dir", data_dir, "--listen", "127.0.0.1:0"], stdout=out, stderr=err)
    for _ in range(200):
        out.seek(0)
        match = re.search(r"^listening on (\S+)$", out.read(), re.M)
        if match:
            return proc, match.group(1)
        if proc.poll() is not None:
            break
        time.sleep(0.05)
    proc.kill()
    sys.exit("load_bench: topout-server did not start")


def run_wrk(listen, connections, seconds, fields):
    threads = 1 if connections == 1 else 2
    result = subprocess.run(
        ["wrk", "-t", str(threads), "-c", str(connections), "-d", f"{seconds}s", "--timeout", "10s",
         "-s", SCRIPT, f"https://{listen}", "--", fields],
        capture_output=True, text=True, check=False)
    match = LOAD_LINE.search(result.stdout)
    if result.returncode != 0 or not match:
        sys.exit(f"load_bench: wrk failed:\n{result.stdout}{result.stderr}")
    requests, duration, p50, p99, errors = match.groups()
    return {"rps": int(requests) / float(duration), "p50": float(p50), "p99": float(p99), "errors": int(errors)}


def spread(values, digits):
    return (f"{statistics.median(values):.{digits}f} "
            f"({min(values):.{digits}f}–{max(values):.{digits}f})")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--data-dir", required=True)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=int, default=20)
    args = parser.parse_args()

    fields = os.path.join(args.data_dir, "load-fields")
    proc, listen = start_server(args.server, args.data_dir)
    one, many = [], []
    try:
        run_wrk(listen, 32, 2, fields)  # warm-up: connections, statements, caches
        for _ in range(args.runs):
            one.append(run_wrk(listen, 1, args.seconds, fields))
            many.append(run_wrk(listen, 32, args.seconds, fields))
    finally:
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=30)

    def ratios(key, base_key=None):
        return [m[key] / o[base_key or key] for o, m in zip(one, many)]

    print(f"\nLoad: topout-server, 32 keep-alive clients against 1, each sending standings, get_routes and a "
          f"route save in turn (wrk, {args.seconds} s, median of {args.runs})\n")
    print("| figure | 32 clients | 1 client | × 1 client |\n|---|---|---|---|")
    print(f"| (e) requests per second (goal ≥ 1.8×) | {spread([m['rps'] for m in many], 0)} "
          f"| {spread([o['rps'] for o in one], 0)} | {spread(ratios('rps'), 2)} |")
    print(f"| p50 latency, ms | {spread([m['p50'] for m in many], 1)} "
          f"| {spread([o['p50'] for o in one], 1)} | {spread(ratios('p50'), 1)} |")
    print(f"| p99 latency, ms, against 1 client's p50 (goal ≤ 10×) | {spread([m['p99'] for m in many], 1)} "
          f"| {spread([o['p50'] for o in one], 1)} | {spread(ratios('p99', 'p50'), 1)} |")
    print(f"| errors (must be 0) | {sum(m['errors'] for m in many)} | {sum(o['errors'] for o in one)} | |")
    if any(r["errors"] for r in one + many):
        sys.exit("load_bench: some requests failed")


if __name__ == "__main__":
    main()
