#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/table/InstrumentFamily.h"
#include "core/table/ResultColumns.h"
#include "core/workbook/TextGrid.h"

namespace veldra {

// One export row as the result table files it: the fields, and the joined
// text MakeRecord makes of them, which is what the record sort compares.
struct InstrumentRecord {
  std::string sortKey;
  std::string sample, dye, target, content, well, cq;
};

// The result table (the content of the result list gdIf) with the two verdict
// counters, and the assembly that turns instrument records into its rows.
class ResultTable {
 public:
  ResultTable();

  const TextGrid& Grid() const { return gdIf_; }
  TextGrid& Grid() { return gdIf_; }
  std::int32_t PosCount() const { return posCount_; }
  std::int32_t NegCount() const { return negCount_; }
  // Number of data rows that hold a well (0 for the empty table).
  int DataRowCount() const;

  // The header row and one empty row; both counters 0. The record lists are
  // emptied too.
  void ResetResultTable();

  // Packs one export row into an instrument record and files it in the sample
  // or the control list.
  void AddInstrumentRecord(const std::string& sample, const std::string& dye,
                           const std::string& target, const std::string& content,
                           const std::string& well, const std::string& cq);
  bool HasRecords() const { return !samples_.empty() || !controls_.empty(); }

  // Sorts both lists, walks them and writes one row per well, interpreting the
  // row after every record. The lists are released afterwards.
  void BuildResultTable(InstrumentFamily family);

  // Interpretation of one row: writes Result and Comment and keeps the
  // counters. Does nothing when any Cq text is empty.
  void InterpretCfxRow(int row, const std::string& type, const std::string& rdrp,
                       const std::string& e, const std::string& ic);
  void InterpretAbRow(int row, const std::string& type, const std::string& rdrp,
                      const std::string& e, const std::string& ic);

  // The sort text of one export row: its key (the sample padded to ten with
  // "Z", the well's number, the well's row letter), sample, dye, target,
  // content, well and Cq text, joined by "|".
  static std::string MakeRecord(const std::string& sample, const std::string& dye,
                                const std::string& target, const std::string& content,
                                const std::string& well, const std::string& cq);

 private:
  void InterpretRow(const InstrumentFamilyTable& table, int row, const std::string& sample,
                    const std::string& content, const std::string& rdrp, const std::string& e,
                    const std::string& ic);
  void WriteVerdict(int row, const std::string& result, const std::string& comment);

  TextGrid gdIf_;
  std::int32_t posCount_ = 0;
  std::int32_t negCount_ = 0;
  std::vector<InstrumentRecord> samples_;
  std::vector<InstrumentRecord> controls_;
};

// A Cq number with two decimals, as "%10.2f" writes it with blanks trimmed,
// whatever the process locale.
std::string FormatCq(double value);

}  // namespace veldra
