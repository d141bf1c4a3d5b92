#pragma once
// The month transfer sent straight through the Firebird client library
// (the calls of ibase.h, the library loaded with dlopen at the first
// connect, as the program loads it), without the components: the reference
// that the benchmark holds a run against. It sends what a run sends, call
// for call: the same connect and transaction parameters, statement texts,
// prepares, info requests, describes, executes, fetches, cursor closes,
// drops and commits, in the same order.
#include <string>
#include <vector>

#include "platform/rtl/DateUtils.h"

// A confirmation's two statements, as the run builds them from its row.
struct ConfirmationStatements {
    int id = 0;
    int idBill = 0;
    std::string saleInsert;
    std::string conditionUpdate;
};

// What the run's statements say for the seeded data: the month's select
// and, by condition id, each confirmation's statements. The statements of
// the yearly status rows depend on what the server answers, and are built
// during the replay with the run's own statement functions.
struct TransferScript {
    std::string monthSelect;
    std::vector<ConfirmationStatements> confirmations;
};

// Replays one run on `database` ("<host>:ostrel") as user sysdba with
// `password`, the current day being `today`; returns the number of
// confirmations sold. Raises std::runtime_error with the server's message.
int ReplayTransfer(const std::string& database, const std::string& password, const TransferScript& script,
                   TDate today);

// Switches the database's forced writes (a disk flush at every commit) on
// or off, through the owner's attach.
void SetForcedWrites(const std::string& database, const std::string& password, bool on);
