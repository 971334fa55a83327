// The exit command: ends the process at once with status 0, saving nothing.
// Knows no widget and no file.
#include <cstdlib>

#include "shell/shell.h"

void dodxexit(WSCbase*) { std::exit(0); }

static WSCfunctionRegister op("dodxexit", (void*)dodxexit);
