// Storage of the main window's widget handles (see handles.h).
#include "shell/handles.h"

// None of these handles has an initializer, so each starts null and stays null until the window
// definition stores its widget; a procedure must not dereference one before _create_win_newwin000
// has run.
WSCmainWindow* newwin000;
WSCmenuArea* newmenu_003;
WSCpulldownMenu *newpull_004, *newpull_005, *newpull_006;
WSCfileSelect* newfile_001;
WSCindexForm* newinde_003;
WSCvifield *newvifi_004, *newvifi_007;
WSCvbtn* newvbtn_006;
WSCradioGroup* newradi_008;
WSCtform* newtfor_000;
// The settings table in common.cpp takes the addresses of these fields, not their values, because
// the values are still null at static initialization.
WSCvifield *newvifi_001, *newvifi_008, *newvifi_009, *newvifi_010;
WSCvlabel *newvlab_000, *newvlab_002, *newvlab_005, *newvlab_007;
WSCtform* newtfor_015;
WSCvifield *newvifi_018, *newvifi_019;
WSCvbtn *newvbtn_020, *newvbtn_021, *newvbtn_022, *newvbtn_023;
WSCtform* newtfor_024;
WSCvifield *newvifi_025, *newvifi_026, *newvifi_027, *newvifi_028;
WSCvifield *newvifi_029, *newvifi_030, *newvifi_031, *newvifi_032;
WSCvbtn* newvbtn_000;
WSCfileSelect *newfile_009, *newfile_002, *newfile_003;
WSCworkingDialog* newwork_000;
