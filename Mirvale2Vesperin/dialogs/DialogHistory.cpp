/*
 * Lists the stored calls under tabs and turns the buttons into a call, a phone book entry or a
 * deletion. The constructor loads the file into m_history, and Fill() rebuilds the rows from it
 * after each change of tab and each removal. A row carries the index of its line in m_history,
 * which Remove() relies on, so the rows must be filled again once lines have gone. Calling only
 * records m_choice and accepts; the caller places the call.
 */
#include "Mirvale2Vesperin/dialogs/DialogHistory.h"

#include <QKeyEvent>

#include "Mirvale2Vesperin/dialogs/Form.h"
#include "Mirvale2Vesperin/dialogs/MessageBox.h"
#include "Mirvale2Vesperin/dialogs/ReportList.h"
#include "Mirvale2Vesperin/resources/Artwork.h"
#include "MirvaleCommon/books/BookEditing.h"
#include "MirvaleCommon/controls/CustomTabCtrl.h"
#include "shared/Log.h"
#include "shared/Paths.h"
#include "shared/Settings.h"

namespace mirvale {
namespace {

// The order of the headings given to CReportList in the constructor and of the cells that Fill()
// inserts.
enum Column { KIND, START, NAME, ADDRESS, TALK_TIME };
// The order of TAB_TEXTS, because Fill() compares these values with the index of the current tab.
enum Tab { TAB_ALL, TAB_MISSED, TAB_PLACED, TAB_ANSWERED };
enum ControlId { IDC_CLOSE = 2, IDC_CALL = 1000, IDC_DELETE = 1064, IDC_DELETE_ALL = 1065, IDC_ADD = 1066 };

constexpr Text SCREEN = "履歴画面";
constexpr int MARGIN = 8;
constexpr int LIST_TYPE = 98;  // tenths of a point; in the dialog font five columns do not fit the skin
constexpr QSize KIND_ICON_SIZE{16, 16};
// The item data role under which the KIND cell of a row keeps its index in m_history.
constexpr int LINE_INDEX = Qt::UserRole;
constexpr const char* TAB_TEXTS[] = {"すべての履歴", "不在着信履歴", "発信履歴", "着信履歴"};

// How one kind of call is listed: the tab it has besides TAB_ALL, its text and icon, and whether a
// talk time is shown.
struct KindRow {
    HistoryKind kind;
    Tab tab;
    Text text;
    IconId icon;
    bool talked;
};

// Fill() lists a kind only if it has a row here; a line of another kind stays in the history
// without showing under any tab. Placed calls share a tab whether or not they were answered, and
// emergencies appear with the missed calls.
constexpr KindRow KINDS[] = {
    {HISTORY_KIND_OUTGOING, TAB_PLACED, "発信", IDI_HISTORY_PLACED, true},
    {HISTORY_KIND_INCOMING, TAB_ANSWERED, "着信", IDI_HISTORY_ANSWERED, true},
    {HISTORY_KIND_UNANSWERED, TAB_PLACED, "発信", IDI_HISTORY_UNANSWERED, false},
    {HISTORY_KIND_MISSED, TAB_MISSED, "不在", IDI_HISTORY_MISSED, false},
    {HISTORY_KIND_EMERGENCY, TAB_MISSED, "緊急", IDI_HISTORY_EMERGENCY, false},
};

// Leading units that are zero are left out, later ones are kept: 59 gives 59秒, 3600 gives 1時間0分0秒
// and 3725 gives 1時間2分5秒.
std::string FormatTalkTime(int seconds) {
    std::string text;
    if (seconds >= 3600) text += Format("%d時間", seconds / 3600);
    if (seconds >= 60) text += Format("%d分", seconds / 60 % 60);
    return text + Format("%d秒", seconds % 60);
}

}  // namespace

CDialogHistory::CDialogHistory(QWidget* parent, CMyPhoneBook& book, Task onBookChanged)
    : CSkinnedDialog(parent, Qt::Dialog),
      m_book(book),
      m_onBookChanged(std::move(onBookChanged)),
      m_pTabs(new CCustomTabCtrl(this)),
      m_pList(new CReportList("calls", "履歴",
                              {{"履歴", 64}, {"日時", 160}, {"相手", 130}, {"アドレス", 210}, {"通話時間"}})),
      m_pCall(AddButton(IDC_CALL, BUTTON_TALK, [this] { OnCall(); })),
      m_pAdd(AddButton(IDC_ADD, BUTTON_HISTORY_ADD, [this] { OnAdd(); })),
      m_pDelete(AddButton(IDC_DELETE, BUTTON_HISTORY_ERASE, [this] { OnDelete(); })),
      m_pDeleteAll(AddButton(IDC_DELETE_ALL, BUTTON_HISTORY_CLEAR, [this] { OnDeleteAll(); })) {
    CCustomButton* close = AddButton(IDC_CLOSE, BUTTON_CLOSE, [this] { reject(); });
    setObjectName("historyDialog");
    setWindowTitle("履歴");
    // With a parent, only its window and those above it are blocked. Without one, exec() makes the
    // dialog application modal, as Qt does when no modality has been set.
    if (parent) setWindowModality(Qt::WindowModal);
    m_pList->setParent(this);
    m_pList->setFont(PointFont(LIST_TYPE));
    m_pList->setIconSize(KIND_ICON_SIZE);
    for (const char* text : TAB_TEXTS) m_pTabs->addTab(text);

    const auto identify = [](QWidget* control, const char* name, char accessKey) {
        control->setObjectName(name);
        SetAccessKey(*control, accessKey);
    };
    identify(m_pTabs, "tabs", 'T');
    identify(m_pCall, "call", 'C');
    identify(m_pAdd, "add", 'A');
    identify(m_pDelete, "delete", 'D');
    identify(m_pDeleteAll, "deleteAll", 'E');
    identify(close, "close", NO_ACCESS_KEY);
    SetAccessKey(*m_pList, 'L');
    SetTabOrder({m_pTabs, m_pList, m_pCall, m_pAdd, m_pDelete, m_pDeleteAll, close});
    // Comes after the tabs have been added, since LayOut() measures the first one.
    LayOut(*close);

    // Connected only now because a QTabBar makes its first tab current and signals that, which
    // would fill the list before the history is loaded. The first Fill() is therefore called by
    // hand below.
    connect(m_pTabs, &QTabBar::currentChanged, this, &CDialogHistory::Fill);
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, &CDialogHistory::UpdateButtons);
    m_history.Load(GetHistoryPath(GetDataFolderPath()));
    Fill();
    m_pList->setFocus();
}

// Takes the window size from the skin and places everything relative to it: the four command
// buttons from the left along the bottom, `close` at the right, and the tabs in the room above.
// The buttons must have their final sizes by now, since each one's width decides where the next
// begins.
void CDialogHistory::LayOut(CCustomButton& close) {
    SetSkin(CCustomBitmap(IDB_HISTORY_BASE));
    setFixedSize(Skin().Size());

    const int top = height() - MARGIN - close.height();
    int left = MARGIN;
    for (CCustomButton* button : {m_pCall, m_pAdd, m_pDelete, m_pDeleteAll}) {
        Place(*button, {{left, top}, button->size()});
        left += button->width() + MARGIN;
    }
    Place(close, {{width() - MARGIN - close.width(), top}, close.size()});

    m_pTabs->setGeometry(Edges(MARGIN, MARGIN, width() - MARGIN, top - MARGIN));
    // The list lies inside the tab control, one margin below the strip of tabs.
    m_pList->setGeometry(m_pTabs->geometry().adjusted(MARGIN, m_pTabs->tabRect(0).height() + MARGIN, -MARGIN, -MARGIN));
    CentreOnScreen();
}

// Each line is inserted at the top, so the last line of the history ends up as the first row.
// Clearing the list also drops the selection, which is why the buttons are updated at the end.
void CDialogHistory::Fill() {
    m_pList->clear();
    const int tab = m_pTabs->currentIndex();
    for (int index = 0; const std::optional<T_HISTORY_ITEM> call = m_history.GetItem(index); ++index) {
        const KindRow* kind = std::ranges::find(KINDS, call->nKind, &KindRow::kind);
        if (kind == std::end(KINDS) || (tab != TAB_ALL && tab != kind->tab)) continue;
        QTreeWidgetItem* row =
            m_pList->InsertRow(0, {kind->text, FormatSystemTime(call->stStart), call->szName, call->szAddress,
                                   kind->talked ? FormatTalkTime(call->nDuration) : ""});
        row->setIcon(KIND, LoadIcon(kind->icon));
        // The index in the history, not the row number. If the current tab leaves out the middle
        // one of three lines, the rows hold 2 and 0 from top to bottom.
        row->setData(KIND, LINE_INDEX, index);
    }
    UpdateButtons();
}

// Deleting everything depends on the list having rows, the other commands on a selection; so under
// an empty tab all four are disabled.
void CDialogHistory::UpdateButtons() {
    const bool selected = m_pList->selectionModel()->hasSelection();
    for (CCustomButton* button : {m_pCall, m_pAdd, m_pDelete}) SetControlEnabled(*button, selected);
    SetControlEnabled(*m_pDeleteAll, m_pList->topLevelItemCount() > 0);
}

// The handlers that work on selected rows call this first and stop if it returns false; the user
// has then already been told.
bool CDialogHistory::CheckSelection() {
    if (!m_pList->SelectedRows().empty()) return true;
    ShowMessageBox(this, "履歴が選択されていません。", MESSAGE_WARNING);
    return false;
}

void CDialogHistory::OnCall() {
    WriteLogOPE(SCREEN, "通話");
    if (!CheckSelection()) return;
    const QList<QTreeWidgetItem*> rows = m_pList->SelectedRows();
    if (rows.size() > 1)
        return ShowMessageBox(this, "複数の履歴が選択されています。\n１件の選択時のみ有効です。", MESSAGE_WARNING);
    // Filled before the address is checked, so it may hold a peer without an address while the
    // dialog stays open. It counts only once exec() has returned Accepted.
    m_choice = {.address = CellText(rows.front(), ADDRESS), .name = CellText(rows.front(), NAME)};
    if (m_choice.address.empty()) return ShowMessageBox(this, "通話先のアドレスが得られませんでした。", MESSAGE_ERROR);
    accept();
}

// Adds one peer, the first of the selected rows, to folder 0. An address that is missing or
// already in the book ends it before the question is asked, and if the entry cannot be added,
// neither the save nor the callback runs.
void CDialogHistory::OnAdd() {
    WriteLogOPE(SCREEN, "履歴から追加");
    if (!CheckSelection()) return;
    const QTreeWidgetItem* row = m_pList->SelectedRows().front();
    const std::string address = CellText(row, ADDRESS);
    const std::string name = CellText(row, NAME);
    if (address.empty()) return ShowMessageBox(this, "アドレスが得られませんでした。", MESSAGE_ERROR);
    if (HasPhoneBookAddress(m_book, address))
        return ShowMessageBox(this, "既に電話帳に登録されています。", MESSAGE_WARNING);
    if (!AskYesNo(this, Format("%sを電話帳に登録します。よろしいですか？", name.c_str()))) return;
    if (!AddPhoneBookEntry(m_book, 0, address, name)) return;
    SaveMyPhoneBook(m_book);
    if (m_onBookChanged) m_onBookChanged();
}

void CDialogHistory::OnDelete() {
    WriteLogOPE(SCREEN, "選択消去");
    if (!CheckSelection()) return;
    if (AskBeforeDeleting(this, "選択されている履歴を消去してよろしいですか？")) Remove(m_pList->SelectedRows());
}

void CDialogHistory::OnDeleteAll() {
    WriteLogOPE(SCREEN, "全消去");
    // Rows() covers what the list holds now, so lines that the current tab filters out stay in the
    // history.
    if (AskBeforeDeleting(this, "履歴をすべて消去してよろしいですか？")) Remove(m_pList->Rows());
}

void CDialogHistory::Remove(const QList<QTreeWidgetItem*>& rows) {
    // The newest line is the top row, so no removal moves a line that is still to go.
    for (const QTreeWidgetItem* row : rows) m_history.RemoveItem(row->data(KIND, LINE_INDEX).toInt());
    m_history.Save(GetHistoryPath(GetDataFolderPath()), GetHistoryMax());
    m_pList->setFocus();
    Fill();
}

void CDialogHistory::reject() {
    WriteLogOPE(SCREEN, "閉じる");
    DismissMessageBoxes(*this);
    QDialog::reject();
}

// Unlike the other skinned windows, this one is closed by Esc and has Enter press the focused button.
void CDialogHistory::keyPressEvent(QKeyEvent* event) {
    // Null when the focus is on something other than a push button, such as the list; Enter then
    // does nothing. Other keys end here too, since the base class is not called.
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    if (event->matches(QKeySequence::Cancel)) {
        reject();
    } else if (button && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        button->click();
    }
}

}  // namespace mirvale
