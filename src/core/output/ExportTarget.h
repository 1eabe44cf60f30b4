#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/table/AssayCheck.h"

namespace veldra {

// Why the Excel export must not write into the file at path, as the user's
// sentence naming the file; nothing when it may (no file there included: a
// new workbook is made). It refuses a workbook the run was read from
// (runWorkbooks, empty entries ignored) and, by content whatever its name, an
// instrument's export: a workbook holding a sheet named "Results" or
// "Amplification Data" (any letter case, as the AB 7500 import finds them), a
// CFX96 Quantification Summary (a row holding "Well", "Fluor" and "Cq") or
// CFX96 Amplification Results (row 1 holding "Cycle" and a well's name). A
// file that cannot be read as a workbook is left to the writer, which names
// what is wrong with it. See docs/decisions.md, "The Excel export never writes
// into an instrument's export".
std::optional<std::string> ExcelExportRefusal(const std::string& path,
                                              const std::vector<std::string>& runWorkbooks);

// The question the window asks before it exports or prints a run that is not
// the assay's (`anyway` ends it: "Export anyway?", "Print anyway?"); nothing
// for a run that matches. The answer defaults to No.
std::optional<std::string> OutputQuestion(const AssayCheck& assay, const std::string& anyway);

}  // namespace veldra
