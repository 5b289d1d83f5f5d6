/*
 * Sends a search text to the phone, lists the users that come back and adds the selected ones.
 * OnSearch() only sends; the answer arrives through SetSearchResult(), which replaces the rows.
 * OnAdd() passes the users to the phone commands instead of changing the book itself, and then
 * closes the dialog.
 */
#include "Mirvale2Vesperin/dialogs/DialogSearch.h"

#include <QGuiApplication>

#include "Mirvale2Vesperin/dialogs/Form.h"
#include "Mirvale2Vesperin/dialogs/MessageBox.h"
#include "Mirvale2Vesperin/dialogs/ReportList.h"
#include "MirvaleCommon/books/BookEditing.h"
#include "shared/Log.h"
#include "shared/Strings.h"

namespace mirvale {
namespace {

// The order of the list's headings; an answer has the two fields the other way round.
enum Column { NAME, ADDRESS };

constexpr Text SCREEN = "ユーザ検索画面";
constexpr int MAX_SEARCH_TEXT = 64;
constexpr QSize FIRST_SIZE{640, 500};

}  // namespace

CDialogSearch::CDialogSearch(QWidget* parent, CPhoneCommands& commands, const CMyPhoneBook& book)
    : QDialog(parent),
      m_commands(commands),
      m_pText(MakeEdit("searchText", MAX_SEARCH_TEXT, 'F')),
      m_pStatus(MakeLabel("")),
      m_pList(new CReportList("results", "検索結果", {{"名前", 200}, {"Mirvaleアドレス"}})),
      m_pFolders(MakeFolderCombo("folders", book, 'G')),
      m_pAdd(MakeButton("add", "選択されているユーザを追加する", 'A', [this] { OnAdd(); })) {
    QPushButton* search = MakeButton("search", "検　索", 'S', [this] { OnSearch(); });
    QPushButton* close = MakeButton("close", "閉じる", NO_ACCESS_KEY, [this] { reject(); });
    m_pStatus->setObjectName("status");
    // There is nothing to add until SetSearchResult() brings users.
    m_pAdd->setEnabled(false);
    SetAccessKey(*m_pList, 'L');
    connect(m_pList, &QTreeWidget::doubleClicked, this, &CDialogSearch::OnAdd);

    QFormLayout* query = MakeFields();
    AddField(*query, "アドレスまたは名前", m_pText, {search});
    QFormLayout* target = MakeFields();
    AddField(*target, "追加先のグループ", m_pFolders, {m_pAdd});
    QVBoxLayout* results = MakeColumn({m_pStatus, m_pList});
    results->addLayout(target);

    QVBoxLayout* column = MakeColumn({MakeGroup("searchGroup", "ユーザの検索", query)});
    column->addWidget(MakeGroup("resultGroup", "検索結果", results), 1);
    column->addLayout(MakeRow({nullptr, close}));
    SetUpForm(*this, "searchDialog", "ユーザの検索と追加", column);
    SetTabOrder({m_pText, search, m_pList, m_pFolders, m_pAdd, close});
    // Enter in the text field starts the search.
    search->setDefault(true);
    m_pText->setFocus();
    resize(FIRST_SIZE.boundedTo(RoomOnScreen(*this)));
}

void CDialogSearch::OnSearch() {
    // Override cursors are stacked, so a return added between here and the restore would leave the
    // wait cursor on.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    WriteLogOPE(SCREEN, "検索");
    m_commands.SendUserSearch(TrimmedText(*m_pText));
    QGuiApplication::restoreOverrideCursor();
}

void CDialogSearch::SetSearchResult(const std::vector<std::string>& entries) {
    m_pStatus->setText(ToQString(entries.empty() ? "条件に該当するユーザが見つかりませんでした。"
                                                 : Format("%zu件のユーザが見つかりました。", entries.size())));
    m_pList->clear();
    for (const std::string& entry : entries) {
        std::vector<std::string> fields = SplitQuotedString(entry, ',');
        // Guarantees both fields: an entry with only an address gets an empty name, and fields
        // beyond the second are dropped.
        fields.resize(2);
        m_pList->InsertRow(0, {fields[1], fields[0]});
    }
    m_pAdd->setEnabled(!entries.empty());
}

// Reached from the button and by a double click on a row. Without a selection the dialog stays
// open; selected rows without an address are skipped silently.
void CDialogSearch::OnAdd() {
    WriteLogOPE(SCREEN, "追加");
    // Copied first: while the phone shows a message about one user, another answer may replace the rows.
    std::vector<BookUser> chosen;
    for (const QTreeWidgetItem* row : m_pList->SelectedRows())
        chosen.push_back({.address = CellText(row, ADDRESS), .name = CellText(row, NAME)});
    if (chosen.empty()) return ShowMessageBox(this, "追加するユーザが選択されていません。", MESSAGE_WARNING);

    // The position in the folder box is passed on as the folder number, so the box must list the
    // folders in the order of the book.
    for (const BookUser& user : chosen)
        if (!user.address.empty()) m_commands.AddPhoneBookUser(m_pFolders->currentIndex(), user.address, user.name);
    m_commands.OnCommand(IDC_MENU_MY_BOOK);
    accept();
}

}  // namespace mirvale
