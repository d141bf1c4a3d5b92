/*
 * Forks a child to run a callable and hands its result back through the exit status, for which the
 * parent waits. A root child can give up its privileges before doing its work.
 */
#include "tests/support/ChildProcess.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testproc {

int InChild(const std::function<int()>& work) {
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 99;
        try {
            code = work();
        } catch (...) {
        }
        // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
        // otherwise run or be flushed twice.
        _exit(code);
    }
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool DropRootForPermissionChecks() {
    if (geteuid() != 0) return true;
    const passwd* nobody = getpwnam("nobody");
    // The groups change first and the user last: once the user is no longer root, the group calls
    // would be refused.
    return nobody && setgroups(0, nullptr) == 0 &&
           setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) == 0 &&
           setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) == 0;
}

}  // namespace testproc
