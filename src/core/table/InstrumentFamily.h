#pragma once

#include <array>
#include <string>

#include "core/interpretation/Interpretation.h"
#include "core/table/ResultColumns.h"
#include "core/workbook/TextGrid.h"

namespace veldra {

// Item indexes of the instrument combo box; -1 is no item.
inline constexpr int kInstrumentNone = -1;
inline constexpr int kInstrumentCfx96 = 0;
inline constexpr int kInstrumentAb7500 = 1;
inline constexpr int kInstrumentAb7500Fast = 2;

// Items of the instrument combo box, by index.
inline constexpr std::array<const char*, 3> kInstrumentItems = {"CFX 96", "AB 7500",
                                                                "AB Fast 7500"};

// The instruments' names on the command lines of both programs (--instrument),
// by item index.
inline constexpr std::array<const char*, 3> kInstrumentCommandNames = {"cfx96", "ab7500",
                                                                       "ab7500fast"};

// The item index of a command-line name; kInstrumentNone for any other text.
int InstrumentIndexOfCommandName(const std::string& name);

// The two instrument families: the CFX96, and the AB 7500 family (7500 and
// 7500 Fast, and no item selected).
enum class InstrumentFamily { Cfx96, Ab7500 };

// A family's name in the outputs of veldra-cli (the run JSON, the history):
// "cfx96" or "ab7500".
const char* FamilyCommandName(InstrumentFamily family);

// The instrument the combo box selects: its item index and the family chosen
// from it, once, by InstrumentFamilyOf.
struct SelectedInstrument {
  int index = kInstrumentNone;
  InstrumentFamily family = InstrumentFamily::Ab7500;
};

// The only test of the combo box's index: item 0 is the CFX96, every other
// index (-1 included) the AB 7500 family.
InstrumentFamily InstrumentFamilyOf(int index);
SelectedInstrument SelectInstrument(int index);

// Columns of an export's result rows as the imports and the raw rows read them
// (grid columns, sheet column A at 1); -1 where the export has no such field.
struct RecordColumns {
  int well;
  int sample;
  int dye;
  int target;
  int content;
  int cq;
};

// One of the three targets: its dye in the export, its name as the AB 7500
// amplification sheet writes it, its result-table column and its chart series.
struct TargetSlot {
  const char* dye;
  const char* target;
  ResultColumn column;
  int series;
};

// Everything that differs between the two families, in one table per family.
struct InstrumentFamilyTable {
  InstrumentFamily family;
  // RdRp, E and IC, in chart-series order.
  std::array<TargetSlot, 3> targets;
  // Digits of the column number in a well text: A01 (2) or A1 (0, as written).
  int wellColumnDigits;
  // The result sheet and the amplification sheet of an AB 7500 workbook; the
  // CFX96 reads the first sheet of its Summary and every sheet of its
  // Amplification Results workbook, named by dye.
  const char* resultsSheet;
  const char* amplificationSheet;
  // The result rows' columns (CFX96: the classic Summary columns, which the
  // import replaces with the columns found by their header texts).
  RecordColumns recordColumns;
  // The first sheet row the raw rows of a well are searched from.
  int firstRawRow;
  // Whether a control's Sample is taken from its Content (CFX96: an empty
  // Sample with Content "Neg Ctrl" or "Pos Ctrl" shows "NC" or "PC").
  bool controlSampleFromContent;
  // The class of a row for the interpretation, from its sample and content.
  RowClass (*rowClass)(const std::string& sample, const std::string& content);
  // What the curves' values are, as the export's amplification data names
  // them (UTF-8): the chart's value axis title.
  const char* curveValueTitle;
  // The printed report's column-header captions of RdRp, E and IC.
  std::array<const char*, 3> reportCaptions;
};

const InstrumentFamilyTable& FamilyTable(InstrumentFamily family);

// The CFX96 Summary's columns found by their header texts in the header row;
// a header that is not there keeps the classic column (B..F; Target: none).
// The import's records and a well's raw rows read the same columns.
RecordColumns FindSummaryColumns(const TextGrid& grid, int headerRow);

}  // namespace veldra
