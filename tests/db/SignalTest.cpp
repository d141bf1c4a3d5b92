// SIGTERM, SIGINT and a session's SIGHUP end the program like any other once
// the client library has attached: idle, while a connect waits, and in the
// middle of a run; a run cut short that way leaves no half sale, and the next
// run sells the rest once.
// The program runs as a process of its own: this test binary started again
// as the main block, with the window on the offscreen platform.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Program.h"
#include "platform/rtl/DateUtils.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TestDatabase.h"
#include "transfer/Unit1.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr TDate kToday{2005, 3, 15};
constexpr const char* kProgramRole = "--as-program";

// The program's side: its main block, with the operator typing the host into
// the field and pressing Enter on the start button as soon as the window
// shows. "idle" on standard output says the run has returned; an error box
// is reported as "box: <text>" and closed.
int RunAsProgram(const std::string& host) {
    int argc = 1;
    char name[] = "month-transfer";
    char* argv[] = {name, nullptr};
    TApplication application(argc, argv);
    SetDateSourceForTesting([] { return kToday; });

    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::printf("box: %s\n", box->text().toStdString().c_str());
            std::fflush(stdout);
            box->button(QMessageBox::Ok)->click();
        }
    });
    boxes.start(5);
    QTimer shown;
    QObject::connect(&shown, &QTimer::timeout, [&] {
        auto* form = dynamic_cast<TForm1*>(application.MainForm());
        if (!form || !form->Widget()->isVisible()) return;
        shown.stop();
        form->LabeledEdit1.SetText(host);
        QTest::keyClick(form->Button1.Widget(), Qt::Key_Return);
        std::printf("idle\n");
        std::fflush(stdout);
    });
    shown.start(5);
    return RunProgram(application);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> LogLines(const fs::path& log) {
    std::vector<std::string> lines;
    const std::string text = ReadFile(log);
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

// The program started as a terminal starts it: the three signals at their
// default, none blocked; its working directory `dir` (the log), its settings
// under `dir`/config (the installation's password); `host` typed into the
// server field.
class ProgramProcess {
public:
    explicit ProgramProcess(const fs::path& dir, std::string host = testdb::Host()) {
        const fs::path config = dir / "config" / "month-transfer";
        fs::create_directories(config);
        std::ofstream(config / "month-transfer.ini") << "[Installation]\npassword=" << testdb::Password() << "\n";

        std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (dir / "config").string(),
                                        "LC_ALL=ru_RU.UTF-8", "QT_QPA_PLATFORM=offscreen"};
        const auto replaced = [](const std::string& entry) {
            for (const char* name : {"XDG_CONFIG_HOME=", "LC_ALL=", "QT_QPA_PLATFORM=", "ISC_USER=", "ISC_PASSWORD="})
                if (entry.rfind(name, 0) == 0) return true;
            return false;
        };
        for (char** e = environ; *e; ++e)
            if (!replaced(*e)) env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string self = fs::read_symlink("/proc/self/exe").string();
        std::string role = kProgramRole;
        char* argv[] = {self.data(), role.data(), host.data(), nullptr};
        const std::string cwd = dir.string();

        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            struct sigaction byDefault {};
            byDefault.sa_handler = SIG_DFL;
            for (int s : {SIGHUP, SIGINT, SIGTERM}) sigaction(s, &byDefault, nullptr);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            if (chdir(cwd.c_str()) == 0) execve(self.c_str(), argv, envp.data());
            _exit(127);
        }
        close(out[1]);
        out_ = out[0];
    }

    ~ProgramProcess() {
        if (!status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
    }

    // The next line the program writes, or nothing when none comes in time.
    std::optional<std::string> NextLine(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left <= 0ms) return std::nullopt;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[512];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;  // the program has ended
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // Waits for "idle": the run has returned without an error box.
    void WaitIdle(std::chrono::milliseconds limit) {
        const std::optional<std::string> line = NextLine(limit);
        ASSERT_TRUE(line) << "the run did not return in time";
        ASSERT_EQ(*line, "idle");
    }

    void Signal(int signal) { kill(pid_, signal); }
    pid_t Pid() const noexcept { return pid_; }

    // Stops the program (SIGSTOP) and returns once it stands still; false
    // when it had ended instead.
    bool Stop() {
        kill(pid_, SIGSTOP);
        for (int status = 0; !status_;) {
            if (waitpid(pid_, &status, WUNTRACED) != pid_) continue;
            if (WIFSTOPPED(status)) return true;
            status_ = status;
        }
        return false;
    }

    // The program's wait status, or nothing when it still runs after `limit`
    // (looked at once with a limit of 0).
    std::optional<int> WaitEnd(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            int status = 0;
            if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
            if (status_ || std::chrono::steady_clock::now() >= until) return status_;
            std::this_thread::sleep_for(10ms);
        }
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::optional<int> status_;
};

// Ended by that signal's default action, as any program is.
void ExpectEndedBy(const std::optional<int>& status, int signal) {
    ASSERT_TRUE(status) << "still running after " << strsignal(signal);
    ASSERT_TRUE(WIFSIGNALED(*status)) << "exited with " << WEXITSTATUS(*status);
    EXPECT_EQ(WTERMSIG(*status), signal) << strsignal(WTERMSIG(*status));
}

// How an operator stops a program: by kill, or by Ctrl+C in its terminal.
struct SignalCase {
    const char* name;
    int signal;
};
constexpr SignalCase kStopSignals[] = {
    {"kill", SIGTERM},
    {"Ctrl+C in the terminal", SIGINT},
};

}  // namespace

class SignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = testdb::AliasDatabase();
        testdb::ClearTables(db_);
        dir_ = fs::temp_directory_path() / ("signal-test-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        std::ofstream(dir_ / "tmp.txt", std::ios::binary).close();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // `n` confirmations of March 2005, each on a billboard of its own, so
    // that each sale has its own yearly status row.
    void SeedConfirmations(int n) {
        testdb::Isql(db_,
                     "insert into managers values (1, 'Manager');"
                     "insert into clients values (1, 'Client');"
                     "set term ^;"
                     "execute block as declare i integer = 1; begin"
                     "  while (i <= " + std::to_string(n) + ") do begin"
                     "    insert into billboards values (1000 + :i, 1500, 900, 2);"
                     "    insert into condition (id, id_bill, pr, id_cl_pr, ppr_s, ppr_e, id_man_pr,"
                     "      real_cost_pr, saled) values (:i, 1000 + :i, 1, 1, '2005-03-01', '2005-03-31',"
                     "      1, 1350.5, 0);"
                     "    i = i + 1; end"
                     " end^"
                     "set term ;^"
                     "commit;");
    }

    // The billboards of the sold confirmations, checking that each sold one
    // has exactly its sale row and its month's status, and no other has any.
    std::set<std::string> WholeSales() {
        std::map<std::string, std::string> soldBill;  // condition -> billboard
        for (auto& r : testdb::Query(db_, "select id, id_bill from condition where saled = 1"))
            soldBill[*r["ID"]] = *r["ID_BILL"];
        std::map<std::string, int> sales;  // condition -> sale rows
        for (auto& r : testdb::Query(db_, "select id_cond, id_bill from attachments")) {
            ++sales[*r["ID_COND"]];
            EXPECT_EQ(soldBill[*r["ID_COND"]], *r["ID_BILL"]) << "sale of condition " << *r["ID_COND"];
        }
        std::map<std::string, std::string> status;  // billboard -> condition with status 5
        for (auto& r : testdb::Query(db_, "select id_bill, c3, id_cond_3 from bill_cond where y = 2005")) {
            EXPECT_EQ(r["C3"], "5") << "billboard " << *r["ID_BILL"];
            EXPECT_TRUE(status.emplace(*r["ID_BILL"], r["ID_COND_3"].value_or("null")).second)
                << "two yearly rows for billboard " << *r["ID_BILL"];
        }
        std::set<std::string> bills;
        for (auto& [cond, bill] : soldBill) {
            EXPECT_EQ(sales[cond], 1) << "sale rows of condition " << cond;
            EXPECT_EQ(status[bill], cond) << "status of billboard " << bill;
            bills.insert(bill);
        }
        EXPECT_EQ(sales.size(), soldBill.size()) << "sales of unsold conditions";
        EXPECT_EQ(status.size(), soldBill.size()) << "statuses of unsold billboards";
        return bills;
    }

    // The server lets go of an ended program's connection, rolling back
    // what it had not committed.
    void ExpectConnectionDropped(pid_t program) {
        const std::string select =
            "select count(*) as n from mon$attachments where mon$remote_pid = " + std::to_string(program);
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (*testdb::Query(db_, select).at(0).at("N") != "0") {
            ASSERT_LT(std::chrono::steady_clock::now(), until) << "the server still holds the connection";
            std::this_thread::sleep_for(50ms);
        }
    }

    std::string db_;
    fs::path dir_;
};

TEST_F(SignalTest, EachSignalEndsTheIdleProgramAfterARun) {
    SeedConfirmations(2);
    std::vector<SignalCase> cases(std::begin(kStopSignals), std::end(kStopSignals));
    cases.push_back({"the session's log-out", SIGHUP});
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramProcess program(dir_);
        ASSERT_NO_FATAL_FAILURE(program.WaitIdle(30s));
        program.Signal(c.signal);
        ExpectEndedBy(program.WaitEnd(5s), c.signal);
    }
    // The first start sold both; the later ones found nothing left.
    EXPECT_EQ(WholeSales(), (std::set<std::string>{"1001", "1002"}));
    EXPECT_EQ(LogLines(dir_ / "tmp.txt"), (std::vector<std::string>{"1001", "1002"}));
}

// A connect may wait long on a server that takes the connection and never
// answers; a signal meanwhile ends the program too.
TEST_F(SignalTest, EachSignalEndsTheProgramWhileItsConnectWaits) {
    const int silent = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(listen(silent, 8), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string host = "localhost/" + std::to_string(ntohs(address.sin_port));

    for (const SignalCase& c : kStopSignals) {
        SCOPED_TRACE(c.name);
        ProgramProcess program(dir_, host);
        // The connection comes in: the attach is under way and waits.
        pollfd incoming{silent, POLLIN, 0};
        ASSERT_EQ(poll(&incoming, 1, 30000), 1) << "the program did not connect";
        const int taken = accept4(silent, nullptr, nullptr, SOCK_CLOEXEC);
        ASSERT_FALSE(program.WaitEnd(200ms)) << "the connect did not wait";
        program.Signal(c.signal);
        ExpectEndedBy(program.WaitEnd(5s), c.signal);
        close(taken);
    }
    close(silent);
}

// Once the log holds a few lines the program is stopped, and while it
// stands still the log shows rows it has not taken up yet: the signal,
// sent then and taken at the program's next step once it goes on again,
// certainly meets the run in its middle, whatever the machine's speed.
// What it left is read from the log and the database.
TEST_F(SignalTest, ASignalMidRunLeavesNoHalfSaleAndTheNextRunSellsTheRestOnce) {
    constexpr std::size_t kRows = 300;
    constexpr std::size_t kLinesBeforeSignal = 20;
    SeedConfirmations(static_cast<int>(kRows));
    const fs::path log = dir_ / "tmp.txt";
    // What a run added: its log lines hold each billboard it sold, once, in
    // the order sold, and then at most the line of the row in progress.
    std::set<std::string> sold;
    std::size_t logged = 0;
    const auto expectRunAdded = [&](bool cutShort) {
        const std::set<std::string> nowSold = WholeSales();
        const std::vector<std::string> lines = LogLines(log);
        ASSERT_TRUE(std::includes(nowSold.begin(), nowSold.end(), sold.begin(), sold.end()));
        const std::size_t newlySold = nowSold.size() - sold.size();
        const std::vector<std::string> added(lines.begin() + static_cast<long>(logged), lines.end());
        ASSERT_GE(added.size(), newlySold);
        ASSERT_LE(added.size(), newlySold + (cutShort ? 1 : 0));
        std::set<std::string> addedSold(added.begin(), added.begin() + static_cast<long>(newlySold));
        EXPECT_EQ(addedSold.size(), newlySold) << "a billboard logged twice";
        for (const std::string& bill : addedSold) EXPECT_FALSE(sold.count(bill)) << "sold again: " << bill;
        for (const std::string& bill : addedSold) EXPECT_TRUE(nowSold.count(bill)) << "logged, not sold: " << bill;
        if (added.size() > newlySold) {
            EXPECT_FALSE(nowSold.count(added.back())) << "the row in progress";
        }
        sold = nowSold;
        logged = lines.size();
    };

    for (const SignalCase& c : kStopSignals) {
        SCOPED_TRACE(c.name);
        ProgramProcess program(dir_);
        // The limit only keeps a run that never gets going from hanging the test.
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (LogLines(log).size() < logged + kLinesBeforeSignal) {
            ASSERT_FALSE(program.WaitEnd(0ms)) << "the program ended before its run had logged "
                                               << kLinesBeforeSignal << " lines";
            ASSERT_LT(std::chrono::steady_clock::now(), until) << "the run logged too few lines";
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(program.Stop()) << "the program ended before it was stopped";
        ASSERT_LT(LogLines(log).size(), logged + (kRows - sold.size())) << "the run had taken up every row";
        // Pending while the program stands; its default action comes first
        // once it goes on.
        program.Signal(c.signal);
        program.Signal(SIGCONT);
        ExpectEndedBy(program.WaitEnd(5s), c.signal);
        ASSERT_NO_FATAL_FAILURE(ExpectConnectionDropped(program.Pid()));
        ASSERT_NO_FATAL_FAILURE(expectRunAdded(true));
        ASSERT_LT(sold.size(), kRows);
    }

    SCOPED_TRACE("the next run");
    ProgramProcess program(dir_);
    ASSERT_NO_FATAL_FAILURE(program.WaitIdle(120s));
    program.Signal(SIGTERM);
    ExpectEndedBy(program.WaitEnd(5s), SIGTERM);
    ASSERT_NO_FATAL_FAILURE(expectRunAdded(false));
    EXPECT_EQ(sold.size(), kRows);
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], kProgramRole) == 0) return RunAsProgram(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
