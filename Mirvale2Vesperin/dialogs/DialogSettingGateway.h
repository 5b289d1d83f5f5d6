// The settings dialog's own dialog for the gateway's address and port, typed in or found on the local network.
// UI thread only.
#pragma once

#include <QDialog>

#include "Mirvale2Vesperin/mainwindow/PhoneViews.h"

class QLineEdit;

namespace mirvale {

// As the user left them: either may be missing.
using GatewayFields = CDialogViews::FoundGateway;

inline constexpr int NO_PORT = -1;

class CDialogSettingGateway final : public QDialog {
public:
    // `ownAddress` goes out with a search.
    CDialogSettingGateway(QWidget* parent, CPhoneCommands& commands, Text ownAddress, GatewayFields gateway);

    // What was entered, once the dialog is accepted. Blank fields give an empty host and NO_PORT.
    const GatewayFields& GetGateway() const { return m_gateway; }

    // WM_GATEWAY_SEARCH_RESULT: the gateway that answered, or nothing.
    void SetSearchResult(const std::optional<GatewayFields>& found);

    void accept() override;

private:
    void ShowGateway();
    void OnSearch();
    void SetSearching(bool searching);

    CPhoneCommands& m_commands;
    std::string m_strOwnAddress;
    GatewayFields m_gateway;
    QLineEdit* m_pHost;
    QLineEdit* m_pPort;
    QPushButton* m_pSearch;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
};

}  // namespace mirvale
