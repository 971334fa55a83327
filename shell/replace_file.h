// Writing a file anew through a temporary file that replaces it only once complete.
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
  // for writing, or when no temporary file can be made beside it.
  bool open();
  // Text-mode output to the temporary file.
  platform::TextWriter& out() { return out_; }
  // Closes the temporary file (every write and the close checked), makes it
  // durable and renames it over the file. False when any step failed: the
  // temporary file is removed and the file is left as it was.
  bool commit();
  // Removes the temporary file; the file stays as it was.
  void abandon();

 private:
  std::string path_;       // UTF-8, as the file system takes it
  std::string temp_path_;  // UTF-8; empty while there is no temporary file
  platform::TextWriter out_;
};

}  // namespace shell
