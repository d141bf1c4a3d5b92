#pragma once
// The per-user settings store in place of the registry: QSettings in INI
// format in the user's configuration directory,
// $XDG_CONFIG_HOME/month-transfer/month-transfer.ini (~/.config/... when
// XDG_CONFIG_HOME is not set). A key path "Software/FIBC_Software/..." is a
// QSettings group path; the values are texts.
#include <optional>
#include <string>

#include "platform/fib/AliasStore.h"

class TRegistryAliasStore : public fib::TAliasStore {
public:
    // An empty file name: the user's own settings file.
    explicit TRegistryAliasStore(std::string fileName = {});
    std::optional<Values> ReadKey(const std::string& path) override;
    void WriteKey(const std::string& path,
                  const std::vector<std::pair<std::string, std::string>>& values) override;
    const std::string& FileName() const noexcept { return fileName_; }

private:
    std::string fileName_;
};

// The user's own settings file.
std::string UserSettingsFileName();

// An installation setting (the database password, for one) as the settings
// file holds it, in the group "Installation" beside the alias keys: not
// there, one text, or there but not one text, which QSettings makes of an
// unquoted comma (a list) or of "@Rect(...)" and the like.
struct TInstallationSetting {
    enum class State { Absent, Text, NotAText };
    State state = State::Absent;
    std::string text;     // State::Text: the value
    std::string problem;  // State::NotAText: what to tell the installer; never the value
};

TInstallationSetting ReadInstallationSetting(const std::string& name, const std::string& fileName = {});
