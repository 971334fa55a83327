// The default DXF folder choice (button "out"): a folder dialog, its folder into the
// default DXF folder field. Knows the fields and the dialog; knows no file.
#include "shell/handles.h"
#include "shell/shell.h"

void defout(WSCbase*) { shell::choose_default_folder(newfile_003, newvifi_019); }

static WSCfunctionRegister op("defout", (void*)defout);
