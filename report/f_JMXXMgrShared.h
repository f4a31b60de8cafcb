// Helpers that the sources of TJMXXManager share (not part of its interface).
#pragma once

#include <cstdint>
#include <string>

#include "frame/f_DBIntf.h"

namespace tax::jmxx {

// The open withholding agent's id.
int32_t AgentID();
// The income item of special-industry wages.
std::string TDHYCode();
// The query opened on sql; null (the database's reason in the log) when the
// statement fails. Raises when no query can be made.
IPtr<IDBQuery> OpenQuery(const std::string& sql);
// Where a reduction row of income item sdxm is stored: TSHYJMSXB for
// special-industry wages, KJSDSJMSXB for every other item.
std::string ReductionTable(const std::string& sdxm);

}  // namespace tax::jmxx
