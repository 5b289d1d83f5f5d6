#include "MirvaleSocket/recording/RecordThread.h"

#include <algorithm>
#include <bit>

#include "MirvaleSocket/media/MediaLog.h"
#include "platform/Clock.h"

namespace mirvale {
namespace {

constexpr int SOUND_RECORDS_PER_PROGRESS = 10;

// The name may be a peer's, and must not lead out of the folder.
Path DataFilePath(const CRecordThread::Setup& setup) {
    std::string name = setup.name;
    std::ranges::replace(name, '/', '_');
    return setup.folder / (name + '_' + FormatLocalTime(setup.startTime, "%Y%m%d%H%M%S") + ".dat");
}

// Backwards, so that each byte still has its plain predecessor.
void Scramble(Bytes& data) {
    for (std::size_t i = data.size(); i > 1; --i) data[i - 1] = std::rotl(data[i - 1], data[i - 2] & 7);
}

}  // namespace

CRecordThread::CRecordThread(Setup setup)
    : m_setup(std::move(setup)),
      m_path(DataFilePath(m_setup)),
      m_thread(std::make_shared<CMessageThread<RecordToSave>>()) {
    m_thread->Start([this] {
        CLockedFile file(m_path);
        while (std::optional<RecordToSave> message = m_thread->Take()) OnReceive(file, *message);
    });
}

CRecordThread::~CRecordThread() {
    m_thread->Stop();
}

void CRecordThread::OnReceive(CLockedFile& file, RecordToSave& message) {
    if (auto* sound = std::get_if<T_AUDIO>(&message.record)) {
        if (sound->header.command == AUDIO_CMD_DATA) {
            return DataSave(file, SOUND, sound->receiveTime, sound->data, message);
        }
        LogUnknownCommand("CRecordThread", "OnAudioReceive()", sound->header.command);
    } else if (auto* picture = std::get_if<T_IMAGE>(&message.record)) {
        if (picture->header.command == IMAGE_CMD_FRAME) {
            return DataSave(file, PICTURE, picture->receiveTime, picture->data, message);
        }
        LogUnknownCommand("CRecordThread", "OnImageReceive()", picture->header.command);
    }
}

void CRecordThread::DataSave(CLockedFile& file, MediaKind kind, std::uint32_t time, Bytes& data,
                             const RecordToSave& source) {
    const std::uint32_t elapsed = time - m_setup.startTick;
    const std::uint32_t second = elapsed / 1000;
    if (second > MAX_SECONDS) return;
    if (m_setup.elapsed) *m_setup.elapsed = static_cast<int>(second);

    Scramble(data);
    CByteWriter record;
    record.Append(AsBytes("KVDT")).U32(elapsed).U8(kind == SOUND ? 'A' : 'V').U8(source.channel + 1);
    record.U32(data.size()).Append(data);

    std::error_code error;
    const std::uint64_t position = std::filesystem::file_size(m_path, error);
    if (!error && file.Append(record.View())) {
        std::vector<std::uint64_t>* index = m_setup.index;
        if (index && second < index->size() && (*index)[second] == INDEX_UNSET) (*index)[second] = position;
    } else if (!error) {
        // Half a record would hide every later one from a reader.
        std::filesystem::resize_file(m_path, position, error);
    }
    ShowProgress(kind, elapsed, source);
}

void CRecordThread::ShowProgress(MediaKind kind, std::uint32_t elapsed, const RecordToSave& source) {
    if (!source.progress || source.channel < 0 || source.channel >= CHANNELS) return;
    int& shown = m_nShown[kind][source.channel];
    if (shown == 0) source.progress(std::to_string(elapsed));
    shown = kind == SOUND ? (shown + 1) % SOUND_RECORDS_PER_PROGRESS : 0;
}

}  // namespace mirvale
