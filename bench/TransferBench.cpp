// Times the month transfer over 1,000 and 10,000 seeded confirmations
// against its baseline, the same statement sequence sent straight through
// the client library (ClientBaseline.h); each best of three, the two
// interleaved, every one on a database made and seeded anew. Prints each
// measurement's wall time, rows per second, CPU time against wall time,
// peak memory and the server's CPU time meanwhile, then the ratio of the
// run's best wall time to the baseline's. The server and its commits should dominate, so the ratio
// should stay close to 1. The database writes without forced writes, so
// that a commit costs the server's work, not a flush of the disk.
//
// Each measurement runs in a process of its own (this program, started
// with "run N" or "baseline FILE"): its peak memory is its own, and every
// one starts with the client library not yet loaded.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ClientBaseline.h"
#include "platform/rtl/DateUtils.h"
#include "platform/vcl/Forms.h"
#include "resources/TFORM1.h"
#include "tests/support/TestDatabase.h"
#include "transfer/Statements.h"
#include "transfer/Unit1.h"

namespace fs = std::filesystem;

namespace {

// The day of every run: the seeded confirmations are of its month.
constexpr TDate kToday{2005, 3, 15};
// The billboards the confirmations are spread over.
constexpr int kBillboards = 500;
constexpr int kTrials = 3;
// What the components may add to the time of the bare client library.
constexpr double kRatioGoal = 1.05;

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long PeakKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct Measurement {
    double wall = 0;
    double cpu = 0;
    long peakKiB = 0;
    std::optional<double> serverCpu;  // the server's CPU time meanwhile
};

// Times `work` alone and prints the result on the line the parent reads.
int Measure(const std::function<void()>& work) {
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    work();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = CpuSeconds() - cpu0;
    std::printf("measured %.6f %.6f %ld\n", wall, cpu, PeakKiB());
    return 0;
}

// The form as the program makes it, connecting to the test server.
void LoadForm(TForm1& form) {
    LoadTFORM1(form);
    form.LabeledEdit1.SetText(testdb::Host());
    form.AdDataBase.DBParams.push_back("password=" + testdb::Password());
}

// One run over what the parent seeded.
int MeasureRun(int argc, char** argv) {
    TApplication app(argc, argv);
    SetDateSourceForTesting([] { return kToday; });
    TForm1 form(Application);
    LoadForm(form);
    return Measure([&] { form.PprToPr(); });
}

// The script is a file of NUL-terminated fields: the month's select, then
// id, billboard, sale insert and condition update of each confirmation.
void WriteScript(const fs::path& file, const TransferScript& script) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const auto field = [&](const std::string& text) { out << text << '\0'; };
    field(script.monthSelect);
    for (const ConfirmationStatements& row : script.confirmations) {
        field(std::to_string(row.id));
        field(std::to_string(row.idBill));
        field(row.saleInsert);
        field(row.conditionUpdate);
    }
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

TransferScript ReadScript(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    TransferScript script;
    std::getline(in, script.monthSelect, '\0');
    for (std::string id, bill, insert, update;
         std::getline(in, id, '\0') && std::getline(in, bill, '\0') && std::getline(in, insert, '\0') &&
         std::getline(in, update, '\0');)
        script.confirmations.push_back({std::stoi(id), std::stoi(bill), insert, update});
    return script;
}

int MeasureBaseline(const fs::path& scriptFile) {
    const TransferScript script = ReadScript(scriptFile);
    const std::string database = testdb::AliasDatabase();
    const std::string password = testdb::Password();
    return Measure([&] { ReplayTransfer(database, password, script, kToday); });
}

// A new database under the alias with `n` confirmations of the month over
// the billboards: every measurement starts from the same file.
void MakeSeededDatabase(int n) {
    testdb::CreateDatabase("ostrel");
    // Flushing at every commit would time the disk, not the program.
    SetForcedWrites(testdb::AliasDatabase(), testdb::Password(), false);
    testdb::Isql(testdb::AliasDatabase(),
                 "insert into managers values (1, 'Manager');"
                 "insert into clients values (1, 'Client');"
                 "insert into discount values (1, 'Discount');"
                 "set term ^;"
                 "execute block as declare i integer = 0; begin"
                 "  while (i < " + std::to_string(kBillboards) + ") do begin"
                 "    insert into billboards values (:i, 1500, 900, 2); i = i + 1; end"
                 "  i = 0;"
                 "  while (i < " + std::to_string(n) + ") do begin"
                 "    insert into condition (id, id_bill, pr, id_cl_pr, ppr_s, ppr_e, id_man_pr,"
                 "      real_cost_pr, id_discount_pr) values (:i, mod(:i, " + std::to_string(kBillboards) + "), 1, 1,"
                 "      '2005-03-01', '2005-03-31', 1, 1350.5, iif(mod(:i, 2) = 0, 1, null));"
                 "    i = i + 1; end"
                 " end^"
                 "set term ;^"
                 "commit;");
}

// What a run builds from the seeded data, read through the form's own
// components and statement functions as the run reads them.
TransferScript ScriptOfRun() {
    TForm1 form(Application);
    LoadForm(form);
    TransferScript script;
    form.AdDataBase.SetDBName(form.LabeledEdit1.Text() + ":ostrel");
    form.AdDataBase.Open();
    form.AdTransaction.StartTransaction();
    TpFIBDataSet& select = form.SelectDataSet;
    select.SetSelectSQL(MonthConfirmationsSelect(Date()));
    script.monthSelect = select.SelectSQL();
    select.Open();
    select.FetchAll();
    select.First();
    const DataSetRow row(select);
    while (!select.Eof()) {
        script.confirmations.push_back({select.FieldByName("id").AsInteger(), select.FieldByName("id_bill").AsInteger(),
                                        SaleInsert(row), ConditionSaleUpdate(row)});
        select.Next();
    }
    form.AdTransaction.SetActive(false);
    form.AdDataBase.Close();
    return script;
}

// What a run leaves in the database, row by row: the same text after the
// run and after the baseline shows that both did the same writes.
std::string Outcome() {
    return testdb::Isql(testdb::AliasDatabase(),
                        "set list on;"
                        "select * from attachments order by id;"
                        "select * from condition order by id;"
                        "select * from bill_cond order by id;");
}

// The CPU time the server has used so far, from its process's record
// (fbserver.sh keeps the process id beside the database); nullopt when it
// cannot be read.
std::optional<double> ServerCpuSeconds() {
    std::ifstream pidFile(testdb::Root() + "/pid");
    long pid = 0;
    if (!(pidFile >> pid)) return std::nullopt;
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat{std::istreambuf_iterator<char>(statFile), std::istreambuf_iterator<char>()};
    // After the command's name, which ends at the last ')', user and system
    // time in clock ticks are the 12th and 13th fields.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string skipped;
    for (int i = 0; i < 11; ++i) fields >> skipped;
    double user = 0, system = 0;
    if (!(fields >> user >> system)) return std::nullopt;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

Measurement RunChild(const std::string& arguments) {
    const std::optional<double> server0 = ServerCpuSeconds();
    std::string command = "'";
    command += fs::read_symlink("/proc/self/exe").string();
    command += "' ";
    command += arguments;
    FILE* child = popen(command.c_str(), "r");
    if (!child) throw std::runtime_error("cannot start " + command);
    Measurement m;
    bool measured = false;
    char line[256];
    while (std::fgets(line, sizeof line, child))
        if (std::sscanf(line, "measured %lf %lf %ld", &m.wall, &m.cpu, &m.peakKiB) == 3) measured = true;
    if (pclose(child) != 0 || !measured) throw std::runtime_error("the measurement failed: " + command);
    if (const std::optional<double> server1 = ServerCpuSeconds(); server0 && server1) m.serverCpu = *server1 - *server0;
    return m;
}

void PrintRow(int n, const char* kind, int trial, const Measurement& m) {
    std::printf("%8d %-9s %5d %9.2f %9.2f %9.0f %8.1f%% %9ld", n, kind, trial, m.wall, m.cpu, n / m.wall,
                100.0 * m.cpu / m.wall, m.peakKiB);
    if (m.serverCpu)
        std::printf(" %9.2f\n", *m.serverCpu);
    else
        std::printf(" %9s\n", "-");
    std::fflush(stdout);
}

int Orchestrate(int argc, char** argv, const std::vector<int>& sizes, const fs::path& work) {
    TApplication app(argc, argv);
    SetDateSourceForTesting([] { return kToday; });
    const fs::path scriptFile = work / "script";

    struct Best {
        int n;
        std::optional<Measurement> run, baseline;
    };
    std::vector<Best> best;
    std::printf("%8s %-9s %5s %9s %9s %9s %9s %9s %9s\n", "rows", "", "trial", "wall s", "cpu s", "rows/s", "cpu/wall",
                "peak KiB", "server s");
    for (int n : sizes) {
        Best b{n, std::nullopt, std::nullopt};
        std::string runOutcome, baselineOutcome;
        for (int trial = 1; trial <= kTrials; ++trial) {
            // Run, baseline; baseline, run; run, baseline: neither always
            // goes first.
            for (bool baseline : {trial % 2 == 0, trial % 2 != 0}) {
                MakeSeededDatabase(n);
                // Read for both, so that both find the server as warm.
                const TransferScript script = ScriptOfRun();
                if (script.confirmations.size() != static_cast<std::size_t>(n))
                    throw std::runtime_error("the seeded database holds " + std::to_string(script.confirmations.size()) +
                                             " confirmations of the month, not " + std::to_string(n));
                WriteScript(scriptFile, script);
                std::ofstream(work / "tmp.txt", std::ios::binary | std::ios::trunc).close();
                const Measurement m = RunChild(baseline ? "baseline '" + scriptFile.string() + "'"
                                                        : "run " + std::to_string(n));
                PrintRow(n, baseline ? "baseline" : "run", trial, m);
                (baseline ? baselineOutcome : runOutcome) = Outcome();
                std::optional<Measurement>& kept = baseline ? b.baseline : b.run;
                if (!kept || m.wall < kept->wall) kept = m;
            }
            if (runOutcome != baselineOutcome) {
                std::fprintf(stderr, "the baseline's writes differ from the run's at %d rows\n", n);
                return 1;
            }
        }
        best.push_back(b);
    }
    std::printf("\nbest of %d %9s %9s %9s %11s %9s %9s %7s\n", kTrials, "run s", "cpu/wall", "peak KiB", "baseline s",
                "cpu/wall", "peak KiB", "ratio");
    for (const Best& b : best)
        std::printf("%9d %9.2f %8.1f%% %9ld %11.2f %8.1f%% %9ld %7.3f\n", b.n, b.run->wall,
                    100.0 * b.run->cpu / b.run->wall, b.run->peakKiB, b.baseline->wall,
                    100.0 * b.baseline->cpu / b.baseline->wall, b.baseline->peakKiB, b.run->wall / b.baseline->wall);
    std::printf("ratio: the run's time over the baseline's, at most %.2f\n", kRatioGoal);
    return 0;
}

// The benchmark's own folder, the working folder of every measurement
// (the run writes its log there), gone at the end.
class WorkFolder {
public:
    WorkFolder() : path_(fs::temp_directory_path() / ("transfer-bench-" + std::to_string(getpid()))) {
        fs::create_directories(path_);
        fs::permissions(path_, fs::perms::owner_all);
        setenv("XDG_CONFIG_HOME", (path_ / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
        fs::current_path(path_);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    ~WorkFolder() {
        std::error_code ignored;
        fs::current_path("/", ignored);
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const noexcept { return path_; }

private:
    fs::path path_;
};

}  // namespace

int main(int argc, char** argv) try {
    if (argc == 3 && std::string(argv[1]) == "run") return MeasureRun(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "baseline") return MeasureBaseline(argv[2]);
    // Other sizes than the usual ones: transfer_bench 100 2000.
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::stoi(argv[i]));
    if (sizes.empty()) sizes = {1000, 10000};
    const WorkFolder work;
    return Orchestrate(argc, argv, sizes, work.path());
} catch (const std::exception& error) {
    std::fprintf(stderr, "transfer_bench: %s\n", error.what());
    return 1;
}
