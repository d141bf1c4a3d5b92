#pragma once
// The main window's description: its controls with their captions,
// positions and fonts, and the settings of its database components,
// applied in the order in which the window creates them.
#include <memory>
#include <string>

#include "platform/registry/Registry.h"
#include "transfer/Unit1.h"

class TApplication;

// Configures a newly made window. `password` is the installation's password
// setting as the start-up read it: its text makes the password line; none,
// no line; a setting that is not one text makes every connect fail, before
// the attach, with a client error that names the setting. Setting
// AdDataBase's alias name, the last of its settings, reads the alias
// settings from the store; raises what that raises ("SQL Dialect invalid").
void LoadTFORM1(TForm1& form, const TInstallationSetting& password = {});

// Form1 as the program makes it: owned by the application, configured by
// the description, the application's main window when it has none yet.
std::unique_ptr<TForm1> CreateForm1(TApplication& application, const TInstallationSetting& password = {});

// The design-time select text: the month's statement over 29 lines with a
// fixed period, replaced by every run before the data set first opens.
extern const char* const SelectDataSetDesignSQL;
