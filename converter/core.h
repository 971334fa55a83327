// The conversion core's entry: NC program in, DXF file out. Knows no widget and no window:
// trans() wires it to the main window; tests and the benchmark call convert() directly.
//
// The core's words:
//   piece          what one fgets(line, 255, nc) gives: up to and with a line
//                  break, at most 254 characters (CR LF counting one). A
//                  long line is several pieces.
//   block          a piece read as NC words: the words take effect on the
//                  modal state, then the block end draws at most one entity
//                  (LINE, ARC or CIRCLE) or stops the conversion. A piece
//                  that starts with "(", "/", "*", "\" or "%" is no block.
//   counted block  a block with an X, Y, Z, I, J, K or R word that passed its
//                  checks: its end point is the next block's start, and every
//                  2000th one reports the progress.
//   chunk          some 64 KiB of NC text read at once, cut at a piece
//                  boundary, with what its pieces' words do. Chunks are
//                  walked in file order, their blocks one after another.
//   segment        some thousands of entities of one chunk, written in
//                  order: their text, formatted as the calling thread walked
//                  them, or the run of pieces that draws them with the
//                  modal state before it, walked again into DXF text off
//                  the calling thread.
//
// The stages, each below the next: reader.h (text into chunks), scanner.h
// (the words of each piece), arcs.h (arc geometry), walker.h (the modal
// state, block by block), dxf.h (the DXF text), pipeline.h (all of them on
// threads); core.cpp joins the files, the hooks and the ways out.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

struct point {
  double x, y, z;
};
// Extent of one arc: angles in degrees, counter-clockwise about the arc's
// extrusion; the radius is negative when the block gave a negative R.
struct arc {
  double start_deg, end_deg, radius;
};
// Drawing attributes of one motion code.
struct gset {
  int layer;
  int color;
  std::string ltype;  // Shift-JIS; written up to its first NUL
};

namespace conv {

// What a conversion tells and asks the user on its way. Every call happens
// at the point of its way out that the conversion defines (see convert()).
class Hooks {
 public:
  virtual ~Hooks() = default;
  // A message box (caption "Corvelane by Oska", flags 0x40) with this
  // Shift-JIS text; returns when the user has closed it.
  virtual void message(const char* text) = 0;
  // The working dialog is shown with the value 0.
  virtual void started() {}
  // The progress value (0..100 as an unsigned 16-bit value, at every 2000th
  // counted block and 100 at the end); false when the user closed the
  // working dialog, which cancels the conversion.
  virtual bool progress(unsigned short /*percent*/) { return true; }
  // EndPro: hides the working dialog and ends the UI lock.
  virtual void end_ui() {}
};

enum class Outcome {
  finished,         // "変換が終わりました。"
  stopped,          // a faulty block: its message; the DXF kept without trailer
  cancelled,        // "変換を中止しました。"; the DXF removed
  nc_not_opened,    // "NCファイルが見つかりません。"
  dxf_not_created,  // "保存先フォルダがありません。"
  read_failed,      // "NCファイルを読み込めませんでした。"; the DXF removed
  write_failed,     // "DXFファイルを書き込めませんでした。"; the DXF removed
};

// How often the calling thread walks each block.
enum class Walks {
  fit,    // as suits the workers (Pipeline::default_walks)
  one,    // once: it formats each entity as it walks
  two,    // twice: it walks, and workers walk each segment again to format it
  mixed,  // once, but twice for the segments it hands to workers that wait
          // for work
};

// How convert() spreads its work over threads; the defaults suit every use,
// tests choose others to reach every path.
struct Options {
  int workers = -1;                // threads besides the calling one; -1: one
                                   // per usable core beyond the first, at most
                                   // 7 and at most the input's chunks but one
  size_t segment_entities = 4096;  // entities per segment of formatting
  Walks walks = Walks::fit;
};

// Opens nc_path, creates dxf_path (Shift-JIS paths), writes the head, every
// entity and the trailer. g holds the gsets of G00, G01, G02, G03. The ways
// out, each in this order:
//   NC not opened:   message, end_ui
//   DXF not created: message, end_ui, NC closed (also when dxf_path names the
//                    NC file itself: creating it would empty the program)
//   stop:            message, both closed, end_ui (the DXF kept, no trailer);
//                    after a failed write or close: message, both closed, DXF
//                    removed, "DXFファイルを書き込めませんでした。", end_ui
//                    (Outcome::write_failed)
//   cancel:          message, both closed, DXF removed, end_ui
//   end of input:    progress(100), trailer, NC closed, DXF closed; then on a
//                    read error or a failed write/close the DXF removed and
//                    that failure's message, else "変換が終わりました。"; end_ui.
//                    A DXF no longer at dxf_path (removed or renamed, or its
//                    folder) is a failed write; what took the name is kept.
//
// Whatever the threads, the file, the messages and the progress values are
// those of a conversion on the calling thread alone; every hook is called on
// the calling thread. A process that ends inside a hook leaves the file
// holding the head and the entities of every block before the hook.
Outcome convert(const char* nc_path, const char* dxf_path, const gset g[4], Hooks& hooks);
Outcome convert(const char* nc_path, const char* dxf_path, const gset g[4], Hooks& hooks,
                const Options& options);

// The DXF path for an NC path (whose "\" are already "/") and a save folder;
// nothing when it would be longer than 255 bytes, or its file name longer
// than one name on disk may be (255 bytes of UTF-8).
std::optional<std::string> output_path(const std::string& nc_path, const std::string& save_folder);

}  // namespace conv
