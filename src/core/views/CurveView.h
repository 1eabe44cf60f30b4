#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/data/Changes.h"
#include "core/data/ViewerData.h"

namespace veldra {

// Empties the raw-row grid to its header and one empty row.
Changes ClearRawGrid(ViewerData& data);

// One raw row: Well, Fluor, Target, Content, Sample, Cq, and the instrument's
// flags raised on the row ("NOAMP, EXPFAIL"; empty where the export has no
// flag columns or none is raised).
using RawRow = std::array<std::string, 7>;

// The raw rows of well W as the shown run's instrument has them (the rows
// ShowRawRows shows).
std::vector<RawRow> RawRowsOf(const ViewerData& data, const std::string& well);

// The raw rows of well W: every row of the instrument's result sheet whose
// well is W, as the export has it (Well, Fluor, Target, Content, Sample, Cq).
// An empty W, or a well with no row, leaves the header and one empty row.
// CFX96: the Summary's first sheet, its columns found by their headers (a
// Summary without a "Target" header leaves that column empty). AB 7500: the "Results" sheet from
// row 9 on.
Changes ShowCfxRawRows(ViewerData& data, const std::string& well);
Changes ShowAbRawRows(ViewerData& data, const std::string& well);
// The variant of the instrument the shown run was read with.
Changes ShowRawRows(ViewerData& data, const std::string& well);

// Removes every point of every curve series; the series and the axes stay.
Changes ClearChartSeries(ViewerData& data);

// The column header a CFX96 amplification sheet gives well W: the column
// number without its leading zero (A01 -> A1, A10 -> A10, H12 -> H12).
std::string CfxCurveHeader(const std::string& well);

// One curve as its texts, entry 0 first. CFX96: in the amplification sheet
// named exactly `dye`, the first column whose row-1 cell is the well's
// header, from row 1 (the header itself) down to the last row. AB 7500: the
// value column (E) of every "Amplification Data" row, in sheet order, whose
// target (C) and well (A) are the ones given. Empty when anything is missing.
// When `cycles` is given it receives, entry for entry, the text of the same
// row in the sheet's column headed "Cycle" (empty texts when the sheet has no
// such column).
std::vector<std::string> CollectCfxCurve(const ViewerData& data, const std::string& dye,
                                         const std::string& well,
                                         std::vector<std::string>* cycles = nullptr);
std::vector<std::string> CollectAbCurve(const ViewerData& data, const std::string& target,
                                        const std::string& well,
                                        std::vector<std::string>* cycles = nullptr);

// The points of a curve list: from entry 2 on, x the entry's cycle and y its
// number, or 0 where the text is not a number (empty included). The cycle is
// the number in `cycles` at the same entry; where that is missing or not a
// number, the cycle the entry's place implies: entry `entryOfCycleOne` is
// cycle 1 (1 for a CFX96 list, whose entry 0 is the header; 0 for AB 7500).
std::vector<CurvePoint> CurvePoints(const std::vector<std::string>& list,
                                    const std::vector<std::string>& cycles = {},
                                    int entryOfCycleOne = 1);

// Draws the three curves of well W (RdRp, E, IC into series 0, 1, 2). The
// axes are hidden first; an empty W stops there and keeps the curves drawn
// before; otherwise the series are replaced and the axes shown again.
Changes DrawCfxCurves(ViewerData& data, const std::string& well);
Changes DrawAbCurves(ViewerData& data, const std::string& well);
// The variant of the instrument the shown run was read with.
Changes DrawCurves(ViewerData& data, const std::string& well);

}  // namespace veldra
