/*
 * Keeps the API key either in the desktop keyring or in an INI file that only its owner can read
 * and write. It applies a typed key by storing its trimmed form and handing that to
 * replaceAiClientForKey with the base address. The file store creates the file with mode 0600
 * before QSettings writes into it, then sets owner-only permissions again afterwards.
 * makeApiKeyStore picks the keyring whenever it reports itself available.
 */
#include "ApiKeyStore.h"

#include "AiClientHolder.h"
#include "ApiKeyText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace vst::ai {
namespace {
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

std::string defaultKeyFile() {
    return (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + "/Vistrelune/apikey.ini")
        .toStdString();
}

// Created owner-only before anything is written into it, so the key is never readable by
// others, not even for a moment; the settings writer keeps the permissions on replace.
void createOwnerOnly(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // O_CREAT without O_TRUNC, so an existing file keeps its contents. Mode 0600 applies only to a
    // new file, which is why setPermissions follows.
    const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT, 0600);
    if (fd < 0) throw std::runtime_error("Could not create the key file " + path.toStdString());
    ::close(fd);
    QFile::setPermissions(path, kOwnerOnly);
}
} // namespace

SettingsFileKeyStore::SettingsFileKeyStore(std::string path)
    : m_path(path.empty() ? defaultKeyFile() : std::move(path)) { }

std::optional<std::string> SettingsFileKeyStore::read() const {
    const QSettings settings(QString::fromStdString(m_path), QSettings::IniFormat);
    // A missing value gives nothing, while a present but empty value gives an empty string.
    if (!settings.contains("APIKey")) return std::nullopt;
    return settings.value("APIKey").toString().toStdString();
}

void SettingsFileKeyStore::write(const std::string& key) {
    const QString path = QString::fromStdString(m_path);
    createOwnerOnly(path);
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue("APIKey", QString::fromStdString(key));
        settings.sync();
        // Write errors show up in status() only after sync(), so the check comes after it.
        if (settings.status() != QSettings::NoError)
            throw std::runtime_error("Could not write the key file " + m_path);
    }
    QFile::setPermissions(path, kOwnerOnly);
}

std::unique_ptr<ApiKeyStore> makeApiKeyStore() {
    if (KeyringKeyStore::available()) return std::make_unique<KeyringKeyStore>();
    return std::make_unique<SettingsFileKeyStore>();
}

std::string storeApiKey(ApiKeyStore& store, const std::string& typed) {
    // The check runs on the text as typed, before any trimming.
    if (keyHasControlCharacters(typed))
        throw std::runtime_error("The API key holds control characters; paste it again.");
    const std::string key = trimmedKey(typed);
    store.write(key);
    return key;
}

void applyApiKey(ApiKeyStore& store, const std::string& typed, const std::string& baseUrl) {
    replaceAiClientForKey(storeApiKey(store, typed), baseUrl);
}

} // namespace vst::ai
