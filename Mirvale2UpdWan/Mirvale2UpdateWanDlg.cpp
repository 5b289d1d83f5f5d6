#include "Mirvale2UpdWan/Mirvale2UpdateWanDlg.h"

#include <QLabel>
#include <QVBoxLayout>

#include "platform/NamedLock.h"
#include "shared/Log.h"
#include "shared/Staging.h"

namespace mirvale {
namespace {

constexpr Millis POLL_PERIOD = 1s;
constexpr QSize DIALOG_SIZE(334, 80);

}  // namespace

CMirvale2UpdateWanDlg::CMirvale2UpdateWanDlg(CClock& clock, UpdateOrder order)
    : QDialog(nullptr, Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_order(std::move(order)),
      m_timer(clock, [this] { OnTimer(); }) {
    setWindowTitle("Mirvale 更新ツール");
    auto* lines = new QVBoxLayout(this);
    for (const char* text : {"プログラムを更新中です。", "しばらくお待ちください。"}) {
        lines->addWidget(new QLabel(text, this), 0, Qt::AlignCenter);
    }
    setFixedSize(DIALOG_SIZE.expandedTo(sizeHint()));
    m_timer.Start(POLL_PERIOD);
}

void CMirvale2UpdateWanDlg::OnTimer() {
    // Holding the phone's lock also keeps a phone from starting on half of the new files.
    std::optional<CNamedLock> phoneLock = CNamedLock::TryAcquire(PHONE_LOCK);
    if (!phoneLock) return;
    m_timer.Stop();

    WriteLogLine("ファイル更新処理（２回目）\n");
    // Without a data folder the staging folders would be looked for in the working folder.
    if (!m_order.dataFolder.empty()) MoveStagedFiles(m_order.dataFolder, m_order.programFolder);
    phoneLock.reset();

    StartProgram(m_order.program, {});
    accept();
}

}  // namespace mirvale
