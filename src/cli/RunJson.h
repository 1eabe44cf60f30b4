#pragma once

#include <string>

#include "core/data/ViewerData.h"

namespace veldra::cli {

// The opened run as one JSON document (UTF-8, docs/json-format.md): the run,
// its counts, its control validity and every row with its explanation.
// openedPath is the path as the command line gave it.
std::string RunJson(const ViewerData& viewer, const std::string& openedPath);

}  // namespace veldra::cli
