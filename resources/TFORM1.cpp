/*
 * Configures a new main window in two passes, first the visible controls, then the database
 * components, and hands it to the application. The order of settings matters in both: flags come
 * before the setter that reads them, the connection lines before the password that is added to
 * them, and the alias name after the connection's other settings. An error on the way leaves the
 * remaining components unconfigured, and CreateForm1 then destroys the form before the application
 * has heard of it.
 */
#include "resources/TFORM1.h"

#include <unistd.h>

#include <array>
#include <initializer_list>

#include "platform/fib/FIBErrors.h"
#include "platform/vcl/Forms.h"

// The joins to clients, managers and billboards drop a condition that lacks a match, while the
// discount is a subselect, so a missing one gives null and keeps the row. The period must lie
// wholly inside the month: one from 20 January to 10 February is left out. The aliases keep the
// two further ID columns apart from c.ID.
const char* const SelectDataSetDesignSQL =
    "select\r\n"
    "  c.ID,\r\n"
    "  c.ID_BILL,\r\n"
    "  c.PR,\r\n"
    "  c.ID_CL_PR,\r\n"
    "  c.DATE_PR,\r\n"
    "  c.DATE_PR_E,\r\n"
    "  c.PPR_S,\r\n"
    "  c.PPR_E,\r\n"
    "  c.ID_MAN_PR,\r\n"
    "  c.REAL_COST_PR,\r\n"
    "  c.ID_DISCOUNT_PR,\r\n"
    "  cl.ID as id_client,\r\n"
    "  cl.NAME,\r\n"
    "  m.ID as id_man,\r\n"
    "  m.FIO,\r\n"
    "  b.cost as price_cost,\r\n"
    "  b.net_cost as saler_cost,\r\n"
    "  (select discount_name from discount where id=c.id_discount_pr) as discount_name,\r\n"
    "  b.id_saler\r\n"
    "from condition c,\r\n"
    "  clients cl,\r\n"
    "  managers m,\r\n"
    "  billboards b\r\n"
    "where c.id_man_pr=m.id\r\n"
    "  and c.id_cl_pr=cl.id\r\n"
    "  and b.id=c.id_bill\r\n"
    "  and c.ppr_s>='01.01.2005'\r\n"
    "  and c.ppr_e<='31.01.2005'";

namespace {

// Red stands in the high byte, as TFont::Color is 0xRRGGBB.
constexpr unsigned int clRed = 0xFF0000;

// The array's size must match the number of lines: a spare element would be a null pointer, from
// which LoadControls cannot build a string.
constexpr std::array<const char*, 5> WarningLines = {
    "Внимание! Обратная операция невозможна!",
    "Будьте внимательны при запуске программы,",
    "переводит ВСЕ подтверждения ТЕКУЩЕГО месяца",
    "в ПРОДАЖУ",
    "Работает долго.",
};

std::string LocalHostName() {
    // The buffer is zeroed and its last byte withheld from gethostname, so a name that was cut
    // short is still terminated.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

void LoadControls(TForm1& form) {
    form.SetName("Form1");
    form.SetBounds(449, 434, 281, 167);
    form.SetCaption("Подтверждения в продажу");
    form.Font = TFont{"MS Sans Serif", -11, TFont::kSystemWindowText};
    form.ApplyFont();

    TLabel& label = form.Label1;
    label.SetName("Label1");
    label.SetBounds(8, 64, 262, 70);
    // Set before SetCaption, whose Adjust applies it. AutoSize is left on, so the size given above
    // yields to the text's own.
    label.CenterLines = true;
    std::string warning;
    // The break goes before every line but the first, so five lines get four breaks and none at
    // either end.
    for (const char* line : WarningLines) warning += (warning.empty() ? "" : "\r\n") + std::string(line);
    label.SetCaption(warning);
    label.Font = TFont{"е", -11, clRed};
    label.ApplyFont();

    TButton& button = form.Button1;
    button.SetName("Button1");
    button.SetBounds(100, 32, 75, 25);
    button.SetCaption("Начать");
    // The button comes before the field in tab order although it stands below it, so it has the
    // focus when the window first becomes active and Enter presses it.
    button.SetTabOrder(0);
    // The form is captured by reference; the button is its member, so the handler cannot outlive
    // it.
    button.OnClick = [&form](TComponent* sender) { form.Button1Click(sender); };

    TLabeledEdit& edit = form.LabeledEdit1;
    edit.SetName("LabeledEdit1");
    // Must precede SetBounds, which draws the border through Adjust; SetText would not apply a
    // later change.
    edit.Flat = true;
    edit.SetBounds(100, 8, 121, 19);
    edit.SetLabelCaption("Сервер БД:");
    edit.SetTabOrder(1);
    edit.SetText("server");
}

// A data set or a statement named and bound to the connection and the
// transaction.
template <class Component>
Component& Bound(Component& component, const char* name, TpFIBDatabase& db, TpFIBTransaction& tr) {
    component.SetName(name);
    component.SetDatabase(&db);
    component.SetTransaction(&tr);
    return component;
}

// The password line, from the installation's setting. A setting that is
// there but not one text is no password to connect with: the connect says
// so before it attaches, where the operator meets it, rather than going
// out without a password; the window itself still opens.
void LoadPassword(TpFIBDatabase& db, const TInstallationSetting& password) {
    switch (password.state) {
        case TInstallationSetting::State::Absent: return;
        case TInstallationSetting::State::Text: db.DBParams.push_back("password=" + password.text); return;
        case TInstallationSetting::State::NotAText:
            // The text is copied into the handler because the connect comes later, when the
            // setting passed by reference may be gone.
            db.BeforeConnect = [problem = password.problem](TComponent*) { throw EFIBClientError(problem); };
            return;
    }
}

void LoadDatabaseComponents(TForm1& form, const TInstallationSetting& password) {
    TpFIBDatabase& db = form.AdDataBase;
    db.SetName("AdDataBase");
    // On a machine named pc1 this gives pc1:ostrel, the host before the colon and the database
    // after it.
    db.SetDBName(LocalHostName() + ":ostrel");
    // This assignment replaces the whole list, so LoadPassword, which appends to it, must come
    // afterwards.
    db.DBParams = {"lc_ctype=WIN1251", "user_name=sysdba"};
    LoadPassword(db, password);
    db.SetSQLDialect(3);
    db.DefaultTransaction = &form.AdTransaction;
    db.Timeout = 0;
    db.WaitForRestoreConnect = 0;
    db.SynchronizeTime = false;
    // Last: reads the alias settings over what stands above.
    db.SetAliasName("ostrel");

    TpFIBTransaction& tr = form.AdTransaction;
    tr.SetName("AdTransaction");
    tr.SetDefaultDatabase(&db);
    tr.TPBMode = tpbReadCommitted;
    tr.TimeoutAction = TARollback;

    TpFIBDataSet& select = Bound(form.SelectDataSet, "SelectDataSet", db, tr);
    select.poSQLINT64ToBCD = true;
    select.dcForceOpen = true;
    select.oNoForceIsNull = true;
    select.SetSelectSQL(SelectDataSetDesignSQL);

    for (int i = 0; i < select.FieldCount(); ++i) {
        TField& field = select.Fields(i);
        // The data set's name is the prefix: a column ID becomes SelectDataSetID.
        field.SetName(select.Name() + field.FieldName());
    }
    using Fields = std::initializer_list<TField*>;
    for (TField* text : Fields{&form.SelectDataSetNAME, &form.SelectDataSetFIO, &form.SelectDataSetDISCOUNT_NAME})
        text->EmptyStrToNull = false;
    form.SelectDataSetNAME.Size = 60;
    form.SelectDataSetFIO.Size = 255;
    form.SelectDataSetDISCOUNT_NAME.Size = 255;
    for (TField* amount :
         Fields{&form.SelectDataSetREAL_COST_PR, &form.SelectDataSetPRICE_COST, &form.SelectDataSetSALER_COST})
        amount->DisplayFormat = "0.00";

    // Neither this data set nor OperQuery is given a statement here, unlike SelectDataSet.
    TpFIBDataSet& updated = Bound(form.updatedset, "updatedset", db, tr);
    updated.poSQLINT64ToBCD = true;
    updated.dcForceOpen = true;

    TpFIBQuery& oper = Bound(form.OperQuery, "OperQuery", db, tr);
    oper.qoStartTransaction = true;
}

}  // namespace

void LoadTFORM1(TForm1& form, const TInstallationSetting& password) {
    LoadControls(form);
    LoadDatabaseComponents(form, password);
}

std::unique_ptr<TForm1> CreateForm1(TApplication& application, const TInstallationSetting& password) {
    auto form = std::make_unique<TForm1>(&application);
    LoadTFORM1(*form, password);
    // Reached only when loading raised nothing, so a failed form is never registered. A main form
    // already set stays. The application keeps a bare pointer, while the returned unique_ptr
    // governs the form's life.
    if (!application.MainForm()) application.SetMainForm(form.get());
    return form;
}
