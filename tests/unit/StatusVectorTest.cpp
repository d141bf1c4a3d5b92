// The engine codes that a failed call's status holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include <ibase.h>

#include "platform/fib/StatusVector.h"

namespace {

using fib::StatusVector;

TEST(StatusVector, HoldsTheEngineCodesOfItsErrorsWhereverTheyStand) {
    static const char table[] = "T";
    StatusVector status;
    const ISC_STATUS values[] = {
        isc_arg_gds, isc_dsql_error, isc_arg_gds, isc_dsql_relation_err,
        isc_arg_string, reinterpret_cast<ISC_STATUS>(table),
        isc_arg_cstring, 1, reinterpret_cast<ISC_STATUS>(table),
        isc_arg_number, isc_login,  // a number that looks like a code is none
        isc_arg_gds, isc_update_conflict,
        isc_arg_warning, isc_deadlock,  // a warning is no error
        isc_arg_end};
    std::copy(std::begin(values), std::end(values), status.values);
    EXPECT_TRUE(status.Failed());
    EXPECT_EQ(status.EngineCodes(),
              (std::vector<ISC_STATUS>{isc_dsql_error, isc_dsql_relation_err, isc_update_conflict}));
    EXPECT_TRUE(status.Holds(isc_dsql_relation_err));
    EXPECT_TRUE(status.Holds(isc_update_conflict));
    EXPECT_FALSE(status.Holds(isc_login));
    EXPECT_FALSE(status.Holds(isc_deadlock));

    // A status filled to its last entry is read no further.
    std::fill(std::begin(status.values), std::end(status.values), isc_arg_gds);
    EXPECT_EQ(status.EngineCodes().size(), ISC_STATUS_LENGTH / 2);

    const StatusVector success;  // what a call that succeeded leaves
    EXPECT_FALSE(success.Failed());
    EXPECT_TRUE(success.EngineCodes().empty());
}

}  // namespace
