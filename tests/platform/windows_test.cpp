// Tests of the Windows stand-ins: message boxes and the program's main().
#include "platform/windows.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

struct Box {
  std::string text, caption;
  unsigned flags = 0;
  int calls = 0;
};
Box g_box;

int answer_no(const char* text, const char* caption, unsigned flags) {
  g_box.text = text;
  g_box.caption = caption;
  g_box.flags = flags;
  ++g_box.calls;
  return IDNO;
}

TEST(MessageBox, GoesToTheInstalledHandler) {
  platform::set_message_box_handler(answer_no);
  g_box = {};
  EXPECT_EQ(MessageBoxA(nullptr, "上書きしますか？", "Corvelane by Oska", MB_YESNO | MB_ICONINFORMATION),
            IDNO);
  EXPECT_EQ(g_box.calls, 1);
  EXPECT_EQ(g_box.text, "上書きしますか？");
  EXPECT_EQ(g_box.caption, "Corvelane by Oska");
  EXPECT_EQ(g_box.flags, 0x44u);
  platform::set_message_box_handler(nullptr);
}

TEST(MessageBox, WithoutHandlerGoesToStandardErrorAndAnswersOk) {
  platform::set_message_box_handler(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "変換が終わりました。", "Corvelane by Oska", MB_ICONINFORMATION), IDOK);
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("変換が終わりました。"), std::string::npos);
  EXPECT_NE(out.find("Corvelane by Oska"), std::string::npos);
}

// The probe's WinMain writes past a file size limit; main() must have
// ignored SIGXFSZ so that the write fails and is reported instead.
TEST(WinMainEntry, IgnoresTheFileSizeSignalAndPassesTheResult) {
  const int status = std::system(WINMAIN_PROBE);
  ASSERT_TRUE(WIFEXITED(status)) << "the probe died, status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 42);
}

}  // namespace
