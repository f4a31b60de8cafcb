/*
 * Lets an operation drive a progress view unconditionally: the caller's own, or a new silent one
 * with count 1.
 */
#include "frame/f_ProgressImpl.h"

namespace tax {

const TClassInfo TDefaultProgressView::ClassInfo =
    MakeClassInfo<TDefaultProgressView, TInterfacedObject, IProgressView>("TDefaultProgressView");

IPtr<IProgressView> ProgressOrDefault(IProgressView* progress) {
  if (progress) return IPtr<IProgressView>(progress);
  return New<IProgressView, TDefaultProgressView>();
}

}  // namespace tax
