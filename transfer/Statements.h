#pragma once
// The statements of a run, built as whole texts with their values as
// literals (see SqlValueForms.h for how each value is written).
#include <optional>
#include <string>

#include "platform/rtl/DateUtils.h"
#include "transfer/SqlValueForms.h"

class TpFIBDataSet;

// A confirmation row, read by name at each use: as text (by the field's
// kind) or as a number.
class ConfirmationRow {
public:
    virtual ~ConfirmationRow() = default;
    virtual ReadValue Text(const std::string& name) const = 0;
    // nullopt when the value is missing.
    virtual std::optional<double> Number(const std::string& name) const = 0;
};

// The current row of a data set; names are looked up without regard to case.
class DataSetRow : public ConfirmationRow {
public:
    explicit DataSetRow(TpFIBDataSet& dataSet) : dataSet_(dataSet) {}
    ReadValue Text(const std::string& name) const override;
    std::optional<double> Number(const std::string& name) const override;

private:
    TpFIBDataSet& dataSet_;
};

// The month's confirmations: every condition row whose confirmed period
// lies inside the month of `today`, with its client, manager and billboard.
std::string MonthConfirmationsSelect(TDate today);

// The row's sale row in attachments, with or without the discount columns
// by whether the row's discount is missing; today's date, read as the
// statement is built, is the day of the transfer (DATE_ATT).
std::string SaleInsert(const ConfirmationRow& row);

// The condition row becomes a sale: marked sold, the confirmed period,
// manager and client moved into the sale columns, the confirmation cleared.
std::string ConditionSaleUpdate(const ConfirmationRow& row);

// The billboard's yearly status row.
std::string BillCondLookup(int id_bill, TDate day);
std::string BillCondUpdate(int id_bill, TDate day, int status, int id_cond, const ReadValue& key);
std::string BillCondInsert(int id_bill, TDate day, int status, int id_cond);
