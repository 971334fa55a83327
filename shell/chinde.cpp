// The Settings menu command: shows the settings page of the tab form.
// Knows the tab form only.
#include "shell/handles.h"
#include "shell/shell.h"

void chinde(WSCbase*) {
  // The tab form clamps 2 to its last page, the settings page.
  newinde_003->setProperty("value", 2);
}

static WSCfunctionRegister op("chinde", (void*)chinde);
