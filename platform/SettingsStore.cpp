#include "platform/SettingsStore.h"

#include <QFile>
#include <QLockFile>
#include <QSettings>

#include <mutex>

#include "platform/Folders.h"

namespace mirvale {
namespace {

// A failed write is taken back in a second step, which no reader may come between.
std::mutex storeMutex;

QString ToQt(Text text) {
    return QString::fromUtf8(text.data(), std::ssize(text));
}

QString StorePath() {
    return ToQt((MakerConfigFolder() / ExecutablePath().filename()).string() + ".conf");
}

QString FullKey(Text section, Text key) {
    return ToQt(section) + '/' + ToQt(key);
}

// QSettings keeps the mode of the file that it replaces.
bool MakePrivate(const QString& path) {
    constexpr auto OWNER_ONLY = QFile::ReadOwner | QFile::WriteOwner;
    QFile file(path);
    return file.open(QFile::Append, OWNER_ONLY) && file.setPermissions(OWNER_ONLY);
}

}  // namespace

std::optional<std::string> ReadSetting(Text section, Text key) {
    const std::scoped_lock lock(storeMutex);
    const QVariant value = QSettings(StorePath(), QSettings::IniFormat).value(FullKey(section, key));
    if (!value.isValid()) return std::nullopt;
    // QSettings makes a list of a hand-written value with a comma in it.
    return value.toStringList().join(',').toStdString();
}

bool WriteSetting(Text section, Text key, Text value) {
    const std::scoped_lock lock(storeMutex);
    const QString path = StorePath();
    if (!MakePrivate(path)) return false;

    QSettings store(path, QSettings::IniFormat);
    const QString fullKey = FullKey(section, key);
    const QVariant old = store.value(fullKey);
    if (old.isValid() && old.toString() == ToQt(value)) return true;
    // A program that was killed before it had signed its lock file would hold up this save for 30 s. The lock file of
    // one that is alive cannot be removed.
    QLockFile(path + ".lock").removeStaleLockFile();
    store.setValue(fullKey, ToQt(value));
    store.sync();
    if (store.status() != QSettings::AccessError) return true;

    // Otherwise QSettings would go on serving the value that it could not save.
    if (old.isValid()) {
        store.setValue(fullKey, old);
    } else {
        store.remove(fullKey);
    }
    return false;
}

}  // namespace mirvale
