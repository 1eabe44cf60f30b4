#pragma once

#include <string>

#include "platform/AtomicFileWrite.h"
#include "platform/WholeFileRead.h"

namespace veldra {

// Why a file or folder could not be opened, in the words that follow
// "cannot be opened: " ("the file does not exist", "you do not have permission
// to open a folder on its path", ...): each status the platform tells apart
// gets its own cause, any other the system's own wording. reason is the
// system's wording that came with the status.
std::string OpenFailureDetail(platform::FileReadStatus status, const std::string& reason);

// Why path could not be written, in the words that follow "Cannot write
// 'NAME': ", with any advice after them ("the disk is full. The file was left
// as it was").
std::string WriteFailureDetail(const std::string& path, const AtomicWriteFailure& failure);

// The system's wording inside a sentence: its first letter in lower case
// unless the word is all capitals ("Input/output error" -> "input/output
// error", "I/O" unchanged).
std::string SystemWordsInSentence(std::string words);

}  // namespace veldra
