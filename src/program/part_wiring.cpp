#include "program/part_wiring.h"

#include "core/counters.h"
#include "panel/panel_hints.h"
#include "program/application.h"
#include "program/list_commands.h"
#include "tray/tray_menu.h"

namespace quellwin {

PartWiring::PartWiring(Application& app, FrmMain& form)
    : watch{app.state(),
            app.platform().desktop,
            app.platform().markers,
            app.platform().sound,
            [&form] { return form.window->handle(); },
            [&form] { form.tmrIcon->SetEnabled(true); },
            [&form, &app] { ShowCounts(*form.lblSession, *form.lblHistorical, app.state()); },
            [&form, &app](const std::string& url) {
              AddItemToList(app.lists(), *form.lstHistory, url);
            }},
      links{app.platform().shell, *form.lblStatus, app.trap(), app.platform().random, app.state()},
      options{app.platform().settings, app.state(), *form.lblStatus},
      themes{app.platform().folders,        app.platform().busy, app.platform().settings,
             app.platform().program_folder, *form.lstSWF,        *form.shkMain},
      menu{app.trap(),
           app.platform().toolkit,
           app.state(),
           app.platform().settings,
           *form.window,
           *form.shkMain,
           *form.lblStatus,
           *form.TrayX1,
           *form.lstException,
           *form.lstHistory,
           *form.cmbReminder,
           *form.fraOptions,
           form.mPop,
           kFrameMainPage,
           kFrameAbout,
           [&app] { app.ShowMainWindow(); },
           [&app] { app.ShowHelpWindow(); },
           [&app] { app.Exit(); },
           [&app] { AddCurrentDomain(app.lists()); },
           watch.show_counts},
      panel{app.trap(),
            *form.window,
            *form.shkMain,
            *form.lblStatus,
            *form.lstSWF,
            *form.lstException,
            *form.lstHistory,
            *form.cmbReminder,
            *form.fraOptions,
            links,
            themes,
            options,
            [&app] { app.HideMainWindow(); },
            [&app] { app.ShowHelpWindow(); },
            [&app] { app.Exit(); },
            [this] { mPop_Click(menu, kMenuSound); },
            [this] { mPop_Click(menu, kMenuResetCounter); },
            [this] { mPop_Click(menu, kMenuAddException); },
            {std::function<bool(const std::string&)>(
                 [this](const std::string& name) { return RunReminderCommand(reminder, name); }),
             std::function<bool(const std::string&)>(
                 [&app](const std::string& name) { return RunListCommand(app, name); })}},
      animation{app.state(), *form.TrayX1, *form.tmrIcon, *form.tmrHeart, form.mHeartTicks},
      reminder{app.platform().sound, app.platform().settings, *form.lblStatus, *form.fraOptions,
               *form.cmbReminder, *form.txtURL, *form.chkShow, *form.chkIcon, *form.chkNavigate,
               *form.tmrReminder, *form.tmrHeart, form.mReminderSeconds,
               // A hidden panel was parked on the tray's opening frame: it opens as
               // the tray's Open opens it, drawn; a shown one comes back to the front.
               [this, &app, &form] {
                 if (!form.window->visible()) {
                   mPop_Click(menu, kMenuOpen);
                   return;
                 }
                 form.window->SetState(WindowState::Normal);
                 app.ShowMainWindow();
               },
               [this](const std::string& address) { HyperJump(links, address); }, *form.shkMain,
               -1},
      help_key{app.platform().desktop, *form.shkMain, [&app] { app.HideMainWindow(); },
               [&app] { app.ShowHelpWindow(); }} {}

}  // namespace quellwin
