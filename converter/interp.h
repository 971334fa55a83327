// The NC block interpreter and the arc construction: NC text in, LinePrint,
// ArcPrint and CirclePrint calls out. Knows no file format and no window.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "converter/core.h"
#include "converter/dxf.h"

namespace platform {
class TextReader;
}

namespace conv {

// The modal state of one conversion, set up anew for each and kept from
// block to block. The comment of each field names the words that set it.
struct ModalState {
  int motion = 0;        // {G00, G01, G02, G03}: integer part of a G value of at most 3
  int distance = 0;      // {G90: 0 absolute, G91: 1 incremental}
  int plane = 17;        // {G17 XY, G18 ZX, G19 YZ}
  point startpo{};       // the last counted block's end point
  point endpo{};         // {X, Y, Z}: the target
  point centerpo{};      // {I, J, K}: start + offset; then the arc's centre
  arc arcrec{};          // {R}: the radius (kept); the angles of the last arc
  bool rnotice = false;  // the R notice has been shown in this conversion
  uint32_t blocks = 0;   // counted blocks
};

// Per piece: which of the counted words stood on it (only zero or not matters).
struct BlockWords {
  int x = 0, y = 0, z = 0, i = 0, j = 0, k = 0, r = 0;
  bool any() const { return x | y | z | i | j | k | r; }
  bool ijk() const { return i | j | k; }
};

struct BlockResult {
  enum Kind { passed, counted, stop } kind = passed;
  const char* message = nullptr;  // the stop message (Shift-JIS)
};

// The stop messages.
extern const char* const kMsgUnreadable;  // a letter without a number
extern const char* const kMsgTooLong;     // a number of more than 16 bytes
extern const char* const kMsgG00WithIJKR;
extern const char* const kMsgG01WithIJKR;
extern const char* const kMsgG02WithBoth;
extern const char* const kMsgG03WithBoth;
// The R notices, one per conversion.
extern const char* const kMsgRNoticeG02;
extern const char* const kMsgRNoticeG03;

// What one piece of NC text does, as the word scanner finds it: the G
// words' effects (each G word sets at most one of motion, distance mode and
// plane; the last one of each wins), the counted words (a later word of a
// letter replaces the earlier one) and whether the piece stops the
// conversion. Its counted words take effect together at the end of the
// scan: they do not depend on each other (I, J and K add to the start point,
// which no word moves).
struct PieceWords {
  enum Set : uint8_t { kMotion = 1, kDistance = 2, kPlane = 4 };
  enum Stop : uint8_t { kNoStop, kUnreadable, kTooLong };
  uint32_t end = 0;  // where the piece ends, in bytes from the start of its chunk
  uint8_t seen = 0;  // bit per counted letter, in the order X Y Z I J K R
  uint8_t set = 0;   // Set bits
  uint8_t distance = 0;
  uint8_t plane = 0;
  int32_t motion = 0;
  uint8_t stop = kNoStop;
  bool does_something() const { return seen | set | stop; }
};
constexpr int kCountedLetters = 7;

// A growing array of plain items, in room given from outside (see
// Pipeline's arena) or in its own.
template <class T>
class Items {
 public:
  // Uses room for capacity items from now on (the items held are dropped).
  void place(T* room, size_t capacity) {
    own_.reset();
    data_ = room;
    capacity_ = capacity;
    size_ = 0;
  }
  void clear() { size_ = 0; }
  void push_back(const T& item) {
    if (size_ == capacity_) grow(size_ + 1);
    data_[size_++] = item;
  }
  void append(const T* first, const T* last) {
    const size_t n = static_cast<size_t>(last - first);
    if (size_ + n > capacity_) grow(size_ + n);
    std::copy(first, last, data_ + size_);
    size_ += n;
  }
  const T* data() const { return data_; }
  size_t size() const { return size_; }
  const T& operator[](size_t i) const { return data_[i]; }

 private:
  void grow(size_t need) {
    const size_t capacity = std::max({need, 2 * capacity_, size_t{256}});
    std::unique_ptr<T[]> bigger(new T[capacity]);
    std::copy(data_, data_ + size_, bigger.get());
    own_ = std::move(bigger);
    data_ = own_.get();
    capacity_ = capacity;
  }
  T* data_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
  std::unique_ptr<T[]> own_;
};

// A stretch of NC text cut at piece boundaries, and what its pieces do.
struct Chunk {
  // Room for the text: one read and what the last chunk left over (less
  // than a piece), with kPad bytes before and after it that the scanner may
  // read.
  static constexpr size_t kRead = 64 * 1024;
  static constexpr size_t kRoom = kRead + 256;
  static constexpr size_t kPad = 320;
  static constexpr size_t kBytes = kPad + kRoom + kPad;
  uint64_t at = 0;                 // on-disk offset of the first byte
  unsigned char* bytes = nullptr;  // kPad, kRoom, kPad: given room, or own
  std::unique_ptr<unsigned char[]> own;
  size_t size = 0;           // bytes of text
  Items<PieceWords> pieces;  // the pieces that do something, in order
  Items<double> values;      // their counted words' values, in order

  // The text's first byte; without given room, the first call makes it.
  unsigned char* text() {
    if (!bytes) {
      own.reset(new unsigned char[kBytes]());
      bytes = own.get();
    }
    return bytes + kPad;
  }
};

// Reads the NC text into chunks: each holds the whole pieces of one read
// (fgets(line, 255, nc) pieces: at most 254 characters, CR LF as one, up to
// and with the line break), and what follows its last whole piece starts
// the next one. At the end of the file that rest is the last piece, as
// fgets gives it; after a read error it is dropped, as fgets drops it.
class ChunkReader {
 public:
  explicit ChunkReader(platform::TextReader& nc) : nc_(nc) {}
  // The next stretch into chunk (not yet scanned); false when the text is
  // read to its end, chunk then unused.
  bool next(Chunk& chunk);

 private:
  platform::TextReader& nc_;
  unsigned char rest_[256];
  size_t rest_size_ = 0;
  bool more_ = true;
};

// Scans every piece of the chunk into pieces and values; after a piece
// that stops, nothing more.
void ScanChunk(Chunk& chunk);

// What ended a run of scanned pieces as blocks.
enum class WalkEnd { done, stopped, cancelled };

// Told after each counted block of a walk.
class AfterBlock {
 public:
  virtual ~AfterBlock() = default;
  // i: the index of the piece after the block; false cancels.
  virtual bool counted(size_t i) = 0;
};

// The blocks of pieces [i, end) of a scanned chunk, in order: each piece's
// words take effect on st, then its block end draws into out. values: the
// values of piece i on; i and values advance. After each counted block,
// after.counted(i) (i already past the piece) may cancel. At a piece that
// stops, i stays on it and stop_message is its text. An out that has
// at_piece(i) is told the piece before its block end.
template <class Out>
WalkEnd Walk(const Chunk& chunk, size_t& i, size_t end, const double*& values, ModalState& st,
             const gset g[4], Out& out, Hooks& hooks, AfterBlock& after, const char*& stop_message);

enum class LoopEnd { input_end, stopped, cancelled };

constexpr uint32_t kProgressEvery = 2000;

// The line loop on the calling thread: reads nc piece by piece and runs
// each as a block, drawing into out. After every 2000th counted block it
// reports the percent read (on-disk position after the block / unit, as an
// unsigned 16-bit value) to hooks.progress; false there cancels. A stop
// gives its message. Before every hook call (progress here, the R notice in
// ArcStep) out.flush() puts what the blocks so far have drawn into the
// file, so that a process that ends inside the hook leaves it there. The
// conversion itself runs the same loop spread over threads (Pipeline::run).
LoopEnd RunBlocks(platform::TextReader& nc, uint32_t unit, ModalState& st, const gset g[4], Drawing& out,
                  Hooks& hooks, const char*& stop_message);

// One circular move as the arc step hands it on: everything the ARC is
// constructed from.
struct ArcJob {
  int code;          // 2 (G02) or 3 (G03)
  int plane;         // 17, 18 or 19
  bool ijk;          // IJK form; else R form
  point start, end;  // startpo, endpo
  point center;      // centerpo: the start plus the block's I, J, K offsets
  double radius;     // the R value (R form)
};

// The ARC of a job: the centre in the plane's object coordinate system and
// the arc record. False when there is no circle to draw (a zero IJK radius,
// or in the R form a zero R or a zero chord); a.radius then still holds the
// IJK radius or the R value.
bool ArcConstruct(const ArcJob& job, point& center, arc& a);

// An output that takes arc jobs and constructs them where it writes the
// entity (ArcLater), off the interpreter's path.
template <class Out>
constexpr bool kDefersArcs = requires(Out& out, const gset& g, const ArcJob& job) {
  out.ArcLater(g, job);
};

// The arc step of a G02 (code 2) or G03 (code 3) block: the R notice, then
// the ARC through out.ArcPrint, or a full circle of the IJK form through
// out.CirclePrint (or the job handed on with out.ArcLater).
template <class Out>
void ArcStep(int code, ModalState& st, const BlockWords& w, const gset& g, Out& out, Hooks& hooks);

}  // namespace conv

// The input of CircleCenter: start and end in the plane's axis pair, the
// signed radius and the sense of turning (+1 counter-clockwise from the
// pair's first axis toward its second, -1 clockwise).
struct circlepo {
  double x1, y1, x2, y2, r;
  int dir;
};

// Distance of a from b in the plane's axis pair; 0.0 for another plane.
double ArcRadius(int plane, point a, point b);
// The centre in the axis pair: x first coordinate, y second; z means nothing.
point CircleCenter(circlepo c);
// v clamped to -1..1 (a NaN passes).
double Cheacoval(double v);
// Radians to degrees, with the divisor 3.14159265358979.
double Deg(double v);
