/*
 * Keeps nine lists of stored lines side by side and saves them together in one file, class after
 * class. SetClass() picks the list that the plain item operations work on, while UpdateItem() and
 * GetClsName() take a class number and leave that choice alone. ToLine() and FromLine() turn items
 * into lines and back; Load() and Save() move whole lines without parsing their columns. The ini
 * functions at the end use none of this state.
 */
#include "MirvaleCommon/books/FileHomeHelper.h"

#include "MirvaleCommon/books/Csv.h"
#include "MirvaleCommon/books/HomeHelperIni.h"
#include "platform/DataProtection.h"

namespace mirvale {
namespace {

constexpr Continuation READER = Continuation::WithLineEnd;

constexpr Text SETTING_SECTION = "SETTING";
constexpr Text DEFAULT_KEY = "Default";
constexpr Text PASSWORD_KEY = "PassWord";

// ToLine() writes the columns in this order and FromLine() finds them by these numbers, so the two
// have to change together.
enum Column { CLASS, CLASS_NAME, KEY, TEXT, DETAIL };

}  // namespace

std::string T_HOMEHELPER_ITEM::ToLine() const {
    CCsvLine line(READER);
    line.Number(nClass).Quoted(szClassName, MAX_CLASS_NAME).Bare(szItemKey, MAX_KEY);
    line.Quoted(szItemText, MAX_TEXT).Quoted(szItemDetail, MAX_DETAIL);
    return line.Release();
}

T_HOMEHELPER_ITEM T_HOMEHELPER_ITEM::FromLine(Text line) {
    const CColumns columns = SplitCsvLine(line);
    return {.nClass = columns.Number(CLASS),
            .szClassName = columns.String(CLASS_NAME, MAX_CLASS_NAME),
            .szItemKey = columns.String(KEY, MAX_KEY),
            .szItemText = columns.String(TEXT, MAX_TEXT),
            .szItemDetail = columns.String(DETAIL, MAX_DETAIL)};
}

int CFileHomeHelper::SetClass(int number) {
    // A refused number leaves the choice as it was. After SetClass(1), SetClass(3) gives 1, which
    // the caller can use to switch back; 0 cannot be set again.
    return IsClass(number) ? std::exchange(m_nClass, number) : REFUSED;
}

void CFileHomeHelper::RemoveAll() {
    // Needs no check: with no class chosen this is list 0, which has no items.
    m_arrClass[m_nClass].RemoveAll();
}

int CFileHomeHelper::GetCount() const {
    return m_arrClass[m_nClass].GetCount();
}

bool CFileHomeHelper::RemoveItem(int index) {
    return m_arrClass[m_nClass].RemoveItem(index);
}

int CFileHomeHelper::AddItem(const T_HOMEHELPER_ITEM& item) {
    // Without the check an item could get into list 0, which Save() writes out too. The list is
    // chosen by m_nClass but a later Load() goes by the item's nClass, so the two should agree.
    return IsClass(m_nClass) ? m_arrClass[m_nClass].AddItem(item) : REFUSED;
}

bool CFileHomeHelper::SetItem(int index, const T_HOMEHELPER_ITEM& item) {
    return m_arrClass[m_nClass].SetItem(index, item);
}

std::optional<T_HOMEHELPER_ITEM> CFileHomeHelper::GetItem(int index) const {
    return m_arrClass[m_nClass].GetItem(index);
}

bool CFileHomeHelper::ChangeItem(int a, int b) {
    ClassList& list = m_arrClass[m_nClass];
    if (a == b || !list.HasIndex(a) || !list.HasIndex(b)) return false;
    // Swaps the stored lines themselves, so neither is converted to an item and back.
    std::swap(list.m_arrLine[a], list.m_arrLine[b]);
    return true;
}

void CFileHomeHelper::SetClsName(Text className) {
    // GetItem() gives nothing past the last index, which ends the loop.
    for (int index = 0; std::optional<T_HOMEHELPER_ITEM> item = GetItem(index); ++index) {
        item->szClassName = className;
        SetItem(index, *item);
    }
}

int CFileHomeHelper::UpdateItem(int number, Text className, Text key, Text text) {
    if (!IsClass(number)) return REFUSED;
    const T_HOMEHELPER_ITEM item{number, std::string(className), std::string(key), std::string(text)};

    // A key that does not survive its line unchanged must still find that line the next time.
    const std::string storedKey = T_HOMEHELPER_ITEM::FromLine(FromCp932(ToCp932(item.ToLine()))).szItemKey;
    ClassList& list = m_arrClass[number];
    for (int index = 0; const std::optional<T_HOMEHELPER_ITEM> old = list.GetItem(index); ++index) {
        // With a key of 40 ASCII letters both sides are its first 32, so a second update replaces
        // the line instead of adding another. The first match wins.
        if (old->szItemKey != storedKey) continue;
        list.SetItem(index, item);
        return index;
    }
    return list.AddItem(item);
}

std::string CFileHomeHelper::GetClsName(int number) const {
    if (!IsClass(number)) return {};
    return m_arrClass[number].GetItem(0).value_or(T_HOMEHELPER_ITEM()).szClassName;
}

bool CFileHomeHelper::Save(const Path& path) const {
    Lines lines;
    // Groups the lines by class: records read in the order 2, 1, 2 are written as 1, 2, 2.
    for (const ClassList& list : m_arrClass) lines.insert(lines.end(), list.m_arrLine.begin(), list.m_arrLine.end());
    return WriteLines(path, lines, READER);
}

bool CFileHomeHelper::Load(const Path& path) {
    // Emptied before reading, so a failed load leaves no items. The chosen class stays chosen.
    m_arrClass = {};
    std::optional<Lines> lines = ReadLines(path, READER);
    if (!lines) return false;
    for (std::string& line : *lines) {
        // The class is the first column, so its digit is the line's first character: '3' gives 3.
        // An empty line counts as 0, and '#' gives 35 - 48 = -13; both are skipped.
        const int number = line.empty() ? 0 : line.front() - '0';
        if (IsClass(number)) m_arrClass[number].m_arrLine.push_back(std::move(line));
    }
    return true;
}

bool CFileHomeHelper::SaveIniHomeHelperDefault(const Path& ini, Text value) {
    return WriteHomeHelperIni(ini, SETTING_SECTION, DEFAULT_KEY, value);
}

std::string CFileHomeHelper::LoadIniHomeHelperDefault(const Path& ini) {
    return ReadHomeHelperIni(ini, SETTING_SECTION, DEFAULT_KEY);
}

bool CFileHomeHelper::SaveIni(const Path& ini, Text password) {
    const std::optional<std::string> stored = ProtectText(password);
    // If the password cannot be protected, nothing is written and the stored value stays.
    return stored && WriteHomeHelperIni(ini, SETTING_SECTION, PASSWORD_KEY, *stored);
}

std::string CFileHomeHelper::LoadIni(const Path& ini) {
    // The limit is the password's: its protected form is longer, and worthless when cut.
    const std::string stored = ReadHomeHelperIni(ini, SETTING_SECTION, PASSWORD_KEY, Text::npos);
    return std::string(CutToCp932Size(UnprotectText(stored).value_or(stored), MAX_INI_VALUE));
}

}  // namespace mirvale
