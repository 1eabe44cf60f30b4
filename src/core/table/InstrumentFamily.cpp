/*
 * Keeps what differs between the two instrument families in two constant tables, so that callers
 * such as BuildResultTable read dyes, columns and row classes from a table. A combo box index is
 * turned into a family, and FamilyTable gives that family's table by reference to static data. For
 * a CFX96 Summary the table's columns are only the starting values, which FindSummaryColumns
 * replaces where it finds the headers.
 */
#include "core/table/InstrumentFamily.h"

#include <array>
#include <utility>

namespace veldra {

namespace {

RowClass CfxClass(const std::string&, const std::string& content) {
  return CfxRowClass(content);
}
// AbRowClass gets both texts as one, sample first and with no separator: "S1" and "NTC" arrive as
// "S1NTC". CfxClass passes on the content alone.
RowClass AbClass(const std::string& sample, const std::string& task) {
  return AbRowClass(sample + task);
}

constexpr InstrumentFamilyTable kCfx96{
    InstrumentFamily::Cfx96,
    {{{"FAM", "RdRp", kColRdRp, 0}, {"HEX", "E", kColE, 1}, {"Cy5", "IC", kColIc, 2}}},
    2,
    "",
    "",
    {/*well*/ 2, /*sample*/ 5, /*dye*/ 3, /*target*/ -1, /*content*/ 4, /*cq*/ 6},
    1,
    true,
    CfxClass,
    "RFU",
    {"RdRp(FAM)", "E(HEX)", "IC(CY5)"},
};

// BuildResultTable compares dye names exactly, case included, so "CY5" here and "Cy5" in the CFX96
// table are not interchangeable.
constexpr InstrumentFamilyTable kAb7500{
    InstrumentFamily::Ab7500,
    {{{"FAM", "RdRp", kColRdRp, 0}, {"JOE", "E", kColE, 1}, {"CY5", "IC", kColIc, 2}}},
    0,
    "Results",
    "Amplification Data",
    {/*well*/ 1, /*sample*/ 2, /*dye*/ 5, /*target*/ 3, /*content*/ 4, /*cq*/ 7},
    9,
    false,
    AbClass,
    "\xCE\x94Rn",  // ΔRn
    {"RdRp", "E", "IC"},
};

}  // namespace

InstrumentFamily InstrumentFamilyOf(int index) {
  return index == kInstrumentCfx96 ? InstrumentFamily::Cfx96 : InstrumentFamily::Ab7500;
}

SelectedInstrument SelectInstrument(int index) {
  return {index, InstrumentFamilyOf(index)};
}

int InstrumentIndexOfCommandName(const std::string& name) {
  for (std::size_t i = 0; i < kInstrumentCommandNames.size(); ++i)
    if (name == kInstrumentCommandNames[i]) return static_cast<int>(i);
  return kInstrumentNone;
}

// The name does not lead back to the item: "ab7500fast" gives index 2, whose family is named
// "ab7500" here.
const char* FamilyCommandName(InstrumentFamily family) {
  return kInstrumentCommandNames[family == InstrumentFamily::Cfx96 ? kInstrumentCfx96
                                                                   : kInstrumentAb7500];
}

const InstrumentFamilyTable& FamilyTable(InstrumentFamily family) {
  return family == InstrumentFamily::Cfx96 ? kCfx96 : kAb7500;
}

// Grid columns of the summary's fields, found by their header texts in the
// header row; a header that is not there keeps the classic column (B..F).
// See docs/decisions.md, "CFX96 Summary columns found by their headers".
RecordColumns FindSummaryColumns(const TextGrid& grid, int headerRow) {
  RecordColumns cols = FamilyTable(InstrumentFamily::Cfx96).recordColumns;
  // The pointers lead into the local copy, so a header that is found changes cols and not the
  // shared table.
  const std::array<std::pair<const char*, int*>, 6> fields = {{{"Well", &cols.well},
                                                               {"Fluor", &cols.dye},
                                                               {"Target", &cols.target},
                                                               {"Content", &cols.content},
                                                               {"Sample", &cols.sample},
                                                               {"Cq", &cols.cq}}};
  for (const auto& [header, column] : fields)
    for (int c = 0; c < grid.ColCount(); ++c)
      if (grid.Cell(c, headerRow) == header) {
        *column = c;
        // Leaves only the column loop: the leftmost match wins and the next header is still
        // searched.
        break;
      }
  return cols;
}

}  // namespace veldra
