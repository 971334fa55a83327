// Start-up: the font and cursor tables, the kit's configuration before the
// entry point, and WinMain. Knows the kit's start-up calls; knows no widget.
#include "platform/windows.h"
#include "shell/shell.h"

// Font i of the kit: LOGFONT fields in order (height, width, escapement,
// orientation, weight, italic, underline, strike-out, character set, output
// precision, clip precision, quality, pitch and family) and the face name.
static char* fon[] = {
    const_cast<char*>("13,0,0,0,400,0,0,0,128,3,2,1,1,ＭＳ ゴシック"),
    const_cast<char*>("15,0,0,0,400,0,0,0,128,3,2,1,1,ＭＳ ゴシック"),
    const_cast<char*>("17,0,0,0,400,0,0,0,128,3,2,1,1,ＭＳ ゴシック"),
    const_cast<char*>("19,0,0,0,400,0,0,0,128,3,2,1,1,ＭＳ ゴシック"),
    const_cast<char*>("22,0,0,0,400,0,0,0,128,3,2,1,1,ＭＳ ゴシック"),
    const_cast<char*>("24,0,0,0,400,0,0,0,128,3,2,1,1,ＭＳ ゴシック"),
    const_cast<char*>("26,0,0,0,400,0,0,0,128,3,2,1,1,ＭＳ ゴシック"),
    const_cast<char*>("34,0,0,0,400,0,0,0,128,3,2,1,1,ＭＳ ゴシック"),
    nullptr,
};

// Cursor 0 is the system arrow.
static char* mou[] = {
    const_cast<char*>("0   IDC_ARROW"),
    nullptr,
};

void _font_init_() { WSGFloadFontData(fon); }

void _mouse_init_() { WSGFloadMouseCursorData(mou); }

namespace {

struct AppClass {
  AppClass() {
    WSGFdeviceInitialize();
    WSGIappDev()->setInitHandler(_font_init_);
    WSGIappDev()->setInitHandler(_mouse_init_);
    WSGIappLocaleSet()->setDefaultEncoding(21);
    WSGIappDev()->setInstanceName("Corvelane.exe");
  }
};

struct InitializeWindows {
  // The kit ignores the window definition's result.
  InitializeWindows() {
    WSGIappDev()->setInitHandler([] { _create_win_newwin000(); });
  }
};

}  // namespace

// Constructed in this order, after the kit's own static objects.
static AppClass _execute_app_class_;
static InitializeWindows _execute_initialize_0;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE prev, LPSTR cmd_line, int show) {
  return _win_main(instance, prev, cmd_line, show);
}
