// Asks the gateway for users, and adds the chosen ones to the own phone book. Make one for each opening.
// UI thread only.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "Mirvale2Vesperin/mainwindow/PhoneCommands.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace mirvale {

class CMyPhoneBook;
class CReportList;

class CDialogSearch final : public QDialog {
public:
    CDialogSearch(QWidget* parent, CPhoneCommands& commands, const CMyPhoneBook& book);

    // Each entry is an address, a comma and a name.
    void SetSearchResult(const std::vector<std::string>& entries);

private:
    void OnSearch();
    void OnAdd();

    CPhoneCommands& m_commands;
    QLineEdit* m_pText;
    QLabel* m_pStatus;
    CReportList* m_pList;
    QComboBox* m_pFolders;
    QPushButton* m_pAdd;
};

}  // namespace mirvale
