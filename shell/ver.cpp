// The version box of the Help menu. Knows message boxes only.
#include "platform/windows.h"
#include "shell/shell.h"

void ver(WSCbase*) {
  // Ideographic spaces (two bytes each) centre the two lines: 91 bytes.
  MessageBoxA(nullptr,
              "　　　　　　　　　　Corvelane　　\n\n　　　　　　　　　　　　　　ver.1.32　　　　　　　　　　",
              "バージョン情報", MB_OK);
}

static WSCfunctionRegister op("ver", (void*)ver);
