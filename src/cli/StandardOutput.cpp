#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "cli/Commands.h"

namespace veldra::cli {

// A script must learn that its output was lost (a full disk behind a shell
// redirection, /dev/full, a closed descriptor): the stream is checked after
// every write and flushed at the end. See docs/decisions.md, "A failed write
// to standard output is an error".
// The text is written byte for byte: the CSV ends its rows with CRLF itself and
// the JSON with LF. Windows opens stdout in text mode, which would turn the
// CSV's CRLF into CR CR LF; binary mode keeps the bytes as on Linux. See
// docs/decisions.md, "Standard output in binary mode on Windows".
StandardOutput::StandardOutput() {
#ifdef _WIN32
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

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
