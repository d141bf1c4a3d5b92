#pragma once
// Where a connection keeps its alias settings between starts: a per-user
// store of keys and named values, standing in for the registry. The
// connection only reads and writes through this interface.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace fib {

class TAliasStore {
public:
    using Value = std::variant<std::string, std::int64_t>;
    using Values = std::map<std::string, Value>;

    virtual ~TAliasStore() = default;
    // The text and whole-number values of the key at `path` (names joined
    // by "/": "Software/FIBC_Software/Aliases/ostrel"); values of another
    // kind are left out. nullopt when a key on the path is missing.
    virtual std::optional<Values> ReadKey(const std::string& path) = 0;
    // Writes the values as strings, in order, creating missing keys.
    virtual void WriteKey(const std::string& path,
                          const std::vector<std::pair<std::string, std::string>>& values) = 0;
};

// The process's store. With none set, nothing is read and nothing written.
void SetAliasStore(TAliasStore* store);
TAliasStore* AliasStore();

// "Software/FIBC_Software/Aliases/<alias>"
std::string AliasKeyPath(const std::string& aliasName);

}  // namespace fib
