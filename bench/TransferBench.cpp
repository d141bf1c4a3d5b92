// Times one run of the month transfer over N seeded confirmations and
// reports rows per second, the program's own CPU time against the wall
// time, and its peak memory. The server and its commits should dominate.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rtl/DateUtils.h"
#include "platform/vcl/Forms.h"
#include "resources/TFORM1.h"
#include "tests/support/TestDatabase.h"
#include "transfer/Unit1.h"

namespace fs = std::filesystem;

namespace {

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

void Seed(const std::string& db, int n) {
    testdb::ClearTables(db);
    // Confirmations of March 2005 spread over 500 billboards.
    testdb::Isql(db,
                 "insert into managers values (1, 'Manager');"
                 "insert into clients values (1, 'Client');"
                 "insert into discount values (1, 'Discount');"
                 "set term ^;"
                 "execute block as declare i integer = 0; begin"
                 "  while (i < 500) do begin"
                 "    insert into billboards values (:i, 1500, 900, 2); i = i + 1; end"
                 "  i = 0;"
                 "  while (i < " + std::to_string(n) + ") do begin"
                 "    insert into condition (id, id_bill, pr, id_cl_pr, ppr_s, ppr_e, id_man_pr,"
                 "      real_cost_pr, id_discount_pr) values (:i, mod(:i, 500), 1, 1,"
                 "      '2005-03-01', '2005-03-31', 1, 1350.5, iif(mod(:i, 2) = 0, 1, null));"
                 "    i = i + 1; end"
                 " end^"
                 "set term ;^"
                 "commit;");
}

}  // namespace

int main(int argc, char** argv) {
    const auto work = fs::temp_directory_path() / ("transfer-bench-" + std::to_string(getpid()));
    fs::create_directories(work);
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    fs::current_path(work);
    TApplication app(argc, argv);
    SetDateSourceForTesting([] { return TDate{2005, 3, 15}; });
    const std::string db = testdb::AliasDatabase();

    std::printf("%8s %10s %10s %12s %10s %10s\n", "rows", "wall s", "cpu s", "rows/s", "cpu/wall", "peak KiB");
    for (int n : {1000, 10000}) {
        Seed(db, n);
        std::ofstream(work / "tmp.txt", std::ios::binary | std::ios::trunc).close();
        TForm1 form(Application);
        LoadTFORM1(form);
        form.LabeledEdit1.SetText(testdb::Host());
        form.AdDataBase.DBParams.push_back("password=" + testdb::Password());

        const double cpu0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        form.PprToPr();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double cpu = CpuSeconds() - cpu0;
        std::printf("%8d %10.2f %10.2f %12.0f %9.1f%% %10ld\n", n, wall, cpu, n / wall,
                    100.0 * cpu / wall, PeakKiB());
    }
    fs::current_path("/");
    fs::remove_all(work);
    return 0;
}
