// CAudioDevice: the loudspeaker. Blocks go to the sound server at once; how far it has got with them is asked when a
// caller wants to know, so that the playing thread needs no event loop and sleeps between blocks.
#include <algorithm>

#include "MirvaleCommon/devices/AudioSupport.h"
#include "MirvaleCommon/devices/BacklogLimit.h"

namespace mirvale {

std::optional<std::uint32_t> GetStreamVolume(Text operation, CPlaybackStream& stream) {
    const auto [error, volume] = stream.GetVolume();
    if (!CheckOutput(operation, "waveOutGetVolume()", error)) return std::nullopt;
    return volume.left | volume.right << 16;
}

bool SetStreamVolume(Text operation, CPlaybackStream& stream, std::uint32_t volume) {
    return CheckOutput(operation, "waveOutSetVolume()", stream.SetVolume({volume & SOUND_VOLUME_MAX, volume >> 16}));
}

bool CAudioDevice::PlayOpen(Text name) {
    return !m_playRing.empty() && !m_pOutput && OpenOutputDevice(FindDevice(SoundDirection::Output, name));
}

bool CAudioDevice::PlayOpen(unsigned id) {
    return !m_playRing.empty() && !m_pOutput && OpenOutputDevice(FindDevice(SoundDirection::Output, id));
}

bool CAudioDevice::OpenOutputDevice(const std::optional<T_SOUND_DEVICE>& device) {
    if (!device) return false;
    auto stream =
        OpenPatiently([&] { return m_pServer->OpenPlayback(device->id, CALL_SOUND_FORMAT, SoundRole::Phone); });
    m_pOutput = std::move(stream.value);
    return CheckOutput("OpenOutputDevice", "waveOutOpen()", stream.error);
}

bool CAudioDevice::PlayStart() {
    return m_pOutput && CheckOutput("PlayStart", "waveOutRestart()", m_pOutput->Resume());
}

bool CAudioDevice::PlayPause() {
    return m_pOutput && CheckOutput("PlayPause", "waveOutPause()", m_pOutput->Pause());
}

bool CAudioDevice::PlayStop() {
    if (!m_pOutput) return false;
    CheckOutput("PlayStop", "waveOutPause()", m_pOutput->Pause());
    m_listOutQueued.clear();
    for (T_WAVE_BLOCK& block : m_playRing) block.data.clear();
    return CheckOutput("PlayStop", "waveOutReset()", m_pOutput->Discard());
}

bool CAudioDevice::PlayClose() {
    if (!m_pOutput) return false;
    PlayStop();
    if (m_dwOutVolume) PlaySetVolume(*m_dwOutVolume);
    m_dwOutVolume.reset();
    m_pOutput.reset();
    return true;
}

// Frees the blocks that have been played and returns the bytes that have not. A lost output has none left to play.
std::size_t CAudioDevice::PlayLoop() {
    if (m_listOutQueued.empty()) return 0;
    const std::size_t backlog = m_pOutput->Backlog().value;
    std::size_t queued = 0;
    for (const T_WAVE_BLOCK* block : m_listOutQueued) queued += block->data.size();
    while (!m_listOutQueued.empty() && queued - m_listOutQueued.front()->data.size() >= backlog) {
        queued -= m_listOutQueued.front()->data.size();
        m_listOutQueued.front()->data.clear();
        m_listOutQueued.pop_front();
    }
    return backlog;
}

int CAudioDevice::PlayGetQueued() {
    PlayLoop();
    return static_cast<int>(m_listOutQueued.size());
}

T_WAVE_BLOCK* CAudioDevice::PlayGetWAVEHDR() {
    const auto isFree = [](const T_WAVE_BLOCK& block) { return block.data.empty(); };
    if (std::ranges::none_of(m_playRing, isFree)) PlayLoop();
    const auto block = std::ranges::find_if(m_playRing, isFree);
    return block == m_playRing.end() ? nullptr : &*block;
}

bool CAudioDevice::PlaySetWAVEHDR(T_WAVE_BLOCK* block) {
    if (!m_pOutput) return false;
    if (!block) return true;
    Bytes& sound = block->data;
    if (sound.size() > PLAY_BLOCK_BUFFERS * m_dwBufferSize) {
        sound.clear();
        return CheckOutput("PlaySetWAVEHDR", "waveOutPrepareHeader()", SOUND_TOO_LARGE);
    }
    // Half a sample would turn everything behind it into noise.
    sound.resize(sound.size() - sound.size() % CALL_SOUND_FORMAT.FrameBytes());
    if (sound.empty()) return true;

    if (m_pBacklogLimit) m_pBacklogLimit->Apply(sound, PlayLoop());
    // A block that could not be written stays in use, so a lost output logs once for each block and is then quiet.
    if (!CheckOutput("PlaySetWAVEHDR", "waveOutWrite()", m_pOutput->Write(sound))) return false;
    m_listOutQueued.push_back(block);
    return true;
}

void CAudioDevice::PlayLimitBacklog(Millis backlog) {
    m_pBacklogLimit = std::make_unique<CBacklogLimit>(CALL_SOUND_FORMAT.BytesIn(backlog.count()));
}

bool CAudioDevice::PlaySetVolume(std::uint32_t volume) {
    if (!m_pOutput) return false;
    // The server remembers a program's volume. It is put back on closing only if it was changed here, so that what the
    // user sets in the desktop's own mixer stays.
    if (!m_dwOutVolume) m_dwOutVolume = PlayGetVolume();
    return SetStreamVolume("PlaySetVolume", *m_pOutput, volume);
}

std::optional<std::uint32_t> CAudioDevice::PlayGetVolume() {
    return m_pOutput ? GetStreamVolume("PlayGetVolume", *m_pOutput) : std::nullopt;
}

}  // namespace mirvale
