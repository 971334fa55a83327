// The line loop on threads: chunks read and scanned ahead, the state walked on
// the calling thread, segments formatted and written in order. Knows no window.
#include "converter/pipeline.h"

#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "converter/scanner.h"
#include "platform/textfile.h"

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
constexpr size_t kHelpBelow = 4;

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

unsigned Pipeline::default_workers() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  unsigned cores = 1;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) cores = static_cast<unsigned>(CPU_COUNT(&cpus));
  if (cores < 1) cores = 1;
  return std::min(cores - 1, kMaxWorkers);
}

Pipeline::Pipeline(platform::TextReader& nc, platform::TextWriter& out, const gset g[4], unsigned workers,
                   size_t segment_entities)
    : reader_(nc),
      out_(out),
      sets_(g),
      heads_(g),
      workers_wanted_(workers),
      segment_entities_(std::max<size_t>(segment_entities, 1)),
      owner_(std::this_thread::get_id()) {
  for (int i = 0; i < 4; ++i) entity_bytes_[i] = heads_.of(g[i]).arc.size() + kUsualValues;
  // Chunks: for each thread one being scanned and one waiting, two more for
  // the walk; segments: for each thread one being formatted, three more.
  for (size_t i = 0; i < size_t{workers} + 4; ++i) chunks_.push_back(std::make_unique<ChunkJob>());
  for (size_t i = 0; i < size_t{workers} + 3; ++i) segments_.push_back(std::make_unique<Segment>());
  slots_.assign(segments_.size(), nullptr);

  if (nc.size() > 2 * Chunk::kRead) prepare_buffers();  // a long input from the start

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
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  work_cv_.notify_all();
  for (std::thread& t : workers_) t.join();
  if (arena_) munmap(arena_, arena_size_);
}

// ---------------------------------------------------------------- the walk

LoopEnd Pipeline::run(uint32_t unit, ModalState& st, Hooks& hooks, const char*& stop_message) {
  Counter counter{*this};
  ChunkJob* job = nullptr;
  const double* values = nullptr;

  // After each counted block: a new segment once the open one has its
  // entities, then every 2000th block the progress value.
  struct Progress final : AfterBlock {
    Progress(Pipeline& p, const ModalState& st, const Counter& counter, ChunkJob*& job, const double*& values,
             uint32_t unit, Hooks& hooks)
        : p(p), st(st), counter(counter), job(job), values(values), unit(unit), hooks(hooks) {}
    bool counted(size_t i) override {
      if (counter.entities - p.open_.entities >= p.segment_entities_ ||
          counter.bytes - p.open_.bytes >= kSegmentRoom - kEntityRoom) {
        p.close_segment(i);
        p.open_segment(job, i, static_cast<size_t>(values - job->chunk.values.data()), st, counter);
      }
      if (st.blocks % kProgressEvery != 0) return true;
      p.open_.drawn = i;
      return hooks.progress(
          static_cast<unsigned short>((job->chunk.at + job->chunk.pieces[i - 1].end) / unit));
    }
    Pipeline& p;
    const ModalState& st;
    const Counter& counter;
    ChunkJob*& job;
    const double*& values;
    uint32_t unit;
    Hooks& hooks;
  } progress(*this, st, counter, job, values, unit, hooks);

  for (;;) {
    job = next_scanned();
    if (!job) break;
    size_t i = 0;
    values = job->chunk.values.data();
    open_segment(job, 0, 0, st, counter);
    const WalkEnd end = Walk(job->chunk, i, job->chunk.pieces.size(), values, st, sets_, counter, hooks,
                             progress, stop_message);
    if (counter.entities == open_.entities) open_.chunk = nullptr;  // nothing to draw
    close_segment(i);
    walked(job);
    if (end != WalkEnd::done) {
      finish();
      return end == WalkEnd::stopped ? LoopEnd::stopped : LoopEnd::cancelled;
    }
  }
  finish();
  return LoopEnd::input_end;
}

// The loop ends: no more reading ahead (the caller closes the NC file next;
// a read under way is waited for), and every segment written.
void Pipeline::finish() {
  {
    Lock lock(mutex_);
    read_all_ = true;
    done_cv_.wait(lock, [this] { return !reading_; });
  }
  drain();
}

void Pipeline::Counter::flush() { pipeline.open_.drawn = piece; }

void Pipeline::open_segment(ChunkJob* chunk, size_t first, size_t values, const ModalState& st,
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
  ChunkJob* const chunk = open_.chunk;
  open_.chunk = nullptr;
  if (!chunk || end <= open_.first) return;
  Lock lock(mutex_);
  Segment* s = nullptr;
  for (;;) {
    for (auto& seg : segments_) {
      if (seg->state == SegmentState::free) {
        s = seg.get();
        break;
      }
    }
    if (s) break;
    // None free: format one here, or wait for a write.
    if (helping() && !ready_.empty()) {
      format_one(lock);
    } else {
      done_cv_.wait(lock);
    }
  }
  s->chunk = chunk;
  s->first = open_.first;
  s->end = end;
  s->values = open_.values;
  s->start = open_.start;
  s->seq = next_seq_++;
  s->state = SegmentState::ready;
  slots_[s->seq % slots_.size()] = s;
  ++chunk->segments;
  ready_.push_back(s);
  work_cv_.notify_one();
}

void Pipeline::walked(ChunkJob* chunk) {
  Lock lock(mutex_);
  chunk->state = ChunkState::walked;
  if (chunk->segments == 0) {
    chunk->state = ChunkState::free;
    done_cv_.notify_all();
    work_cv_.notify_one();
  }
}

// ---------------------------------------------------------------- chunks

// The oldest chunk read, once it is scanned. Meanwhile the calling thread
// does what is waiting: it reads and scans, or formats.
Pipeline::ChunkJob* Pipeline::next_scanned() {
  Lock lock(mutex_);
  for (;;) {
    if (!in_order_.empty() && in_order_.front()->state == ChunkState::scanned) {
      ChunkJob* const job = in_order_.front();
      in_order_.pop_front();
      job->state = ChunkState::walking;
      return job;
    }
    if (in_order_.empty() && read_all_ && !reading_) return nullptr;
    if (!read_one(lock)) {  // the one it waits for, or one it soon will
      if (helping() && !ready_.empty()) {
        format_one(lock);
      } else {
        done_cv_.wait(lock);
      }
    }
  }
}

// Whether the calling thread, when it would wait, does the workers' work:
// with few of them, its own walk is no longer what everything waits for.
bool Pipeline::helping() const { return workers_.size() < kHelpBelow; }

// Reads the next chunk when one is free and no other thread reads, then
// scans it while its bytes are in this thread's cache; false when that
// cannot be done now.
bool Pipeline::read_one(Lock& lock) {
  if (reading_ || read_all_) return false;
  ChunkJob* job = nullptr;
  for (auto& c : chunks_) {
    if (c->state == ChunkState::free) {
      job = c.get();
      break;
    }
  }
  if (!job) return false;
  job->state = ChunkState::reading;
  reading_ = true;
  lock.unlock();
  const bool got = reader_.next(job->chunk);
  lock.lock();
  reading_ = false;
  if (!got) {
    job->state = ChunkState::free;
    read_all_ = true;
    done_cv_.notify_all();
    return true;
  }
  job->state = ChunkState::scanning;
  in_order_.push_back(job);
  if (++chunks_read_ == 2) {
    prepare_buffers();  // an input that grew since it was opened
    if (workers_.empty() && workers_wanted_ > 0) start_workers();
  }
  work_cv_.notify_one();  // the next chunk can be read
  lock.unlock();
  ScanChunk(job->chunk);
  lock.lock();
  job->state = ChunkState::scanned;
  done_cv_.notify_all();
  return true;
}

// ---------------------------------------------------------------- segments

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

// The oldest ready segment, formatted outside the lock, then written if it
// is the next in order.
void Pipeline::format_one(Lock& lock) {
  Segment* const s = ready_.front();
  ready_.pop_front();
  s->state = SegmentState::formatting;
  lock.unlock();
  format(*s);
  lock.lock();
  s->state = SegmentState::formatted;
  write_in_order(lock);
}

// Writes the formatted segments that are next in order; one thread at a
// time, the others leave theirs to it.
void Pipeline::write_in_order(Lock& lock) {
  if (writing_) return;
  writing_ = true;
  for (;;) {
    Segment* const s = slots_[next_write_ % slots_.size()];
    if (!s || s->seq != next_write_ || s->state != SegmentState::formatted) break;
    lock.unlock();
    out_.put_through(s->room.text, s->size);
    lock.lock();
    slots_[next_write_ % slots_.size()] = nullptr;
    ++next_write_;
    if (s->room.capacity > kKeepCapacity) {  // back to its usual room
      s->room.own.reset();
      s->room.text = s->arena;
      s->room.capacity = s->arena ? kSegmentRoom : 0;
    }
    s->state = SegmentState::free;
    ChunkJob* const chunk = s->chunk;
    if (--chunk->segments == 0 && chunk->state == ChunkState::walked) {
      chunk->state = ChunkState::free;
      work_cv_.notify_one();
    }
    done_cv_.notify_all();
  }
  writing_ = false;
}

// Formats and writes every segment handed in.
void Pipeline::drain() {
  Lock lock(mutex_);
  while (next_write_ != next_seq_) {
    if (!ready_.empty()) {
      format_one(lock);
    } else {
      done_cv_.wait(lock);
    }
  }
}

// ---------------------------------------------------------------- workers

// Reading and scanning first, which the walk waits for; then formatting.
void Pipeline::work() {
  Lock lock(mutex_);
  for (;;) {
    if (stop_) return;
    if (read_one(lock)) continue;
    if (!ready_.empty()) {
      format_one(lock);
    } else {
      work_cv_.wait(lock);
    }
  }
}

// A long input: the room of every segment's text and of every chunk at
// once, in one mapping that the kernel may back with large pages. Page
// faults are dear on some machines (virtual ones above all); one large page
// spares 512 of them.
void Pipeline::prepare_buffers() {
  if (arena_) return;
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
    Segment& s = *seg;
    s.arena = room;
    if (s.state == SegmentState::free && s.room.capacity < kSegmentRoom) {
      s.room.own.reset();
      s.room.text = room;
      s.room.capacity = kSegmentRoom;
    }
    room += kSegmentRoom;
  }
  // The free chunks (the ones read so far keep what they have).
  for (auto& job : chunks_) {
    if (job->state == ChunkState::free) {
      Chunk& c = job->chunk;
      c.own.reset();
      c.bytes = reinterpret_cast<unsigned char*>(room);
      c.pieces.place(reinterpret_cast<PieceWords*>(room + Chunk::kBytes), kPiecesRoom);
      c.values.place(reinterpret_cast<double*>(room + Chunk::kBytes + kPiecesRoom * sizeof(PieceWords)),
                     kValuesRoom);
    }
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

// ---------------------------------------------------------------- exit

// On the thread that ends the process, inside a hook of its conversion: the
// blocks drawn before the hook go to the file.
void Pipeline::exit_handler() {
  std::lock_guard<std::mutex> live(g_live_mutex);
  for (Pipeline* p = g_live; p; p = p->next_live_) {
    if (p->owner_ != std::this_thread::get_id()) continue;
    p->close_segment(p->open_.drawn);
    p->drain();
    p->out_.flush();
  }
}

}  // namespace conv
