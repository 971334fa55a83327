// Writing a file anew through a temporary file that replaces it only once complete,
// or in place where a rename would not do.
// Knows files only; knows no widget.
#pragma once
#include <string>

#include "platform/textfile.h"

namespace shell {

class ReplacementFile {
 public:
  explicit ReplacementFile(const char* sjis_path);
  // Removes the temporary file unless commit() put it in place.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // False, with nothing written, when the file exists and cannot be opened
  // for writing, or when it can be written neither through a temporary file
  // beside it nor in place.
  //
  // A symbolic link is followed: the file it leads to is written, the link
  // stays. A file with more than one name (hard links) is written in place,
  // so that every name sees the new text; so is a file beside which no
  // temporary file can be made (a folder the program may not write in).
  // Temporary files of this name whose writers no longer run are removed
  // first.
  bool open();
  // Text-mode output to the temporary file, or to the file itself.
  platform::TextWriter& out() { return out_; }
  // Closes the output (every write and the close checked) and makes it
  // durable; a temporary file is renamed over the file, and the folder
  // synced so that the new name lasts. False when any step failed: the
  // temporary file is removed and the file is left as it was (a file
  // written in place holds what was written).
  bool commit();
  // Removes the temporary file; the file stays as it was (a file written in
  // place holds what was written).
  void abandon();

 private:
  bool open_in_place();
  std::string path_;       // UTF-8, as the file system takes it
  std::string temp_path_;  // UTF-8; empty while there is no temporary file
  bool in_place_ = false;
  platform::TextWriter out_;
};

}  // namespace shell
