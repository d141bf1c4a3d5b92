#pragma once
// The per-user settings store in place of the registry: QSettings in INI
// format in the user's configuration directory.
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

// An installation setting (the database password, for one) from the same
// store, outside the alias keys; nullopt when it is not set.
std::optional<std::string> InstallationSetting(const std::string& name,
                                               const std::string& fileName = {});
