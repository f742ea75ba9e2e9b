#include "help/frm_help.h"

// FIXME: placeholder until the help window lands.
namespace quellwin {

FrmHelp::FrmHelp(Application& app) : app_(app) {}
FrmHelp::~FrmHelp() = default;
void FrmHelp::Show() {}
void PollHelpKey(Application&) {}

}  // namespace quellwin
