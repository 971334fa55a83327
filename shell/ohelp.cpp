// The usage box of the Help menu: it sends the user to the readme file.
// Knows message boxes only.
#include "platform/windows.h"
#include "shell/shell.h"

void ohelp(WSCbase*) {
  MessageBoxA(nullptr, "　　　申し訳ありません・・・\n\n　　　readmeファイルを参考にして下さい。　　　",
              "CLへプル", MB_OK);
}

static WSCfunctionRegister op("ohelp", (void*)ohelp);
