#include "cmd_manager.h"

#include <mutex>

// Each command family registers its classes here; the list grows with the catalogue.
void RegisterAllCommands() {
    static std::once_flag once;
    std::call_once(once, [] {});
}
