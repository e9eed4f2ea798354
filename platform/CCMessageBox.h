#pragma once

namespace tessera {

// Shows a device alert with the title and message (none for null) and one button "OK"; returns at once.
void CCMessageBox(const char* message, const char* title);

}  // namespace tessera
