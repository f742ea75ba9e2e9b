#include "tips/frm_tip.h"

// FIXME: placeholder until the tip window lands: it goes straight to the main window.
namespace quellwin {

FrmTip::FrmTip(Application& app) : app_(app) {}
FrmTip::~FrmTip() = default;
void FrmTip::Form_Load() {
  app_.ShowMainWindow();
}

}  // namespace quellwin
