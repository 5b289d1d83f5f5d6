// The editor of the own phone book. It changes the book in place and saves it only after adding a user; its caller
// saves the rest once exec() has returned. Make one for each opening. UI thread only.
#pragma once

#include <QDialog>

#include "MirvaleCommon/books/BookEditing.h"

class QComboBox;
class QLineEdit;

namespace mirvale {

class CAddressEdit;
class CReportList;

class CDialogEdit final : public QDialog {
public:
    CDialogEdit(QWidget* parent, CMyPhoneBook& book);

private:
    QWidget* MakeFolderGroup();
    QWidget* MakeUserGroup();
    QWidget* MakeNewUserGroup();

    int Folder() const;
    void Refresh();
    void OnSelection();

    void OnRename();
    void RenameFolder(Text name);
    void OnAdd();
    void OnChange();
    void OnMove();
    void OnDelete();
    void OnOrder(int step);

    CMyPhoneBook& m_book;

    QComboBox* m_pFolders = nullptr;
    QLineEdit* m_pFolderName = nullptr;
    QPushButton* m_pRename = nullptr;
    QPushButton* m_pDefaultName = nullptr;
    CReportList* m_pList = nullptr;
    CAddressEdit* m_pAddress = nullptr;
    QLineEdit* m_pName = nullptr;
    QPushButton* m_pChange = nullptr;
    QComboBox* m_pMoveTarget = nullptr;
    QPushButton* m_pMove = nullptr;
    QPushButton* m_pDelete = nullptr;
    CAddressEdit* m_pNewAddress = nullptr;
    QLineEdit* m_pNewName = nullptr;
};

}  // namespace mirvale
