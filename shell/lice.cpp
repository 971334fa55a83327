// The distribution-terms box of the Help menu: the MIT License in short.
// Knows message boxes only.
#include "platform/windows.h"
#include "shell/shell.h"

void lice(WSCbase*) {
  MessageBoxA(nullptr,
              "────────────────────────\n"
              "Corvelane は MIT ライセンスで配布されています。\n"
              "\n"
              "・だれでも無償で使用、複製、変更、再配布できます。\n"
              "・複製や再配布のときは、著作権表示とこの許諾表示を\n"
              "　そのまま添えてください。\n"
              "・本ソフトウェアは無保証です。使用によって生じた\n"
              "　いかなる損害についても、作者は責任を負いません。\n"
              "\n"
              "Copyright (c) 2026 The Corvelane developers\n"
              "────────────────────────",
              "ライセンス", MB_OK);
}

static WSCfunctionRegister op("lice", (void*)lice);
