/*
 * Builds the SQL texts that find a month's confirmations, record each as a sale and mark the
 * billboard's month; nothing is executed here. Row values are fetched by field name and pass
 * through the place functions, so a missing field becomes null in the text. The names the builders
 * ask for must match the columns and aliases of the row's query.
 */
#include "transfer/Statements.h"

#include "platform/fib/TpFIBDataSet.h"

ReadValue DataSetRow::Text(const std::string& name) const {
    const TField& field = dataSet_.FieldByName(name);
    return {field.AsString(), field.IsNull()};
}

// Null is tested before the conversion, so a missing value stays apart from a real 0.
std::optional<double> DataSetRow::Number(const std::string& name) const {
    const TField& field = dataSet_.FieldByName(name);
    if (field.IsNull()) return std::nullopt;
    return field.AsFloat();
}

// Both bounds are inclusive: for any day in March, a period from 28 March to 2 April is left out.
// The joins drop rows without a client, manager or billboard, while the discount name comes from a
// sub-select, so a row without a discount stays.
std::string MonthConfirmationsSelect(TDate today) {
    // One reading of the date for both bounds, so they name one month.
    const TDate monthStart = StartOfTheMonth(today);
    const TDate monthEnd = EndOfTheMonth(today);
    // The sub-select names the outer table by its alias: the server does
    // not take the table's own name once the query has named it c.
    return "select  c.ID, c.ID_BILL, c.PR, c.ID_CL_PR, c.DATE_PR, c.DATE_PR_E, c.PPR_S, c.PPR_E,"
           " c.ID_MAN_PR, c.REAL_COST_PR, c.ID_DISCOUNT_PR, cl.ID as id_client, cl.NAME,"
           " m.ID as id_man, m.FIO,  b.cost as price_cost, b.net_cost as saler_cost,"
           " (select discount_name from discount where id=c.id_discount_pr) as discount_name,"
           " b.id_saler from condition c, clients cl, managers m, billboards b"
           " where c.id_man_pr=m.id and c.id_cl_pr=cl.id and b.id=c.id_bill and c.ppr_s>=" +
           DatePlace(monthStart) + " and c.ppr_e<=" + DatePlace(monthEnd);
}

std::string SaleInsert(const ConfirmationRow& row) {
    const std::optional<double> salerCost = row.Number("saler_cost");
    // This flag picks the column list here and the values below; both must agree, 16 columns with
    // a discount and 14 without, in the same order.
    const bool withDiscount = !row.Text("id_discount_pr").missing;

    std::string s = withDiscount
        ? "insert into attachments ( ID_CLIENT, ID_BILL, ID_COND, ID_MAN, MAN_NAME, CL_NAME,"
          " PRICE_COST, REAL_COST, SALER_COST, ID_DISCOUNT, DISCOUNT_NAME, DATE_S, PS_S, PS_E,"
          " ID_SALER, DATE_ATT) values ("
        : "insert into attachments ( ID_CLIENT, ID_BILL, ID_COND, ID_MAN, MAN_NAME, CL_NAME,"
          " PRICE_COST, REAL_COST, SALER_COST, DATE_S, PS_S, PS_E, ID_SALER, DATE_ATT) values (";
    s += IntegerPlace(row.Text("id_cl_pr"));
    s += ", " + IntegerPlace(row.Text("id_bill"));
    s += ", " + IntegerPlace(row.Text("id"));
    s += ", " + IntegerPlace(row.Text("id_man_pr"));
    s += ", " + TextPlace(row.Text("FIO"));
    s += ", " + TextPlace(row.Text("name"));
    s += ", " + AmountPlace(row.Text("price_cost"));
    s += ", " + AmountPlace(row.Text("real_cost_pr"));
    s += ", " + AmountPlace(salerCost);
    if (withDiscount) {
        s += ", " + IntegerPlace(row.Text("id_discount_pr"));
        s += ", " + TextPlace(row.Text("discount_name"));
    }
    // The period's start is written twice, for DATE_S and then PS_S.
    s += ", " + DatePlace(row.Text("ppr_s"));
    s += ", " + DatePlace(row.Text("ppr_s"));
    s += ", " + DatePlace(row.Text("ppr_e"));
    s += ", " + IntegerPlace(row.Text("id_saler"));
    s += ", " + DatePlace(Date());
    s += ")";
    return s;
}

// The old values stand in the text as literals, so clearing their columns in the same statement
// loses nothing.
std::string ConditionSaleUpdate(const ConfirmationRow& row) {
    std::string s = "update condition set saled=1, date_s=" + DatePlace(row.Text("ppr_s"));
    s += ", ps_s=" + DatePlace(row.Text("ppr_s"));
    s += ", ps_e=" + DatePlace(row.Text("ppr_e"));
    s += ", id_man_s=" + IntegerPlace(row.Text("id_man_pr"));
    s += ", id_cl_s=" + IntegerPlace(row.Text("id_cl_pr"));
    s += ", pr=0, date_pr=null, ppr_s=null, ppr_e=null, id_man_pr=null, date_pr_e=null,"
         " id_cl_pr=null where id=" + IntegerPlace(row.Text("id"));
    return s;
}

std::string BillCondLookup(int id_bill, TDate day) {
    return "select * from bill_cond where id_bill=" + IntegerPlace(id_bill) + " and y=" +
           YearNumber(day);
}

// The month number is part of the column names: a day in March sets c3 and id_cond_3 and leaves
// the other months alone. The year is not checked, so the key must come from the row of that day's
// year. A missing key gives id=null, which matches no row.
std::string BillCondUpdate(int id_bill, TDate day, int status, int id_cond, const ReadValue& key) {
    const std::string month = MonthNumber(day);
    return "update bill_cond set id_bill=" + IntegerPlace(id_bill) + ", c" + month + "=" +
           IntegerPlace(status) + ", id_cond_" + month + "=" + IntegerPlace(id_cond) +
           " where id=" + IntegerPlace(key);
}

// Names only the one month's pair of columns; the other months get the table's defaults.
std::string BillCondInsert(int id_bill, TDate day, int status, int id_cond) {
    const std::string month = MonthNumber(day);
    return "insert into bill_cond (id_bill, c" + month + ",id_cond_" + month + ", y) values (" +
           IntegerPlace(id_bill) + ", " + IntegerPlace(status) + ", " + IntegerPlace(id_cond) +
           ", " + YearNumber(day) + ")";
}
