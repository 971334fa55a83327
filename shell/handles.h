// The main window's widget handles, one process-lifetime global per widget,
// named by its instance name. The window definition (newwin000.cpp) creates
// the widgets and stores them here; the shell's procedures and trans read them.
#pragma once
#include "kit/widgets.h"

// The main window "Corvelane Ver.1.32" and its menu bar.
extern WSCmainWindow* newwin000;      // the main window; closing it ends the process
extern WSCmenuArea* newmenu_003;      // the menu bar (first half of the UI lock)
extern WSCpulldownMenu* newpull_004;  // File menu: the NC file, run the conversion, exit
extern WSCpulldownMenu* newpull_005;  // Settings menu: shows the settings page
extern WSCpulldownMenu* newpull_006;  // Help menu: usage, version, licence

// The tab form (second half of the UI lock); value 0 the file page, 1 the settings page.
extern WSCindexForm* newinde_003;

// File page.
extern WSCvifield* newvifi_004;     // the NC file path field; a change runs pre2
extern WSCvbtn* newvbtn_006;        // button "開く": chooses the NC file (openf)
extern WSCvifield* newvifi_007;     // the save folder field, where the drawing goes
extern WSCradioGroup* newradi_008;  // the save-location mode: 1 the NC file's folder, 2 chosen, 3 the default
extern WSCvbtn* newvbtn_022;        // button "変換": runs the conversion (trans)

// Settings page, frame "レイヤ設定": the layer of each motion code, with its label.
extern WSCtform* newtfor_000;    // the layer frame
extern WSCvifield* newvifi_001;  // the G00 layer field
extern WSCvifield* newvifi_008;  // the G01 layer field
extern WSCvifield* newvifi_009;  // the G02 layer field
extern WSCvifield* newvifi_010;  // the G03 layer field
extern WSCvlabel* newvlab_000;   // label "G00"
extern WSCvlabel* newvlab_002;   // label "G01"
extern WSCvlabel* newvlab_005;   // label "G02"
extern WSCvlabel* newvlab_007;   // label "G03"

// Settings page, frame "初期フォルダ": the default folders.
extern WSCtform* newtfor_015;    // the default folder frame
extern WSCvifield* newvifi_018;  // the default NC folder field (where the file dialog opens)
extern WSCvifield* newvifi_019;  // the default DXF folder field (the save folder of mode 3)
extern WSCvbtn* newvbtn_020;     // button "in": chooses the default NC folder (defin)
extern WSCvbtn* newvbtn_021;     // button "out": chooses the default DXF folder (defout)

// Settings page: the settings file's buttons.
extern WSCvbtn* newvbtn_023;  // button "読み込み": reads the settings file (readini)
extern WSCvbtn* newvbtn_000;  // button "書き込み": writes user.ini (wini)

// Settings page, the hidden holder: a 2-pixel frame, insensitive, whose fields
// the user never sees; they keep the colour and linetype read from the settings file.
extern WSCtform* newtfor_024;    // the hidden holder
extern WSCvifield* newvifi_025;  // the G00 colour field
extern WSCvifield* newvifi_026;  // the G01 colour field
extern WSCvifield* newvifi_027;  // the G02 colour field
extern WSCvifield* newvifi_028;  // the G03 colour field
extern WSCvifield* newvifi_029;  // the G00 linetype field (overwrite mode, 20 characters)
extern WSCvifield* newvifi_030;  // the G01 linetype field
extern WSCvifield* newvifi_031;  // the G02 linetype field
extern WSCvifield* newvifi_032;  // the G03 linetype field

// Dialogs, each a window of its own.
extern WSCfileSelect* newfile_001;     // the NC file dialog ("データファイルを選択")
extern WSCfileSelect* newfile_009;     // the save folder dialog of mode 2 ("保存場所")
extern WSCfileSelect* newfile_002;     // the default NC folder dialog ("NCデータのフォルダ")
extern WSCfileSelect* newfile_003;     // the default DXF folder dialog ("DXF保存先フォルダ")
extern WSCworkingDialog* newwork_000;  // the working dialog of a conversion ("進行状況"); closing it cancels
