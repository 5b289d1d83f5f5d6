// The two settings lists of the home-helper service: its workers and its kinds of work. One thread at a time.
#pragma once

#include "MirvaleCommon/books/ItemList.h"

namespace mirvale {

// Identifiers are cut to 32 bytes of code page 932, names to 64 and texts to 128.
struct T_HOMEHELPER_WORKER_SETTING {
    std::string szWorkerId;
    std::string szWorkerName;

    std::string ToLine() const;
    static T_HOMEHELPER_WORKER_SETTING FromLine(Text line);

    bool operator==(const T_HOMEHELPER_WORKER_SETTING&) const = default;
};

struct T_HOMEHELPER_ITEM_SETTING {
    std::string szSettingId;
    std::string szSettingName;
    std::string szSettingText;

    std::string ToLine() const;
    static T_HOMEHELPER_ITEM_SETTING FromLine(Text line);

    bool operator==(const T_HOMEHELPER_ITEM_SETTING&) const = default;
};

using CFileHomeHelperWorkerSetting = CItemFile<T_HOMEHELPER_WORKER_SETTING, Continuation::WithLineEnd>;
using CFileHomeHelperItemSetting = CItemFile<T_HOMEHELPER_ITEM_SETTING, Continuation::WithLineEnd>;

}  // namespace mirvale
