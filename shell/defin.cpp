// The default NC folder choice (button "in"): a folder dialog, its folder into the
// default NC folder field. Knows the fields and the dialog; knows no file.
#include <cstring>

#include "shell/handles.h"
#include "shell/shell.h"

void defin(WSCbase*) {
  shell::lock_ui();

  // No start folder: the dialog opens where it was last left.
  if (newfile_002->popup() == 1) {
    const char* folder = newfile_002->getFileName();
    newvifi_018->setProperty("labelString",
                             std::strlen(folder) > shell::kMaxPath ? shell::kPathTooLong : folder);
  }

  shell::unlock_ui();
}

static WSCfunctionRegister op("defin", (void*)defin);
