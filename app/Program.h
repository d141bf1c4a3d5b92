#pragma once
// The program's main block, on the application object that main() made:
// the regional settings, the alias store and the installation's password
// setting from the same file, Form1 from its description, the
// message loop, and the end. Returns the exit code: 0, or 1 when an error
// outside the message loop went to the last-resort box.
class TApplication;

int RunProgram(TApplication& application);
