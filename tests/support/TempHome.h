/*
 * Points the XDG configuration and data variables at folders inside a private temporary directory
 * for the object's life, and restores their former values when it is destroyed. writeIni fills the
 * settings file that a start reads from there.
 */
#pragma once
#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

// The user's configuration and data folders moved into a temporary folder
// for as long as it lives, so that the settings file and the embedded
// database of a real start land there.
class TempHome {
public:
    TempHome()
    {
        // Saved before they are changed, so that the destructor can put them back.
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        m_oldData = qgetenv("XDG_DATA_HOME");
        // These folders need not exist yet; writeIni creates the config folder before it writes.
        qputenv("XDG_CONFIG_HOME", config().toUtf8());
        qputenv("XDG_DATA_HOME", data().toUtf8());
    }
    ~TempHome()
    {
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
        qputenv("XDG_DATA_HOME", m_oldData);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString root() const { return m_dir.path(); }
    QString config() const { return m_dir.filePath(QStringLiteral("config")); }
    QString data() const { return m_dir.filePath(QStringLiteral("data")); }
    QString ini() const { return config() + QStringLiteral("/velmora.ini"); }
    QString embeddedFolder() const { return data() + QStringLiteral("/velmora"); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    void writeIni(const QString& backend, const QString& folder, const QString& connectionString,
                  const QString& key, const QString& startByte) const
    {
        // QSettings writes into this folder, so it is made first.
        QDir().mkpath(config());
        QSettings ini(this->ini(), QSettings::IniFormat);
        ini.setValue("Database/Backend", backend);
        ini.setValue("Database/Folder", folder);
        ini.setValue("Database/ConnectionString", connectionString);
        ini.setValue("Cipher/Key", key);
        ini.setValue("Cipher/StartByte", startByte);
    }

private:
    // Removed with its contents after the destructor body has restored the variables, because
    // members are destroyed after the body runs.
    QTemporaryDir m_dir;
    QByteArray m_oldConfig, m_oldData;
};
