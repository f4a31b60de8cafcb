// The progress view an operation makes for itself when its caller passes
// none: it shows nothing and does nothing, so the operation can drive a view
// without testing for its absence.
#pragma once

#include "frame/f_Interfaced.h"

namespace tax {

class TDefaultProgressView : public TInterfacedObject, public virtual IProgressView {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  int32_t Reserved1() override { return 0; }
  void Reserved2(std::string& text) override { text.clear(); }
  int32_t Reserved3() override { return 0; }
  int32_t Reserved4() override { return 0; }
  int32_t Reserved5() override { return 0; }
  int32_t GetMax() override { return 0; }
  int32_t GetPosition() override { return 0; }
  int32_t Reserved8() override { return 0; }
  int32_t Reserved9() override { return 0; }
  int32_t Reserved10() override { return 0; }
  void Reserved11(int32_t, std::string& text) override { text.clear(); }
  void Reserved12(int32_t, std::string& text) override { text.clear(); }
  void Reserved13(std::string& text) override { text.clear(); }
  int32_t Reserved14() override { return 0; }
  int32_t Reserved15() override { return 0; }
  int32_t Reserved16() override { return 0; }
  void Show() override {}
  void Reserved18() override {}
  void Reserved19() override {}
  void SetMax(int32_t) override {}
  void SetRangeMax(int32_t) override {}
  void SetPosition(int32_t) override {}
  void Reserved23(int32_t) override {}
  void Reserved24(int32_t) override {}
  void Reserved25(int32_t) override {}
  void Reserved26(int32_t) override {}
  void SetText(const std::string&) override {}
  void Reserved28(const std::string&) override {}
  void Reserved29(const std::string&) override {}
  void Reserved30(int32_t) override {}
  void Reserved31(int32_t) override {}
  void Start(const std::string&, int32_t, const std::string&) override {}
  void Finish() override {}
  int32_t Reserved34() override { return -1; }
  void BeginGroup() override {}
  void Reserved36() override {}
  void BeginPhase(int32_t, int32_t) override {}
  void EndPhase() override {}
};

// The caller's view, or a new default view when it passed none.
IPtr<IProgressView> ProgressOrDefault(IProgressView* progress);

}  // namespace tax
