// The host's terminal progress view: a bar on standard error when that is a
// terminal, nothing at all otherwise; phases fill their part of the bar.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/core/ProgressView.h"

namespace {

using tax::IPtr;

IPtr<host::THostProgressView> NewView() {
  return IPtr<host::THostProgressView>(
      tax::TInterfacedObject::Construct<host::THostProgressView>());
}

void Drive(tax::IProgressView& view) {
  view.Start("", 3, "进度");
  for (int i = 0; i < 3; ++i) {
    view.SetPosition(i);
    view.SetText("正在准备打印数据[" + std::to_string(i + 1) + "/3]，请稍等");
    view.Show();
  }
  view.Finish();
}

// Standard error redirected to a file, as under a script or CTest: the view
// that takes standard error by default writes not a byte.
TEST(ProgressViewTest, SilentWhenStandardErrorIsNoTerminal) {
  char name[] = "/tmp/progress_err_XXXXXX";
  const int file = ::mkstemp(name);
  ASSERT_GE(file, 0);
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  ASSERT_EQ(::dup2(file, STDERR_FILENO), STDERR_FILENO);
  bool drawing = true;
  {
    IPtr<host::THostProgressView> view = NewView();
    drawing = view->Drawing();
    Drive(*view);
  }
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  const off_t size = ::lseek(file, 0, SEEK_END);
  ::close(file);
  ::unlink(name);
  EXPECT_FALSE(drawing);
  EXPECT_EQ(size, 0);
}

// On a terminal (a pseudo-terminal here) the bar shows the title, the share
// and the text, and Finish clears the line.
TEST(ProgressViewTest, DrawsOnATerminal) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  {
    IPtr<host::THostProgressView> view = NewView();
    view->SetOutput(slave);
    EXPECT_TRUE(view->Drawing());
    Drive(*view);
  }
  std::string shown;
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  char buffer[4096];
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, n);
  ::close(slave);
  ::close(master);
  EXPECT_NE(shown.find("进度 ["), std::string::npos) << shown;
  EXPECT_NE(shown.find(" 66% 正在准备打印数据[3/3]，请稍等"), std::string::npos) << shown;
  EXPECT_EQ(shown.rfind("\r\x1b[K"), shown.size() - 4) << "Finish clears the line";
}

// Positions inside a phase fill only the phase's part of the bar; an ended
// phase keeps its part filled.
TEST(ProgressViewTest, PhasesFillTheirPart) {
  struct Case {
    const char* what;
    void (*steps)(tax::IProgressView&);
    int percent;
  } cases[] = {
      {"no phase", [](tax::IProgressView& v) { v.SetMax(4), v.SetPosition(1); }, 25},
      {"first half", [](tax::IProgressView& v) { v.BeginPhase(0, 50), v.SetMax(10), v.SetPosition(5); }, 25},
      {"second half",
       [](tax::IProgressView& v) {
         v.BeginPhase(0, 50), v.SetMax(2), v.SetPosition(2), v.EndPhase();
         v.BeginPhase(50, 100), v.SetMax(4), v.SetPosition(1);
       },
       62},
      {"ended phase", [](tax::IProgressView& v) { v.BeginPhase(0, 50), v.EndPhase(); }, 50},
      {"nested", [](tax::IProgressView& v) { v.BeginPhase(50, 100), v.BeginPhase(0, 50), v.SetMax(2), v.SetPosition(2); }, 75},
      {"beyond the range", [](tax::IProgressView& v) { v.SetMax(2), v.SetPosition(9); }, 100},
  };
  for (const Case& c : cases) {
    IPtr<host::THostProgressView> view = NewView();
    view->Start("", 0, "进度");
    c.steps(*view);
    EXPECT_EQ(view->Percent(), c.percent) << c.what;
  }
}

}  // namespace
