// The default NC folder choice (button "in"): a folder dialog, its folder into the
// default NC folder field. Knows the fields and the dialog; knows no file.
#include "shell/handles.h"
#include "shell/shell.h"

void defin(WSCbase*) { shell::choose_default_folder(newfile_002, newvifi_018); }

static WSCfunctionRegister op("defin", (void*)defin);
