// The default DXF folder choice (button "out"): a folder dialog, its folder into the
// default DXF folder field. Knows the fields and the dialog; knows no file.
#include <cstring>

#include "shell/handles.h"
#include "shell/shell.h"

void defout(WSCbase*) {
  shell::lock_ui();

  // No start folder: the dialog opens where it was last left.
  if (newfile_003->popup() == 1) {
    const char* folder = newfile_003->getFileName();
    newvifi_019->setProperty("labelString",
                             std::strlen(folder) > shell::kMaxPath ? shell::kPathTooLong : folder);
  }

  shell::unlock_ui();
}

static WSCfunctionRegister op("defout", (void*)defout);
