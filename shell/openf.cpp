// The NC file choice: the file dialog opens in the default NC folder and the
// chosen path goes into the NC file path field. Knows the fields and the dialog.
#include "shell/handles.h"
#include "shell/shell.h"

void openf(WSCbase*) {
  shell::lock_ui();

  // The dialog puts "/" between folder and file name itself: one trailing
  // "/" of the default NC folder goes.
  WSCstring folder = newvifi_018->getProperty("labelString");
  if (!folder.empty() && folder.str().back() == '/') folder.str().pop_back();
  newfile_001->setProperty("dirName", folder);

  if (newfile_001->popup() == 1) {
    // The kit's text, overwritten by its next call: handed on at once.
    const char* path = newfile_001->getFileName();
    // Runs pre2 at once when the text changes, still under the lock.
    shell::put_path(newvifi_004, path);
  }

  shell::unlock_ui();
}

static WSCfunctionRegister op("openf", (void*)openf);
