// The browser started over the pipe with its own blocker on, each kind N times
// (default 100):
//   from the page's window.open to the count (blocked kinds) or to the decision
//   and the popup's end (a held click popup), p50 and p95;
//   for a blocked window let through, to its page loading in the new window;
//   the opener's window.open() call with Quellwin against a stock Chromium
//   (started the same way, nothing attached but a session to read the page; each
//   kind run on it just before ours), as a ratio in the same run; and what escaped (requests of
//   cancelled popups). With QUELLWIN_TEST_HEADFUL=1 and a DISPLAY (a window manager running), also
//   the windows mapped and window title changes (a tab shown) while each kind runs.
//   bench_chromium_pipe [N]

#include <unistd.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "pipe_fixture.h"
#include "platform/chromium/cdp_channel.h"
#include "platform/chromium/pipe_transport.h"
#include "x_map_watch.h"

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
    {"script", "window.open(url);"},
    {"noopener", "window.open(url, '_blank', 'noopener');"},
    {"blank_link",
     "var a = document.createElement('a'); a.href = url; a.target = '_blank';"
     " document.body.appendChild(a); a.click(); a.remove();"},
    {"form",
     "var f = document.createElement('form'); f.action = url; f.target = '_blank';"
     " f.method = 'get'; var q = url.split('?')[1].split('&');"
     " q.forEach(function (kv) { var i = document.createElement('input'); i.type = 'hidden';"
     " i.name = kv.split('=')[0]; i.value = kv.split('=')[1]; f.appendChild(i); });"
     " document.body.appendChild(f); f.submit(); f.remove();"},
    {"click", "window.open(url);", true},
};

QByteArray OpenerPage(const QString& popup_base, const Kind& kind, int n, int spacing_ms = 40) {
  const QString body = QString(R"(<html><body style="margin:0">
<div id=box style="width:400px;height:300px">opener</div><script>
var K = '%1', N = %2, opens = [], i = 0;
function open1() {
  var url = '%3?k=' + K + '&i=' + (i++) + '&t=' + (performance.timeOrigin + performance.now());
  var t = performance.now();
  %4
  opens.push(performance.now() - t);
}
function next() { if (i < N) { open1(); setTimeout(next, %6); } else { document.title = 'done'; } }
if (%5) { document.getElementById('box').onclick = open1; }
else { onload = function () { setTimeout(next, 300); }; }
</script></body></html>)")
                           .arg(kind.name)
                           .arg(n)
                           .arg(popup_base)
                           .arg(kind.open)
                           .arg(kind.by_click ? "true" : "false")
                           .arg(spacing_ms);
  return body.toUtf8();
}

std::vector<double> Numbers(const QString& json) {
  std::vector<double> out;
  for (const auto& item : QJsonDocument::fromJson(json.toUtf8()).array()) {
    out.push_back(item.toDouble());
  }
  return out;
}

// A stock Chromium: started the same way over a pipe, no auto-attach, no hold,
// no watch script; one session per page, only to drive and read it.
class StockBrowser {
 public:
  explicit StockBrowser(const QString& profile) {
    LaunchOptions options;
    options.profile_folder = profile;
    options.extra_arguments = TestBrowserSwitches();
    ChromiumLauncher launcher;
    launcher.Prepare();
    const auto ends = launcher.TakeOurEnds();
    // Its standard error is read and dropped: a closed one would end it.
    errors_ = ends.errors;
    drain_ = std::make_unique<QSocketNotifier>(errors_, QSocketNotifier::Read);
    QObject::connect(drain_.get(), &QSocketNotifier::activated, [this] {
      char buffer[4096];
      if (::read(errors_, buffer, sizeof buffer) <= 0) {
        drain_->setEnabled(false);
      }
    });
    transport_ = std::make_unique<PipeTransport>(ends.to_browser, ends.from_browser);
    QObject::connect(transport_.get(), &PipeTransport::MessageReceived,
                     [this](const QJsonObject& m) { channel_.HandleReply(m); });
    launcher.Spawn(options);
  }
  QJsonObject Call(const QString& method, const QJsonObject& params = {},
                   const QString& session = {}) {
    auto reply = std::make_shared<std::optional<QJsonObject>>();
    channel_.Send(method, params, session, [reply](const QJsonObject& m) { *reply = m; });
    WaitUntil([&] { return reply->has_value(); }, 20000);
    return reply->has_value() ? (*reply)->value("result").toObject() : QJsonObject{};
  }
  QString Evaluate(const QString& session, const QString& expression) {
    return Call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}}, session)
        .value("result")
        .toObject()
        .value("value")
        .toVariant()
        .toString();
  }

  ~StockBrowser() {
    transport_->Close();
    drain_.reset();
    ::close(errors_);
    Pump(500);  // it quits
  }

 private:
  int errors_ = -1;
  std::unique_ptr<QSocketNotifier> drain_;
  std::unique_ptr<PipeTransport> transport_;
  CdpChannel channel_{[this](const QJsonObject& m) { transport_->Send(m); }};
};

std::vector<double> RunStock(StockBrowser& stock, const QString& url, const Kind& kind, int n) {
  const auto target =
      stock.Call("Target.createTarget", {{"url", url}, {"newWindow", true}}).value("targetId");
  const auto session =
      stock.Call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}})
          .value("sessionId")
          .toString();
  WaitUntil([&] { return stock.Evaluate(session, "document.readyState") == "complete"; });
  Pump(400);
  if (kind.by_click) {
    for (int i = 0; i < n; ++i) {
      for (const char* type : {"mousePressed", "mouseReleased"}) {
        stock.Call("Input.dispatchMouseEvent",
                   {{"type", type}, {"x", 50}, {"y", 50}, {"button", "left"}, {"clickCount", 1}},
                   session);
      }
      Pump(60);
    }
  } else {
    WaitUntil([&] { return stock.Evaluate(session, "document.title") == "done"; }, 120000);
  }
  return Numbers(stock.Evaluate(session, "JSON.stringify(opens)"));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (FindChromiumProgram().isEmpty()) {
    std::fprintf(stderr, "no Chromium\n");
    return 1;
  }
  LocalHttpServer server;
  server.AddPage("/popup.html",
                 "<html><body>popup<script>onload = function () { new Image().src = "
                 "'/beacon?loaded=' + location.search.slice(1); };</script></body></html>");
  const QString site = QString("http://a.test:%1").arg(server.port());
  const QString popup_base = QString("http://b.test:%1/popup.html").arg(server.port());
  for (const auto& kind : kKinds) {
    server.AddPage(QString("/opener_%1.html").arg(kind.name), OpenerPage(popup_base, kind, n));
  }
  const Kind let_through{"let", "window.open(url);"};
  const int let_n = std::min(n, 30);
  // Apart, so that each new window is timed on its own.
  server.AddPage("/opener_let.html", OpenerPage(popup_base, let_through, let_n, 300));

  QTemporaryDir folder;
  std::printf("N = %d per kind (%d for let-through), headless=%s\n", n, let_n,
              TestBrowserSwitches().contains("--headless=new") ? "yes" : "no");

  // The stock browser runs each kind just before ours, so that both see the
  // machine alike.
  StockBrowser stock(folder.path() + "/stock");

  DevToolsProtocol protocol;
  protocol.SetBrowserBlocksPopups(true);
  ChromiumBrowserSystem browsers(protocol);
  Watcher watcher(browsers);
  watcher.ignore_mouse = true;
  struct Sample {
    double asked = 0, decided = 0, ended = 0;
  };
  std::map<QString, Sample> samples;
  std::map<QString, QString> by_target;
  int decisions = 0;
  int allowed = 0;
  protocol.on_popup_decided = [&](const PopupDecision& d) {
    const QUrlQuery query(QUrl(d.url).query());
    const auto key = query.queryItemValue("k") + " " + query.queryItemValue("i");
    samples[key].asked = query.queryItemValue("t").toDouble();
    samples[key].decided = NowMs();
    if (!d.target_id.isEmpty()) {
      by_target[d.target_id] = key;
    }
    ++decisions;
    if (!d.cancelled) {
      ++allowed;
    }
  };
  protocol.on_target_destroyed = [&](const QString& target) {
    if (auto it = by_target.find(target); it != by_target.end()) {
      samples[it->second].ended = NowMs();
    }
  };
  OwnedBrowserOptions options;
  options.launch.profile_folder = folder.path() + "/watched";
  options.launch.extra_arguments = TestBrowserSwitches();
  OwnedBrowser owned(protocol, options);
  owned.Start({});
  // Requests of the stock run do not count as escaped.
  // Requests of the stock runs do not count as escaped.
  qsizetype ours_from = 0;
  const auto escaped = [&](const QString& fragment) {
    int count = 0;
    for (qsizetype r = ours_from; r < server.requests().size(); ++r) {
      count += server.requests()[r].contains(fragment) ? 1 : 0;
    }
    return count;
  };

  std::printf("%-11s %9s %9s %9s %9s %7s %8s %10s %10s %6s\n", "kind", "count p50", "count p95",
              "end p50", "end p95", "counted", "escaped", "open() ms", "stock ms", "ratio");
  for (const auto& kind : kKinds) {
    const auto stock_calls = RunStock(stock, site + "/opener_" + kind.name + ".html", kind, n);
    Pump(300);
    ours_from = server.requests().size();
    protocol.OpenAddress(site + "/opener_" + kind.name + ".html", false);
    std::shared_ptr<PageMirror> page;
    WaitUntil([&] {
      for (auto& w : protocol.Windows()) {
        if (QString::fromStdString(w->LocationURL()).contains(kind.name) &&
            Evaluate(protocol, w, "document.readyState").value("value") == "complete") {
          page = w;
        }
      }
      return page != nullptr;
    });
    if (!page) {
      std::printf("%-11s did not load\n", kind.name);
      continue;
    }
    auto* screen = HeadfulMapWatch();
    if (screen) {
      screen->Start();
    }
    Pump(400);
    if (kind.by_click) {
      for (int i = 0; i < n; ++i) {
        const int before = decisions;
        Click(protocol, page, 50, 50);
        WaitUntil([&] { return decisions > before; }, 5000);
        Pump(20);
      }
    } else {
      WaitUntil([&] { return Evaluate(protocol, page, "document.title").value("value") == "done"; },
                120000);
    }
    Pump(500);
    const auto calls =
        Numbers(Evaluate(protocol, page, "JSON.stringify(opens)").value("value").toString());
    std::vector<double> count, end;
    for (const auto& [key, s] : samples) {
      if (key.startsWith(QString(kind.name) + " ")) {
        count.push_back(s.decided - s.asked);
        if (s.ended > 0) {
          end.push_back(s.ended - s.asked);
        }
      }
    }
    if (screen) {
      screen->Drain();
      std::printf("%-11s headful: %d windows mapped, %d title changes while it ran\n", kind.name,
                  screen->maps(), screen->title_changes());
    }
    const double ours = Percentile(calls, 0.5);
    const double stock_p50 = Percentile(stock_calls, 0.5);
    std::printf("%-11s %9.1f %9.1f %9.1f %9.1f %4zu/%-3d %8d %10.3f %10.3f %6.2f\n", kind.name,
                Percentile(count, 0.5), Percentile(count, 0.95), Percentile(end, 0.5),
                Percentile(end, 0.95), count.size(), n, escaped(QString("k=") + kind.name + "&"),
                ours, stock_p50, stock_p50 > 0 ? ours / stock_p50 : 0.0);
    // Left open: closing the last window would end the browser.
    Evaluate(protocol, page, "location.href = 'about:blank'");
    Pump(300);
  }

  // Let through (Ctrl held): from window.open to the popup's page loaded in our new window.
  if (allowed > 0) {
    std::printf("%d requests were let through that should not have been\n", allowed);
  }
  watcher.ctrl_held = true;
  std::vector<double> loads;
  protocol.OpenAddress(site + "/opener_let.html", false);
  WaitUntil([&] { return server.CountRequests("loaded=k=let") >= let_n; }, 30000);
  for (qsizetype i = 0; i < server.requests().size(); ++i) {
    const auto& request = server.requests()[i];
    if (request.contains("loaded=k=let")) {
      const QUrlQuery query(request.section("loaded=", 1));
      loads.push_back(static_cast<double>(server.arrivals()[i]) -
                      query.queryItemValue("t").toDouble());
    }
  }
  std::printf(
      "let through: window.open -> its page loaded in a new window: p50 %.1f ms, "
      "p95 %.1f ms (%zu/%d loaded; goal p50 <= 150 ms)\n",
      Percentile(loads, 0.5), Percentile(loads, 0.95), loads.size(), let_n);
  owned.Stop();
  WaitUntil([&] { return owned.pid() < 0; });
  return 0;
}
