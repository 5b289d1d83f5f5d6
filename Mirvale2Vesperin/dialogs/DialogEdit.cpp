/*
 * Edits the user's phone book: folder names, and the entries of the folder chosen at the top. The
 * handlers check the input, change the book and then call Refresh, which fills the list and the
 * fields from the book again, so the widgets hold no second copy that could go stale. Selecting
 * rows leads to OnSelection, which loads the fields and decides what is enabled. Entries are
 * identified by their address, not by their row. Reordering is the exception: it moves the row
 * first and then gives the book the order of the list.
 */
#include "Mirvale2Vesperin/dialogs/DialogEdit.h"

#include "Mirvale2Vesperin/dialogs/AddressEdit.h"
#include "Mirvale2Vesperin/dialogs/Form.h"
#include "Mirvale2Vesperin/dialogs/MessageBox.h"
#include "Mirvale2Vesperin/dialogs/ReportList.h"

namespace mirvale {
namespace {

// The order must match the headings in MakeUserGroup and the cells that Refresh inserts.
enum Column { NAME, ADDRESS };

// The edits count characters and the checks code page 932 bytes, so a name may fit its edit and still be refused.
constexpr int MAX_NAME = 24;
constexpr int MAX_NEW_ADDRESS = 64;
constexpr int MAX_CHANGED_ADDRESS = 128;
constexpr int ORDER_BUTTON_WIDTH = 44;
constexpr QSize FIRST_SIZE{660, 660};
constexpr Text DUPLICATE = "同じアドレスが既に電話帳に登録されています。";

// Each of these gives the reason for refusing its input, or nothing.

std::string NameFault(Text name, Text whenEmpty, const char* subject) {
    if (name.empty()) return std::string(whenEmpty);
    // Twelve full-width characters take 24 bytes and pass; thirteen take 26 and are refused,
    // though the edit accepts them.
    if (Cp932Size(name) <= MAX_NAME) return {};
    return Format("%sが長すぎます。全角%d文字か半角%d文字以内で入力してください。", subject, MAX_NAME / 2, MAX_NAME);
}

std::string AddressFault(Text address, int maxBytes, const char* subject) {
    if (address.empty()) return Format("%sを入力してください。", subject);
    // Compares by value even if one side is unsigned, where a plain <= could convert the other.
    if (std::cmp_less_equal(Cp932Size(address), maxBytes)) return {};
    return Format("%sが長すぎます。半角で%d文字以内で入力してください。", subject, maxBytes);
}

// True means that the input was refused and the user has been told, so the caller has only to
// return.
bool Refuse(QWidget* dialog, Text fault) {
    if (!fault.empty()) ShowMessageBox(dialog, fault);
    return !fault.empty();
}

// The addresses are copied out of the rows, so they stay valid when the list is cleared.
std::vector<std::string> AddressesOf(const QList<QTreeWidgetItem*>& rows) {
    std::vector<std::string> addresses;
    for (const QTreeWidgetItem* row : rows) addresses.push_back(CellText(row, ADDRESS));
    return addresses;
}

// The dialog has no one default button: Enter presses the one that belongs to the edit.
void PressOnEnter(std::initializer_list<QLineEdit*> edits, QPushButton* button) {
    // Going through click() means that Enter does nothing while the button is disabled.
    for (QLineEdit* edit : edits) QObject::connect(edit, &QLineEdit::returnPressed, button, &QPushButton::click);
}

}  // namespace

CDialogEdit::CDialogEdit(QWidget* parent, CMyPhoneBook& book) : QDialog(parent), m_book(book) {
    QVBoxLayout* column = MakeColumn({});
    SetUpForm(*this, "editDialog", "電話帳の編集", column);
    column->addWidget(MakeFolderGroup());
    column->addWidget(MakeUserGroup(), 1);
    column->addWidget(MakeNewUserGroup());
    column->addLayout(MakeRow({nullptr, MakeButton("close", "閉じる", NO_ACCESS_KEY, [this] { reject(); })}));
    resize(FIRST_SIZE.boundedTo(RoomOnScreen(*this)));

    // Connected only after all three groups exist, because Refresh touches widgets from the first
    // two and a combo box already signals while it is being filled. The first Refresh is therefore
    // called by hand.
    connect(m_pFolders, &QComboBox::currentIndexChanged, this, &CDialogEdit::Refresh);
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, &CDialogEdit::OnSelection);
    Refresh();
    m_pFolders->setFocus();
}

QWidget* CDialogEdit::MakeFolderGroup() {
    m_pFolders = MakeFolderCombo("folders", m_book, 'G');
    m_pFolders->setAccessibleName("グループ一覧");
    m_pFolderName = MakeEdit("folderName", MAX_NAME, 'R');
    m_pFolderName->setAccessibleName("グループ名");
    m_pRename = MakeButton("rename", "変更する", NO_ACCESS_KEY, [this] { OnRename(); });
    m_pDefaultName =
        MakeButton("defaultName", "初期値に戻す", 'I', [this] { RenameFolder(Format("グループ%02d", Folder())); });
    PressOnEnter({m_pFolderName}, m_pRename);
    return MakeGroup("folderGroup", "グループ一覧", MakeRow({m_pFolders, m_pFolderName, m_pRename, m_pDefaultName}));
}

QWidget* CDialogEdit::MakeUserGroup() {
    m_pList = new CReportList("users", "登録されているアドレス", {{"名前", 190}, {"Mirvaleアドレス"}});
    SetAccessKey(*m_pList, 'L');
    QPushButton* up = MakeButton("up", "▲", 'K', [this] { OnOrder(-1); });
    QPushButton* down = MakeButton("down", "▼", 'J', [this] { OnOrder(+1); });
    up->setAccessibleName("上へ");
    down->setAccessibleName("下へ");
    for (QPushButton* button : {up, down}) button->setFixedWidth(ORDER_BUTTON_WIDTH);

    m_pAddress = new CAddressEdit("address", 'E');
    m_pName = MakeEdit("name", MAX_NAME, 'N');
    m_pChange = MakeButton("change", "変更する", 'C', [this] { OnChange(); });
    // Filled by the same helper as the folder list, so one index means the same folder in both.
    // RenameFolder and OnMove rely on that.
    m_pMoveTarget = MakeFolderCombo("moveTarget", m_book, 'T');
    m_pMove = MakeButton("move", "移動する", 'M', [this] { OnMove(); });
    m_pDelete = MakeButton("delete", "削除する", 'D', [this] { OnDelete(); });
    PressOnEnter({m_pAddress->m_pUser, m_pAddress->m_pSub, m_pName}, m_pChange);

    QHBoxLayout* list = MakeRow({m_pList});
    list->addLayout(MakeColumn({nullptr, up, down, nullptr}));
    QFormLayout* fields = MakeFields();
    AddField(*fields, "アドレス", m_pAddress);
    AddField(*fields, "表示名", m_pName, {m_pChange});
    AddField(*fields, "移動先", m_pMoveTarget, {m_pMove, m_pDelete});
    QVBoxLayout* column = MakeColumn({});
    column->addLayout(list, 1);
    column->addLayout(fields);
    return MakeGroup("userGroup", "登録されているアドレス", column);
}

QWidget* CDialogEdit::MakeNewUserGroup() {
    m_pNewAddress = new CAddressEdit("newAddress", 'W');
    m_pNewName = MakeEdit("newName", MAX_NAME, NO_ACCESS_KEY);
    QPushButton* add = MakeButton("add", "追加する", 'A', [this] { OnAdd(); });
    PressOnEnter({m_pNewAddress->m_pUser, m_pNewAddress->m_pSub, m_pNewName}, add);

    QFormLayout* fields = MakeFields();
    AddField(*fields, "アドレス", m_pNewAddress);
    AddField(*fields, "表示名", m_pNewName, {add});
    return MakeGroup("newUserGroup", "アドレスの追加", fields);
}

int CDialogEdit::Folder() const {
    // The position in the combo box serves as the folder's number in the book.
    return m_pFolders->currentIndex();
}

void CDialogEdit::Refresh() {
    // Folder 0 can be shown and filled, but its name is fixed.
    const bool named = Folder() > 0;
    m_pFolderName->setText(ToQString(GetFolderName(m_book, Folder())));
    m_pFolderName->setEnabled(named);
    m_pRename->setEnabled(named);
    m_pDefaultName->setEnabled(named);

    m_pList->clear();
    for (const BookUser& user : ListPhoneBookUsers(m_book, Folder()))
        m_pList->InsertRow(m_pList->topLevelItemCount(), {user.name, user.address});
    // Called outright, so the fields are emptied even if clearing the list signals no change of
    // selection.
    OnSelection();
}

void CDialogEdit::OnSelection() {
    const QList<QTreeWidgetItem*> rows = m_pList->SelectedRows();
    // The edits show a single entry, while moving and deleting take several. With three rows
    // selected the edits are blank and disabled, and both of those buttons work.
    const bool one = rows.size() == 1;
    m_pAddress->SetAddress(one ? CellText(rows.front(), ADDRESS) : "");
    m_pName->setText(one ? rows.front()->text(NAME) : "");
    m_pAddress->setEnabled(one);
    m_pName->setEnabled(one);
    m_pChange->setEnabled(one);
    m_pMoveTarget->setEnabled(!rows.empty());
    m_pMove->setEnabled(!rows.empty());
    m_pDelete->setEnabled(!rows.empty());
}

void CDialogEdit::OnRename() {
    const std::string name = TrimmedText(*m_pFolderName);
    if (!Refuse(this, NameFault(name, "グループ名を入力してください。", "グループ名"))) RenameFolder(name);
}

void CDialogEdit::RenameFolder(Text name) {
    if (Folder() == 0) return ShowMessageBox(this, "グループ名を選択してください。");
    SetFolderName(m_book, Folder(), name);
    // The name is read back from the book into both combo boxes. Changing the item's text, instead
    // of filling them again, keeps the chosen folder selected.
    for (QComboBox* combo : {m_pFolders, m_pMoveTarget})
        combo->setItemText(Folder(), ToQString(GetFolderName(m_book, Folder())));
    m_pMoveTarget->setCurrentIndex(0);
    Refresh();
}

void CDialogEdit::OnAdd() {
    const std::string address = m_pNewAddress->GetAddress();
    const std::string name = TrimmedText(*m_pNewName);
    if (Refuse(this, AddressFault(address, MAX_NEW_ADDRESS, "追加するアドレス"))) return;
    if (Refuse(this, NameFault(name, "追加するアドレスの表示名を入力してください。", "名称"))) return;
    // The book itself turns down an address it already has, so a false result is reported as a
    // duplicate.
    if (!AddPhoneBookEntry(m_book, Folder(), address, name)) return ShowMessageBox(this, DUPLICATE);
    SaveMyPhoneBook(m_book);
    Refresh();
}

// The next three disable the control that has the focus, so they hand the focus to the list first.

void CDialogEdit::OnChange() {
    const QList<QTreeWidgetItem*> rows = m_pList->SelectedRows();
    if (rows.size() != 1) return ShowMessageBox(this, "アドレスを選択してください。");
    // The address as listed, not as edited, tells the book which entry to change.
    const std::string address = CellText(rows.front(), ADDRESS);
    const BookUser changed{.address = m_pAddress->GetAddress(), .name = TrimmedText(*m_pName)};
    if (Refuse(this, AddressFault(changed.address, MAX_CHANGED_ADDRESS, "アドレス"))) return;
    if (Refuse(this, NameFault(changed.name, "名称を入力してください。", "名称"))) return;
    // An entry would count as its own duplicate when only its name is changed, so an unchanged
    // address skips the search.
    if (changed.address != address && HasPhoneBookAddress(m_book, changed.address))
        return ShowMessageBox(this, DUPLICATE);
    ChangePhoneBookEntry(m_book, address, changed);
    m_pList->setFocus();
    Refresh();
}

void CDialogEdit::OnMove() {
    // The loop runs over a copy made before the first move, and the list is refilled only after
    // the last.
    for (const std::string& address : AddressesOf(m_pList->SelectedRows()))
        MovePhoneBookEntry(m_book, address, m_pMoveTarget->currentIndex());
    m_pList->setFocus();
    Refresh();
}

void CDialogEdit::OnDelete() {
    if (!AskBeforeDeleting(this, "選択されているアドレスを削除します。\nよろしいですか？", MESSAGE_QUESTION)) return;
    // Reached only after a yes; the selection is read then, not before the question.
    for (const std::string& address : AddressesOf(m_pList->SelectedRows())) RemovePhoneBookEntry(m_book, address);
    m_pList->setFocus();
    Refresh();
}

void CDialogEdit::OnOrder(int step) {
    QTreeWidgetItem* row = m_pList->currentItem();
    const int from = m_pList->indexOfTopLevelItem(row);
    // Without a current row the index is -1 and the first test ends the check. Moving the first
    // row up or the last one down finds no row at the target, so nothing moves.
    if (row && row->isSelected() && m_pList->topLevelItem(from + step)) {
        // The row is taken out before it is inserted, and the target index fits in both
        // directions: moving row 1 down shifts row 2 to 1, and inserting at 2 puts the moved row
        // behind it.
        m_pList->insertTopLevelItem(from + step, m_pList->takeTopLevelItem(from));
        // Taking a row out of the list loses its selection. It is selected again so that the
        // button can be pressed repeatedly to move the same entry further.
        m_pList->setCurrentItem(row, NAME, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_pList->scrollToItem(row);
    }
    // The book gets the addresses of all rows from top to bottom, not just the two that changed
    // places.
    OrderPhoneBookEntries(m_book, AddressesOf(m_pList->Rows()));
}

}  // namespace mirvale
