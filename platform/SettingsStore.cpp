#include "platform/SettingsStore.h"

#include <sys/stat.h>

#include <QFile>
#include <QLockFile>
#include <QSettings>

#include <map>
#include <mutex>

#include "platform/Folders.h"

namespace mirvale {
namespace {

// A failed write is taken back in a second step, which no reader may come between.
std::mutex storeMutex;

// What has been read since the file last changed. A call reads some settings for every block of sound and every
// picture.
struct Remembered {
    using Stamp = std::tuple<QString, ino_t, off_t, std::time_t, long>;

    Stamp stamp;
    std::map<QString, std::optional<std::string>> values;
} remembered;

Remembered::Stamp StampOf(const QString& path) {
    struct stat file {};
    stat(QFile::encodeName(path).constData(), &file);
    return {path, file.st_ino, file.st_size, file.st_mtim.tv_sec, file.st_mtim.tv_nsec};
}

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
    const QString path = StorePath();
    if (Remembered::Stamp stamp = StampOf(path); stamp != remembered.stamp) remembered = {.stamp = std::move(stamp)};

    const auto [entry, isNew] = remembered.values.try_emplace(FullKey(section, key));
    if (!isNew) return entry->second;
    const QVariant value = QSettings(path, QSettings::IniFormat).value(entry->first);
    // QSettings makes a list of a hand-written value with a comma in it.
    if (value.isValid()) entry->second = value.toStringList().join(',').toStdString();
    return entry->second;
}

bool WriteSetting(Text section, Text key, Text value) {
    const std::scoped_lock lock(storeMutex);
    const QString path = StorePath();
    remembered = {};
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
