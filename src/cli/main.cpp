// veldra-cli: the viewer's core for scripts and tests.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "platform/MemoryReuse.h"

namespace {

struct Command {
  const char* name;
  int (*run)(const std::vector<std::string>&);
};

const Command kCommands[] = {
    {"sheets", veldra::cli::RunSheets},
    {"open", veldra::cli::RunOpen},
    {"xls", veldra::cli::RunXls},
};

int Usage() {
  std::cerr << "usage: veldra-cli COMMAND [ARGS]\ncommands:";
  for (const auto& c : kCommands) std::cerr << ' ' << c.name;
  std::cerr << "\n";
  return veldra::cli::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  veldra::platform::KeepFreedMemoryForReuse();
  if (argc < 2) return Usage();
  const std::vector<std::string> args(argv + 2, argv + argc);
  for (const auto& c : kCommands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(args);
  return Usage();
}
