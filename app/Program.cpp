#include "app/Program.h"

#include <exception>
#include <memory>

#include "platform/registry/Registry.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/Forms.h"
#include "resources/ProgramIcon.h"
#include "resources/TFORM1.h"

namespace {

// The alias store lives as long as the window that reads and writes it.
class AliasStoreInstalled {
public:
    explicit AliasStoreInstalled(fib::TAliasStore& store) { fib::SetAliasStore(&store); }
    ~AliasStoreInstalled() { fib::SetAliasStore(nullptr); }
    AliasStoreInstalled(const AliasStoreInstalled&) = delete;
    AliasStoreInstalled& operator=(const AliasStoreInstalled&) = delete;
};

}  // namespace

int RunProgram(TApplication& application) {
    TRegistryAliasStore settings;
    AliasStoreInstalled installed(settings);

    // Nothing of the start-up runs in the message loop: its errors go to the
    // last-resort box, and no window is shown.
    std::unique_ptr<TForm1> form;
    try {
        RegisterProgramIcon();
        application.Initialize();
        // Qt has set the C library's locale from the environment by now.
        GetFormatSettings();
        // The installation's password lives in the store's file, beside the
        // alias settings; read once, here, for the window's connection.
        form = CreateForm1(application, ReadInstallationSetting("password", settings.FileName()));
    } catch (const std::exception& error) {
        ShowLastResortBox(error);
        return 1;
    }

    application.Run();

    // The components go in the reverse of their creation order: a
    // transaction still active is rolled back, then the connection closed.
    // Their destructors raise nothing.
    form.reset();
    return 0;
}
