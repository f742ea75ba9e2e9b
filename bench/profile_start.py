#!/usr/bin/env python3
"""Start to first request: from `quellwin URL` to the page's first request at a
local server, on the user's own Chromium profile (made by an ordinary start)
beside the separate profile, on a virtual X screen of its own (Xvfb), each run
with a throwaway HOME. Prints the medians and every run.
  python3 bench/profile_start.py [PROGRAM_FOLDER] [RUNS]
PROGRAM_FOLDER defaults to build/release/program (build it first)."""
import http.server, os, shutil, signal, statistics, subprocess, sys, tempfile, threading, time

folder = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release/program")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
chromium = shutil.which("chromium") or shutil.which("chromium-browser")
if not os.path.exists(os.path.join(folder, "quellwin")) or not chromium:
    sys.exit("needs %s/quellwin and chromium" % folder)

first = {}
class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        first.setdefault(self.path, time.monotonic())
        body = b"<html><body>start</body></html>"
        self.send_response(200); self.send_header("Content-Length", str(len(body))); self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Page)
threading.Thread(target=server.serve_forever, daemon=True).start()

read, write = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-nolisten", "tcp"], pass_fds=(write,),
                        stderr=subprocess.DEVNULL)
os.close(write)
display = ":" + os.read(read, 64).decode().strip()
quiet = ["--no-first-run", "--disable-background-networking", "--disable-component-update",
         "--disable-sync"] + (["--no-sandbox"] if os.geteuid() == 0 else [])

def environment(home):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_RUNTIME_DIR=home + "/run",
               DISPLAY=display, QT_QPA_PLATFORM="xcb", ASAN_OPTIONS="detect_leaks=0")
    env.pop("WAYLAND_DISPLAY", None)
    return env

def one(kind, n):
    home = tempfile.mkdtemp(prefix="quellwin-start-")
    os.makedirs(home + "/run", mode=0o700); os.makedirs(home + "/.config/Quellwin")
    with open(home + "/.config/Quellwin/Quellwin.ini", "w") as ini:
        ini.write("[Options]\r\nTip=0\r\n[Browser]\r\nProfile=%s\r\n" % kind)
    if kind == "own":  # the profile an ordinary start makes, then quit
        user = subprocess.Popen([chromium] + quiet + ["about:blank"], env=environment(home),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        while not os.path.exists(home + "/.config/chromium/Default/Preferences"):
            time.sleep(0.1)
        time.sleep(3); os.killpg(user.pid, signal.SIGTERM); user.wait(20)
    path = "/%s-%d" % (kind, n)
    start = time.monotonic()
    program = subprocess.Popen([folder + "/quellwin"] + sum((["--browser-switch", s] for s in quiet), [])
                               + ["http://127.0.0.1:%d%s" % (server.server_address[1], path)],
                               env=environment(home), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while path not in first and time.monotonic() - start < 60:
        time.sleep(0.005)
    took = (first.get(path, float("nan")) - start) * 1000
    program.send_signal(signal.SIGTERM); program.wait(20)
    subprocess.run(["chmod", "-R", "u+w", home]); shutil.rmtree(home, ignore_errors=True)
    return took

try:
    figures = {kind: [one(kind, n) for n in range(runs)] for kind in ("own", "separate")}
finally:
    xvfb.terminate()
print("start to first request, headful Chromium on Xvfb, %d runs each" % runs)
for kind, times in figures.items():
    print("  %-9s median %6.0f ms   runs: %s" % (kind, statistics.median(times),
                                                 " ".join("%.0f" % t for t in times)))
