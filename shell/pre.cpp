// The save-location mode chosen on the radio group: the save folder from the NC file,
// a folder dialog or the default DXF folder. Knows the fields and the dialog; no file.
#include "platform/sjis.h"
#include "shell/handles.h"
#include "shell/shell.h"

void pre(WSCbase*) {
  const unsigned long mode = newradi_008->getProperty("value");

  if (mode == 1) {  // "NCと同じ": the folder of the NC file
    newvifi_007->setProperty("det", 0);
    WSCstring path = newvifi_004->getProperty("labelString");
    if (path.empty()) return;
    platform::backslash_to_slash(path.str());
    shell::cut_to_folder(path.str());
    shell::put_path(newvifi_007, path.str());
  } else if (mode == 2) {  // "選択する": a folder chosen in the dialog
    shell::lock_ui();
    if (newfile_009->popup() == 1) {
      WSCstring folder = newfile_009->getFileName();
      platform::backslash_to_slash(folder.str());
      shell::add_trailing_slash(folder.str());
      shell::unlock_ui();
      newvifi_007->setProperty("det", 1);
      shell::put_path(newvifi_007, folder.str());
    } else {
      shell::unlock_ui();
      newvifi_007->setProperty("det", 1);
    }
  } else if (mode == 3) {  // "初期設定": the default DXF folder
    WSCstring folder = newvifi_019->getProperty("labelString");
    newvifi_007->setProperty("det", 0);
    platform::backslash_to_slash(folder.str());
    shell::add_trailing_slash(folder.str());
    shell::put_path(newvifi_007, folder.str());
  }
}

static WSCfunctionRegister op("pre", (void*)pre);
