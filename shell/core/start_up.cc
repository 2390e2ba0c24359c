#include "core/main_loop.h"
#include "core/profiles.h"

namespace tf {

// The menu table is fixed data (menu_table.cc); only the profile needs filling.
void startUp(Context& ctx) { ctx.profile = startUpProfile(); }

}  // namespace tf
