// A save is killed at each of its system calls in turn. Between two of them nothing on the disk changes, so these are
// all the moments at which a kill -9 can come.
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "MirvaleCommon/books/BookEditing.h"
#include "MirvaleCommon/books/FileHistory.h"
#include "shared/Paths.h"
#include "shared/Settings.h"

namespace mirvale::test {
namespace {

enum class Outcome { Killed, Finished, NotTraceable };

// Runs `task` in a process of its own, and kills that as it enters the system call after the first `calls`.
Outcome KillAfter(int calls, const std::function<void()>& task) {
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 && raise(SIGSTOP) == 0) task();
        _exit(0);
    }
    const auto stops = [child] {
        int status = 0;
        return waitpid(child, &status, 0) == child && WIFSTOPPED(status);
    };
    if (!stops()) return Outcome::NotTraceable;
    // It stops on the way into each call and on the way out.
    for (int stop = 0; stop <= 2 * calls; ++stop) {
        ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
        if (!stops()) return Outcome::Finished;
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return Outcome::Killed;
}

// Something that the user would hate to lose, with one text in it.
struct Store {
    const char* name;
    bool (*save)(const std::string& text);
    std::string (*load)();
};

constexpr Text ADDRESS = "hanako@home.mirvale.example";
constexpr int HISTORY_ITEMS = 200;

constexpr Store STORES[] = {
    {"Book",
     [](const std::string& text) {
         CMyPhoneBook book;
         book.NewBook();
         return AddPhoneBookEntry(book, 0, ADDRESS, text) && SaveMyPhoneBook(book);
     },
     [] {
         CMyPhoneBook book;
         return book.Load(GetMyPhoneBookPath(GetDataFolderPath())) ? book.GetName(ADDRESS) : "";
     }},
    {"History",
     [](const std::string& text) {
         CFileHistory history;
         for (int item = 0; item < HISTORY_ITEMS; ++item) history.AddItem({.szName = text});
         return history.Save(GetHistoryPath(GetDataFolderPath()), HISTORY_ITEMS);
     },
     [] {
         CFileHistory history;
         history.Load(GetHistoryPath(GetDataFolderPath()));
         return history.GetItem(HISTORY_ITEMS - 1).value_or(T_HISTORY_ITEM()).szName;
     }},
    {"Settings", [](const std::string& text) { return SetUserPw(text); }, GetUserPw},
};

using KilledSave = testing::TestWithParam<Store>;

TEST_P(KilledSave, LeavesTheOldOrTheNewAndCanBeSavedOver) {
    const Store& store = GetParam();
    for (int calls = 0;; ++calls) {
        SCOPED_TRACE(Format("killed after %d system calls", calls));
        // Texts of different lengths, since QSettings tells a changed file by its size and time.
        const std::string old = Format("old %d", calls);
        const std::string fresh = Format("the newer text %d", calls);
        ASSERT_TRUE(store.save(old));

        const Outcome outcome = KillAfter(calls, [&] { store.save(fresh); });
        if (outcome == Outcome::NotTraceable) GTEST_SKIP() << "This user may not trace a process.";
        const std::string found = store.load();
        if (outcome == Outcome::Finished) {
            EXPECT_EQ(found, fresh);
            return;
        }
        ASSERT_TRUE(found == old || found == fresh) << found;
    }
}

INSTANTIATE_TEST_SUITE_P(, KilledSave, testing::ValuesIn(STORES), [](const auto& row) { return row.param.name; });

}  // namespace
}  // namespace mirvale::test
