#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/workbook/TextGrid.h"

namespace veldra {

// The message line when the chosen item is no CFX96 result set, and when it is
// no AB 7500 workbook (the second text is the system's own, spelling and all).
inline constexpr const char* kMsgCheckCfx = "Please check the CFX96 format";
inline constexpr const char* kMsgCheckOther = "Pleae check Other Equipment.";

// The message line when a CFX96 Summary has no Amplification Results workbook of
// its own run in the folder (the run's name follows, in quotes).
inline constexpr const char* kMsgCfxAmplificationMissing =
    "No Amplification Results workbook for run ";

// The message line when a chosen file is no workbook of a CFX96 run (after the
// file's name in quotes), when a chosen Amplification Results workbook has no
// Summary of its run beside it (the file's name in quotes follows), and when
// a folder of several runs shows one of them (the run's name in quotes, then
// how many runs the folder holds, follow). The last one is a notice: the run
// is shown. See docs/decisions.md, "A chosen CFX96 workbook opens its own run".
inline constexpr const char* kMsgCfxNoRunWorkbook =
    " is no Quantification Summary or Amplification Results workbook of a CFX96 run";
inline constexpr const char* kMsgCfxSummaryMissing =
    "No Quantification Summary workbook of the run of ";
inline constexpr const char* kMsgCfxRunShown = "Showing run ";

// The message line when the selected instrument finds nothing in a path that
// holds the other family's export. Nothing switches by itself: the user
// chooses. See docs/decisions.md, "The message line names the instrument of
// the export".
inline constexpr const char* kMsgChooseCfxFolder = "This is a CFX96 run folder: choose CFX 96";
inline constexpr const char* kMsgChooseCfxFile = "This is a CFX96 run workbook: choose CFX 96";
inline constexpr const char* kMsgChooseAbFile =
    "This is an AB 7500 export: choose AB 7500 or AB Fast 7500";
inline constexpr const char* kMsgChooseAbFolder =
    "This folder holds AB 7500 exports: choose AB 7500 or AB Fast 7500";

// Whether a message line is a notice about a run that is shown (which run of
// a folder, a run that is not the assay's) rather than a stop.
bool IsNoticeMessage(const std::string& message);

// The run name of a CFX96 result workbook: its file name (without folder) up to
// "Quanti", as in "Run 1 -  " of "Run 1 -  Quantification Summary.xlsx". The
// Summary and the Amplification Results workbook of one run share it.
std::string CfxRunName(const std::string& fileName);

// The Amplification Results workbook of a Summary among the paths found: the
// last one in the same folder with the same run name; empty when there is
// none. See docs/decisions.md, "A CFX96 run's two workbooks paired by run name".
std::string AmplificationPartner(const std::string& summary,
                                 const std::vector<std::string>& amplifications);

// The text after the last backslash of an experiment's file name when the name
// holds two backslashes or more; the name unchanged otherwise.
std::string CutExperimentFileName(const std::string& name);

// The first cell, column by column and within a column row by row, whose text
// equals text: its (column, row), or nothing.
std::optional<std::pair<int, int>> FindCellColumnwise(const TextGrid& grid,
                                                      const std::string& text);

}  // namespace veldra
