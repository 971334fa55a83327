// The conversion's line loop spread over threads: NC text read and scanned
// ahead, entities formatted in segments and written in order. Knows no window.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "converter/chunk.h"
#include "converter/core.h"
#include "converter/dxf.h"
#include "converter/reader.h"
#include "converter/walker.h"

namespace platform {
class TextReader;
class TextWriter;
}  // namespace platform

namespace conv {

enum class LoopEnd { input_end, stopped, cancelled };

constexpr uint32_t kProgressEvery = 2000;

// The line loop of a conversion, with the file, the hook calls and the
// outcome of one that runs each block in turn on the calling thread:
//
// - Workers read the NC text into chunks, one reader at a time, and scan
//   them (ChunkReader, ScanChunk).
// - The calling thread takes the scanned chunks in order and walks their
//   blocks through the modal state: only it changes the state and calls the
//   hooks. It draws nothing itself; it cuts the walk into segments of a few
//   thousand entities, each the pieces of one chunk and the state before
//   them.
// - Workers walk each segment again from that state into the DXF text
//   (a Formatter; arcs constructed there), and the segments are written to the file in
//   their order, one writer at a time.
//
// Chunks and segments come from fixed sets, so memory stays bounded; for a
// long input their room is one mapping taken at once. With few workers the
// calling thread does their work whenever it would wait, so a machine with
// few cores still uses them all; with many it only walks, which everything
// else waits for. With no workers everything happens on the calling
// thread, chunk by chunk.
//
// A process that ends (std::exit) inside a hook of the loop first formats
// and writes every entity of the blocks before the hook: the file then
// holds exactly what a one-thread conversion that flushes before each hook
// leaves.
class Pipeline {
 public:
  // g: the gsets of G00..G03. workers: threads besides the calling one; they
  // start with the second chunk, so a small program never starts one.
  // segment_entities: entities to a segment, at least 1.
  Pipeline(platform::TextReader& nc, platform::TextWriter& out, const gset g[4], unsigned workers,
           size_t segment_entities);
  ~Pipeline();
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // The line loop: every piece of the NC text as a block, in order, from
  // the state st on. After every 2000th counted block it reports the percent
  // read (on-disk position after the block / unit, as an unsigned 16-bit
  // value) to hooks.progress; false there cancels. A stop gives its message.
  // When it returns, every entity drawn has gone to the text writer
  // (put_through), in order.
  LoopEnd run(uint32_t unit, ModalState& st, Hooks& hooks, const char*& stop_message);

  // Threads besides the calling one for this machine: one per usable core
  // beyond the first, at most 7.
  static unsigned default_workers();

 private:
  // The walk's output on the calling thread: counts the entities; arcs are
  // constructed later (kDefersArcs).
  struct Counter {
    Pipeline& pipeline;
    size_t entities = 0;
    size_t bytes = 0;  // their text, about
    size_t piece = 0;  // the piece being walked
    void at_piece(size_t i) { piece = i; }
    void LinePrint(point, point, const gset& g) { count(g); }
    void ArcLater(const gset& g, const ArcJob&) { count(g); }
    void count(const gset& g) {
      ++entities;
      bytes += pipeline.entity_bytes_[&g - pipeline.sets_];
    }
    // Before the R notice: the blocks before this piece are drawn.
    void flush();
  };

  enum class ChunkState { free, reading, scanning, scanned, walking, walked };
  struct ChunkJob {
    Chunk chunk;
    ChunkState state = ChunkState::free;
    unsigned segments = 0;  // handed in, not yet written
  };
  enum class SegmentState { free, ready, formatting, formatted };
  struct Segment {
    ChunkJob* chunk = nullptr;
    size_t first = 0, end = 0;  // pieces
    size_t values = 0;          // index of the first piece's values
    ModalState start;           // the state before the first piece
    uint64_t seq = 0;           // order of hand-in
    SegmentState state = SegmentState::free;
    TextRoom room;          // its text: in the arena, or its own
    char* arena = nullptr;  // its room in the arena, if any
    size_t size = 0;        // bytes of text
  };
  // The segment the walk is in: from its first piece on, with the state
  // before it; drawn is where the blocks drawn so far end.
  struct Open {
    ChunkJob* chunk = nullptr;
    size_t first = 0, values = 0, drawn = 0;
    size_t entities = 0, bytes = 0;  // the counter's counts at its first piece
    ModalState start;
  };
  using Lock = std::unique_lock<std::mutex>;

  ChunkJob* next_scanned();
  bool helping() const;
  bool read_one(Lock& lock);
  void open_segment(ChunkJob* chunk, size_t first, size_t values, const ModalState& st,
                    const Counter& counter);
  void close_segment(size_t end);
  void walked(ChunkJob* chunk);
  void format_one(Lock& lock);
  void format(Segment& s) const;
  void write_in_order(Lock& lock);
  void drain();
  void finish();
  void work();
  void start_workers();
  void prepare_buffers();
  static void exit_handler();

  ChunkReader reader_;
  platform::TextWriter& out_;
  const gset* sets_;
  const EntityHeads heads_;
  size_t entity_bytes_[4];  // an entity's text of each gset, about
  const unsigned workers_wanted_;
  const size_t segment_entities_;

  std::mutex mutex_;
  std::condition_variable work_cv_;  // a chunk to read, a segment to format, or stop
  std::condition_variable done_cv_;  // a chunk scanned or freed, a segment written
  std::vector<std::unique_ptr<ChunkJob>> chunks_;
  std::deque<ChunkJob*> in_order_;  // read, not yet walked, oldest first
  unsigned chunks_read_ = 0;
  bool reading_ = false, read_all_ = false;
  std::vector<std::unique_ptr<Segment>> segments_;
  std::deque<Segment*> ready_;
  std::vector<Segment*> slots_;  // by seq % size: handed in, not yet written
  uint64_t next_seq_ = 0, next_write_ = 0;
  bool writing_ = false;
  bool stop_ = false;
  std::vector<std::thread> workers_;
  // The segments' text room for a long input, in memory mapped with large
  // pages (far fewer page faults).
  void* arena_ = nullptr;
  size_t arena_size_ = 0;

  Open open_;  // the calling thread's; no lock needed

  // Pipelines alive in the process, for the exit handler.
  std::thread::id owner_;
  Pipeline* next_live_ = nullptr;
};

}  // namespace conv
