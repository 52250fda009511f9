#!/usr/bin/env python3
"""Figure (g) of scripts/bench: topout-server instances behind nginx.

Starts 3 topout-server instances on one PostgreSQL (the database that
topout-standings-bench filled, LOCATION), each pinned to 2 cores of its own
(0-1, 2-3, 4-5) with PostgreSQL's processes on 6-11, and 3 nginx on loopback
(pinned to 12-13, 2 workers each), proxying over HTTPS to the first 1, 2 and
3 instances in turn (round robin, kept upstream connections). wrk (core 14)
sends the mixed load of server/bench/load_mix.lua with 32 keep-alive
clients: straight to the first instance, and through each nginx. Then a
public GET, the event's live results (/api/live/ID, every category ranked;
the event is published for it), through nginx's 2-second micro-cache
against the same GET straight to an instance; and card lines only
(server/bench/log_route.lua, every call a write transaction, which follow
one another across all instances) through nginx to 3 instances against
straight to one. Prints table rows: median (min–max) of RUNS runs of
SECONDS seconds (the GETs and writes at most 10 s) and the ratio run by
run.

    proxy_bench.py --server BIN --nginx BIN --data-dir DIR --database LOCATION [--runs N] [--seconds S]

DIR is the data dir topout-standings-bench left; the instances get data dirs
of their own under DIR/postgresql and share its certificate, so that nginx
checks each one against that CA.
"""
import argparse
import os
import socket
import subprocess
import sys
import time

import desk_bench  # the administrators' client
import load_bench as lb

INSTANCE_CORES = ["0,1", "2,3", "4,5"]
POSTGRESQL_CORES = "6-11"
NGINX_CORES = "12,13"
WRK_CORES = "14"
# For the GETs, which load one instance or none and not PostgreSQL: every
# core that neither that instance nor nginx uses.
SPARE_CORES = "2-11,14"
LOG_SCRIPT = os.path.join(lb.ROOT, "server", "bench", "log_route.lua")

NGINX_CONF = """\
{user}worker_processes 2;
pid {prefix}/nginx.pid;
error_log {prefix}/error.log warn;
events {{ worker_connections 1024; }}
http {{
  access_log off;
  client_body_temp_path {prefix}/body;
  proxy_temp_path {prefix}/proxy;
  fastcgi_temp_path {prefix}/fastcgi;
  uwsgi_temp_path {prefix}/uwsgi;
  scgi_temp_path {prefix}/scgi;
  proxy_cache_path {prefix}/cache levels=1:2 keys_zone=micro:1m max_size=16m inactive=10s use_temp_path=off;
  upstream topout {{
{servers}
    keepalive 16;
    keepalive_timeout 4s;
  }}
  server {{
    listen 127.0.0.1:{port} ssl;
    ssl_certificate {cert};
    ssl_certificate_key {key};
    client_max_body_size 16m;
    proxy_http_version 1.1;
    proxy_set_header Connection "";
    proxy_set_header Host $http_host;
    proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;
    proxy_ssl_verify on;
    proxy_ssl_trusted_certificate {ca};
    proxy_ssl_name localhost;
    proxy_ssl_session_reuse on;
    location / {{
      proxy_pass https://topout;
    }}
    # Public GETs: every reply held 2 s, one request at a time going to an
    # instance for a missing entry.
    location /api/live/ {{
      proxy_pass https://topout;
      proxy_cache micro;
      proxy_cache_valid 200 2s;
      proxy_cache_lock on;
      proxy_ignore_headers Cache-Control Expires;
    }}
  }}
}}
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_nginx(binary, prefix, listens, tls):
    os.makedirs(prefix, exist_ok=True)
    port = free_port()
    servers = "\n".join(f"    server {listen};" for listen in listens)
    conf = os.path.join(prefix, "nginx.conf")
    with open(conf, "w") as f:
        # As root, nginx's workers would run as nobody, who cannot enter the
        # bench's private directories.
        user = "user root;\n" if os.geteuid() == 0 else ""
        f.write(NGINX_CONF.format(user=user, prefix=prefix, port=port, servers=servers, **tls))
    proc = subprocess.Popen(["taskset", "-c", NGINX_CORES, binary, "-p", prefix, "-c", conf, "-e",
                             os.path.join(prefix, "error.log"), "-g", "daemon off;"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    for _ in range(200):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return proc, f"https://127.0.0.1:{port}"
        except OSError:
            if proc.poll() is not None:
                break
            time.sleep(0.05)
    proc.kill()
    sys.exit(f"proxy_bench: nginx did not start:\n{proc.stderr.read()}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--nginx", default="/usr/sbin/nginx")
    parser.add_argument("--data-dir", required=True)
    parser.add_argument("--database", required=True)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=int, default=20)
    args = parser.parse_args()

    base = os.path.join(args.data_dir, "postgresql")
    fields = os.path.join(base, "load-fields")
    tls_dir = os.path.join(base, "tls")
    tls = {"cert": os.path.join(tls_dir, "server-cert.pem"), "key": os.path.join(tls_dir, "server-key.pem"),
           "ca": os.path.join(tls_dir, "ca.pem")}
    lb.pin_postgresql(args.database, POSTGRESQL_CORES)
    # The instances take X-Forwarded-For from nginx where they offer to.
    helptext = subprocess.run([args.server, "--help"], capture_output=True, text=True, check=False).stdout
    proxy_option = ("--trusted-proxy", "127.0.0.1") if "--trusted-proxy" in helptext else ()

    with open(fields) as f:
        given = dict(line.split(" ", 1) for line in f.read().splitlines())
    live = f"/api/live/{given['event_id']}"

    procs, listens = [], []
    direct, behind, get_direct, get_cached = [], {1: [], 2: [], 3: []}, [], []
    writes_direct, writes_behind = [], []
    short = min(args.seconds, 10)

    def load(url, seconds=args.seconds, cores=WRK_CORES, threads=1, **kw):
        time.sleep(5)  # idle kept connections of the run before are closed by now
        return lb.run_wrk(url, 32, seconds, cores=cores, threads=threads, **kw)

    try:
        for i, cores in enumerate(INSTANCE_CORES):
            data_dir = os.path.join(base, f"instance{i + 1}")
            os.makedirs(data_dir, mode=0o700, exist_ok=True)
            proc, listen = lb.start_server(args.server, data_dir, cores=cores,
                                           extra=("--database", args.database, "--cert", tls["cert"], "--key",
                                                  tls["key"], *proxy_option))
            procs.append(proc)
            listens.append(listen)
        nginx = {}
        for n in (1, 2, 3):
            proc, url = start_nginx(args.nginx, os.path.join(base, f"nginx{n}"), listens[:n], tls)
            procs.append(proc)
            nginx[n] = url
        # The live results are public once the event is published.
        admin = desk_bench.Client(int(listens[0].rsplit(":", 1)[1]), tls["ca"],
                                  [("token", given["token"]), ("user_id", given["user_id"])])
        admin.call("publish_event", [("id", given["event_id"]), ("published_status", "1")])
        admin.close()
        for n in (1, 2, 3):  # warm-up: connections, statements, caches of every instance
            lb.run_wrk(nginx[n], 32, 2, fields, cores=WRK_CORES, threads=1)
        for _ in range(args.runs):
            direct.append(load(f"https://{listens[0]}", fields=fields))
            for n in (1, 2, 3):
                behind[n].append(load(nginx[n], fields=fields))
            get_direct.append(load(f"https://{listens[0]}{live}", short, SPARE_CORES, 8))
            get_cached.append(load(f"{nginx[1]}{live}", short, SPARE_CORES, 8))
            writes_direct.append(load(f"https://{listens[0]}", short, fields=fields, script=LOG_SCRIPT))
            writes_behind.append(load(nginx[3], short, fields=fields, script=LOG_SCRIPT))
    finally:
        for proc in reversed(procs):
            lb.stop(proc)

    print(f"\nBehind nginx: topout-server instances on one PostgreSQL (6 cores), 2 cores each, nginx on 2 cores "
          f"proxying "
          f"over HTTPS (round robin, kept connections); 32 keep-alive clients sending standings, get_routes and a "
          f"route save in turn (wrk, {args.seconds} s, median of {args.runs})\n")
    print("| figure | behind nginx | yardstick | × yardstick |\n|---|---|---|---|")
    print(lb.row("(g) 1 instance, requests per second, vs the same instance without nginx", behind[1], direct, "rps",
                 0))
    print(lb.row("2 instances, requests per second, vs 1 instance behind nginx", behind[2], behind[1], "rps", 0))
    print(lb.row("3 instances, requests per second, vs 1 instance behind nginx", behind[3], behind[1], "rps", 0))
    print(lb.row("1 instance, p99 latency, ms, vs the same instance without nginx", behind[1], direct, "p99", 1))
    print(lb.row("3 instances, p99 latency, ms, vs 1 instance behind nginx", behind[3], behind[1], "p99", 1))
    print(lb.row("a public GET (the event's live results) through nginx's 2 s micro-cache vs straight to an "
                 "instance, requests per second (goal ≥ 10×)", get_cached, get_direct, "rps", 0))
    print(lb.row("log_route only (a write transaction each), 3 instances behind nginx vs 1 instance without it, "
                 "writes per second", writes_behind, writes_direct, "rps", 0))
    print(lb.row("log_route only, p99 latency, ms, 3 instances behind nginx vs 1 instance without it",
                 writes_behind, writes_direct, "p99", 1))
    runs = direct + get_direct + get_cached + writes_direct + writes_behind + [r for n in behind for r in behind[n]]
    errors = sum(r["errors"] for r in runs)
    print(f"| errors (must be 0) | {errors} | | |")
    if errors:
        sys.exit("proxy_bench: some requests failed")


if __name__ == "__main__":
    main()
