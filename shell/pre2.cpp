// The NC file path changed: refuses an over-long path; in mode 1 the save folder
// follows the NC file's folder. Knows the fields; knows no file and no dialog.
#include "platform/sjis.h"
#include "shell/handles.h"
#include "shell/shell.h"

void pre2(WSCbase*) {
  const unsigned long mode = newradi_008->getProperty("value");
  WSCstring path = newvifi_004->getProperty("labelString");

  if (path.length() > shell::kMaxPath) {
    // Runs pre2 once more, nested: the short text passes this check.
    newvifi_004->setProperty("labelString", shell::kPathTooLong);
    return;
  }
  if (mode != 1 || path.empty()) return;

  platform::backslash_to_slash(path.str());
  shell::cut_to_folder(path.str());
  // Never longer than the path just accepted.
  newvifi_007->setProperty("labelString", path);
}

static WSCfunctionRegister op("pre2", (void*)pre2);
