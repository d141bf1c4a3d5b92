#pragma once
// Work that must run in a process of its own: another holder of a file, or
// an unprivileged user where the tests run as root.
#include <functional>

namespace testproc {

// Runs `work` in a child process and gives its exit code (what it returns);
// 99 when it throws, -1 when it does not exit normally.
int InChild(const std::function<int()>& work);

// Root opens read-only files for writing: a child that checks a permission
// becomes `nobody` first. An ordinary user stays who it is, the permission
// already binding it. False when root could not switch.
bool DropRootForPermissionChecks();

}  // namespace testproc
