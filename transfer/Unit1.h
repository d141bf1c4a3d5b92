/*
 * Turns the month's confirmations into sales when the button is clicked. PprToPr loads the rows
 * through SelectDataSet, then for each one runs a sale insert and a condition update through
 * OperQuery and hands over to Update_Bill_Cond for the monthly status. These writes share
 * AdTransaction and are committed row by row, so a failure loses only the row in progress.
 */
#pragma once
// The main window: its components, in the window description's creation
// order (C++ destroys them in the reverse order), and the transfer.
#include <string>

#include "platform/fib/FIBFields.h"
#include "platform/fib/TpFIBDataSet.h"
#include "platform/fib/TpFIBDatabase.h"
#include "platform/fib/TpFIBQuery.h"
#include "platform/fib/TpFIBTransaction.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "transfer/TransferLog.h"

// The status that marks a billboard's month as sold.
inline constexpr int SaleMonthStatus = 5;

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* owner);

    TLabel Label1{this, "Label1"};
    TButton Button1{this, "Button1"};
    // PprToPr appends ":ostrel" to this text to form the database name, so "srv1" connects to
    // "srv1:ostrel".
    TLabeledEdit LabeledEdit1{this, "LabeledEdit1"};
    TpFIBDatabase AdDataBase{this, "AdDataBase"};
    TpFIBTransaction AdTransaction{this, "AdTransaction"};
    TpFIBDataSet SelectDataSet{this, "SelectDataSet"};
    // The field objects take SelectDataSet by name in their initialisers, so they must stay
    // declared after it.
    TFIBIntegerField SelectDataSetID{this, "SelectDataSetID", SelectDataSet, "ID"};
    TFIBIntegerField SelectDataSetID_BILL{this, "SelectDataSetID_BILL", SelectDataSet, "ID_BILL"};
    TFIBSmallIntField SelectDataSetPR{this, "SelectDataSetPR", SelectDataSet, "PR"};
    TFIBIntegerField SelectDataSetID_CL_PR{this, "SelectDataSetID_CL_PR", SelectDataSet, "ID_CL_PR"};
    TFIBDateField SelectDataSetDATE_PR{this, "SelectDataSetDATE_PR", SelectDataSet, "DATE_PR"};
    TFIBDateField SelectDataSetDATE_PR_E{this, "SelectDataSetDATE_PR_E", SelectDataSet, "DATE_PR_E"};
    TFIBDateField SelectDataSetPPR_S{this, "SelectDataSetPPR_S", SelectDataSet, "PPR_S"};
    TFIBDateField SelectDataSetPPR_E{this, "SelectDataSetPPR_E", SelectDataSet, "PPR_E"};
    TFIBIntegerField SelectDataSetID_MAN_PR{this, "SelectDataSetID_MAN_PR", SelectDataSet, "ID_MAN_PR"};
    TFIBFloatField SelectDataSetREAL_COST_PR{this, "SelectDataSetREAL_COST_PR", SelectDataSet, "REAL_COST_PR"};
    TFIBIntegerField SelectDataSetID_DISCOUNT_PR{this, "SelectDataSetID_DISCOUNT_PR", SelectDataSet, "ID_DISCOUNT_PR"};
    TFIBIntegerField SelectDataSetID_CLIENT{this, "SelectDataSetID_CLIENT", SelectDataSet, "ID_CLIENT"};
    TFIBStringField SelectDataSetNAME{this, "SelectDataSetNAME", SelectDataSet, "NAME"};
    TFIBIntegerField SelectDataSetID_MAN{this, "SelectDataSetID_MAN", SelectDataSet, "ID_MAN"};
    TFIBStringField SelectDataSetFIO{this, "SelectDataSetFIO", SelectDataSet, "FIO"};
    TFIBFloatField SelectDataSetPRICE_COST{this, "SelectDataSetPRICE_COST", SelectDataSet, "PRICE_COST"};
    TFIBFloatField SelectDataSetSALER_COST{this, "SelectDataSetSALER_COST", SelectDataSet, "SALER_COST"};
    TFIBStringField SelectDataSetDISCOUNT_NAME{this, "SelectDataSetDISCOUNT_NAME", SelectDataSet, "DISCOUNT_NAME"};
    TFIBIntegerField SelectDataSetID_SALER{this, "SelectDataSetID_SALER", SelectDataSet, "ID_SALER"};
    // Kept apart from SelectDataSet because it is closed and reopened for each row while that walk
    // is still under way.
    TpFIBDataSet updatedset{this, "updatedset"};
    TpFIBQuery OperQuery{this, "OperQuery"};

    void Button1Click(TComponent* Sender);
    // One whole run: the month's confirmations become sales.
    void PprToPr();
    // Inserts a status row when the lookup for today's month finds none, otherwise updates the
    // first row found, keyed by its column 0. It doesn't commit; the caller must.
    void Update_Bill_Cond(int id_bill, int id_cond, int status);

private:
    // The clean-up after a run that failed past the log's open.
    void AbandonRun() noexcept;

    // Lines outlive a rollback: if the third row's insert fails, the log holds three identifiers
    // but only two sales are committed.
    TTransferLog TransferLog;
};
