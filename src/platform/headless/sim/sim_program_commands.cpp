// The program's life and the user's actions on its windows: start, exit, closing
// from outside, the clock, clicks, typing, selections, movie commands, the tray
// icon and its menu, and direct calls of the core's entry points.

#include "browser/verdict.h"
#include "browser/window_tracker.h"
#include "core/lists.h"
#include "panel/dispatcher.h"
#include "panel/themes.h"
#include "platform/headless/sim/sim_commands.h"
#include "program/application.h"
#include "program/list_commands.h"
#include "program/part_wiring.h"
#include "program/startup.h"
#include "tray/tray_menu.h"

namespace quellwin::sim {

namespace {

// A list or combo entry named by its index or, with text=, by its text.
std::int32_t EntryIndex(const Command& c, const std::vector<std::string>& items) {
  if (auto text = c.option("text")) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i] == *text) {
        return static_cast<std::int32_t>(i);
      }
    }
    throw ScriptError("no entry " + Quote(*text));
  }
  return static_cast<std::int32_t>(ParseInteger(c.arg(1)));
}

void AddUserActions(CommandTable& table, SimWorld& world) {
  table["click"] = [&world](const Command& c) {
    c.Expect(1, 1);
    HeadlessNode& node = FindControl(world, c.arg(0));
    std::function<void()> click;
    if (auto* label = dynamic_cast<HeadlessLabel*>(&node)) {
      click = label->on_click;
    } else if (auto* button = dynamic_cast<HeadlessButton*>(&node)) {
      click = button->on_click;
    } else if (auto* check = dynamic_cast<HeadlessCheckBox*>(&node)) {
      click = [check] { check->SetChecked(!check->checked()); };
    } else {
      throw ScriptError("click: " + c.arg(0) + " is no label, button or check box");
    }
    world.Deliver([&] {
      if (click)
        click();
    });
  };
  table["hover"] = [&world](const Command& c) {
    c.Expect(1, 1);
    auto& label = FindControlAs<HeadlessLabel>(world, c.arg(0), "label");
    world.Deliver([&] {
      if (label.on_mouse_move)
        label.on_mouse_move();
    });
  };
  // select LIST INDEX | select LIST text=TEXT: the user picks an entry.
  table["select"] = [&world](const Command& c) {
    c.Expect(c.has_option("text") ? 1 : 2, 2, {"text"});
    HeadlessNode& node = FindControl(world, c.arg(0));
    if (auto* list = dynamic_cast<HeadlessListBox*>(&node)) {
      const std::int32_t index = EntryIndex(c, list->items());
      world.Deliver([&] { list->UserSelect(index); });
    } else if (auto* combo = dynamic_cast<HeadlessComboBox*>(&node)) {
      const std::int32_t index = EntryIndex(c, combo->items());
      world.Deliver([&] { combo->SetListIndex(index); });
    } else {
      throw ScriptError("select: " + c.arg(0) + " is no list or combo box");
    }
  };
  // dblclick LIST [INDEX]: with an index the first click selects it.
  table["dblclick"] = [&world](const Command& c) {
    c.Expect(1, 2, {"text"});
    auto& list = FindControlAs<HeadlessListBox>(world, c.arg(0), "list box");
    const bool picks = c.count() > 1 || c.has_option("text");
    const std::int32_t index = picks ? EntryIndex(c, list.items()) : -1;
    world.Deliver([&] {
      if (picks)
        list.UserSelect(index);
      if (list.on_double_click)
        list.on_double_click();
    });
  };
  // drag-to WINDOW LEFT TOP: the user's next drag of the window (the panel's
  // cmdMove) ends with its left and top edge there, in twips.
  table["drag-to"] = [&world](const Command& c) {
    c.Expect(3, 3);
    HeadlessWindow* window = world.platform().toolkit().FindWindow(c.arg(0));
    if (window == nullptr) {
      throw ScriptError("no window " + c.arg(0));
    }
    window->EndNextDragAt(static_cast<std::int32_t>(ParseInteger(c.arg(1))),
                          static_cast<std::int32_t>(ParseInteger(c.arg(2))));
  };
  table["type"] = [&world](const Command& c) {
    c.Expect(2, 2);
    auto& box = FindControlAs<HeadlessTextBox>(world, c.arg(0), "text box");
    world.Deliver([&] { box.SetText(c.arg(1)); });
  };
  table["focus"] = [&world](const Command& c) {
    c.Expect(1, 1);
    HeadlessNode& node = FindControl(world, c.arg(0));
    world.Deliver([&] { node.registry().SetFocus(node); });
  };
  // fscommand MOVIE ARGS [command=TEXT]: the movie raises FSCommand(command, args).
  table["fscommand"] = [&world](const Command& c) {
    c.Expect(2, 2, {"command"});
    auto& movie = FindControlAs<HeadlessMovie>(world, c.arg(0), "movie");
    if (world.platform().ended()) {
      world.out() << "! not delivered: the program has ended\n";
      return;
    }
    movie.SendFSCommand(c.option("command").value_or(""), c.arg(1));
  };
  // panel NAME: the panel movie sends that command name.
  table["panel"] = [&world](const Command& c) {
    c.Expect(1, 1);
    auto& movie = FindControlAs<HeadlessMovie>(world, "frmMain.shkMain", "movie");
    if (world.platform().ended()) {
      world.out() << "! not delivered: the program has ended\n";
      return;
    }
    movie.SendFSCommand("", c.arg(0));
  };
  // tray menu|open|pointer: the tray icon raises that request.
  table["tray"] = [&world](const Command& c) {
    c.Expect(1, 1);
    auto& tray = FindControlAs<HeadlessTrayIcon>(world, "frmMain.TrayX1", "tray icon");
    if (world.platform().ended()) {
      world.out() << "! not delivered: the program has ended\n";
      return;
    }
    if (c.arg(0) == "menu") {
      tray.RaiseMenuRequest();
    } else if (c.arg(0) == "open") {
      tray.RaiseOpenRequest();
    } else if (c.arg(0) == "pointer") {
      tray.RaisePointerActivity();
    } else {
      throw ScriptError("tray: menu, open or pointer");
    }
  };
  // menu-answer INDEX | menu-answer "Caption" | menu-answer dismiss: for the next popup menu.
  table["menu-answer"] = [&world](const Command& c) {
    c.Expect(1, 1);
    MenuAnswer answer;
    const std::string& what = c.arg(0);
    if (what == "dismiss") {
      answer.index = -1;
    } else if (!what.empty() && std::isdigit(static_cast<unsigned char>(what[0]))) {
      answer.index = static_cast<int>(ParseInteger(what));
    } else {
      answer.caption = what;
    }
    world.platform().toolkit().AnswerNextMenu(answer);
  };
}

// The parts an entry point works on; a call before the main window exists
// makes it first, as the program's own first use would.
PartWiring& WiredParts(Application& app) {
  app.CreateMainWindow();
  return app.parts();
}

void AddLifeCommands(CommandTable& table, SimWorld& world) {
  table["start"] = [&world](const Command& c) {
    c.Expect(0, 0);
    world.Start();
  };
  // The explicit exit, as the tray menu's Exit and the panel's cmdClose reach it.
  table["exit"] = [&world](const Command& c) {
    c.Expect(0, 0);
    Application& app = world.app();
    world.Deliver([&] { app.Exit(); });
  };
  // close WINDOW: the window is closed from outside (the desktop session ends).
  table["close"] = [&world](const Command& c) {
    c.Expect(1, 1);
    HeadlessWindow* window = world.platform().toolkit().FindWindow(c.arg(0));
    if (window == nullptr) {
      throw ScriptError("no window " + c.arg(0));
    }
    world.Deliver([&] { window->Close(); });
  };
  table["advance"] = [&world](const Command& c) {
    c.Expect(1, 1);
    const std::int64_t ms = ParseInteger(c.arg(0));
    if (ms < 0) {
      throw ScriptError("advance: time only moves forward");
    }
    if (world.platform().ended()) {
      world.out() << "! not delivered: the program has ended\n";
      return;
    }
    world.platform().clock().Advance(ms);
  };
}

// call NAME [ARG]: one of the core's entry points, run as an event.
void AddCalls(CommandTable& table, SimWorld& world) {
  using Call = std::function<void(Application&, const Command&)>;
  static const std::map<std::string, Call> calls = {
      {"AddCurrentDomain",
       [](Application& app, const Command&) {
         app.CreateMainWindow();
         AddCurrentDomain(app.lists());
       }},
      {"SaveExceptionList",
       [](Application& app, const Command&) {
         app.CreateMainWindow();
         SaveExceptionList(app.lists());
       }},
      {"SaveHistoryList",
       [](Application& app, const Command&) {
         app.CreateMainWindow();
         SaveHistoryList(app.lists());
       }},
      {"ShowMainWindow", [](Application& app, const Command&) { app.ShowMainWindow(); }},
      {"HideMainWindow", [](Application& app, const Command&) { app.HideMainWindow(); }},
      {"ShowHelpWindow", [](Application& app, const Command&) { app.ShowHelpWindow(); }},
      {"ListThemeMovies",
       [](Application& app, const Command&) { ListThemeMovies(WiredParts(app).themes); }},
      {"ProbeUserIntent",
       [](Application& app, const Command&) { ProbeUserIntent(WiredParts(app).watch); }},
      {"UpdateCounterLabels",
       [](Application& app, const Command&) {
         app.CreateMainWindow();
         UpdateCounterLabels(app);
       }},
      {"RefreshWindows",
       [](Application& app, const Command&) { app.CreateMainWindow().IEWin->RefreshWindows(); }},
      {"mPop_Click",
       [](Application& app, const Command& c) {
         mPop_Click(WiredParts(app).menu, static_cast<std::int16_t>(ParseInteger(c.arg(1))));
       }},
      {"RunListCommand",
       [](Application& app, const Command& c) {
         if (!RunListCommand(app, c.arg(1))) {
           throw ScriptError("not a list command: " + c.arg(1));
         }
       }},
      {"shkMain_FSCommand",
       [](Application& app, const Command& c) {
         shkMain_FSCommand(WiredParts(app).panel, "", c.arg(1));
       }},
  };
  table["call"] = [&world](const Command& c) {
    c.Expect(1, 2);
    auto it = calls.find(c.arg(0));
    if (it == calls.end()) {
      throw ScriptError("call: unknown entry point " + c.arg(0));
    }
    Application& app = world.app();
    // Script errors found inside the event are reported after it.
    std::optional<ScriptError> problem;
    world.Deliver([&] {
      try {
        it->second(app, c);
      } catch (const ScriptError& error) {
        problem = error;
      }
    });
    if (problem) {
      throw *problem;
    }
  };
  // list-command NAME: a list command of the panel, run directly.
  table["list-command"] = [&world](const Command& c) {
    c.Expect(1, 1);
    Application& app = world.app();
    bool known = true;
    world.Deliver([&] { known = RunListCommand(app, c.arg(0)); });
    if (!known) {
      world.out() << "! not a list command\n";
    }
  };
}

}  // namespace

void AddProgramCommands(CommandTable& table, SimWorld& world) {
  AddLifeCommands(table, world);
  AddUserActions(table, world);
  AddCalls(table, world);
}

}  // namespace quellwin::sim
