#!/usr/bin/env python3
"""Competition-day figure (j) of scripts/bench: the audience of the live results.

Starts topout-server pinned to two cores (taskset -c 0,1) on a fresh data dir,
sets up the event of figure (h) and has its 300 phones sign up, register and
log their lines over --seconds as there (each polling the standings every
15 s). Meanwhile 2,000 simulated viewers poll the public live results
(/api/live/ID) every 10 s with the ETag of their last load, as the live page
in a browser does:

  straight   the viewers ask topout-server itself. It closes a connection
             that stays idle for 5 s, so every poll comes on a new one (a
             TLS handshake each); the viewers close theirs after the reply,
             as one address may hold at most 1,000 connections;
  nginx      the viewers ask nginx (the packaged site, packaging/nginx/
             topout.conf, on cores 2 and 3) on kept connections (nginx keeps
             an idle one 75 s); its 2-s micro-cache answers them and asks
             topout-server at most once per 2 s.

Each run starts on a fresh server. Every 200 is checked to carry no "email"
or "phone". The share of the viewers' polls that reached topout-server is
counted from the server's own log (one line per request).

Prints a markdown table: the viewers' poll p99 and p50 (goal ≤ 50 ms), the
share answered 304, the share that reached topout-server, and the phones' log
p99 beside them. Exits non-zero when a call fails.

    audience_bench.py --server BIN [--nginx BIN] [--seconds S] [--viewers N]
"""
import argparse
import http.client
import multiprocessing as mp
import os
import random
import secrets
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk_bench  # noqa: E402  (the server, the event's set-up, percentiles)
import phone_bench  # noqa: E402  (the phones of figure (h))

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SITE = os.path.join(ROOT, "packaging", "nginx", "topout.conf")
POLL_SECONDS = 10.0
VIEWER_PROCESSES = 20
NGINX_CORES = "2,3"
# Viewers and phones from one address: more connections than the server allows
# one address by default (real viewers come from many), its most.
CONNECTIONS = 1000


def viewer_process(port, ca_file, event, count, keep, go, t0, seconds, results):
    """count viewers in threads; each polls the live results every 10 s with its ETag, keeping its
    connection or not."""
    def viewer(index):
        client = phone_bench.Phone(port, ca_file)
        rng = random.Random(index)
        at = t0 + rng.uniform(0, POLL_SECONDS)
        etag, shown, polls, errors = None, False, [], 0
        go.wait()
        while at < t0 + seconds:
            pause = at - time.monotonic()
            if pause > 0:
                time.sleep(pause)
            at += POLL_SECONDS
            sent = time.monotonic()
            try:
                status, reply, out = client.request("GET", f"live/{event}", etag=etag)
                received = time.monotonic()
                if status == 200:
                    text = str(out)
                    if "'email'" in text or "'phone'" in text:
                        raise desk_bench.Refused("the live results carry an e-mail or a phone")
                    etag, shown = reply.getheader("ETag"), True
                elif status != 304 or not shown:
                    raise desk_bench.Refused(f"live: HTTP {status}")
                polls.append(((received - sent) * 1000, status == 304))
                if not keep:
                    client.close()
            except (desk_bench.Refused, OSError, http.client.HTTPException, ValueError) as e:
                errors += 1
                if errors == 1:
                    print(f"audience_bench: viewer {index}: {e!r}", file=sys.stderr)
                client.close()
        client.close()
        results.put(("viewer", polls, errors))

    threads = [threading.Thread(target=viewer, args=(i,)) for i in range(count)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_nginx(binary, prefix, server_port, tls_dir):
    """The packaged site with one instance, this run's ports and files; returns the process and its port."""
    with open(SITE) as f:
        site = f.read()
    if "location /api/live/" not in site:
        sys.exit("audience_bench: the nginx site has no location for /api/live/")
    port = free_port()
    os.makedirs(os.path.join(prefix, "tls"))
    os.makedirs(os.path.join(prefix, "temp"))
    for name, to in (("server-cert.pem", "fullchain.pem"), ("server-key.pem", "privkey.pem"),
                     ("ca.pem", "instances-ca.pem")):
        shutil.copy(os.path.join(tls_dir, name), os.path.join(prefix, "tls", to))
    lines = []
    for line in site.splitlines():
        if line.strip().startswith("server 127.0.0.1:844"):
            if "8441" in line:
                lines.append(line.replace("127.0.0.1:8441", f"127.0.0.1:{server_port}"))
            continue
        lines.append(line)
    site = "\n".join(lines)
    for old, new in (("listen 443 ssl http2;", f"listen 127.0.0.1:{port} ssl;"), ("listen [::]:443 ssl http2;", ""),
                     ("listen 80;", f"listen 127.0.0.1:{free_port()};"), ("listen [::]:80;", ""),
                     ("/etc/topout/tls/", prefix + "/tls/"), ("/var/cache/nginx/topout", prefix + "/cache")):
        site = site.replace(old, new)
    with open(os.path.join(prefix, "topout.conf"), "w") as f:
        f.write(site)
    user = "user root;\n" if os.geteuid() == 0 else ""
    conf = os.path.join(prefix, "nginx.conf")
    with open(conf, "w") as f:
        f.write(f"{user}worker_processes 2;\npid {prefix}/nginx.pid;\nerror_log {prefix}/error.log warn;\n"
                f"events {{ worker_connections 8192; }}\nworker_rlimit_nofile 20000;\n"
                f"http {{\n  access_log off;\n"
                + "".join(f"  {kind}_temp_path {prefix}/temp/{kind};\n"
                          for kind in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
                + f"  include {prefix}/topout.conf;\n}}\n")
    proc = subprocess.Popen(["taskset", "-c", NGINX_CORES, binary, "-p", prefix, "-c", conf, "-e",
                             os.path.join(prefix, "error.log"), "-g", "daemon off;"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    for _ in range(200):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return proc, port
        except OSError:
            if proc.poll() is not None:
                break
            time.sleep(0.05)
    proc.kill()
    sys.exit(f"audience_bench: nginx did not start:\n{proc.stderr.read()}")


def run_once(args, work, mode):
    data_dir = os.path.join(work, mode)
    os.makedirs(data_dir, mode=0o700)
    email, password = "audience-bench@example.com", secrets.token_hex(16)
    proc, port, ca_file = desk_bench.start_server(args.server, data_dir, email, password,
                                                  ["--connections-per-address", str(CONNECTIONS)])
    nginx = None
    try:
        login = desk_bench.Client(port, ca_file).call("email_login", [("email", email),
                                                                      ("password", password)])["data"]
        setup = desk_bench.Client(port, ca_file, [("token", login["auth_token"]), ("user_id", login["user_id"])])
        event, categories, routes = desk_bench.set_up_event(setup)
        setup.close()
        viewers_port = port
        if mode == "nginx":
            nginx, viewers_port = start_nginx(args.nginx, os.path.join(data_dir, "nginx"), port,
                                              os.path.join(data_dir, "tls"))

        with mp.Pool(8) as pool:
            accounts = pool.starmap(phone_bench.sign_up,
                                    [(port, ca_file, event, categories[i % len(categories)], i)
                                     for i in range(phone_bench.PHONES)])
        plans, _ = phone_bench.plan_day(accounts, routes, args.seconds)
        with open(os.path.join(data_dir, "server.log")) as log:
            before = sum(1 for line in log if " GET /api/live/" in line)

        results = mp.Queue()
        go = mp.Event()
        t0 = time.monotonic() + 3.0
        roles = [mp.Process(target=phone_bench.phones_process,
                            args=(port, ca_file, event, plans[p::phone_bench.PROCESSES], go, t0, args.seconds,
                                  results), daemon=True) for p in range(phone_bench.PROCESSES)]
        share = [args.viewers // VIEWER_PROCESSES + (p < args.viewers % VIEWER_PROCESSES)
                 for p in range(VIEWER_PROCESSES)]
        roles += [mp.Process(target=viewer_process, args=(viewers_port, ca_file, event, n, mode == "nginx", go, t0,
                                                          args.seconds, results), daemon=True) for n in share]
        for role in roles:
            role.start()
        go.set()
        polls, log_ms, errors = [], [], 0
        for _ in range(phone_bench.PHONES + args.viewers):
            got = results.get(timeout=args.seconds + 180)
            if got[0] == "viewer":
                polls += got[1]
                errors += got[2]
            else:
                log_ms += [(received - sent) * 1000 for _, sent, received, _ in got[1]]
                errors += got[4]
        for role in roles:
            role.join()
        with open(os.path.join(data_dir, "server.log")) as log:
            reached = sum(1 for line in log if " GET /api/live/" in line) - before
    finally:
        if nginx:
            nginx.terminate()
            nginx.wait()
        desk_bench.stop_server(proc)
        shutil.rmtree(data_dir, ignore_errors=True)
    if errors:
        sys.exit(f"audience_bench ({mode}): {errors} failed calls")
    poll_ms = [ms for ms, _ in polls]
    return {"polls": len(polls), "poll_p99": desk_bench.percentile(poll_ms, 99),
            "poll_p50": desk_bench.percentile(poll_ms, 50),
            "not_modified": sum(1 for _, nm in polls if nm) / len(polls), "reached": reached / len(polls),
            "log_p99": desk_bench.percentile(log_ms, 99)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--nginx", default="/usr/sbin/nginx")
    parser.add_argument("--seconds", type=float, default=120, help="how long the phones log and the viewers poll")
    parser.add_argument("--viewers", type=int, default=2000)
    args = parser.parse_args()

    cpus = os.sched_getaffinity(0) - {0, 1, 2, 3}
    if cpus:
        os.sched_setaffinity(0, cpus)
    else:
        print("audience_bench: no cores beside the server's and nginx's; the benchmark shares them",
              file=sys.stderr)
    work = tempfile.mkdtemp(prefix="topout-audience-bench-")
    try:
        runs = [("straight to topout-server", run_once(args, work, "straight")),
                ("through nginx's 2-s cache", run_once(args, work, "nginx"))]
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print(f"\nThe audience: {args.viewers:,} viewers poll the live results every {POLL_SECONDS:g} s with their ETag "
          f"(on a new connection each time straight, kept through nginx), while the {phone_bench.PHONES} phones of (h) log their lines over "
          f"{args.seconds:g} s; topout-server (SQLite) on 2 cores, nginx on 2 others\n")
    print("| figure | " + " | ".join(name for name, _ in runs) + " |\n|---|" + "---|" * len(runs))
    rows = [("(j) a viewer's poll p99, ms (goal ≤ 50)", lambda r: f"{r['poll_p99']:.1f}"),
            ("a viewer's poll p50, ms", lambda r: f"{r['poll_p50']:.1f}"),
            ("viewers' polls", lambda r: f"{r['polls']:,}"),
            ("polls answered 304 Not Modified", lambda r: f"{100 * r['not_modified']:.0f} %"),
            ("polls that reached topout-server", lambda r: f"{100 * r['reached']:.1f} %"),
            ("the phones' log p99 meanwhile, ms", lambda r: f"{r['log_p99']:.1f}")]
    for label, cell in rows:
        print(f"| {label} | " + " | ".join(cell(r) for _, r in runs) + " |")


if __name__ == "__main__":
    main()
