#pragma once
// The database components as the main window holds them, owned by a
// component named "Form1", on a database of the test's own.
#include <cstdlib>
#include <string>

#include "platform/fib/TpFIBDataSet.h"
#include "platform/fib/TpFIBDatabase.h"
#include "platform/fib/TpFIBQuery.h"
#include "platform/fib/TpFIBTransaction.h"
#include "tests/support/TestDatabase.h"

namespace fibtest {

inline void ConnectAsSysdba(TpFIBDatabase& database, const std::string& dbName) {
    database.SetDBName(dbName);
    database.DBParams = {"lc_ctype=WIN1251", "user_name=sysdba", "password=" + testdb::Password()};
}

struct Components {
    explicit Components(const std::string& dbName) {
        ConnectAsSysdba(AdDataBase, dbName);
        AdDataBase.DefaultTransaction = &AdTransaction;
        AdTransaction.SetDefaultDatabase(&AdDataBase);
        OperQuery.SetDatabase(&AdDataBase);
        OperQuery.SetTransaction(&AdTransaction);
        OperQuery.qoStartTransaction = true;
        for (TpFIBDataSet* dataSet : {&SelectDataSet, &updatedset}) {
            dataSet->SetDatabase(&AdDataBase);
            dataSet->SetTransaction(&AdTransaction);
        }
    }

    // Runs one statement through OperQuery.
    void Exec(const std::string& sql) {
        OperQuery.SetSQLText(sql);
        OperQuery.ExecQuery();
    }

    // The first value of a select, through updatedset, as text.
    std::string Value(const std::string& select) {
        updatedset.Close();
        updatedset.SetSelectSQL(select);
        updatedset.Open();
        std::string text = updatedset.Fields(0).AsString();
        updatedset.Close();
        return text;
    }

    TComponent Form1{nullptr, "Form1"};
    TpFIBDatabase AdDataBase{&Form1, "AdDataBase"};
    TpFIBTransaction AdTransaction{&Form1, "AdTransaction"};
    TpFIBDataSet SelectDataSet{&Form1, "SelectDataSet"};
    TpFIBDataSet updatedset{&Form1, "updatedset"};
    TpFIBQuery OperQuery{&Form1, "OperQuery"};
};

// The client library would fill in a missing user name and password from
// these; tests of credentials must see only what the parameters say.
inline void ForgetEnvironmentCredentials() {
    unsetenv("ISC_USER");
    unsetenv("ISC_PASSWORD");
}

}  // namespace fibtest
