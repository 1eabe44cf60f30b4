#pragma once

#include <string>
#include <vector>

#include "core/error/Error.h"
#include "core/settings/GlobalVar.h"
#include "core/workbook/TextGrid.h"

namespace veldra {

// The steps on data of the sequence the main window runs when it is first
// shown; the window calls them in order and stops at the first error.

// The reference table's name and place: core/settings/GlobalVar.h
// (kReferenceTableFileName, ReferenceTablePath).

// The result root folder: the lines of the list joined, each followed by
// CR LF, with blanks and control characters trimmed at both ends.
std::string RootFolderOf(const std::vector<std::string>& xlsxPaths);

// The path panel's caption for a root folder, in the narrow encoding.
std::string PathPanelCaption(const std::string& root);

// The instrument index stored in the settings: a decimal integer with an
// optional sign, within 32 bits. Throws Error (kInvalidInteger, the text as
// its detail) otherwise, the empty text included.
int InstCodeToIndex(const std::string& instCode);

// The show sequence's choice of instrument: the instrument index of the settings. A
// settings file that could not be read leaves an empty code whose "'' is not
// a valid integer value" would hide the cause: the step throws Error
// (kSettingsUnreadable) naming the file and why instead. See
// docs/decisions.md, "Messages name the real cause".
int SettingsInstrumentIndex(const TGlobalVar& settings);

// Copies the data rows of the imported reference sheet: every row r from 2 to
// the last row of gdTemp, columns 1 to 6, goes to gdRefer row r - 1, columns
// 0 to 5. The sheet's own header (row 1) is not copied; gdRefer grows to hold
// every row of the sheet and keeps at least the rows it had.
void CopyReferenceRows(const TextGrid& gdTemp, TextGrid& gdRefer);

// Hides the Barcode, ID and Name columns of the result list (width 0).
void HideIdentityColumns(TextGrid& gdIf);

}  // namespace veldra
