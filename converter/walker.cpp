// The walker's texts: the stop messages and the R notices (Shift-JIS at run
// time). Knows no NC text, no DXF and no window.
#include "converter/walker.h"

namespace conv {

const char* const kMsgUnreadable = "このNCデータは読み込みません。";
const char* const kMsgTooLong = "一つの値は16桁までです。";
const char* const kMsgG00WithIJKR = "G00にIJKRが含まれています。";
const char* const kMsgG01WithIJKR = "G01にIJKRが含まれています。";
const char* const kMsgG02WithBoth = "G02にIJKとRが同時に含まれています。";
const char* const kMsgG03WithBoth = "G03にIJKとRが同時に含まれています。";
const char* const kMsgRNoticeG02 =
    "G02にR指定があります。\nRが正なら円弧が小さくなるように作図します。\nRが負なら円弧が大きくなるように作図"
    "します。";
const char* const kMsgRNoticeG03 =
    "G03にR指定があります。\nRが正なら円弧が小さくなるように作図します。\nRが負なら円弧が大きくなるように作図"
    "します。";

namespace walk_detail {

const char* stop_text(uint8_t stop) {
  return stop == PieceWords::kUnreadable ? kMsgUnreadable
         : stop == PieceWords::kTooLong  ? kMsgTooLong
                                         : nullptr;
}

}  // namespace walk_detail

}  // namespace conv
