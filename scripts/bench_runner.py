#!/usr/bin/env python3
"""Runs the start-up measurements for scripts/bench inside its D-Bus session.

Starts a gnome-keyring for the session, then runs the bare window and topout
alternately, each to its first frame, RUNS times: wall time from spawn to exit
and the child's peak RSS (from wait4). Signs in once between the login and
home blocks. Prints each figure as a markdown table row beside the bare
window of the same rounds: median (min–max) of both and of the ratio taken
round by round. Reads the demo password from stdin.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

TIMEOUT_S = 30


def run_once(argv, env):
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, env,
                         file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
                                       (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)])
    while True:
        done, status, usage = os.wait4(pid, os.WNOHANG)
        if done:
            break
        if time.perf_counter() - start > TIMEOUT_S:
            os.kill(pid, 9)
            os.wait4(pid, 0)
            raise RuntimeError(f"{' '.join(argv)} did not reach its first frame in {TIMEOUT_S} s")
        time.sleep(0.0005)
    wall_ms = (time.perf_counter() - start) * 1000
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        raise RuntimeError(f"{' '.join(argv)} exited with {code}")
    return wall_ms, usage.ru_maxrss / 1024.0  # KiB -> MiB


def spread(values, decimals, unit=""):
    """'median unit (min–max)' of per-run values."""
    unit = f" {unit}" if unit else ""
    return (f"{statistics.median(values):.{decimals}f}{unit} "
            f"({min(values):.{decimals}f}\u2013{max(values):.{decimals}f})")


def table_row(figure, topout, yardstick, unit, decimals):
    """One figure: topout's and the yardstick's runs (same rounds, same order) and their ratios."""
    ratios = [t / y for t, y in zip(topout, yardstick, strict=True)]
    print(f"| {figure} | {spread(topout, decimals, unit)} | {spread(yardstick, decimals, unit)} "
          f"| {spread(ratios, 2)} |")


def block(title, programs, runs, env, first_label=""):
    """programs: list of (label, argv), the yardstick first. One warm-up each,
    then `runs` rounds running each program once, in turn."""
    results = {label: ([], []) for label, _ in programs}
    for label, argv in programs:
        run_once(argv, env)
    for _ in range(runs):
        for label, argv in programs:
            wall, rss = run_once(argv, env)
            results[label][0].append(wall)
            results[label][1].append(rss)
    base_label = programs[0][0]
    base_wall, base_rss = results[base_label]
    print(f"\n{title}, beside a {base_label} to its first frame (median of {runs})\n")
    print("| figure | topout | yardstick | \u00d7 yardstick |")
    print("|---|---|---|---|")
    for label, _ in programs[1:]:
        wall, rss = results[label]
        table_row(f"{first_label}{label}, wall time", wall, base_wall, "ms", 1)
        table_row(f"{label}, peak RSS", rss, base_rss, "MiB", 1)
        first_label = ""
    sys.stdout.flush()
    return results


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--backend-host", required=True)
    parser.add_argument("--ca-file", required=True)
    parser.add_argument("--email", required=True)
    parser.add_argument("--build", default="build")
    args = parser.parse_args()
    password = sys.stdin.readline().strip()

    # The session's keyring, unlocked with a throwaway password.
    keyring = subprocess.run(["gnome-keyring-daemon", "--unlock", "--components=secrets"],
                             input=b"topout-bench", capture_output=True, check=True)
    env = dict(os.environ)
    for line in keyring.stdout.decode().splitlines():
        key, _, value = line.partition("=")
        if key and value:
            env[key] = value

    build = os.path.abspath(args.build)
    bare = [f"{build}/bench/bare_window", "--quit-after-first-frame"]
    app = [f"{build}/src/topout", "--backend-host", args.backend_host, "--ca-file", args.ca_file]

    block("Start-up to the login screen, nobody signed in", [
        ("bare window", bare),
        ("topout first frame", app + ["--quit-after-first-frame"]),
        ("topout login screen", app + ["--quit-after-screen", "login"]),
    ], args.runs, env, first_label="(a) ")

    signed = subprocess.run([f"{build}/bench/bench_sign_in", "--backend-host", args.backend_host,
                             "--ca-file", args.ca_file, args.email],
                            input=(password + "\n").encode(), env=env, capture_output=True)
    if signed.returncode != 0:
        sys.exit("signing in failed: " + signed.stderr.decode(errors="replace").strip())

    block("Start-up to the home screen, demo user signed in", [
        ("bare window", bare),
        ("topout first frame", app + ["--quit-after-first-frame"]),
        ("topout home screen", app + ["--quit-after-screen", "home"]),
    ], args.runs, env)


if __name__ == "__main__":
    main()
