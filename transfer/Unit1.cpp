#include "transfer/Unit1.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"
#include "transfer/Statements.h"

namespace {

// A confirmation without an identifier cannot be marked sold: its condition
// update would match no row, so it would stay a confirmation and every later
// run would sell it once more. The run stops before anything of it is
// written; the confirmations before it stay sold.
void RequireIdentifier(const ConfirmationRow& row) {
    if (row.Text("id").missing)
        throw Exception("The confirmation of billboard " + row.Text("id_bill").text +
                        " has no ID: the run stopped before transferring it");
}

}  // namespace

TForm1::TForm1(TComponent* owner) : TForm(owner, "Form1") {}

void TForm1::Button1Click(TComponent* /*Sender*/) { PprToPr(); }

void TForm1::PprToPr() {
    SelectDataSet.Close();
    SelectDataSet.SetSelectSQL(MonthConfirmationsSelect(Date()));

    // Before the database is touched: a log that cannot be opened ends the
    // run with nothing done.
    TransferLog.Open();
    try {
        AdDataBase.SetDBName(LabeledEdit1.Text() + ":ostrel");
        if (!AdDataBase.Connected()) AdDataBase.Open();
        if (!AdTransaction.Active()) AdTransaction.StartTransaction();

        // Every row is in memory before the first is changed, so the run's
        // own writes neither add nor remove rows of the walk.
        SelectDataSet.Open();
        SelectDataSet.FetchAll();
        SelectDataSet.First();
        const DataSetRow row(SelectDataSet);
        while (!SelectDataSet.Eof()) {
            RequireIdentifier(row);
            OperQuery.SetSQLText(SaleInsert(row));
            TransferLog.AppendLine(row.Text("id_bill").text);
            OperQuery.ExecQuery();
            OperQuery.SetSQLText(ConditionSaleUpdate(row));
            OperQuery.ExecQuery();
            Update_Bill_Cond(SelectDataSet.FieldByName("id_bill").AsInteger(),
                             SelectDataSet.FieldByName("id").AsInteger(), SaleMonthStatus);
            // One commit for the whole confirmation: its sale row, its sold
            // condition row and its monthly status stand or fall together,
            // so a failure never leaves a sale beside a confirmation that
            // the next run would sell again.
            AdTransaction.CommitRetaining();
            SelectDataSet.Next();
        }
        AdTransaction.SetActive(false);
        AdDataBase.Close();
    } catch (...) {
        AbandonRun();
        throw;
    }
    TransferLog.Close();
}

void TForm1::AbandonRun() noexcept {
    // Undo the failing row's uncommitted work, let go of the server and of
    // the log, so that the next run starts from idle. The run's own error
    // is the one the operator sees; errors of this clean-up are dropped.
    try {
        AdTransaction.SetActive(false);
    } catch (...) {
        AdTransaction.ForceEnd();
    }
    try {
        AdDataBase.Close();
    } catch (...) {
    }
    TransferLog.CloseQuietly();
}

void TForm1::Update_Bill_Cond(int id_bill, int id_cond, int status) {
    // One reading of the date: the lookup and the write name the same
    // month and year even when the clock passes midnight meanwhile.
    const TDate today = Date();
    updatedset.Close();
    updatedset.SetSelectSQL(BillCondLookup(id_bill, today));
    updatedset.Open();
    if (updatedset.RecordCount() < 1) {
        updatedset.SetInsertSQL(BillCondInsert(id_bill, today, status, id_cond));
        updatedset.InsertQuery.ExecQuery();
    } else {
        const TField& key = updatedset.Fields(0);
        updatedset.SetUpdateSQL(
            BillCondUpdate(id_bill, today, status, id_cond, {key.AsString(), key.IsNull()}));
        updatedset.UpdateQuery.ExecQuery();
    }
}
