/*
 * Opens a client library by name and fills a table of function pointers from its symbols.
 * LoadClientLibrary first looks in a map kept for the whole process; on a miss it opens the file,
 * has ResolveAll look up the functions, and stores the table only when all were found. One mutex
 * covers both the lookup and the loading, so threads asking for the same name share one table.
 */
#include "platform/fib/ClientLibrary.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/fib/FIBErrors.h"

namespace fib {

namespace {

template <typename Fn>
bool Resolve(void* handle, const char* symbol, Fn& target) {
    void* address = dlsym(handle, symbol);
    if (!address) return false;
    // Fn is deduced from the ClientLibrary member, whose type comes from the declaration in
    // ibase.h, so the untyped address gets the matching signature.
    target = reinterpret_cast<Fn>(address);
    return true;
}

bool ResolveAll(void* h, ClientLibrary& lib) {
    // Stops at the first missing symbol and leaves the later pointers null, so the table is usable
    // only when this returns true. A function added to ClientLibrary needs its entry here too.
    return Resolve(h, "isc_attach_database", lib.attach_database) &&
           Resolve(h, "isc_detach_database", lib.detach_database) &&
           Resolve(h, "isc_database_info", lib.database_info) &&
           Resolve(h, "isc_start_multiple", lib.start_multiple) &&
           Resolve(h, "isc_commit_retaining", lib.commit_retaining) &&
           Resolve(h, "isc_commit_transaction", lib.commit_transaction) &&
           Resolve(h, "isc_rollback_transaction", lib.rollback_transaction) &&
           Resolve(h, "isc_rollback_retaining", lib.rollback_retaining) &&
           Resolve(h, "isc_dsql_alloc_statement2", lib.dsql_alloc_statement2) &&
           Resolve(h, "isc_dsql_prepare", lib.dsql_prepare) &&
           Resolve(h, "isc_dsql_sql_info", lib.dsql_sql_info) &&
           Resolve(h, "isc_dsql_describe", lib.dsql_describe) &&
           Resolve(h, "isc_dsql_execute", lib.dsql_execute) &&
           Resolve(h, "isc_dsql_execute2", lib.dsql_execute2) &&
           Resolve(h, "isc_dsql_fetch", lib.dsql_fetch) &&
           Resolve(h, "isc_dsql_free_statement", lib.dsql_free_statement) &&
           Resolve(h, "isc_open_blob2", lib.open_blob2) &&
           Resolve(h, "isc_get_segment", lib.get_segment) &&
           Resolve(h, "isc_close_blob", lib.close_blob) &&
           Resolve(h, "isc_sqlcode", lib.sqlcode) &&
           Resolve(h, "isc_sql_interprete", lib.sql_interprete) &&
           Resolve(h, "fb_interpret", lib.interpret) &&
           Resolve(h, "isc_decode_sql_date", lib.decode_sql_date);
}

}  // namespace

std::string ClientLibraryFile(const std::string& libraryName) {
    return libraryName == "gds32.dll" ? "libfbclient.so.2" : libraryName;
}

const ClientLibrary& LoadClientLibrary(const std::string& libraryName) {
    // Loaded libraries are never closed: connections of any lifetime may
    // still hold their handles, and the client library does not survive
    // being unloaded while it has threads of its own.
    static std::mutex guard;
    // Keyed by the name asked for, not by the file: "gds32.dll" and "libfbclient.so.2" get
    // separate entries.
    static std::map<std::string, std::unique_ptr<ClientLibrary>> loaded;
    std::lock_guard<std::mutex> lock(guard);
    if (auto found = loaded.find(libraryName); found != loaded.end()) return *found->second;

    // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps
    // the library's symbols from resolving those of libraries loaded afterwards.
    void* handle = dlopen(ClientLibraryFile(libraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
    auto lib = std::make_unique<ClientLibrary>();
    if (!handle || !ResolveAll(handle, *lib)) {
        if (handle) dlclose(handle);
        throw EFIBClientError("Can't load library " + libraryName + " ");
    }
    return *loaded.emplace(libraryName, std::move(lib)).first->second;
}

}  // namespace fib
