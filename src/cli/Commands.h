#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veldra::cli {

// Exit statuses shared by the subcommands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitMessage = 1;  // the operation stopped with a message-line text
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFileError = 3;  // a file could not be read or written

// Standard output for the documents a command prints (the CSV, the JSON, the
// sheets). Writes go straight to the C stream; the first failure is kept with
// the system's reason, and later writes are dropped.
class StandardOutput {
 public:
  StandardOutput();
  void Write(std::string_view text);
  // Flushes the stream. True when every byte was written; otherwise prints
  // "Cannot write to standard output: REASON." on standard error.
  [[nodiscard]] bool Finish();
  bool Failed() const { return error_ != 0; }

 private:
  int error_ = 0;  // errno of the first failed write or flush
};

// Text escapes of the tab-separated sheet form: tab, CR, LF and backslash are
// written as \t, \r, \n and \\.
std::string EscapeCellText(const std::string& text);
std::string UnescapeCellText(const std::string& text);

// veldra-cli sheets FILE
int RunSheets(const std::vector<std::string>& args);

// veldra-cli xls OUT.xls: the tab-separated rows on standard input, written as a
// new workbook or appended as a new sheet.
int RunXls(const std::vector<std::string>& args);

// veldra-cli open --instrument cfx96|ab7500|ab7500fast [--csv FILE] [--xls FILE] [--pdf FILE]
//   [--json FILE|-] [--summary] PATH
// --pdf writes the printed report as a PDF file; --json the run as one JSON
// document (docs/json-format.md), - for standard output, where the CSV is then
// not written unless --csv - asks for it (not both on standard output).
int RunOpen(const std::vector<std::string>& args);

// veldra-cli history ROOT [--csv FILE|-] [--json FILE|-] [--index FILE]: every
// run under ROOT, read into the run index when new or changed, one row each
// (docs/json-format.md). Exit 3 when some run could not be read.
int RunHistory(const std::vector<std::string>& args);

// veldra-cli batch ROOT --out DIR [--pdf] [--csv] [--json] [--force] [--index FILE]:
// the same runs, each run's outputs written under DIR.
int RunBatch(const std::vector<std::string>& args);

}  // namespace veldra::cli
