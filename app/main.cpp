#include "app/Program.h"
#include "platform/vcl/Forms.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    return RunProgram(application);
}
