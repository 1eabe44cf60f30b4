#include "core/views/PlateMap.h"

#include "core/interpretation/Interpretation.h"
#include "core/table/ResultColumns.h"
#include "core/text/TextFunctions.h"
#include "core/views/Palette.h"
#include "core/views/ResultList.h"

namespace veldra {

namespace {

void ClearWells(PlateMap& plate) {
  for (int c = 1; c < PlateMap::kCols; ++c)
    for (int r = 1; r < PlateMap::kRows; ++r) {
      plate.grid.SetCell(c, r, "");
      plate.brush[c][r].reset();
      plate.font[c][r].reset();
    }
}

}  // namespace

Changes ClearPlateMap(ViewerData& data) {
  PlateMap& plate = data.gdHole;
  ClearWells(plate);
  plate.currentCol = 1;
  plate.currentRow = 1;
  plate.selectionRectangle = false;
  return Change::PlateMap;
}

std::optional<std::pair<int, int>> WellToCell(const std::string& well) {
  if (well.size() < 2) return std::nullopt;
  const int row = static_cast<unsigned char>(well[0]) - 64;
  int col = 0;
  for (std::size_t i = 1; i < well.size(); ++i) {
    if (well[i] < '0' || well[i] > '9') return std::nullopt;
    col = col * 10 + (well[i] - '0');
    if (col > 99) return std::nullopt;
  }
  if (row < 1 || row >= PlateMap::kRows || col < 1 || col >= PlateMap::kCols) return std::nullopt;
  return std::make_pair(col, row);
}

Changes PaintPlateMap(ViewerData& data) {
  PlateMap& plate = data.gdHole;
  const TextGrid& gdIf = data.gdIf.Grid();
  ClearWells(plate);
  for (int r = 1; r < gdIf.RowCount(); ++r) {
    const std::string& well = gdIf.Cell(kColWell, r);
    if (well.empty()) continue;
    const auto cell = WellToCell(well);
    if (!cell) continue;
    const auto [c, p] = *cell;
    const std::string& content = gdIf.Cell(kColContTask, r);
    const std::string& sample = gdIf.Cell(kColSample, r);
    const std::string& result = gdIf.Cell(kColResult, r);
    std::string text;
    if (content == kContentNegCtrl || sample == kSampleNc) {
      plate.brush[c][p] = kPlateNegCtrlBrush;
      plate.font[c][p] = kPlateControlFont;
      text = "N";
    } else if (content == kContentPosCtrl || sample == kSamplePc) {
      plate.brush[c][p] = kPlatePosCtrlBrush;
      plate.font[c][p] = kPlateControlFont;
      text = "P";
    } else if (result == kNegative) {
      plate.brush[c][p] = kPlateNegativeBrush;
    } else if (result == kPositive) {
      plate.brush[c][p] = kPlatePositiveBrush;
    } else if (result == kInconclusive) {
      plate.brush[c][p] = kPlateInconclusiveBrush;
    } else if (result.empty()) {
      plate.brush[c][p] = kPlateNotInterpretedBrush;
      text = "?";
    } else {
      plate.brush[c][p] = kPlateOtherBrush;
      text = "!";
    }
    plate.grid.SetCell(c, p, text);
  }
  return Change::PlateMap;
}

Changes MarkPlateWell(ViewerData& data, const std::string& well) {
  const auto cell = WellToCell(well);
  if (!cell) return {};
  PlateMap& plate = data.gdHole;
  plate.currentCol = cell->first;
  plate.currentRow = cell->second;
  plate.selectionRectangle = true;
  plate.selectionColor = kPlateMarkColor;
  return Change::PlateMap;
}

std::string WellOfCell(const ViewerData& data, int col, int row) {
  if (row < 1) return {};
  const std::string& letter = data.gdHole.grid.Cell(0, row);
  const std::string& number = data.gdHole.grid.Cell(col, 0);
  const int digits = FamilyTable(ShownInstrument(data).family).wellColumnDigits;
  return letter + (digits > 0 ? PadLeft(number, "0", digits) : number);
}

Changes SelectResultByWell(ViewerData& data, const std::string& well) {
  if (well.empty()) return {};
  const TextGrid& gdIf = data.gdIf.Grid();
  for (int r = 1; r < gdIf.RowCount(); ++r) {
    if (gdIf.Cell(kColWell, r) != well) continue;
    const Changes changes = ShowResultRow(data, r);
    ResultListState& state = data.gdIfState;
    state.currentRow = state.selectionTop = state.selectionBottom = r;
    return changes | Change::ResultListCurrent;
  }
  return {};
}

Changes ClickPlateCell(ViewerData& data, int col, int row) {
  if (row < 1 || col < 0) return {};
  return SelectResultByWell(data, WellOfCell(data, col, row));
}

std::string PlateWellToolTip(const ViewerData& data, int col, int row) {
  const TextGrid& gdIf = data.gdIf.Grid();
  for (int r = 1; r < gdIf.RowCount(); ++r) {
    const std::string& well = gdIf.Cell(kColWell, r);
    if (well.empty() || WellToCell(well) != std::make_pair(col, row)) continue;
    auto cq = [&](int c) {
      const std::string& text = gdIf.Cell(c, r);
      return text.empty() ? std::string("-") : text;
    };
    const std::string& result = gdIf.Cell(kColResult, r);
    return well + "  " + gdIf.Cell(kColSample, r) + "\nRdRp " + cq(kColRdRp) + "   E " + cq(kColE) +
           "   IC " + cq(kColIc) + "\n" + (result.empty() ? "No verdict" : result);
  }
  return {};
}

}  // namespace veldra
