// veldra-cli: the viewer's core for scripts and tests.
#include <cstring>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "core/error/Error.h"
#include "core/workbook/MemoryBudget.h"
#include "platform/MemoryReuse.h"
#include "platform/NarrowText.h"

namespace {

struct Command {
  const char* name;
  int (*run)(const std::vector<std::string>&);
};

const Command kCommands[] = {
    {"sheets", veldra::cli::RunSheets}, {"open", veldra::cli::RunOpen},
    {"xls", veldra::cli::RunXls},       {"history", veldra::cli::RunHistory},
    {"batch", veldra::cli::RunBatch},
};

int Usage() {
  std::cerr << "usage: veldra-cli COMMAND [ARGS]\ncommands:";
  for (const auto& c : kCommands) std::cerr << ' ' << c.name;
  std::cerr << "\n";
  return veldra::cli::kExitUsage;
}

// Runs a command; one that runs out of memory ends with the "too large" error
// naming its file (the workbook or run it reads, the workbook `xls` writes)
// rather than with std::bad_alloc. The readers raise that error themselves;
// this catches what runs out after them.
int RunWithinMemory(const Command& command, const std::vector<std::string>& args) {
  try {
    return command.run(args);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  const bool writes = std::strcmp(command.name, "xls") == 0;
  const std::string file = args.empty() ? std::string() : writes ? args.front() : args.back();
  if (writes)
    std::cerr << file
              << " is too large to write: the rows on standard input need more memory "
                 "than is available.\n";
  else
    std::cerr << veldra::platform::Utf8FromNarrow(
                     veldra::Error(veldra::ErrorKind::kTooLarge, veldra::kOutOfMemory)
                         .InFile(veldra::platform::NarrowFromUtf8(file))
                         .what())
              << "\n";
  return veldra::cli::kExitFileError;
}

}  // namespace

int main(int argc, char** argv) {
  veldra::platform::KeepFreedMemoryForReuse();
  if (argc < 2) return Usage();
  std::vector<std::string> args(argv + 2, argv + argc);
#ifdef _WIN32
  // The commands take their arguments as UTF-8, as Linux passes them; Windows
  // passes them in the ANSI code page. See docs/decisions.md, "Command-line
  // arguments in the ANSI code page on Windows".
  for (std::string& a : args) a = veldra::platform::Utf8FromNarrow(a);
#endif
  for (const auto& c : kCommands)
    if (std::strcmp(argv[1], c.name) == 0) return RunWithinMemory(c, args);
  return Usage();
}
