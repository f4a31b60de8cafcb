// Helpers that the sources of TJMXXManager share (not part of its interface).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "frame/f_DBIntf.h"
#include "frame/f_ListIntf.h"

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
// A new host string list holding entries. Raises when the host makes none.
IPtr<IStringList> NewStringList(std::initializer_list<const char*> entries = {});
// The combinations of a code list (DoGetJMSXCodeList), one per line.
std::vector<std::string> CodeLines(const std::string& codes);

}  // namespace tax::jmxx
