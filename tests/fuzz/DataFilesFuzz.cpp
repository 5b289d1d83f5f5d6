// The books, lists and logs. The first byte chooses one, and the rest is its file; a book's is not yet enciphered.
#include "MirvaleCommon/books/BookFile.h"
#include "MirvaleCommon/books/ExPhoneBook.h"
#include "MirvaleCommon/books/FileAttest.h"
#include "MirvaleCommon/books/FileHistory.h"
#include "MirvaleCommon/books/FileHomeHelper.h"
#include "MirvaleCommon/books/FileTimer.h"
#include "MirvaleCommon/books/HomeHelperIni.h"
#include "MirvaleCommon/books/HomeHelperNotCopylist.h"
#include "MirvaleCommon/books/HomeHelperSettings.h"
#include "MirvaleCommon/books/MyPhoneBook.h"
#include "MirvaleCommon/books/ShorteningBook.h"
#include "MirvaleCommon/books/TerminalLogs.h"
#include "MirvaleGateway/Accounts.h"
#include "MirvaleSocket/directory/NameService.h"
#include "shared/Strings.h"
#include "tests/fuzz/frame/Fuzz.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {
namespace {

Path FileOf(ByteView content, const Path& name = "data") {
    Path path = TestHome() / name;
    PutFile(path, AsChars(content));
    return path;
}

// The first save may cut a text, and the load after it trim what the cut has laid bare. From then on nothing may
// change.
template <class File>
void CheckSaves(const File& loaded) {
    const Path path = TestHome() / "saved";
    Require(loaded.Save(path), "what was loaded can be saved");
    File again;
    // The same object loads twice in this function, so Load has to replace what it held; items
    // that piled up would make the last comparison fail.
    Require(again.Load(path) && again.Save(path), "what was saved can be loaded");
    // This is the content of the second save. The third, made from loading it, must match byte for
    // byte.
    const std::string saved = FileContent(path);
    Require(again.Load(path) && again.Save(path) && FileContent(path) == saved, "saving it again changes nothing");
}

template <class File>
void BinaryFile(ByteView content) {
    File file;
    // The result is ignored on purpose of coverage: whatever state a refused file leaves behind
    // must still pass CheckSaves.
    file.Load(FileOf(content));
    CheckSaves(file);
}

template <class Book>
void PhoneBook(ByteView image) {
    const Path path = TestHome() / "book";
    // Writing through WriteBookFile puts the input behind the encipherment, so that its bytes
    // reach the parser as they are.
    WriteBookFile(path, {image.begin(), image.end()});
    Book book;
    // A refused book ends the run, unlike in BinaryFile, where the object is saved all the same.
    if (!book.Load(path)) return;
    // Goes from each entry to its addresses and from each address back to a name. The results
    // aren't compared; the lookups only have to cope with any entry.
    for (const T_BOOK_ENTRY& entry : book.m_arrPhone) {
        std::vector<std::string> addresses;
        book.GetMirvaleAddress(entry.nParentNo, entry.nNo, addresses);
        for (const std::string& address : addresses) book.GetName(address);
    }
    CheckSaves(book);
}

template <class Item>
void CheckLine(const std::optional<Item>& read) {
    if (!read) return Require(false, "every line gives an item");
    // The first trip through a line may change the item, so read and written are not compared.
    // Only the second trip has to reproduce its input.
    const std::optional<Item> written = Item::FromLine(read->ToLine());
    Require(written && written == Item::FromLine(written->ToLine()), "an item survives its own line");
}

template <class List>
void CheckItems(const List& list) {
    // GetItem must give an item for each index below GetCount; an empty one fails in CheckLine.
    for (int index = 0; index < list.GetCount(); ++index) CheckLine(list.GetItem(index));
}

template <class List>
void LineFile(ByteView content) {
    List list;
    list.Load(FileOf(content));
    CheckItems(list);
}

template <class List, class Item>
void GrowingList(ByteView content) {
    LineFile<List>(content);
    const Path path = FileOf(content);
    List list;
    list.Load(path);
    // The item is added behind whatever the input gave, and its index is kept. After saving and
    // loading, that index must still lead to an equal item, so no line before it may be dropped,
    // split or joined with another.
    const int added = list.AddItem(Item());
    Require(list.Save(path, list.GetCount()) && list.Load(path), "a list is saved and loaded");
    Require(list.GetItem(added) == Item(), "nothing in a file takes away what is added to it");
}

void HomeHelperItems(ByteView content) {
    CFileHomeHelper file;
    file.Load(FileOf(content));
    for (int number = 1; number <= CFileHomeHelper::CLASS_COUNT; ++number) {
        // Classes count from 1. CheckItems is given no class number, so the class has to be set on
        // the file first.
        file.SetClass(number);
        file.SetClsName(file.GetClsName(number));
        CheckItems(file);
    }
}

void Timers(ByteView content) {
    // The input becomes the file of one month, while Load and Update are given the base name
    // without a month.
    const Path month = FileOf(content, "Timer_201703.csv");
    const Path base = TestHome() / "Timer.csv";
    CFileTimer timers;
    timers.Load(base);
    CheckItems(timers);
    if (const auto first = timers.GetItem(0)) {
        // The first item's own start, number and target are passed, so the update looks for
        // something that is in the list.
        timers.Update(base, first->stTimerStart, first->nTimerId, first->szTimerTarget);
    }
    timers.LoadEdit(month);
    timers.GetEditItem(1);
}

// Nothing is copied: the input would name the files.
void PendingCopies(ByteView content) {
    CFileHomeHelperNotCopylist().Load(FileOf(content));
}

void Ini(ByteView content) {
    const Path path = FileOf(content);
    CFileHomeHelper::LoadIni(path);
    const CFileHomeHelperGroup group(path);
    Require(group.SetGroup("group") && group.GetGroup() == "group", "a value that was set is read back");
}

void ServerList(ByteView content) {
    CNameService::Lines lines;
    CNameService::LoadGatewayListTmp(FileOf(content), lines);
    for (const std::string& line : lines) {
        Require(!SplitQuotedString(line, ',').empty(), "a line has a field");
        // A kanji takes two bytes in CP932, so the limit can fall inside one: seven letters and a
        // kanji make 9 bytes.
        Require(ToCp932(line, 8).size() <= 8, "a cut text fits");
    }
}

void GatewayAccounts(ByteView content) {
    try {
        CAccountFile accounts(FileOf(content));
    } catch (const std::runtime_error& fault) {
        // Only a runtime_error counts as a refusal. Any other exception leaves this function and
        // isn't taken for one.
        Require(Text(fault.what()).find(", line ") != Text::npos, "a refusal names the line");
    }
}

// The position in this array is part of the input format: with 15 entries, the bytes 2 and 17 both
// choose CShorteningBook. Inserting or reordering entries changes what existing inputs test.
constexpr std::array FILES{&PhoneBook<CMyPhoneBook>,
                           &PhoneBook<CExPhoneBook>,
                           &BinaryFile<CShorteningBook>,
                           &BinaryFile<CFileAttest>,
                           &GrowingList<CFileHistory, T_HISTORY_ITEM>,
                           &GrowingList<CFileHomeHelperWorkerSetting, T_HOMEHELPER_WORKER_SETTING>,
                           &GrowingList<CFileHomeHelperItemSetting, T_HOMEHELPER_ITEM_SETTING>,
                           &LineFile<CFileStbOffLog>,
                           &LineFile<CFileGoingOut>,
                           &HomeHelperItems,
                           &Timers,
                           &PendingCopies,
                           &Ini,
                           &ServerList,
                           &GatewayAccounts};

}  // namespace

void FuzzOne(ByteView input) {
    CByteReader reader(input);
    const auto load = FILES[reader.U8() % FILES.size()];
    load(reader.TakeRest());
}

}  // namespace mirvale::test
