/*
 * Keeps the state of a progress operation (maximum, position, text, nested phases) and renders it
 * as one terminal line that is rewritten in place. The setters store their value and then ask for
 * a redraw, which is dropped unless the output is a terminal and the view is started. The
 * percentage is computed from the stored state at each drawing, so a dropped redraw loses nothing.
 * A flag records that a bar stands on the line, so that finishing, switching output or destroying
 * the view erases it.
 */
#include "host/core/ProgressView.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace host {

namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(50);

// Columns a code point takes on a terminal: the wide East Asian ranges take
// two, combining marks none, the rest one.
int CellWidth(char32_t c) {
  if (c >= 0x300 && c < 0x370) return 0;
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD))
    return 2;
  return 1;
}

// The longest head of a UTF-8 text that takes at most columns cells.
std::string FitColumns(const std::string& text, int columns) {
  int used = 0;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length: 0xE4 >> 4 is 14, so three bytes. A stray or cut-off
    // byte counts as one, so the loop always advances.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    if (i + n > text.size()) n = 1;
    // Keeps the payload bits of the lead byte: for three bytes 0x7F >> 3 is 0x0F.
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    const int w = CellWidth(c);
    // Tested before i moves on, so a wide character with one column left is dropped whole.
    if (used + w > columns) break;
    used += w;
    i += n;
  }
  return text.substr(0, i);
}

int TerminalColumns(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

void WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a bar that cannot be drawn is no failure of the operation
    p += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace

const tax::TClassInfo THostProgressView::ClassInfo =
    tax::MakeClassInfo<THostProgressView, tax::TInterfacedObject, tax::IProgressView>(
        "THostProgressView");
const tax::TClassInfo* THostProgressView::ClassType() const {
  return &ClassInfo;
}

void THostProgressView::Create() {
  tax::TInterfacedObject::Create();
  SetOutput(STDERR_FILENO);
}

void THostProgressView::SetOutput(int fd) {
  // Must run before fd_ changes, since the old bar stands on the old output.
  if (lineDirty_) Clear();
  fd_ = fd;
  drawing_ = fd >= 0 && ::isatty(fd) == 1;
}

int32_t THostProgressView::Percent() const {
  double share = max_ > 0 ? std::clamp(static_cast<double>(position_) / max_, 0.0, 1.0) : 0.0;
  // Maps the share into the innermost phase: position 50 of 200 is 0.25, which in a phase from 0.2
  // to 0.6 gives 0.3, or 30 percent.
  if (!phases_.empty()) share = phases_.back().from + (phases_.back().to - phases_.back().from) * share;
  share = std::max(share, floor_);
  // The cast truncates; the small addend keeps a product such as 28.999999999999996 at 29.
  return static_cast<int32_t>(share * 100 + 1e-9);
}

void THostProgressView::Show() { Draw(true); }

void THostProgressView::SetMax(int32_t max) {
  max_ = std::max<int32_t>(0, max);
  Draw(false);
}

void THostProgressView::SetPosition(int32_t position) {
  position_ = std::max<int32_t>(0, position);
  Draw(false);
}

void THostProgressView::SetText(const std::string& text) {
  text_ = text;
  Draw(false);
}

void THostProgressView::Start(const std::string& text, int32_t max, const std::string& title) {
  started_ = true;
  text_ = text;
  title_ = title;
  max_ = std::max<int32_t>(0, max);
  position_ = 0;
  phases_.clear();
  floor_ = 0;
  Draw(true);
}

void THostProgressView::Finish() {
  started_ = false;
  phases_.clear();
  floor_ = 0;
  if (lineDirty_) Clear();
}

void THostProgressView::BeginPhase(int32_t fromPos, int32_t toPos) {
  const double from = std::clamp(fromPos, 0, 100) / 100.0;
  // A reversed range becomes an empty phase at its start instead of running backwards.
  const double to = std::clamp(std::max(fromPos, toPos), 0, 100) / 100.0;
  const Phase outer = phases_.empty() ? Phase{0, 1} : phases_.back();
  const double span = outer.to - outer.from;
  // Stored as shares of the whole bar: 20 to 60 inside a phase from 0.5 to 1 becomes 0.6 to 0.8.
  phases_.push_back({outer.from + span * from, outer.from + span * to});
  position_ = 0;
  Draw(false);
}

void THostProgressView::EndPhase() {
  if (phases_.empty()) return;
  // Counts the phase as filled even if its position never reached the maximum, and keeps the bar
  // from falling back when the position is reset.
  floor_ = std::max(floor_, phases_.back().to);
  phases_.pop_back();
  position_ = 0;
  Draw(false);
}

void THostProgressView::Draw(bool force) {
  if (!drawing_ || !started_) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - lastDraw_ < kRedrawInterval) return;
  const int percent = Percent();
  const int filled = percent * kBarWidth / 100;
  std::string line = title_.empty() ? std::string() : title_ + " ";
  line += "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] ";
  line += (percent < 10 ? "  " : percent < 100 ? " " : "") + std::to_string(percent) + "% ";
  line += text_;
  // One column stays free so that the cursor does not wrap to the next row, where a carriage
  // return could no longer reach the start of the bar.
  line = FitColumns(line, TerminalColumns(fd_) - 1);
  if (line == lastLine_ && lineDirty_) return;
  // Carriage return, the line, then erase what a longer earlier line left.
  WriteAll(fd_, "\r" + line + "\x1b[K");
  lastLine_ = line;
  lastDraw_ = now;
  lineDirty_ = true;
}

void THostProgressView::Clear() {
  WriteAll(fd_, "\r\x1b[K");
  lastLine_.clear();
  lineDirty_ = false;
}

void THostProgressView::Destroy() {
  if (lineDirty_) Clear();
  tax::TInterfacedObject::Destroy();
}

}  // namespace host
