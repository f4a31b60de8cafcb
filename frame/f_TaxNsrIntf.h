// The host's taxpayer register and department manager. The operations the
// core calls are added with the taxpayer register.
#pragma once

#include "frame/f_CommonIntf.h"

namespace tax {

struct ITaxNsrManager : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("523BB025-5142-4072-9513-CB89218CAE6A");
};

struct ITaxBMManager : virtual IInterface {
  static constexpr TGUID IID = MakeGUID("3F7ED7D2-D9FD-4567-BA6D-E5615501CF56");
};

}  // namespace tax
