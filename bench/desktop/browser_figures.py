#!/usr/bin/env python3
"""Quellwin beside the same Chromium started by hand, on the desktop that
browser_figures.sh starts. The two run one after the other, A B A B ..., and
each figure is printed with its ratio and its goal. Reads from the environment:
  QUELLWIN_PROGRAM    the release program folder's quellwin (a copy of the folder)
  QUELLWIN_TRAY_START bench_tray_start
  FIGURES_WORK        a scratch folder
  FIGURES_XSERVER     the X server's process id
  FIGURES_ROUNDS      rounds of each paired figure (default 3)
  FIGURES_IDLE_S      seconds of each idle stretch (default 10)
  FIGURES_ONLY        groups to run, comma-separated (paired, loads, memory, bursts; lists:
                      the two lists' figures only; rss: the program's RSS hidden and shown
                      only); all when empty
"""

import http.server
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import threading
import time

PROGRAM = os.environ["QUELLWIN_PROGRAM"]
FOLDER = os.path.dirname(PROGRAM)
TRAY_START = os.environ["QUELLWIN_TRAY_START"]
WORK = os.environ["FIGURES_WORK"]
XSERVER = int(os.environ["FIGURES_XSERVER"])
ROUNDS = int(os.environ.get("FIGURES_ROUNDS", "3"))
IDLE_S = float(os.environ.get("FIGURES_IDLE_S", "10"))
ONLY = {g for g in os.environ.get("FIGURES_ONLY", "").split(",") if g}
HZ = os.sysconf("SC_CLK_TCK")
CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser") or "chromium"
# Both browsers get these; Quellwin adds only its pipe and --no-startup-window.
SWITCHES = ["--disable-gpu", "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--no-first-run", "--no-default-browser-check"]
if os.geteuid() == 0:
    SWITCHES.append("--no-sandbox")
BURST = 100
LOADS = 20
SUBRESOURCES = 20

# ---------------------------------------------------------------- the server


class Requests:
    def __init__(self):
        self.cond = threading.Condition()
        self.seen = []  # (time, path)

    def add(self, path):
        with self.cond:
            self.seen.append((time.time(), path))
            self.cond.notify_all()

    def wait(self, pattern, count=1, timeout=20.0):
        """The time of the count-th request matching pattern, or None."""
        regex = re.compile(pattern)
        deadline = time.time() + timeout
        with self.cond:
            while True:
                hits = [t for t, p in self.seen if regex.search(p)]
                if len(hits) >= count:
                    return hits[count - 1]
                left = deadline - time.time()
                if left <= 0:
                    return None
                self.cond.wait(left)

    def count(self, pattern):
        regex = re.compile(pattern)
        with self.cond:
            return sum(1 for _, p in self.seen if regex.search(p))


REQUESTS = Requests()
GIF = (b"GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00"
       b"\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;")


def page(path):
    query = dict(part.split("=", 1) for part in path.partition("?")[2].split("&") if "=" in part)
    run = query.get("run", "0")
    if path.startswith("/page"):
        # One button over the whole page: the pointer rests on it, a click opens a window.
        return ("<html><head><title>figures</title></head><body style='margin:0'>"
                "<button style='width:100vw;height:100vh;font-size:40px' "
                f"onclick=\"window.open('/new?run={run}')\">open</button><script>"
                f"onload = function () {{ fetch('/ready?run={run}'); }};</script></body></html>")
    if path.startswith("/load"):
        n = int(query.get("n", "1"))
        images = "".join(f"<img src='/img?run={run}&n={n}&i={i}'>" for i in range(SUBRESOURCES))
        following = f"location = '/load?run={run}&n={n + 1}';" if n < LOADS else ""
        return (f"<html><body>{images}<script>onload = function () {{"
                f" fetch('/loaded?run={run}&n={n}').then(function () {{ {following} }}); }};"
                "</script></body></html>")
    if path.startswith("/burst"):
        return (f"<html><body>burst<script>for (var i = 0; i < {BURST}; i++)"
                f" window.open('/popup?run={run}&i=' + i);</script></body></html>")
    return "<html><body>page</body></html>"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        REQUESTS.add(self.path)
        if self.path.startswith("/img"):
            body, kind = GIF, "image/gif"
        elif self.path.startswith("/favicon"):
            body, kind = b"", "image/x-icon"
        else:
            body, kind = page(self.path).encode(), "text/html"
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


SERVER = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
SERVER.daemon_threads = True
SERVER.handle_error = lambda request, address: None  # a browser ended mid-request
threading.Thread(target=SERVER.serve_forever, daemon=True).start()
BASE = f"http://127.0.0.1:{SERVER.server_address[1]}"

# ---------------------------------------------------------------- processes


def stat_fields(pid):
    with open(f"/proc/{pid}/stat") as f:
        return f.read().rsplit(")", 1)[1].split()


def parents():
    found = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                found[int(entry)] = int(stat_fields(entry)[1])
            except (OSError, IndexError, ValueError):
                pass
    return found


def tree(root):
    links = parents()
    members = {root}
    grew = True
    while grew:
        grew = False
        for pid, parent in links.items():
            if parent in members and pid not in members:
                members.add(pid)
                grew = True
    return {pid for pid in members if pid in links}


def ticks(pids):
    out = {}
    for pid in pids:
        try:
            fields = stat_fields(pid)
            out[pid] = int(fields[11]) + int(fields[12])
        except (OSError, IndexError, ValueError):
            pass
    return out


def idle_percent(root, seconds):
    """% of one core used by root's tree and the X server over seconds."""
    before = ticks(tree(root) | {XSERVER})
    t0 = time.time()
    time.sleep(seconds)
    after = ticks(tree(root) | {XSERVER})
    used = sum(v - before.get(pid, 0) for pid, v in after.items())
    return 100.0 * used / HZ / (time.time() - t0)


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024 / 1e6
    return float("nan")


def settle(pid, most_s=10.0):
    """Waits until pid has used no CPU for a second (at most most_s)."""
    deadline = time.time() + most_s
    last = ticks([pid]).get(pid)
    while time.time() < deadline:
        time.sleep(0.5)
        now = ticks([pid]).get(pid)
        if now == last:
            time.sleep(0.5)
            if ticks([pid]).get(pid) == now:
                return
        last = now


def running(pid):
    """False once pid is gone or a zombie (it may go while being looked at)."""
    try:
        return stat_fields(pid)[0] != "Z"
    except (OSError, IndexError):
        return False


def end_tree(proc, wait_s=15.0):
    members = tree(proc.pid)
    try:
        proc.send_signal(signal.SIGTERM)
    except ProcessLookupError:
        pass
    deadline = time.time() + wait_s
    while time.time() < deadline:
        proc.poll()
        if not any(running(pid) for pid in members if pid != proc.pid) \
                and proc.returncode is not None:
            return
        time.sleep(0.05)
    for pid in members:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    proc.wait()


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout


def rest_pointer_away():
    xdotool("mousemove", "4", "790")


def rest_pointer_on_page():
    """Moves the pointer to the middle of the browser's window; False when none."""
    windows = xdotool("search", "--onlyvisible", "--class", "chromium").split()
    if not windows:
        return False
    shell = dict(line.split("=", 1) for line in
                 xdotool("getwindowgeometry", "--shell", windows[-1]).split() if "=" in line)
    x = int(shell["X"]) + int(shell["WIDTH"]) // 2
    y = int(shell["Y"]) + int(shell["HEIGHT"]) // 2
    xdotool("mousemove", str(x), str(y))
    return True


class Run:
    """One start of one of the two browsers, with a fresh profile."""
    counter = 0

    templates = {}

    def __init__(self, kind, url_path, log=False, keep=False):
        Run.counter += 1
        self.id = f"{kind[0]}{Run.counter}"
        self.keep = keep
        self.profile = os.path.join(WORK, "profiles", self.id)
        # A profile made by a first start, without its saved session: each
        # start is a browser's everyday start, not its very first one.
        if kind in Run.templates:
            shutil.copytree(Run.templates[kind], self.profile, symlinks=True,
                            ignore=shutil.ignore_patterns("Singleton*", "Sessions", "Crash*"))
        else:
            os.makedirs(self.profile)
        url = f"{BASE}{url_path}{'&' if '?' in url_path else '?'}run={self.id}"
        if kind == "quellwin":
            command = [PROGRAM, "--profile", self.profile]
            command += ["--log"] if log else []
            for switch in SWITCHES:
                command += ["--browser-switch", switch]
            command.append(url)
        else:
            command = [CHROMIUM, f"--user-data-dir={self.profile}", *SWITCHES, url]
        self.lines = []
        self.lines_cond = threading.Condition()
        rest_pointer_away()
        self.started = time.time()
        self.proc = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE if log else subprocess.DEVNULL)
        if log:
            threading.Thread(target=self._read_log, daemon=True).start()

    def _read_log(self):
        for raw in self.proc.stderr:
            with self.lines_cond:
                self.lines.append((time.time(), raw.decode(errors="replace")))
                self.lines_cond.notify_all()

    def wait_lines(self, prefix, count, timeout=20.0):
        deadline = time.time() + timeout
        with self.lines_cond:
            while True:
                hits = [t for t, line in self.lines if line.startswith(prefix)]
                if len(hits) >= count:
                    return hits[count - 1]
                left = deadline - time.time()
                if left <= 0:
                    return None
                self.lines_cond.wait(left)

    def request(self, what, count=1, timeout=20.0):
        return REQUESTS.wait(rf"^/{what}\?(.*&)?run={self.id}(&|$)", count, timeout)

    def end(self):
        end_tree(self.proc)
        if not self.keep:
            shutil.rmtree(self.profile, ignore_errors=True)


def make_profiles():
    for kind in ("quellwin", "stock"):
        run = Run(kind, "/page", keep=True)
        run.request("ready", timeout=60.0)
        time.sleep(1.0)
        run.end()
        Run.templates[kind] = run.profile


# ---------------------------------------------------------------- figures

ROWS = []


def ms(seconds):
    return None if seconds is None else seconds * 1000.0


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def row(name, a, b, unit, goal, compared="stock", today=""):
    """A figure: Quellwin's median, the comparison's, their ratio and the goal."""
    ma, mb = median(a), median(b) if b is not None else None
    ratio = ma / mb if ma is not None and mb not in (None, 0) else None
    def fmt(v):
        return "-" if v is None else (f"{v:.3f}" if v < 10 else f"{v:.1f}" if v < 1000 else f"{v:.0f}")
    ROWS.append((name, fmt(ma), fmt(mb), compared, "-" if ratio is None else f"{ratio:.2f}x",
                 unit, goal, today, " ".join(fmt(v) for v in a)))
    print(f"  {name}: {fmt(ma)} {unit} against {fmt(mb)} ({compared}); runs {ROWS[-1][-1]}",
          file=sys.stderr, flush=True)


def paired_runs():
    """Start, pointer resting on the page, gesture click: both browsers in turn."""
    fig = {k: {"start": [], "idle": [], "click": []} for k in ("quellwin", "stock")}
    for _ in range(ROUNDS):
        for kind in ("quellwin", "stock"):
            run = Run(kind, "/page")
            first = run.request("page")
            fig[kind]["start"].append(ms(first - run.started) if first else None)
            ready = run.request("ready")
            if ready is None or not rest_pointer_on_page():
                print(f"  ({kind}: the page did not show)", file=sys.stderr)
                run.end()
                continue
            time.sleep(2.0)
            fig[kind]["idle"].append(idle_percent(run.proc.pid, IDLE_S))
            clicked = time.time()
            xdotool("click", "1")
            new = run.request("new", timeout=10.0)
            fig[kind]["click"].append(ms(new - clicked) if new else None)
            run.end()
    q, s = fig["quellwin"], fig["stock"]
    row("idle, pointer resting on a page, whole tree + X", q["idle"], s["idle"], "% core",
        "<= 1.2x", today="2.2% (stock 0.1%)")
    row("start -> first page request", q["start"], s["start"], "ms", "<= 1.05x", today="1.23x")
    row("gesture click -> new page's request", q["click"], s["click"], "ms", "<= 1.1x",
        today="1.28x")


def page_loads():
    fig = {"quellwin": [], "stock": []}
    for _ in range(max(2, ROUNDS - 1)):
        for kind in fig:
            run = Run(kind, "/load?n=1")
            first = run.request("load")
            last = run.request("loaded", count=LOADS, timeout=60.0)
            fig[kind].append(ms((last - first) / LOADS) if first and last else None)
            run.end()
    row(f"page load, {SUBRESOURCES} subresources (loop of {LOADS})", fig["quellwin"],
        fig["stock"], "ms", "~1.0x", today="0.92x")


def write_lines(name, count):
    """Addresses in the History List, domain names in the Exception List."""
    path = os.path.join(FOLDER, name)
    line = "www.host{0}.example" if name.startswith("Exception") else "http://host{0}.example/page/{0}"
    with open(path, "w", newline="") as f:
        if count:
            f.write("".join(line.format(i) + "\r\n" for i in range(count)))


def reset_lists():
    write_lines("HistoryList.txt", 0)
    write_lines("ExceptionList.txt", 0)


def start_to_tray():
    """The program alone (no browser): ms to the icon embedded, its pid and process."""
    rest_pointer_away()
    proc = subprocess.Popen([TRAY_START, "quellwin", "trayer", PROGRAM], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    started_ms, pid = proc.stdout.readline().split()
    # -1: no icon within 10 s
    return (float(started_ms) if float(started_ms) >= 0 else None), int(pid), proc


def stop_tray_start(pid, proc):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        proc.wait(timeout=15)
    except subprocess.TimeoutExpired:
        os.kill(pid, signal.SIGKILL)
        proc.wait()


def show_main_window():
    tray = xdotool("search", "--onlyvisible", "--class", "trayer").split()
    if tray:
        xdotool("mousemove", "--window", tray[0], "12", "12", "click", "1")
        subprocess.run(["timeout", "5", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                        "^Tandrel Quellwin$"], capture_output=True)
    rest_pointer_away()


def memory_and_lists(with_window=True, with_lists=True):
    reset_lists()
    hidden, shown = [], []
    for _ in range(ROUNDS if with_window else 0):
        _, pid, proc = start_to_tray()
        settle(pid)
        hidden.append(rss_mb(pid))
        show_main_window()
        settle(pid)
        shown.append(rss_mb(pid))
        stop_tray_start(pid, proc)
    if with_window:
        row("RSS of quellwin, window hidden", hidden, None, "MB", "", compared="",
            today="40.2 MB")
        row("RSS of quellwin, window shown", shown, None, "MB", "<= 40 MB", compared="",
            today="43.3 MB")
    if not with_lists:
        return

    empty = []
    cases = [("History List", "HistoryList.txt", 100000, "<= 120 ms, <= 50 MB", "670 ms, 90 MB"),
             ("Exception List", "ExceptionList.txt", 100000, "", "618 ms, 92 MB"),
             ("History List", "HistoryList.txt", 1000000, "", ""),
             ("Exception List", "ExceptionList.txt", 1000000, "<= 1 s, <= 150 MB",
              "6.5 s, 571 MB")]
    results = {}
    for _ in range(ROUNDS):
        reset_lists()
        started, pid, proc = start_to_tray()
        settle(pid)
        empty.append((started, rss_mb(pid)))
        stop_tray_start(pid, proc)
        for index, (title, name, count, _, _) in enumerate(cases):
            reset_lists()
            write_lines(name, count)
            started, pid, proc = start_to_tray()
            settle(pid, 30.0)
            results.setdefault(index, []).append((started, rss_mb(pid)))
            stop_tray_start(pid, proc)
    reset_lists()
    empty_ms = [v[0] for v in empty]
    row("start -> tray, empty lists", empty_ms, None, "ms", "", compared="",
        today="58-79 ms")
    row("  RSS at tray, empty lists", [v[1] for v in empty], None, "MB", "", compared="")
    for index, (title, _, count, goal, today) in enumerate(cases):
        row(f"start -> tray, {count:,}-line {title}", [v[0] for v in results[index]], empty_ms,
            "ms", goal, compared="empty lists", today=today)
        row(f"  RSS at tray, {count:,}-line {title}", [v[1] for v in results[index]],
            [v[1] for v in empty], "MB", "", compared="empty lists")


def bursts():
    fig = {"empty": [], "100k": []}
    for _ in range(max(2, ROUNDS - 1)):
        for case in fig:
            reset_lists()
            if case == "100k":
                write_lines("HistoryList.txt", 100000)
            run = Run("quellwin", "/burst", log=True)
            first = run.request("burst", timeout=30.0)
            last = run.wait_lines("popup ", BURST, timeout=30.0)
            decided = sum(1 for _, line in run.lines if line.startswith("popup "))
            if last is None:
                print(f"  ({case}: {decided} of {BURST} popups decided)", file=sys.stderr)
            fig[case].append(ms(last - first) if first and last else None)
            run.end()
    reset_lists()
    row(f"{BURST} popups with --log, 100,000-line History List", fig["100k"], fig["empty"], "ms",
        "<= 1.1x", compared="empty list", today="1.09 s")


def main():
    print(f"Quellwin against {CHROMIUM} started by hand (same switches, no pipe);"
          f" {ROUNDS} rounds, idle stretches of {IDLE_S:.0f} s, server {BASE}", flush=True)
    def wanted(*groups):
        return not ONLY or any(g in ONLY for g in groups)
    if wanted("paired", "loads", "memory", "bursts", "lists"):
        make_profiles()
    if wanted("paired"):
        paired_runs()
    if wanted("loads"):
        page_loads()
    if wanted("memory", "lists", "rss"):
        memory_and_lists(with_window=wanted("memory", "rss"), with_lists=wanted("memory", "lists"))
    if wanted("bursts", "lists"):
        bursts()
    SERVER.shutdown()
    header = ("figure", "quellwin", "compared", "with", "ratio", "unit", "goal", "today")
    widths = [max(len(str(r[i])) for r in ROWS + [header]) for i in range(len(header))]
    print()
    for r in [header] + ROWS:
        print("  ".join(str(r[i]).ljust(widths[i]) for i in range(len(header))).rstrip())
    print("\nMedians of the runs; ratio is quellwin's median over the compared one's;"
          " - is none measured (at the tray: no icon within 10 s). Quellwin's runs:")
    for r in ROWS:
        print(f"  {r[0].strip()}: {r[-1]}")


if __name__ == "__main__":
    main()
