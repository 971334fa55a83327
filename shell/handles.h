// The main window's widget handles, one process-lifetime global per widget,
// named by its instance name. The shell's window definition creates the
// widgets and stores them here; the converter and the shell read them.
#pragma once
#include "kit/widgets.h"

extern WSCmainWindow* newwin000;
extern WSCmenuArea* newmenu_003;
extern WSCpulldownMenu *newpull_004, *newpull_005, *newpull_006;
extern WSCfileSelect* newfile_001;
extern WSCindexForm* newinde_003;
extern WSCvifield *newvifi_004, *newvifi_007;
extern WSCvbtn* newvbtn_006;
extern WSCradioGroup* newradi_008;
extern WSCtform* newtfor_000;
extern WSCvifield *newvifi_001, *newvifi_008, *newvifi_009, *newvifi_010;
extern WSCvlabel *newvlab_000, *newvlab_002, *newvlab_005, *newvlab_007;
extern WSCtform* newtfor_015;
extern WSCvifield *newvifi_018, *newvifi_019;
extern WSCvbtn *newvbtn_020, *newvbtn_021, *newvbtn_022, *newvbtn_023;
extern WSCtform* newtfor_024;
extern WSCvifield *newvifi_025, *newvifi_026, *newvifi_027, *newvifi_028;
extern WSCvifield *newvifi_029, *newvifi_030, *newvifi_031, *newvifi_032;
extern WSCvbtn* newvbtn_000;
extern WSCfileSelect *newfile_009, *newfile_002, *newfile_003;
extern WSCworkingDialog* newwork_000;
