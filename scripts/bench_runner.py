#!/usr/bin/env python3
"""Runs the start-up measurements for scripts/bench inside its D-Bus session.

Starts a gnome-keyring for the session, then runs the bare window and topout
alternately, each to its first frame, RUNS times: wall time from spawn to exit
and the child's peak RSS (from wait4). Signs in once between the login and
home blocks. Prints medians and ratios against the bare window of the same
block. Reads the demo password from stdin.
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


def block(title, programs, runs, env):
    """programs: list of (label, argv). One warm-up each, then `runs` alternating rounds."""
    results = {label: ([], []) for label, _ in programs}
    for label, argv in programs:
        run_once(argv, env)
    for _ in range(runs):
        for label, argv in programs:
            wall, rss = run_once(argv, env)
            results[label][0].append(wall)
            results[label][1].append(rss)
    base_label = programs[0][0]
    base_wall = statistics.median(results[base_label][0])
    base_rss = statistics.median(results[base_label][1])
    print(f"\n{title} (median of {runs})")
    print(f"  {'program':<28} {'wall ms':>8} {'x bare':>7} {'peak RSS MiB':>13} {'x bare':>7}")
    rows = {}
    for label, _ in programs:
        wall = statistics.median(results[label][0])
        rss = statistics.median(results[label][1])
        rows[label] = (wall, rss)
        print(f"  {label:<28} {wall:8.1f} {wall / base_wall:7.2f} {rss:13.1f} {rss / base_rss:7.2f}")
    sys.stdout.flush()
    return rows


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

    block("Login screen, nobody signed in", [
        ("bare window", bare),
        ("topout first frame", app + ["--quit-after-first-frame"]),
        ("topout login screen", app + ["--quit-after-screen", "login"]),
    ], args.runs, env)

    signed = subprocess.run([f"{build}/bench/bench_sign_in", "--backend-host", args.backend_host,
                             "--ca-file", args.ca_file, args.email],
                            input=(password + "\n").encode(), env=env, capture_output=True)
    if signed.returncode != 0:
        sys.exit("signing in failed: " + signed.stderr.decode(errors="replace").strip())

    block("Home screen, demo user signed in", [
        ("bare window", bare),
        ("topout first frame", app + ["--quit-after-first-frame"]),
        ("topout home screen", app + ["--quit-after-screen", "home"]),
    ], args.runs, env)


if __name__ == "__main__":
    main()
