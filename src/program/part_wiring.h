#pragma once
// What each part of the main window works on, filled in once the main window
// exists: the probe and the verdict, the panel's commands, the tray menu, the
// two animations, the Healthy Reminder and the F1 key.

#include "browser/verdict.h"
#include "help/frm_help.h"
#include "panel/dispatcher.h"
#include "tray/animation.h"
#include "tray/reminder.h"
#include "tray/tray_menu.h"

namespace quellwin {

class Application;
struct FrmMain;

// Members are built in this order; later ones refer to earlier ones.
struct PartWiring {
  PartWiring(Application& app, FrmMain& form);
  PartWiring(const PartWiring&) = delete;
  PartWiring& operator=(const PartWiring&) = delete;

  PopupWatch watch;
  Links links;
  Options options;
  Themes themes;
  TrayMenu menu;
  PanelCommands panel;
  IconAnimation animation;
  Reminder reminder;
  HelpKey help_key;
};

}  // namespace quellwin
