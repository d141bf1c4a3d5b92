#include "app/Program.h"
#include "platform/vcl/Forms.h"

// The main block reads no command line: the application object hands Qt
// the program's name alone.
int main(int argc, char** argv) {
    TApplication application(argc, argv);
    return RunProgram(application);
}
