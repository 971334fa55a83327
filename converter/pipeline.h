// The conversion's line loop spread over threads: NC text read and scanned
// ahead, entities formatted in segments and written in order. Knows no window.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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
//   them (ChunkReader, ScanChunk), some chunks ahead of the walk.
// - The calling thread takes the scanned chunks in order and walks their
//   blocks through the modal state: only it changes the state and calls the
//   hooks. Segment by segment (see Walks) it formats each entity as it
//   walks it, or it only counts them and hands the run of the chunk's
//   pieces with the state before it to the workers, which walk it again
//   into DXF text (a Formatter; arcs constructed there). A segment holds
//   some thousands of entities of one chunk.
// - The segments are written to the file in their order, one writer at a
//   time: the thread that formatted one, a worker that waits, or the one
//   that writes those before it.
//
// Chunks and segments are rings of fixed size, so memory stays bounded; for
// a long input their room is one mapping taken at once. Threads hand them
// on through atomic counters and sequence numbers, without a lock, and wake
// each other only when one sleeps. With few workers the calling thread does
// their work whenever it would wait, so a machine with few cores still uses
// them all; with many it only walks, which everything else waits for. With
// no workers everything happens on the calling thread, in one walk.
//
// A process that ends (std::exit) inside a hook of the loop first formats
// and writes every entity of the blocks before the hook: the file then
// holds exactly what a one-thread conversion that flushes before each hook
// leaves.
class Pipeline {
 public:
  // g: the gsets of G00..G03. workers: threads besides the calling one; they
  // start with the second chunk, so a small program never starts one.
  // walks: not Walks::fit. segment_entities: entities to a segment, at
  // least 1.
  Pipeline(platform::TextReader& nc, platform::TextWriter& out, const gset g[4], unsigned workers,
           Walks walks, size_t segment_entities);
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
  // The walks that suit a number of workers: one walk on a thread alone;
  // mixed with one worker, so that the two threads share all the work; two
  // walks with more, where the calling thread's time is worth more than a
  // second walk.
  static Walks default_walks(unsigned workers);

 private:
  static constexpr size_t kLine = 64;  // bytes of a cache line

  // Where a thread that finds nothing to do sleeps: whoever makes something
  // possible publishes it, then rings. A thread takes a ticket before it looks
  // for work; wait(ticket) returns at once if the bell rang since. It spins a
  // little before it sleeps: most waits are short, a sleep and a wake-up dear.
  class Bell {
   public:
    uint32_t ticket() const { return rung_.load(); }
    void wait(uint32_t ticket);
    // Threads in wait(), spinning or asleep: idle.
    uint32_t waiting() const { return waiting_.load(); }
    // Wakes one sleeper, or all.
    void ring();
    void ring_all();

   private:
    std::atomic<uint32_t> rung_{0};
    std::atomic<uint32_t> waiting_{0};
    std::atomic<uint32_t> sleepers_{0};
  };
  struct ChunkSlot {
    Chunk chunk;
    uint64_t number = 0;                               // of the chunk in it, from 0
    alignas(kLine) std::atomic<uint64_t> free_for{0};  // the number of the chunk it may take next
    std::atomic<uint64_t> scanned{0};                  // number + 1 once that chunk is scanned
    std::atomic<unsigned> users{0};                    // the walk, and segments not yet written
  };
  struct Segment {
    // Two walks: its pieces and the state before them.
    ChunkSlot* chunk = nullptr;
    size_t first = 0, end = 0;  // pieces
    size_t values = 0;          // index of the first piece's values
    ModalState start;
    std::atomic<uint64_t> formatted{0};  // seq + 1 once its text is ready
    TextRoom room;                       // its text: in the arena, or its own
    char* arena = nullptr;               // its room in the arena, if any
    size_t size = 0;                     // bytes of text
  };

  // The walk's output with two walks: counts the entities; arcs are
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
    void flush() { pipeline.open_.drawn = piece; }
  };
  // The walk's output with one walk: each entity formatted into the open
  // segment's text at once. Before a hook every entity so far is drawn.
  struct Direct {
    std::optional<Formatter> f;
    size_t entities = 0;
    void LinePrint(point s, point e, const gset& g) {
      ++entities;
      f->LinePrint(s, e, g);
    }
    void ArcPrint(const gset& g, point c, arc a, int plane) {
      ++entities;
      f->ArcPrint(g, c, a, plane);
    }
    void CirclePrint(const gset& g, point c, double r, int plane) {
      ++entities;
      f->CirclePrint(g, c, r, plane);
    }
    void flush() {}
  };
  // The segment the walk is in: with two walks from its first piece on,
  // with the state before it; drawn is where the blocks drawn so far end.
  struct Open {
    ChunkSlot* chunk = nullptr;
    size_t first = 0, values = 0, drawn = 0;
    size_t entities = 0, bytes = 0;  // the output's counts at its first piece
    ModalState start;
    Direct* direct = nullptr;  // a chunk walked once: the output, formatting segment handed_
  };
  bool format_here() const;
  template <class Out>
  WalkEnd walk(Out& out, ChunkSlot& slot, size_t& i, const double*& values, uint32_t unit, ModalState& st,
               Hooks& hooks, const char*& stop_message);
  template <class Out>
  bool after_block(Out& out, ChunkSlot& slot, size_t i, size_t values, const ModalState& st);

  // Chunks.
  ChunkSlot* next_chunk(uint64_t n);
  bool can_read() const;
  bool read_one();
  void release(ChunkSlot& slot);
  // Segments.
  void open_segment(ChunkSlot* chunk, size_t first, size_t values, const ModalState& st,
                    const Counter& counter);
  void close_segment(size_t end);
  void open_direct(Direct& d);
  void close_direct(Direct& d);
  Segment& free_segment();
  bool format_one();
  void format(Segment& s) const;
  bool write_in_order();
  bool help(bool reading_first);
  void drain();
  void finish();
  // Threads.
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
  const Walks walks_;
  const size_t segment_entities_;
  size_t direct_limit_;  // one walk: a segment closes once its text is this long

  // Chunk n is in chunks_[n % size]; it is read there once the chunk before
  // it in that slot is free, by the one thread that holds reading_.
  std::vector<std::unique_ptr<ChunkSlot>> chunks_;
  // Segment s is in segments_[s % size]: handed in by the calling thread
  // once segment s - size is written, formatted by any thread (two walks),
  // written in order by the one thread that holds writing_. The segments to
  // walk again, in the order handed in: the n-th is segment to_format_[n %
  // size]; next_format_ of them are taken.
  std::vector<std::unique_ptr<Segment>> segments_;
  std::vector<uint64_t> to_format_;
  std::vector<std::thread> workers_;
  // The segments' and chunks' room for a long input, in memory mapped with
  // large pages (far fewer page faults).
  void* arena_ = nullptr;
  size_t arena_size_ = 0;

  // What threads change while others look, each group on a cache line of
  // its own (a line that one thread writes is taken from every other).
  alignas(kLine) std::atomic<bool> reading_{false};
  std::atomic<uint64_t> next_read_{0};              // the next chunk to read
  std::atomic<bool> read_all_{false};               // the text read to its end, or no more wanted
  alignas(kLine) std::atomic<uint64_t> handed_{0};  // segments handed in
  std::atomic<uint64_t> format_handed_{0};          // of them to walk again
  alignas(kLine) std::atomic<uint64_t> next_format_{0};
  alignas(kLine) std::atomic<uint64_t> written_{0};  // segments written
  std::atomic<bool> writing_{false};
  std::atomic<bool> stop_{false};
  // For the workers: a chunk may be read, a segment formatted or written.
  alignas(kLine) Bell work_bell_;
  // For the calling thread: a chunk scanned, a segment written, a read done.
  alignas(kLine) Bell caller_bell_;

  alignas(kLine) Open open_;  // the calling thread's
  bool switching_ = false;    // its walk ended to go on with the other kind of segment

  // Pipelines alive in the process, for the exit handler.
  std::thread::id owner_;
  Pipeline* next_live_ = nullptr;
};

}  // namespace conv
