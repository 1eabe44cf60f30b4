#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/Commands.h"

namespace veldra::cli {

// A script must learn that its output was lost (a full disk behind a shell
// redirection, /dev/full, a closed descriptor): the stream is checked after
// every write and flushed at the end. See docs/decisions.md, "A failed write
// to standard output is an error".
void StandardOutput::Write(std::string_view text) {
  if (error_ != 0 || text.empty()) return;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
    error_ = errno != 0 ? errno : EIO;
}

bool StandardOutput::Finish() {
  if (error_ == 0) {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) error_ = errno != 0 ? errno : EIO;
  }
  if (error_ == 0) return true;
  std::cerr << "Cannot write to standard output: " << std::strerror(error_) << ".\n";
  return false;
}

}  // namespace veldra::cli
