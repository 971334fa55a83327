// The line loop on threads: chunks read and scanned ahead, the state walked on
// the calling thread, segments formatted and written in order. Knows no window.
#include "converter/pipeline.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <type_traits>

#include "converter/scanner.h"
#include "platform/textfile.h"

// Every atomic operation here is sequentially consistent (the default): a
// thread that publishes work and then tries to take a token, and the token's
// holder that lets go of it and then looks for work again, cannot both miss
// each other.

namespace conv {
namespace {

// A segment's text buffer that has grown beyond this is given back after
// its write.
constexpr size_t kKeepCapacity = 4 * 1024 * 1024;
// Room in the arena: a segment's entities with usual numbers; a chunk's
// text, and its pieces and values for lines of some 16 bytes.
constexpr size_t kSegmentRoom = 1024 * 1024;
// The bytes of an entity beyond its head when its numbers have their usual
// length: six values with their code lines, the extrusion, "  0". A segment
// closes before its text would outgrow its room, whatever the linetype
// names (a guess: values of unusual length may still make it grow).
constexpr size_t kUsualValues = 6 * (5 + 16 + 2) + 30 + 5;
constexpr size_t kPiecesRoom = Chunk::kRoom / 16, kValuesRoom = Chunk::kRoom / 8;
constexpr size_t kChunkRoom =
    (Chunk::kBytes + kPiecesRoom * sizeof(PieceWords) + kValuesRoom * sizeof(double) + 63) / 64 * 64;
constexpr size_t kLargePage = 2 * 1024 * 1024;
constexpr unsigned kMaxWorkers = 7;
// With fewer workers the calling thread does their work when it would wait.
constexpr size_t kHelpBelow = 4;
// Rounds of the spin before a sleep: some 15 microseconds.
constexpr int kSpins = 1000;

// A bell's word as the kernel's futex sees it. (std::atomic's own wait
// yields the processor a few times before it sleeps: on a busy machine
// another process then takes a whole time slice, and the waiter is late.)
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
              std::atomic<uint32_t>::is_always_lock_free);
void futex_wait(std::atomic<uint32_t>& word, uint32_t value) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}
void futex_wake(std::atomic<uint32_t>& word, int threads) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, threads, nullptr, nullptr, 0);
}

inline void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

std::mutex g_live_mutex;
Pipeline* g_live = nullptr;  // the pipelines alive, linked by next_live_
std::once_flag g_exit_handler_once;

// A segment's walk calls no hook: the walk on the calling thread has.
class NoHooks final : public Hooks {
 public:
  void message(const char*) override {}
};
class EveryBlock final : public AfterBlock {
 public:
  bool counted(size_t) override { return true; }
};

}  // namespace

// ---------------------------------------------------------------- the bell

void Pipeline::Bell::wait(uint32_t ticket) {
  waiting_.fetch_add(1);
  int spins = kSpins;
  while (spins > 0 && rung_.load(std::memory_order_relaxed) == ticket) {
    cpu_relax();
    --spins;
  }
  if (spins == 0) {
    sleepers_.fetch_add(1);
    while (rung_ == ticket) futex_wait(rung_, ticket);
    sleepers_.fetch_sub(1);
  }
  waiting_.fetch_sub(1);
}

void Pipeline::Bell::ring() {
  rung_.fetch_add(1);
  if (sleepers_.load() != 0) futex_wake(rung_, 1);
}

void Pipeline::Bell::ring_all() {
  rung_.fetch_add(1);
  if (sleepers_.load() != 0) futex_wake(rung_, INT_MAX);
}

// ---------------------------------------------------------------- setting up

unsigned Pipeline::default_workers() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  unsigned cores = 1;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) cores = static_cast<unsigned>(CPU_COUNT(&cpus));
  if (cores < 1) cores = 1;
  return std::min(cores - 1, kMaxWorkers);
}

Walks Pipeline::default_walks(unsigned workers) {
  return workers == 0 ? Walks::one : workers == 1 ? Walks::mixed : Walks::two;
}

Pipeline::Pipeline(platform::TextReader& nc, platform::TextWriter& out, const gset g[4], unsigned workers,
                   Walks walks, size_t segment_entities)
    : reader_(nc),
      out_(out),
      sets_(g),
      heads_(g),
      workers_wanted_(workers),
      walks_(walks),
      segment_entities_(std::max<size_t>(segment_entities, 1)),
      owner_(std::this_thread::get_id()) {
  size_t largest = 0;  // the most one entity may take
  for (int i = 0; i < 4; ++i) {
    entity_bytes_[i] = heads_.of(g[i]).arc.size() + kUsualValues;
    largest = std::max(largest, heads_.of(g[i]).arc.size() + kEntityRoom);
  }
  direct_limit_ = kSegmentRoom > largest ? kSegmentRoom - largest : 0;
  // Chunks: for each worker one being scanned and one waiting, two more for
  // the walk. Segments: with two walks for each worker one being formatted
  // or written, three more; with one walk one being formatted, two being
  // written. A thread alone needs one of each, over and over (in its cache).
  const size_t chunks = workers == 0 ? 1 : size_t{workers} + 4;
  const size_t segments = workers == 0 ? 1 : walks == Walks::one ? 3 : size_t{workers} + 3;
  for (size_t i = 0; i < chunks; ++i) {
    chunks_.push_back(std::make_unique<ChunkSlot>());
    chunks_.back()->free_for = i;
  }
  for (size_t i = 0; i < segments; ++i) segments_.push_back(std::make_unique<Segment>());
  to_format_.resize(segments);

  if (nc.size() > 2 * Chunk::kRead) prepare_buffers();  // a long input

  std::call_once(g_exit_handler_once, [] { std::atexit(exit_handler); });
  std::lock_guard<std::mutex> live(g_live_mutex);
  next_live_ = g_live;
  g_live = this;
}

Pipeline::~Pipeline() {
  {
    std::lock_guard<std::mutex> live(g_live_mutex);
    for (Pipeline** p = &g_live; *p; p = &(*p)->next_live_) {
      if (*p == this) {
        *p = next_live_;
        break;
      }
    }
  }
  stop_ = true;
  work_bell_.ring_all();
  for (std::thread& t : workers_) t.join();
  if (arena_) munmap(arena_, arena_size_);
}

// A long input: the room of every segment's text and of every chunk at
// once, in one mapping that the kernel may back with large pages. Page
// faults are dear on some machines (virtual ones above all); one large page
// spares 512 of them.
void Pipeline::prepare_buffers() {
  const size_t need = segments_.size() * kSegmentRoom + chunks_.size() * kChunkRoom;
  const size_t size = (need + kLargePage - 1) / kLargePage * kLargePage + kLargePage;
  void* const p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return;
  arena_ = p;
  arena_size_ = size;
  char* const first =
      reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(p) + kLargePage - 1) & ~(kLargePage - 1));
#ifdef MADV_HUGEPAGE
  madvise(first, size - kLargePage, MADV_HUGEPAGE);
#endif
  char* room = first;
  for (auto& seg : segments_) {
    seg->arena = seg->room.text = room;
    seg->room.capacity = kSegmentRoom;
    room += kSegmentRoom;
  }
  for (auto& slot : chunks_) {
    Chunk& c = slot->chunk;
    c.bytes = reinterpret_cast<unsigned char*>(room);
    c.pieces.place(reinterpret_cast<PieceWords*>(room + Chunk::kBytes), kPiecesRoom);
    c.values.place(reinterpret_cast<double*>(room + Chunk::kBytes + kPiecesRoom * sizeof(PieceWords)),
                   kValuesRoom);
    room += kChunkRoom;
  }
}

void Pipeline::start_workers() {
  for (unsigned i = 0; i < workers_wanted_; ++i) {
    try {
      workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // fewer threads: the calling thread does the rest
    }
  }
}

// ---------------------------------------------------------------- the walk

LoopEnd Pipeline::run(uint32_t unit, ModalState& st, Hooks& hooks, const char*& stop_message) {
  Counter counter{*this};
  Direct direct;
  LoopEnd end = LoopEnd::input_end;
  for (uint64_t n = 0;; ++n) {
    ChunkSlot* const slot = next_chunk(n);
    if (!slot) break;
    size_t i = 0;
    const double* values = slot->chunk.values.data();
    WalkEnd e;
    do {
      e = format_here() ? walk(direct, *slot, i, values, unit, st, hooks, stop_message)
                        : walk(counter, *slot, i, values, unit, st, hooks, stop_message);
    } while (e == WalkEnd::cancelled && switching_);
    release(*slot);
    if (e != WalkEnd::done) {
      end = e == WalkEnd::stopped ? LoopEnd::stopped : LoopEnd::cancelled;
      break;
    }
  }
  finish();
  return end;
}

// Whether the calling thread formats the entities from here on as it walks
// them: with one walk always; mixed, unless a worker waits for work that
// no segment handed in gives it already. (A segment handed to a busy worker
// would hold up the writing of those formatted here after it.)
bool Pipeline::format_here() const {
  switch (walks_) {
    case Walks::one:
      return true;
    case Walks::mixed:
      return work_bell_.waiting() <= format_handed_ - next_format_;
    default:
      return false;
  }
}

// The blocks of a chunk from piece i on, into segments of the output's
// kind, until its end, a stop, a cancel, or (switching_) a segment closed
// after which the other kind suits better; i and values advance.
template <class Out>
WalkEnd Pipeline::walk(Out& out, ChunkSlot& slot, size_t& i, const double*& values, uint32_t unit,
                       ModalState& st, Hooks& hooks, const char*& stop_message) {
  // After each counted block: a new segment once the open one is full (or
  // the walk ends to switch kinds), then every 2000th block the progress
  // value.
  struct Progress final : AfterBlock {
    Progress(Pipeline& p, Out& out, const ModalState& st, ChunkSlot& slot, const double*& values,
             uint32_t unit, Hooks& hooks)
        : p(p), out(out), st(st), slot(slot), values(values), unit(unit), hooks(hooks) {}
    bool counted(size_t i) override {
      const bool same_kind =
          p.after_block(out, slot, i, static_cast<size_t>(values - slot.chunk.values.data()), st);
      if (st.blocks % kProgressEvery == 0) {
        p.open_.drawn = i;
        if (!hooks.progress(
                static_cast<unsigned short>((slot.chunk.at + slot.chunk.pieces[i - 1].end) / unit)))
          return false;
      }
      p.switching_ = !same_kind;
      return same_kind;
    }
    Pipeline& p;
    Out& out;
    const ModalState& st;
    ChunkSlot& slot;
    const double*& values;
    uint32_t unit;
    Hooks& hooks;
  } progress(*this, out, st, slot, values, unit, hooks);

  switching_ = false;
  if constexpr (std::is_same_v<Out, Counter>) {
    open_segment(&slot, i, static_cast<size_t>(values - slot.chunk.values.data()), st, out);
  } else {
    open_direct(out);
  }
  const WalkEnd end =
      Walk(slot.chunk, i, slot.chunk.pieces.size(), values, st, sets_, out, hooks, progress, stop_message);
  if constexpr (std::is_same_v<Out, Counter>) {
    if (out.entities == open_.entities) open_.chunk = nullptr;  // nothing to draw
    close_segment(i);
  } else {
    close_direct(out);
  }
  return end;
}

// After a counted block (i the piece after it): the open segment closes
// when it is full, and then a new one of the same kind opens; with mixed
// walks a segment formatted here also closes as soon as a worker waits
// with nothing to do. False when it closed and the other kind suits.
template <class Out>
bool Pipeline::after_block(Out& out, ChunkSlot& slot, size_t i, size_t values, const ModalState& st) {
  if constexpr (std::is_same_v<Out, Counter>) {
    if (out.entities - open_.entities < segment_entities_ &&
        out.bytes - open_.bytes < kSegmentRoom - kEntityRoom)
      return true;
    close_segment(i);
    if (format_here()) return false;
    open_segment(&slot, i, values, st, out);
  } else {
    const bool full = out.entities >= segment_entities_ || out.f->size() >= direct_limit_;
    if (!full && (walks_ != Walks::mixed || format_here())) return true;
    close_direct(out);
    if (!format_here()) return false;
    open_direct(out);
  }
  return true;
}

// The loop ends: no more reading ahead (the caller closes the NC file next;
// a read under way is waited for), and every segment written.
void Pipeline::finish() {
  read_all_ = true;
  for (;;) {
    const uint32_t t = caller_bell_.ticket();
    if (!reading_) break;
    caller_bell_.wait(t);
  }
  drain();
}

// ---------------------------------------------------------------- chunks

// Chunk n once it is scanned, for the walk; nothing after the last one.
// Meanwhile the calling thread does what is waiting, or sleeps.
Pipeline::ChunkSlot* Pipeline::next_chunk(uint64_t n) {
  ChunkSlot& slot = *chunks_[n % chunks_.size()];
  for (;;) {
    const uint32_t t = caller_bell_.ticket();
    if (slot.scanned == n + 1) {
      slot.users = 1;  // the walk
      return &slot;
    }
    if (read_all_ && next_read_ <= n) return nullptr;
    if (help(true)) continue;
    caller_bell_.wait(t);
  }
}

bool Pipeline::can_read() const {
  if (read_all_) return false;
  const uint64_t n = next_read_;
  return chunks_[n % chunks_.size()]->free_for == n;
}

// Reads the next chunk when its slot is free and no other thread reads,
// then scans it while its bytes are in this thread's cache; false when
// there was nothing to do.
bool Pipeline::read_one() {
  if (!can_read() || reading_.exchange(true)) return false;
  // Whoever frees a slot while this thread reads rings, and the bell may
  // wake a thread that finds reading_ taken: the next read is looked for
  // again once it is free.
  auto done_reading = [this] {
    reading_ = false;
    if (can_read()) work_bell_.ring();
    caller_bell_.ring();  // finish() may wait for the read; the walk for its chunk
  };
  if (!can_read()) {  // read by another thread meanwhile
    done_reading();
    return false;
  }
  const uint64_t n = next_read_;
  ChunkSlot& slot = *chunks_[n % chunks_.size()];
  if (!reader_.next(slot.chunk)) {
    read_all_ = true;
    done_reading();
    return true;
  }
  slot.number = n;
  next_read_ = n + 1;
  done_reading();
  if (n == 1 && std::this_thread::get_id() == owner_ && workers_.empty()) start_workers();
  ScanChunk(slot.chunk);
  slot.scanned = n + 1;
  caller_bell_.ring();
  return true;
}

// The walk or a written segment is done with the chunk: once neither needs
// it, its slot takes the next chunk.
void Pipeline::release(ChunkSlot& slot) {
  if (slot.users.fetch_sub(1) != 1) return;
  slot.free_for = slot.number + chunks_.size();
  work_bell_.ring();
  caller_bell_.ring();
}

// ---------------------------------------------------------------- segments

void Pipeline::open_segment(ChunkSlot* chunk, size_t first, size_t values, const ModalState& st,
                            const Counter& counter) {
  open_.chunk = chunk;
  open_.first = open_.drawn = first;
  open_.values = values;
  open_.entities = counter.entities;
  open_.bytes = counter.bytes;
  open_.start = st;
}

// The open segment, up to piece end, goes to the workers.
void Pipeline::close_segment(size_t end) {
  ChunkSlot* const chunk = open_.chunk;
  open_.chunk = nullptr;
  if (!chunk || end <= open_.first) return;
  Segment& s = free_segment();
  s.chunk = chunk;
  s.first = open_.first;
  s.end = end;
  s.values = open_.values;
  s.start = open_.start;
  chunk->users.fetch_add(1);
  const uint64_t queued = format_handed_;
  to_format_[queued % to_format_.size()] = handed_;
  handed_ = handed_ + 1;
  format_handed_ = queued + 1;
  work_bell_.ring();
}

// Formatting here: a segment's room for the entities from here on.
void Pipeline::open_direct(Direct& d) {
  Segment& s = free_segment();
  s.chunk = nullptr;
  d.f.emplace(heads_, s.room);
  d.entities = 0;
  open_.direct = &d;
}

// Formatting here: the open segment's text goes to the writer.
void Pipeline::close_direct(Direct& d) {
  open_.direct = nullptr;
  if (!d.f || d.f->size() == 0) return;
  const uint64_t seq = handed_;
  Segment& s = *segments_[seq % segments_.size()];
  s.size = d.f->size();
  d.f.reset();
  s.formatted = seq + 1;
  handed_ = seq + 1;
  // A worker that waits writes it; else this thread, while the text is
  // still in its cache.
  if (work_bell_.waiting() != 0) {
    work_bell_.ring();
  } else {
    write_in_order();
  }
}

// The room of the next segment to hand in, once the one before it in that
// slot is written.
Pipeline::Segment& Pipeline::free_segment() {
  const uint64_t seq = handed_;
  for (;;) {
    const uint32_t t = caller_bell_.ticket();
    if (written_ + segments_.size() > seq) return *segments_[seq % segments_.size()];
    if (help(false)) continue;
    caller_bell_.wait(t);
  }
}

// A segment's blocks walked again from its state, into its text.
void Pipeline::format(Segment& s) const {
  ModalState st = s.start;
  Formatter f(heads_, s.room);
  NoHooks no_hooks;
  EveryBlock every_block;
  const Chunk& chunk = s.chunk->chunk;
  size_t i = s.first;
  const double* values = chunk.values.data() + s.values;
  const char* stop_message = nullptr;
  Walk(chunk, i, s.end, values, st, sets_, f, no_hooks, every_block, stop_message);
  s.size = f.size();
}

// Two walks: the oldest segment handed in and not yet taken, formatted,
// then written if it is the next in order; false when there was none.
bool Pipeline::format_one() {
  uint64_t queued = next_format_;
  do {
    if (queued >= format_handed_) return false;
  } while (!next_format_.compare_exchange_weak(queued, queued + 1));
  // Its place in to_format_ is taken again only after it is written.
  const uint64_t seq = to_format_[queued % to_format_.size()];
  Segment& s = *segments_[seq % segments_.size()];
  format(s);
  s.formatted = seq + 1;
  write_in_order();
  return true;
}

// Writes the formatted segments that are next in order, one thread at a
// time; false when it wrote none. Whoever formats a segment calls it (or
// rings for a worker that will), so every segment is written: by that
// thread, or by the one that writes the segments before it.
bool Pipeline::write_in_order() {
  bool wrote = false;
  auto next_ready = [this] {
    const uint64_t seq = written_;
    return segments_[seq % segments_.size()]->formatted == seq + 1;
  };
  // A segment formatted while another thread writes is left to it: that
  // thread looks again once it has let go of writing_.
  while (next_ready() && !writing_.exchange(true)) {
    while (next_ready()) {
      const uint64_t seq = written_;
      Segment& s = *segments_[seq % segments_.size()];
      out_.put_through(s.room.text, s.size);
      if (s.room.capacity > kKeepCapacity) {  // back to its usual room
        s.room.own.reset();
        s.room.text = s.arena;
        s.room.capacity = s.arena ? kSegmentRoom : 0;
      }
      ChunkSlot* const chunk = s.chunk;
      written_ = seq + 1;
      if (chunk) release(*chunk);
      caller_bell_.ring();
      wrote = true;
    }
    writing_ = false;
  }
  return wrote;
}

// Work the calling thread may do instead of waiting: with few workers any
// of theirs (reading first when it waits for a chunk, else writing, which
// frees segments); with many only until they have started.
bool Pipeline::help(bool reading_first) {
  if (workers_.size() >= kHelpBelow) return false;
  if (reading_first) return read_one() || write_in_order() || format_one();
  return write_in_order() || format_one() || read_one();
}

// Every segment handed in, formatted and written.
void Pipeline::drain() {
  for (;;) {
    const uint32_t t = caller_bell_.ticket();
    if (written_ == handed_) return;
    if (help(false)) continue;
    caller_bell_.wait(t);
  }
}

// ---------------------------------------------------------------- workers

// Writing what is next in order first (a segment formatted on the calling
// thread may wait for it), then reading and scanning, which the walk waits
// for, then formatting.
void Pipeline::work() {
  for (;;) {
    const uint32_t t = work_bell_.ticket();
    if (stop_) return;
    if (write_in_order() || read_one() || format_one()) continue;
    work_bell_.wait(t);
  }
}

// ---------------------------------------------------------------- exit

// On the thread that ends the process, inside a hook of its conversion: the
// blocks drawn before the hook go to the file.
void Pipeline::exit_handler() {
  std::lock_guard<std::mutex> live(g_live_mutex);
  for (Pipeline* p = g_live; p; p = p->next_live_) {
    if (p->owner_ != std::this_thread::get_id()) continue;
    if (p->open_.direct) {
      p->close_direct(*p->open_.direct);
    } else {
      p->close_segment(p->open_.drawn);
    }
    p->drain();
    p->out_.flush();
  }
}

}  // namespace conv
