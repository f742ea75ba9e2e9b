#include "browser/verdict.h"

// FIXME: placeholder until the verdict lands.
namespace quellwin {

void ProbeUserIntent(Application&) {}
void PopupVerdict(Application&, BrowserObject&, bool&) {}

}  // namespace quellwin
