// Commands whose subsystem has not been built yet: each does nothing, so its
// key does nothing and says nothing. Whoever builds one deletes its line here.
#include "core/commands.h"

