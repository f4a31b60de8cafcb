// The host's progress view for the command line: a bar with the title, the
// share done and the current text, drawn on one line of standard error when
// that is a terminal and silent otherwise (a redirected or piped standard
// error gets no bar, so logs and scripts stay clean).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/f_CommonIntf.h"
#include "frame/f_Interfaced.h"

namespace host {

class THostProgressView : public tax::TInterfacedObject, public virtual tax::IProgressView {
 public:
  static const tax::TClassInfo ClassInfo;
  const tax::TClassInfo* ClassType() const override;

  // Standard error is the output until SetOutput names another.
  void Create() override;
  // Where the bar is drawn; nothing is drawn unless fd is a terminal.
  void SetOutput(int fd);
  bool Drawing() const { return drawing_; }
  // The share done, 0 to 100, with the phases applied.
  int32_t Percent() const;

  // IProgressView, in its order. The positions the module leaves unnamed
  // answer the view's state where one fits: 1 the share done, 2 the text,
  // 3 whether the view is started, 4 the depth of nested phases, 13 the
  // title; the other readers answer 0 (34: -1, no cancel request) and the
  // other setters do nothing.
  int32_t Reserved1() override { return Percent(); }
  void Reserved2(std::string& text) override { text = text_; }
  int32_t Reserved3() override { return started_ ? 1 : 0; }
  int32_t Reserved4() override { return static_cast<int32_t>(phases_.size()); }
  int32_t Reserved5() override { return 0; }
  int32_t GetMax() override { return max_; }
  int32_t GetPosition() override { return position_; }
  int32_t Reserved8() override { return 0; }
  int32_t Reserved9() override { return 0; }
  int32_t Reserved10() override { return 0; }
  void Reserved11(int32_t, std::string& text) override { text.clear(); }
  void Reserved12(int32_t, std::string& text) override { text.clear(); }
  void Reserved13(std::string& text) override { text = title_; }
  int32_t Reserved14() override { return 0; }
  int32_t Reserved15() override { return 0; }
  int32_t Reserved16() override { return 0; }
  void Show() override;
  void Reserved18() override {}
  void Reserved19() override {}
  void SetMax(int32_t max) override;
  void SetRangeMax(int32_t max) override { SetMax(max); }
  void SetPosition(int32_t position) override;
  void Reserved23(int32_t) override {}
  void Reserved24(int32_t) override {}
  void Reserved25(int32_t) override {}
  void Reserved26(int32_t) override {}
  void SetText(const std::string& text) override;
  void Reserved28(const std::string&) override {}
  void Reserved29(const std::string&) override {}
  void Reserved30(int32_t) override {}
  void Reserved31(int32_t) override {}
  void Start(const std::string& text, int32_t max, const std::string& title) override;
  // Clears the bar's line; the view may be started again.
  void Finish() override;
  int32_t Reserved34() override { return -1; }
  void BeginGroup() override {}
  void Reserved36() override {}
  // Positions from now on fill only [fromPos, toPos] percent of the bar (of
  // the enclosing phase's part when phases nest), until EndPhase.
  void BeginPhase(int32_t fromPos, int32_t toPos) override;
  void EndPhase() override;

  void Destroy() override;

 private:
  struct Phase {
    double from, to;  // shares of the whole bar, 0..1
  };
  // Redraws when something shown changed, at most every 50 ms unless forced.
  void Draw(bool force);
  void Clear();

  int fd_ = 2;
  bool drawing_ = false;
  bool started_ = false;
  bool lineDirty_ = false;  // a bar stands on the terminal's line
  std::string title_;
  std::string text_;
  int32_t max_ = 0;
  int32_t position_ = 0;
  std::vector<Phase> phases_;
  double floor_ = 0;  // the share that ended phases have filled
  std::string lastLine_;
  std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace host
