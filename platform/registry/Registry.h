#pragma once
// The per-user settings store in place of the registry: QSettings in INI
// format in the user's configuration directory,
// $XDG_CONFIG_HOME/month-transfer/month-transfer.ini (~/.config/... when
// XDG_CONFIG_HOME is not set). A key path "Software/FIBC_Software/..." is a
// QSettings group path; the values are texts.
#include <optional>
#include <string>

#include "platform/fib/AliasStore.h"

class TRegistryAliasStore : public TAliasStore {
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

// An installation setting (the database password, for one) from the same
// store, outside the alias keys: the group "Installation"; nullopt when it
// is not set.
std::optional<std::string> InstallationSetting(const std::string& name,
                                               const std::string& fileName = {});
