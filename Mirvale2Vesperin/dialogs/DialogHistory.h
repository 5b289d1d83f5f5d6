// The call history under four tabs. It reads the history file when it is made and writes it after each deletion.
// exec() returns Accepted when the user wants to call GetChoice(). Make one for each opening. UI thread only.
#pragma once

#include "Mirvale2Vesperin/dialogs/SkinnedDialog.h"
#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"
#include "MirvaleCommon/books/FileHistory.h"

class QTreeWidgetItem;

namespace mirvale {

class CCustomTabCtrl;
class CReportList;

class CDialogHistory final : public CSkinnedDialog {
public:
    // A peer that the user adds goes into `book`, which is then saved, and `onBookChanged` runs.
    CDialogHistory(QWidget* parent, CMyPhoneBook& book, Task onBookChanged = {});

    const HistoryChoice& GetChoice() const { return m_choice; }

    // Also declines a question that is still open, so that exec() returns at once when a call comes in.
    void reject() override;
    void OnRemoteKey(int) override {}

protected:
    void PaintOverSkin(QPainter&) override {}
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LayOut(CCustomButton& close);
    void Fill();
    void UpdateButtons();
    bool CheckSelection();

    void OnCall();
    void OnAdd();
    void OnDelete();
    void OnDeleteAll();
    void Remove(const QList<QTreeWidgetItem*>& rows);

    CMyPhoneBook& m_book;
    Task m_onBookChanged;
    CFileHistory m_history;
    HistoryChoice m_choice;

    CCustomTabCtrl* m_pTabs;
    CReportList* m_pList;
    CCustomButton* m_pCall;
    CCustomButton* m_pAdd;
    CCustomButton* m_pDelete;
    CCustomButton* m_pDeleteAll;
};

}  // namespace mirvale
