// The conversion command without its window: files, the line loop, progress
// and cancel, and every way out in its order. Knows no widget.
#include "converter/core.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include "converter/dxf.h"
#include "converter/pipeline.h"
#include "converter/walker.h"
#include "platform/sjis.h"
#include "platform/textfile.h"

namespace conv {
namespace {

const char* const kMsgFinished = "変換が終わりました。";
const char* const kMsgCancelled = "変換を中止しました。";
const char* const kMsgNcNotFound = "NCファイルが見つかりません。";
const char* const kMsgNoFolder = "保存先フォルダがありません。";
const char* const kMsgReadFailed = "NCファイルを読み込めませんでした。";
const char* const kMsgWriteFailed = "DXFファイルを書き込めませんでした。";

}  // namespace

Outcome convert(const char* nc_path, const char* dxf_path, const gset g[4], Hooks& hooks) {
  return convert(nc_path, dxf_path, g, hooks, Options{});
}

Outcome convert(const char* nc_path, const char* dxf_path, const gset g[4], Hooks& hooks,
                const Options& options) {
  platform::TextReader nc;
  if (!nc.open(nc_path)) {
    hooks.message(kMsgNcNotFound);
    hooks.end_ui();
    return Outcome::nc_not_opened;
  }
  uint32_t unit = static_cast<uint32_t>(nc.size() / 100);
  if (unit == 0) unit = 1;

  // A DXF path that names the NC file itself (a link to it) would empty the
  // program while it is read: such a file cannot be created either.
  platform::TextWriter dxf;
  if (nc.same_file(dxf_path) || !dxf.open(dxf_path)) {
    hooks.message(kMsgNoFolder);
    hooks.end_ui();
    nc.close();
    return Outcome::dxf_not_created;
  }
  HeadPrint(dxf);

  unsigned workers = static_cast<unsigned>(options.workers);
  if (options.workers < 0) {
    // A small program has few chunks to share out.
    const uint64_t chunks = std::max<uint64_t>(1, (nc.size() + Chunk::kRead - 1) / Chunk::kRead);
    workers = static_cast<unsigned>(std::min<uint64_t>(Pipeline::default_workers(), chunks - 1));
  }
  const Walks walks = options.walks == Walks::fit ? Pipeline::default_walks(workers) : options.walks;
  Pipeline pipeline(nc, dxf, g, workers, walks, options.segment_entities);

  ModalState st;
  hooks.started();
  const char* stop_message = nullptr;
  const LoopEnd end = pipeline.run(unit, st, hooks, stop_message);  // every entity drawn is in dxf now

  switch (end) {
    case LoopEnd::stopped: {
      // A write or the close that failed (a full disk, a delayed write
      // error) leaves no drawing of the blocks before the faulty one.
      const bool flushed = dxf.flush();
      hooks.message(stop_message);
      nc.close();
      if (!dxf.close() || !flushed) {
        platform::remove_file(dxf_path);
        hooks.message(kMsgWriteFailed);
        hooks.end_ui();
        return Outcome::write_failed;
      }
      hooks.end_ui();
      return Outcome::stopped;
    }
    case LoopEnd::cancelled:
      dxf.flush();
      hooks.message(kMsgCancelled);
      nc.close();
      dxf.close();
      platform::remove_file(dxf_path);
      hooks.end_ui();
      return Outcome::cancelled;
    case LoopEnd::input_end:
      break;
  }

  dxf.flush();
  hooks.progress(100);
  Trailer(dxf);
  const bool read_failed = nc.error();
  nc.close();
  // A file removed or renamed meanwhile, or its folder, took every write
  // where nobody finds it. A file that took its name since is not ours.
  const bool in_place = dxf.still_at(dxf_path);
  const bool write_failed = !dxf.close() || !in_place;
  Outcome outcome = Outcome::finished;
  if (read_failed || write_failed) {
    if (in_place) platform::remove_file(dxf_path);
    hooks.message(read_failed ? kMsgReadFailed : kMsgWriteFailed);
    outcome = read_failed ? Outcome::read_failed : Outcome::write_failed;
  } else {
    hooks.message(kMsgFinished);
  }
  hooks.end_ui();
  return outcome;
}

std::optional<std::string> output_path(const std::string& nc_path, const std::string& save_folder) {
  constexpr size_t kMaxPath = 255;
  constexpr size_t kMaxName = NAME_MAX;  // bytes of one name on disk (UTF-8)
  const size_t slash = nc_path.rfind('/');
  // The file name with its leading "/"; a bare name gets one.
  std::string_view name =
      slash == std::string::npos ? std::string_view(nc_path) : std::string_view(nc_path).substr(slash);
  const bool add_slash = slash == std::string::npos;
  const bool folder_slash = !save_folder.empty() && save_folder.back() == '/';

  std::string path = save_folder;
  if (folder_slash) {
    if (!add_slash) name.remove_prefix(1);
  } else {
    if (add_slash) path.push_back('/');
  }
  path.append(name);

  auto ends_with = [&](std::string_view tail) {
    return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (ends_with(".ncd")) {
    path.replace(path.size() - 4, 4, ".dxf");
  } else if (ends_with(".nc")) {
    path.replace(path.size() - 3, 3, ".dxf");
  } else {
    path.append(".dxf");
  }
  if (path.size() > kMaxPath) return std::nullopt;
  // A kanji takes two bytes here and three on disk.
  const std::optional<std::string> name_on_disk =
      platform::sjis_to_utf8(std::string_view(path).substr(path.rfind('/') + 1));
  if (name_on_disk && name_on_disk->size() > kMaxName) return std::nullopt;
  return path;
}

}  // namespace conv
