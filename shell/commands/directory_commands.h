// The directory commands of the menu "Commands I": selection codes 1 to 4. Each ends by
// unwinding to the main loop (direct return, key-wait return or an error screen).
#pragma once

#include "core/context.h"

namespace tf {

void viewDirectory(Context& ctx);       // 1: View Directory
void changeDirectory(Context& ctx);     // 2: Change Directory
void createSubDirectory(Context& ctx);  // 3: Create a Sub Directory
void deleteSubDirectory(Context& ctx);  // 4: Delete a Sub Directory

}  // namespace tf
