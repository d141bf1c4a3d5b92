#pragma once
// The Firebird client library, loaded with dlopen at the first connect that
// names it and kept for the rest of the process, with the functions the
// components call.
#include <ibase.h>

#include <string>

namespace fib {

struct ClientLibrary {
    decltype(&::isc_attach_database) attach_database = nullptr;
    decltype(&::isc_detach_database) detach_database = nullptr;
    decltype(&::isc_database_info) database_info = nullptr;
    decltype(&::isc_start_multiple) start_multiple = nullptr;
    decltype(&::isc_commit_retaining) commit_retaining = nullptr;
    decltype(&::isc_commit_transaction) commit_transaction = nullptr;
    decltype(&::isc_rollback_transaction) rollback_transaction = nullptr;
    decltype(&::isc_rollback_retaining) rollback_retaining = nullptr;
    decltype(&::isc_dsql_alloc_statement2) dsql_alloc_statement2 = nullptr;
    decltype(&::isc_dsql_prepare) dsql_prepare = nullptr;
    decltype(&::isc_dsql_sql_info) dsql_sql_info = nullptr;
    decltype(&::isc_dsql_describe) dsql_describe = nullptr;
    decltype(&::isc_dsql_execute) dsql_execute = nullptr;
    decltype(&::isc_dsql_execute2) dsql_execute2 = nullptr;
    decltype(&::isc_dsql_fetch) dsql_fetch = nullptr;
    decltype(&::isc_dsql_free_statement) dsql_free_statement = nullptr;
    decltype(&::isc_open_blob2) open_blob2 = nullptr;
    decltype(&::isc_get_segment) get_segment = nullptr;
    decltype(&::isc_close_blob) close_blob = nullptr;
    decltype(&::isc_sqlcode) sqlcode = nullptr;
    decltype(&::isc_sql_interprete) sql_interprete = nullptr;
    decltype(&::fb_interpret) interpret = nullptr;
    decltype(&::isc_decode_sql_date) decode_sql_date = nullptr;
};

// The file that dlopen is given for a library name: "gds32.dll" stands for
// the system's Firebird client library; any other name is used as it is.
std::string ClientLibraryFile(const std::string& libraryName);

// The library of that name, loaded on first use; the same object for every
// later call. "Can't load library <name> " (EFIBClientError) when the file
// or one of the functions is missing; a later call tries again.
const ClientLibrary& LoadClientLibrary(const std::string& libraryName);

}  // namespace fib
