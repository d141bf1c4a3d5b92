/*
 * Stores alias keys and installation settings in an INI file through QSettings. Each read or write
 * opens its own SettingsFile, so the alias store itself remembers nothing but the file name.
 * Values pass through Stored on the way in and Text on the way out, which accepts both forms that
 * Stored can produce.
 */
#include "platform/registry/Registry.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// One settings file, and that file alone: no system-wide fallbacks.
class SettingsFile {
public:
    explicit SettingsFile(const std::string& fileName)
        : settings_(Q(fileName.empty() ? UserSettingsFileName() : fileName), QSettings::IniFormat) {
        settings_.setFallbacksEnabled(false);
    }
    QSettings* operator->() { return &settings_; }

private:
    QSettings settings_;
};

// Texts are byte strings: valid UTF-8 is stored as text, anything else as
// bytes, so that every value reads back as it was written.
QVariant Stored(const std::string& bytes) {
    // The round trip is the validity test. A lone byte 0xE0 decodes to U+FFFD, which encodes back
    // as three bytes, EF BF BD; that differs from the input, so the raw bytes are stored.
    const QByteArray raw = QByteArray::fromStdString(bytes);
    const QString text = QString::fromUtf8(raw);
    if (text.toUtf8() == raw) return text;
    return raw;
}

std::optional<std::string> Text(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::QString: return value.toString().toStdString();
        case QMetaType::QByteArray: return value.toByteArray().toStdString();
        default: return std::nullopt;  // a value of another kind is not a text
    }
}

}  // namespace

std::string UserSettingsFileName() {
    // This object is built only to learn the path that QSettings chooses; no value is read or
    // written through it.
    QSettings user(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("month-transfer"),
                   QStringLiteral("month-transfer"));
    return user.fileName().toStdString();
}

TRegistryAliasStore::TRegistryAliasStore(std::string fileName)
    : fileName_(fileName.empty() ? UserSettingsFileName() : std::move(fileName)) {}

std::optional<TRegistryAliasStore::Values> TRegistryAliasStore::ReadKey(const std::string& path) {
    SettingsFile file(fileName_);
    // Key by key, as a registry path is opened: any missing one, and
    // nothing is read.
    for (const QString& key : Q(path).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // The comparison is case-sensitive. Empty parts of the path were dropped by the split, so
        // "a//b" opens the same key as "a/b".
        if (!file->childGroups().contains(key)) return std::nullopt;
        file->beginGroup(key);
    }
    Values values;
    // childKeys lists the values directly in this group, not those of its subgroups. Values that
    // are not texts are skipped, so an existing key can give an empty map, which differs from the
    // nullopt of a missing key.
    for (const QString& name : file->childKeys())
        if (auto text = Text(file->value(name))) values.emplace(name.toStdString(), *text);
    return values;
}

void TRegistryAliasStore::WriteKey(const std::string& path,
                                   const std::vector<std::pair<std::string, std::string>>& values) {
    SettingsFile file(fileName_);
    file->beginGroup(Q(path));
    // Only the names passed in are replaced; other values already in the group stay.
    for (const auto& [name, value] : values) file->setValue(Q(name), Stored(value));
    file->endGroup();
    // Writes the pending changes out now rather than leaving it to the destructor.
    file->sync();
}

TInstallationSetting ReadInstallationSetting(const std::string& name, const std::string& fileName) {
    SettingsFile file(fileName);
    const QString key = QStringLiteral("Installation/") + Q(name);
    TInstallationSetting setting;
    if (!file->contains(key)) return setting;
    if (auto text = Text(file->value(key))) {
        setting.state = TInstallationSetting::State::Text;
        setting.text = std::move(*text);
        return setting;
    }
    // The message names the setting and the file but leaves the value out, since it may be a
    // password.
    setting.state = TInstallationSetting::State::NotAText;
    setting.problem = "The setting [Installation] " + name + " in " + file->fileName().toStdString() +
                      " does not read as one text (a comma outside double quotes makes a list);"
                      " write it in double quotes";
    return setting;
}
