/*
 * Holds the process's current alias store as a plain pointer it never deletes, and builds alias
 * key paths.
 */
#include "platform/fib/AliasStore.h"

namespace fib {

namespace {
TAliasStore* processStore = nullptr;
}

void SetAliasStore(TAliasStore* store) { processStore = store; }

TAliasStore* AliasStore() { return processStore; }

std::string AliasKeyPath(const std::string& aliasName) { return "Software/FIBC_Software/Aliases/" + aliasName; }

}  // namespace fib
