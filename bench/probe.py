#!/usr/bin/env python3
"""The small measurements bench/load.sh needs besides wrk.

  freeport                           a TCP port free on 127.0.0.1 right now
  wait PORT                          until PORT accepts connections (5 s at most)
  check PORT PATH FILE               GET PATH answers 200 with exactly FILE's bytes
  startup EXE WEBROOT RUNS           start-up time of `EXE -n PORT WEBROOT`, per run
  rss EXE WEBROOT PATH COUNT         peak resident size after COUNT requests for PATH
  table RESULTS                      the comparison table from load.sh's results
"""
import http.client
import socket
import statistics
import subprocess
import sys
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def accepts(port):
    try:
        socket.create_connection(("127.0.0.1", port), timeout=1).close()
        return True
    except OSError:
        return False


def wait(port, limit=5.0):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if accepts(port):
            return True
        time.sleep(0.01)
    return False


def get(port, path):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
    conn.request("GET", path, headers={"Connection": "close"})
    resp = conn.getresponse()
    body = resp.read()
    conn.close()
    return resp.status, body


def check(port, path, file):
    status, body = get(port, path)
    with open(file, "rb") as f:
        want = f.read()
    if status != 200 or body != want:
        sys.exit(f"port {port} {path}: status {status}, {len(body)} bytes, want 200 and {len(want)} bytes")


def startup(exe, webroot, runs):
    """Milliseconds from just before the process is spawned to the first
    connection its port accepts; the connect attempts spin without sleeping."""
    times = []
    for _ in range(runs):
        port = free_port()
        t0 = time.perf_counter()
        proc = subprocess.Popen([exe, "-n", str(port), webroot], stdout=subprocess.DEVNULL)
        while not accepts(port):
            if proc.poll() is not None or time.perf_counter() - t0 > 5:
                sys.exit(f"{exe} did not start listening")
        times.append((time.perf_counter() - t0) * 1000)
        proc.kill()
        proc.wait()
    print(f"start-up to accepting (ms, {runs} runs): median {statistics.median(times):.2f}, "
          f"min {min(times):.2f}, max {max(times):.2f}")


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def rss(exe, webroot, path, count):
    port = free_port()
    proc = subprocess.Popen([exe, "-n", str(port), webroot], stdout=subprocess.DEVNULL)
    try:
        if not wait(port):
            sys.exit(f"{exe} did not start listening")
        before = status_kib(proc.pid, "VmHWM")
        size = 0
        for _ in range(count):
            status, body = get(port, path)
            if status != 200:
                sys.exit(f"{path}: status {status}")
            size = len(body)
        peak = status_kib(proc.pid, "VmHWM")
        print(f"peak RSS serving {path} ({size} bytes) {count} times: {peak / 1024:.2f} MiB "
              f"({peak} KiB; {before} KiB before the first request)")
    finally:
        proc.kill()
        proc.wait()


def table(results):
    rates = {}  # server -> {path: best requests per second}
    order = []
    with open(results) as f:
        for line in f:
            server, path, rate = line.split()
            if server not in rates:
                order.append(server)
                rates[server] = {}
            rates[server][path] = max(float(rate), rates[server].get(path, 0.0))
    paths = list(rates["floor"])
    print(f"{'':<10}" + "".join(f"  {path:>27}" for path in paths))
    print(f"{'server':<10}" + f"  {'req/s':>9} {'x floor':>8} {'x nginx':>8}" * len(paths))
    for server in order:
        row = f"{server:<10}"
        for path in paths:
            r = rates[server][path]
            row += f"  {r:>9.0f} {r / rates['floor'][path]:>8.2f} {r / rates['nginx'][path]:>8.2f}"
        print(row)
    z, fl, ng = rates["zorvik"], rates["floor"], rates["nginx"]
    small, script = paths
    goals = [
        (f"{small} >= 0.95x floor", z[small] / fl[small], 0.95),
        (f"{small} >= 1.05x nginx", z[small] / ng[small], 1.05),
        (f"{script} >= 0.90x floor", z[script] / fl[script], 0.90),
    ]
    print()
    for name, got, want in goals:
        print(f"goal {name}: {got:.2f} {'met' if got >= want else 'NOT met'}")


def main(argv):
    cmd, args = argv[1], argv[2:]
    if cmd == "freeport":
        print(free_port())
    elif cmd == "wait":
        sys.exit(0 if wait(int(args[0])) else 1)
    elif cmd == "check":
        check(int(args[0]), args[1], args[2])
    elif cmd == "startup":
        startup(args[0], args[1], int(args[2]))
    elif cmd == "rss":
        rss(args[0], args[1], args[2], int(args[3]))
    elif cmd == "table":
        table(args[0])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
