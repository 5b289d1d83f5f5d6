#include "MirvaleSocket/media/ImageThread.h"

#include <algorithm>

#include "MirvaleCommon/devices/ImageDevice.h"
#include "MirvaleSocket/media/MediaLog.h"
#include "shared/Settings.h"

namespace mirvale {
namespace {

// A screen that cannot keep up shows fewer pictures, not older ones.
constexpr std::size_t QUEUED_PICTURES = 2;

void Refuse(Text message) {
    WriteLogERR("CImageThread", "PlayImage()", message);
}

}  // namespace

CImageThread::CImageThread(Setup setup)
    : m_setup(std::move(setup)), m_thread(std::make_shared<CMessageThread<T_IMAGE>>(QUEUED_PICTURES)) {
    m_thread->Start([this] {
        while (const std::optional<T_IMAGE> record = m_thread->Take()) OnImageReceive(*record);
    });
}

CImageThread::~CImageThread() {
    m_thread->Stop();
}

void CImageThread::OnImageReceive(const T_IMAGE& record) const {
    if (record.header.command == IMAGE_CMD_FRAME) return PlayImage(record);
    LogUnknownCommand("CImageThread", "OnImageReceive()", record.header.command);
}

void CImageThread::PlayImage(const T_IMAGE& record) const {
    if (GetImageProc() == 0) return Refuse("Image process is none.");
    if (record.bitmap.pixels.empty()) return Refuse("Image data size is 0.");
    if (!m_setup.callState || IsCallHeld(*m_setup.callState)) return Refuse("waiting...");
    if (m_setup.panes.empty() || !m_setup.imageDevice) return;

    const std::size_t pane = std::max<std::size_t>(record.header.channel, 1) - 1;
    if (pane >= m_setup.panes.size()) return Refuse("Image Channel Error.");

    // Drawing converts the pixels as it scales them, and fails only for a depth that it cannot convert.
    const bool recording = m_setup.recording && *m_setup.recording;
    if (!m_setup.imageDevice->DispSetImage(m_setup.panes[pane].get(), record.bitmap, true, false, recording)) {
        Refuse("Bitmap color change error.");
    }
}

}  // namespace mirvale
