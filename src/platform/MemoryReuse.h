#pragma once

namespace veldra::platform {

// Lets the memory of a closed workbook serve the next one: the allocator
// keeps large freed blocks instead of handing them back to the system, so
// opening run after run does not pay for fresh pages each time. Called once
// at the start of each program.
void KeepFreedMemoryForReuse();

}  // namespace veldra::platform
