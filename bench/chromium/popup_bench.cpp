// Popups against a real headless Chromium, each kind N times (default 200):
//   from the page's window.open to our decision and to the popup target's end
//   (p50, p95); the opener's window.open() call with the layer attached against
//   nothing attached, in the same run; requests and script runs of cancelled popups.
//   bench_chromium_popups [N]

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "layer_fixture.h"

using namespace quellwin;
using namespace quellwin::chromium;
using namespace quellwin::chromium::testing;

namespace {

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

struct Kind {
  const char* name;
  const char* open;  // JavaScript opening url
  bool by_click = false;
};

const Kind kKinds[] = {
    {"script", "var w = window.open(url); if (w) w.close();"},
    {"click", "window.open(url);", true},
    {"blank_link",
     "var a = document.createElement('a'); a.href = url; a.target = '_blank';"
     " document.body.appendChild(a); a.click(); a.remove();"},
    {"opener_link",
     "var a = document.createElement('a'); a.href = url; a.target = '_blank'; a.rel = 'opener';"
     " document.body.appendChild(a); a.click(); a.remove();"},
    {"noopener", "window.open(url, '_blank', 'noopener');"},
};

QByteArray OpenerPage(const QString& popup_base, const Kind& kind, int n) {
  const QString body = QString(R"(<html><body style="margin:0">
<div id=box style="width:400px;height:300px">opener</div><script>
var K = '%1', N = %2, opens = [], i = 0;
function open1() {
  var url = '%3?k=' + K + '&i=' + (i++) + '&t=' + (performance.timeOrigin + performance.now());
  var t = performance.now();
  %4
  opens.push(performance.now() - t);
}
function next() { if (i < N) { open1(); setTimeout(next, 40); } else { document.title = 'done'; } }
if (%5) { document.getElementById('box').onclick = open1; }
else { onload = function () { setTimeout(next, 200); }; }
</script></body></html>)")
                           .arg(kind.name)
                           .arg(n)
                           .arg(popup_base)
                           .arg(kind.open)
                           .arg(kind.by_click ? "true" : "false");
  return body.toUtf8();
}

struct Sample {
  double asked_ms = 0;
  double decided_ms = 0;
  double ended_ms = 0;
};

std::vector<double> OpenerCallTimes(TestCdpClient& cdp, const QString& session) {
  std::vector<double> times;
  const auto value = cdp.Evaluate(session, "JSON.stringify(opens)").value("value").toString();
  for (const auto& item : QJsonDocument::fromJson(value.toUtf8()).array()) {
    times.push_back(item.toDouble());
  }
  return times;
}

// Runs one kind in a fresh tab; returns the opener's call times.
std::vector<double> RunKind(TestCdpClient& cdp, const QString& site, const Kind& kind, int n,
                            const std::function<int()>& decided) {
  const auto tab = cdp.OpenTab(site + "/opener_" + kind.name + ".html");
  const auto session = cdp.Attach(tab);
  WaitUntil([&] {
    return cdp.Evaluate(session, "document.readyState").value("value").toString() == "complete";
  });
  if (kind.by_click) {
    for (int i = 0; i < n; ++i) {
      const int before = decided ? decided() : 0;
      cdp.Click(session, 50, 50);
      if (decided) {
        WaitUntil([&] { return decided() > before; }, 5000);
      } else {
        Pump(40);
      }
    }
  } else {
    WaitUntil([&] { return cdp.Evaluate(session, "document.title").value("value") == "done"; },
              120000);
  }
  Pump(500);
  auto times = OpenerCallTimes(cdp, session);
  cdp.Call("Target.closeTarget", {{"targetId", tab}});
  Pump(300);
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

  LocalHttpServer server;
  server.AddPage("/popup.html",
                 "<html><body>popup<script>new Image().src = '/beacon?ran=' +"
                 " location.search.slice(1);</script></body></html>");
  const QString site = QString("http://a.test:%1").arg(server.port());
  const QString popup_base = QString("http://b.test:%1/popup.html").arg(server.port());
  for (const auto& kind : kKinds) {
    server.AddPage(QString("/opener_%1.html").arg(kind.name), OpenerPage(popup_base, kind, n));
  }
  // The same page as "script", run with nothing attached.
  const Kind bare_kind{"bare", kKinds[0].open};
  server.AddPage("/opener_bare.html", OpenerPage(popup_base, bare_kind, n));
  ChromiumProcess chromium;
  chromium.Start();
  if (chromium.endpoint().isEmpty()) {
    std::fprintf(stderr, "no Chromium\n");
    return 1;
  }
  TestCdpClient cdp(chromium.endpoint());

  // Nothing attached: the plain window.open, popups load and are closed by the page.
  std::printf("N = %d popups per kind\n", n);
  RunKind(cdp, site, bare_kind, 20, {});  // warm-up
  const auto bare = RunKind(cdp, site, bare_kind, n, {});

  // The layer attached, cancelling every request.
  DevToolsProtocol protocol;
  ChromiumBrowserSystem browsers(protocol);
  ClientOptions options;
  options.profile_folders = {chromium.profile()};
  options.conventional_port = 0;
  DevToolsClient client(protocol, options);
  Watcher watcher(browsers);
  watcher.ignore_mouse = true;
  std::map<QString, Sample> samples;  // by "kind i"
  std::map<QString, QString> by_target;
  int decisions = 0;
  protocol.on_popup_decided = [&](const PopupDecision& d) {
    const QUrlQuery query(QUrl(d.url).query());
    const auto key = query.queryItemValue("k") + " " + query.queryItemValue("i");
    auto& sample = samples[key];
    sample.asked_ms = query.queryItemValue("t").toDouble();
    sample.decided_ms = NowMs();
    by_target[d.target_id] = key;
    ++decisions;
  };
  protocol.on_target_destroyed = [&](const QString& target) {
    if (auto it = by_target.find(target); it != by_target.end()) {
      samples[it->second].ended_ms = NowMs();
    }
  };
  client.Start();
  WaitUntil([&] { return protocol.connected() && watcher.size() >= 1; });

  std::printf("%-12s %9s %9s %9s %9s %8s %8s %8s\n", "kind", "dec p50", "dec p95", "end p50",
              "end p95", "decided", "requests", "ran");
  std::vector<double> attached;
  for (const auto& kind : kKinds) {
    auto times = RunKind(cdp, site, kind, n, [&] { return decisions; });
    if (std::string(kind.name) == "script") {
      attached = times;
    }
    std::vector<double> decide, end;
    int count = 0;
    for (const auto& [key, s] : samples) {
      if (key.startsWith(QString(kind.name) + " ")) {
        ++count;
        decide.push_back(s.decided_ms - s.asked_ms);
        if (s.ended_ms > 0) {
          end.push_back(s.ended_ms - s.asked_ms);
        }
      }
    }
    std::printf("%-12s %8.1f %9.1f %9.1f %9.1f %8d %8d %8d\n", kind.name, Percentile(decide, 0.5),
                Percentile(decide, 0.95), Percentile(end, 0.5), Percentile(end, 0.95), count,
                server.CountRequests(QString("popup.html?k=%1&").arg(kind.name)),
                server.CountRequests(QString("ran=k=%1&").arg(kind.name)));
  }
  const double bare_p50 = Percentile(bare, 0.5);
  const double attached_p50 = Percentile(attached, 0.5);
  std::printf(
      "opener window.open(): nothing attached p50 %.2f ms p95 %.2f ms; attached p50 %.2f ms"
      " p95 %.2f ms; ratio of p50 %.2f\n",
      bare_p50, Percentile(bare, 0.95), attached_p50, Percentile(attached, 0.95),
      bare_p50 > 0 ? attached_p50 / bare_p50 : 0.0);
  client.Stop();
  return 0;
}
